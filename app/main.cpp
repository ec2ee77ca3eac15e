// The program: the application object, its start-up, the event loop and the
// exit sequence. A session file given on the command line opens as the
// desktop's "open" of that file does (in the copy already running, if any).
// The end of the desktop session (SIGTERM, SIGHUP, the session manager's
// logout) or Ctrl+C ends the program without a question: the sessions with
// unsaved changes are copied for recovery first, and the quit entry is
// written.

#include "app/ressources_demarrage.h"
#include "app/zent_app.h"
#include "analysis/parallelisme/attente_threads.h"
#include "links/liens_reels.h"

#include "platform/core/file_lock.h"
#include "platform/core/secret_protection.h"
#include "platform/core/services.h"
#include "platform/ui/cmd_target.h"
#include "platform/ui/qt_ui_services.h"

#include <QApplication>
#include <QSessionManager>
#include <QSocketNotifier>

#include <exception>
#include <memory>

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace {

int g_signal_fd[2] = {-1, -1};

// Once the program has copied its sessions, it ends within this many
// seconds even if some wait never returns (the system's own end follows).
constexpr unsigned DELAI_FIN_S = 20;

void sur_signal(int)
{
    // A wait for a lock held by another process gives up at once.
    note_end_requested();
    const char c = 1;
    const ssize_t r = ::write(g_signal_fd[0], &c, 1);
    (void)r;
}

// The event loop's last net: what a handler outside the command routes
// throws (a timer's, a widget's own) is told as a failed command, never
// through Qt's frames, which would end the program.
class ApplicationZent final : public QApplication {
public:
    using QApplication::QApplication;
    bool notify(QObject* cible, QEvent* evenement) override
    {
        try {
            return QApplication::notify(cible, evenement);
        } catch (const std::exception& e) {
            report_command_failure(e.what());
        } catch (...) {
            report_command_failure("unknown exception");
        }
        return false;
    }
};

} // namespace

int main(int argc, char** argv)
{
    endort_threads_en_attente(argv);
    // The LIMS password and the passwords typed at a login live in memory:
    // no core file of the program, whatever the shell's limit (after the
    // start-up's own exec, which would make it dumpable again).
    keep_secrets_out_of_core_files();
    ApplicationZent qt(argc, argv);
    // The program's name, for the captions of boxes without one. Not as the
    // display name: Qt would append it to every window title, and the main
    // window's title begins with it already.
    QApplication::setApplicationName(QStringLiteral("ZENT"));
    QtUiServices services;
    set_ui_services(&services);
    if (!charge_ressources_demarrage()) {
        set_ui_services(nullptr);
        return 1;
    }

    int code = 0;
    {
        // The links read the application's settings: they exist first and
        // are attached to its settings before the start-up makes them.
        LiensReels liens;
        CZentApp::Services services_app;
        services_app.liens = &liens;
        CZentApp app(std::move(services_app));
        liens.attache(app.reglages());
        if (argc > 1)
            app.definit_session_ligne_commande(CString::FromUtf8(argv[1]));

        std::unique_ptr<QSocketNotifier> notification;
        if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_signal_fd) == 0) {
            notification = std::make_unique<QSocketNotifier>(g_signal_fd[1], QSocketNotifier::Read);
            QObject::connect(notification.get(), &QSocketNotifier::activated, [&] {
                char c;
                const ssize_t r = ::read(g_signal_fd[1], &c, 1);
                (void)r;
                if (app.fin_systeme_demandee())
                    return;
                app.fin_systeme();
                ::alarm(DELAI_FIN_S);
            });
            struct sigaction action {};
            action.sa_handler = sur_signal;
            sigemptyset(&action.sa_mask);
            action.sa_flags = SA_RESTART;
            for (int s : {SIGTERM, SIGINT, SIGHUP})
                sigaction(s, &action, nullptr);
        }
#if QT_CONFIG(sessionmanager)
        // The desktop's logout: as the signals, without asking it to wait.
        QObject::connect(&qt, &QGuiApplication::commitDataRequest, [&](QSessionManager&) {
            if (!app.fin_systeme_demandee()) {
                app.fin_systeme();
                ::alarm(DELAI_FIN_S);
            }
        });
#endif

        if (app.InitInstance() && !app.fin_systeme_demandee())
            code = QApplication::exec();
        if (app.fin_systeme_demandee() && !app.echec_initialisation())
            app.termine_apres_fin_systeme();
        const int sortie = app.ExitInstance();
        if (code == 0)
            code = sortie;
    }
    set_ui_services(nullptr);
    return code;
}
