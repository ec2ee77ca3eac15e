// A lock another process keeps past the wait's bound (a second copy of the
// program busy, a hung one, a lab's script): the user is told which lock
// and who holds it, and chooses to wait on or to give up what asked for it;
// at the start, giving up ends the program as the system's end does.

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
    // Giving up refuses what asked for the lock (a command, a line, a copy),
    // which tells the user; only a start, which cannot go on without its
    // shared files, ends the program, and its box says so first.
    const bool fin = !lock_wait_for_command() && (app->en_demarrage() || !app->fenetre_principale_existe());
    const UINT texte = fin ? IDS_VERROU_OCCUPE_FIN : IDS_VERROU_OCCUPE;
    const CString qui = detenteur.empty() ? load_string(IDS_VERROU_DETENTEUR_INCONNU) : CString::FromUtf8(detenteur);
    const int reponse = ui_services().message_box(format_message(load_string(texte), {CString::FromUtf8(verrou), qui}),
                                                  MB_RETRYCANCEL | MB_ICONWARNING, texte, load_string(IDS_ATTENTION));
    if (reponse == IDRETRY && !end_requested())
        return true;
    if (fin && !app->fin_systeme_demandee())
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
