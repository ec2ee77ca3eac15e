// A lock another process keeps past the wait's bound (a second copy of the
// program busy, a hung one, a lab's script): the user is told which lock
// and who holds it, and chooses to wait on or to end the program as the
// system's end does (sessions copied for recovery first); within a command
// that asked for the lock, giving up refuses that command only.

#include "app/verrou_occupe.h"
#include "app/zent_app.h"

#include "platform/core/file_lock.h"
#include "platform/core/message_format.h"
#include "platform/core/resources.h"
#include "platform/core/services.h"
#include "resource_ids.h"

#include <QCoreApplication>
#include <QThread>

namespace {

bool demande_verrou_occupe(const std::string& verrou, const std::string& detenteur)
{
    // Only the window thread asks; another thread waits on until the lock
    // is free or the program ends.
    const QCoreApplication* qt = QCoreApplication::instance();
    CZentApp* app = zent_app();
    if (!qt || !app || QThread::currentThread() != qt->thread())
        return !end_requested();
    app->ferme_ecran_accueil();
    const CString qui = detenteur.empty() ? load_string(IDS_VERROU_DETENTEUR_INCONNU) : CString::FromUtf8(detenteur);
    const int reponse =
        ui_services().message_box(format_message(load_string(IDS_VERROU_OCCUPE), {CString::FromUtf8(verrou), qui}),
                                  MB_RETRYCANCEL | MB_ICONWARNING, IDS_VERROU_OCCUPE, load_string(IDS_ATTENTION));
    if (reponse == IDRETRY && !end_requested())
        return true;
    // A command that asked gives up alone and says so; elsewhere (the start,
    // the exit) nothing can go on without the lock.
    if (!lock_wait_for_command() && !app->fin_systeme_demandee())
        app->fin_systeme();
    return false;
}

} // namespace

void installe_attente_verrous()
{
    // A new application object has not been asked to end (a run in a test
    // may follow one that was).
    note_end_requested(false);
    set_lock_busy_handler(demande_verrou_occupe);
}

void retire_attente_verrous()
{
    set_lock_busy_handler(nullptr);
}
