#include "tests/app/ecran_reel/ecran_virtuel.h"

#include "platform/ui/program_size.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QMessageBox>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QWindow>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <fcntl.h>
#include <sstream>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

EcranVirtuel g_ecran;

}

namespace {

// A program of the screen started as a child, its output in `journal`.
pid_t lance(const std::vector<std::string>& arguments, const fs::path& journal, int garde = -1)
{
    const pid_t pid = ::fork();
    if (pid != 0)
        return pid;
    const int sortie = ::open(journal.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (sortie >= 0) {
        ::dup2(sortie, STDOUT_FILENO);
        ::dup2(sortie, STDERR_FILENO);
    }
    std::vector<char*> argv;
    for (const std::string& a : arguments)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    if (garde >= 0)
        ::fcntl(garde, F_SETFD, 0);
    ::execvp(argv[0], argv.data());
    ::_exit(127);
}

void arrete(pid_t& pid)
{
    if (pid <= 0)
        return;
    ::kill(pid, SIGTERM);
    int etat = 0;
    ::waitpid(pid, &etat, 0);
    pid = -1;
}

// A child's output, for the skip message.
std::string fin_journal(const fs::path& journal)
{
    std::ifstream f(journal);
    std::string ligne, fin;
    while (std::getline(f, ligne))
        fin += (fin.empty() ? "" : " | ") + ligne;
    return fin;
}

// Xvfb on a display number it picks itself (-displayfd), and openbox on it.
class Affichage {
public:
    Affichage()
    {
        char modele[] = "/tmp/zecran.XXXXXX";
        if (!::mkdtemp(modele)) {
            g_ecran.indisponible = "no temporary folder for the virtual screen";
            return;
        }
        m_dossier = modele;
        int tube[2];
        if (::pipe2(tube, O_CLOEXEC) != 0) {
            g_ecran.indisponible = "no pipe for Xvfb";
            return;
        }
        std::ostringstream taille;
        taille << g_ecran.largeur << 'x' << g_ecran.hauteur << "x24";
        m_xvfb = lance({"Xvfb", "-displayfd", std::to_string(tube[1]), "-screen", "0", taille.str(), "-nolisten", "tcp",
                        "-noreset"},
                       m_dossier / "xvfb.log", tube[1]);
        ::close(tube[1]);
        // Xvfb writes its display number once it accepts clients; the pipe
        // closes without it when Xvfb cannot start.
        std::string numero;
        char c = 0;
        while (::read(tube[0], &c, 1) == 1 && c != '\n')
            numero += c;
        ::close(tube[0]);
        if (numero.empty()) {
            g_ecran.indisponible = "Xvfb could not start: " + fin_journal(m_dossier / "xvfb.log");
            arrete(m_xvfb);
            return;
        }
        ::setenv("DISPLAY", (":" + numero).c_str(), 1);
        // The window manager's own settings stay in the temporary folder.
        ::setenv("XDG_CONFIG_HOME", (m_dossier / "config").c_str(), 1);
        relance_openbox();
    }
    // Starts openbox (again, when the first one did not come up).
    void relance_openbox()
    {
        arrete(m_openbox);
        m_openbox = lance({"openbox", "--sm-disable"}, m_dossier / "openbox.log");
    }
    ~Affichage()
    {
        arrete(m_openbox);
        arrete(m_xvfb);
        std::error_code ec;
        if (!m_dossier.empty())
            fs::remove_all(m_dossier, ec);
    }
    bool xvfb() const { return m_xvfb > 0; }
    std::string journal_openbox() const { return fin_journal(m_dossier / "openbox.log"); }

private:
    fs::path m_dossier;
    pid_t m_xvfb = -1;
    pid_t m_openbox = -1;
};

// The window manager runs when it frames a window it is shown.
bool gestionnaire_pret()
{
    QWidget sonde;
    sonde.resize(120, 80);
    sonde.show();
    const bool cadree =
        QTest::qWaitFor([&] { return sonde.windowHandle() && sonde.windowHandle()->isExposed() && cadre_de(&sonde) != sonde.geometry(); },
                        30000);
    sonde.hide();
    return cadree;
}

} // namespace

const EcranVirtuel& ecran_virtuel() { return g_ecran; }

QRect cadre_de(const QWidget* fenetre)
{
    const QWindow* w = fenetre->windowHandle();
    return w ? w->frameGeometry() : fenetre->frameGeometry();
}

bool attend_fenetre_placee(QWidget* fenetre)
{
    if (!fenetre)
        return false;
    QCoreApplication::sendPostedEvents();
    if (!QTest::qWaitFor(
            [&] {
                return fenetre->isVisible() && fenetre->windowHandle() && fenetre->windowHandle()->isExposed() &&
                       cadre_de(fenetre) != fenetre->geometry();
            },
            10000))
        return false;
    // Settled: the same frame over several rounds of events (the program
    // and the window manager answer each other's moves within them).
    QRect avant = cadre_de(fenetre);
    int stables = 0;
    return QTest::qWaitFor(
        [&] {
            const QRect maintenant = cadre_de(fenetre);
            stables = maintenant == avant ? stables + 1 : 0;
            avant = maintenant;
            return stables >= 6;
        },
        10000);
}

namespace {

// The buttons a user closes or walks a dialog with.
bool bouton_de_dialogue(const QAbstractButton* b)
{
    static const QStringList textes{"OK", "Cancel", "Next", "Previous", "Finish", "Save", "Close", "Yes", "No",
                                    "< Previous", "Next >", "&OK", "&Cancel", "&Next", "&Previous", "&Finish", "&Save",
                                    "&Close"};
    const auto* p = qobject_cast<const QPushButton*>(b);
    if (p && p->isDefault())
        return true;
    const QString nom = b->objectName();
    if (nom == "1" || nom == "2")  // IDOK, IDCANCEL
        return true;
    QString texte = b->text();
    texte.remove('&');
    for (QString t : textes) {
        t.remove('&');
        if (texte.compare(t, Qt::CaseInsensitive) == 0 || texte.startsWith(t + ' ') || texte.endsWith(' ' + t))
            return true;
    }
    return false;
}

std::string decrit(const QRect& r)
{
    std::ostringstream o;
    o << r.width() << 'x' << r.height() << " at " << r.x() << ',' << r.y();
    return o.str();
}

} // namespace

std::vector<std::string> fautes_a_l_ecran(QWidget* fenetre)
{
    std::vector<std::string> fautes;
    const QRect zone = fenetre->screen()->availableGeometry();
    const QRect cadre = cadre_de(fenetre);
    const std::string nom = (fenetre->objectName() + " \"" + fenetre->windowTitle() + "\"").toStdString();
    if (!zone.contains(cadre))
        fautes.push_back(nom + ": frame " + decrit(cadre) + " outside the available area " + decrit(zone));
    // A dialog sized to its content: not much larger than what its
    // controls ask for (a wizard's page left behind leaves no empty room),
    // or than the size the program gave it on purpose.
    // A message box Qt sizes itself to its text, which its hint does not tell.
    if (qobject_cast<QDialog*>(fenetre) && !qobject_cast<QMessageBox*>(fenetre) &&
        !(fenetre->windowState() & Qt::WindowMaximized)) {
        const QSize contenu =
            fenetre->sizeHint().expandedTo(fenetre->minimumSizeHint()).expandedTo(size_given(fenetre));
        if (fenetre->height() > contenu.height() + 100 || fenetre->width() > contenu.width() + 100)
            fautes.push_back(nom + ": " + std::to_string(fenetre->width()) + 'x' + std::to_string(fenetre->height()) +
                             " for a content of " + std::to_string(contenu.width()) + 'x' +
                             std::to_string(contenu.height()));
    }
    for (QAbstractButton* b : fenetre->findChildren<QAbstractButton*>()) {
        if (!b->isVisibleTo(fenetre) || !bouton_de_dialogue(b))
            continue;
        const QRect global(b->mapToGlobal(QPoint(0, 0)), b->size());
        std::string libelle = nom + ": button " + b->objectName().toStdString() + " \"" + b->text().toStdString() + "\"";
        if (!zone.contains(global) || !fenetre->geometry().contains(global)) {
            fautes.push_back(libelle + " at " + decrit(global) + " is off the screen or the window");
            continue;
        }
        // Not cut away by a scrolled or too small parent.
        for (QWidget* w = b->parentWidget(); w && w != fenetre; w = w->parentWidget())
            if (!w->rect().contains(QRect(b->mapTo(w, QPoint(0, 0)), b->size()))) {
                fautes.push_back(libelle + " is hidden by its parent " + w->metaObject()->className());
                break;
            }
    }
    return fautes;
}

void photographie(QWidget* fenetre, const QString& nom)
{
    const QString dossier = QString(ZENT_SCREENSHOT_DIR) + "/ecran";
    QDir().mkpath(dossier);
    const QRect cadre = cadre_de(fenetre);
    QScreen* ecran = fenetre->screen();
    ecran->grabWindow(0, cadre.x(), cadre.y(), cadre.width(), cadre.height())
        .save(dossier + "/" + nom + g_ecran.suffixe() + ".png");
    // Where each picture was on the screen, one line each.
    std::ofstream lignes((dossier + "/cadres" + g_ecran.suffixe() + ".txt").toStdString(), std::ios::app);
    lignes << nom.toStdString() << ": " << decrit(cadre) << '\n';
}

int main(int argc, char** argv)
{
    const QString taille = qEnvironmentVariable("ZENT_ECRAN", "1366x768");
    g_ecran.largeur = taille.section('x', 0, 0).toInt();
    g_ecran.hauteur = taille.section('x', 1, 1).toInt();
    if (g_ecran.largeur < 640 || g_ecran.hauteur < 480) {
        g_ecran.largeur = 1366;
        g_ecran.hauteur = 768;
    }
    testing::InitGoogleTest(&argc, argv);
    // Only what the test starts: no sessions manager, no theme of the desktop.
    ::unsetenv("SESSION_MANAGER");
    ::unsetenv("QT_QPA_PLATFORMTHEME");
    int code = 0;
    {
        Affichage affichage;
        if (g_ecran.indisponible.empty())
            qputenv("QT_QPA_PLATFORM", "xcb");
        else
            qputenv("QT_QPA_PLATFORM", "offscreen");
        QApplication app(argc, argv);
        // On a loaded machine the window manager may miss its start: once more.
        if (g_ecran.indisponible.empty() && !gestionnaire_pret()) {
            affichage.relance_openbox();
            if (!gestionnaire_pret())
                g_ecran.indisponible = "openbox did not frame a window: " + affichage.journal_openbox();
        }
        code = RUN_ALL_TESTS();
    }
    return code;
}
