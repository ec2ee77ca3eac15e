// Every command of the menus, the toolbar and the accelerator tables of both
// modes reaches a handler through the route a click takes, with and without
// an open session; a key runs one command; Save, Save as and Ctrl+S write the
// session and its audit line in both modes.

#include "tests/app/machine.h"

#include "app/main_window.h"
#include "platform/core/resources.h"
#include "platform/ui/menu.h"
#include "resource_ids.h"

#include <boost/property_tree/ptree.hpp>

#include <QAction>
#include <QApplication>
#include <QKeySequence>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <string>

namespace fs = std::filesystem;

namespace {

// The commands of both modes' menus and accelerator tables.
std::set<UINT> commandes_ressources()
{
    std::set<UINT> ids;
    for (int table : {IDR_PRINCIPAL, IDR_ANTIBIO}) {
        EXPECT_NE(resources().find(ResourceType::menu, table), nullptr) << table;
        EXPECT_NE(resources().find(ResourceType::accelerator, table), nullptr) << table;
        for (const UINT id : commandes_menus_touches(table))
            ids.insert(id);
    }
    return ids;
}

// Every menu item of the window's menu bar, by command, once its menu was
// about to show (so it has the state its handlers give).
std::map<UINT, QAction*> items_menu(QMainWindow* fenetre)
{
    std::map<UINT, QAction*> out;
    std::vector<QMenu*> menus;
    for (QAction* a : fenetre->menuBar()->actions())
        if (a->menu())
            menus.push_back(a->menu());
    while (!menus.empty()) {
        QMenu* menu = menus.back();
        menus.pop_back();
        emit menu->aboutToShow();
        for (QAction* a : menu->actions()) {
            if (a->menu())
                menus.push_back(a->menu());
            else if (a->property("zent_command").isValid())
                out[a->property("zent_command").toUInt()] = a;
        }
    }
    return out;
}

// Each key bound by the main window's menus, toolbar and accelerators, with
// how many actions bind it.
std::map<QString, int> touches_liees(QMainWindow* fenetre, QToolBar* barre)
{
    std::map<QString, int> out;
    QList<QAction*> actions = fenetre->menuBar()->findChildren<QAction*>();
    actions += barre->actions();
    actions += fenetre->actions();
    for (QAction* a : actions)
        for (const QKeySequence& touche : a->shortcuts())
            ++out[touche.toString()];
    return out;
}

// The Qt warnings written while it lives.
class AvertissementsQt {
public:
    AvertissementsQt() : m_precedent(qInstallMessageHandler(&AvertissementsQt::note)) { s_textes().clear(); }
    ~AvertissementsQt() { qInstallMessageHandler(m_precedent); }
    static std::vector<std::string>& s_textes()
    {
        static std::vector<std::string> t;
        return t;
    }

private:
    static void note(QtMsgType, const QMessageLogContext&, const QString& texte)
    {
        s_textes().push_back(texte.toStdString());
    }
    QtMessageHandler m_precedent;
};

class RoutageCommandes : public ProgrammeDemarre {
protected:
    void TearDown() override
    {
        for (const auto& t : app->templates())
            for (const auto& d : t->documents())
                d->SetModifiedFlag(false);
        EXPECT_TRUE(m.hote.done());
        ProgrammeDemarre::TearDown();
    }
    CMainWindow& cadre() { return *app->cadre_principal(); }
    QMainWindow* fenetre() { return cadre().main_window(); }

    // No session, or one new session of the mode, active.
    void prepare(bool compteur, bool session)
    {
        for (const auto& t : app->templates())
            while (!t->documents().empty()) {
                t->documents().back()->SetModifiedFlag(false);
                t->documents().back()->OnCloseDocument();
            }
        app->definit_mode_compteur(compteur);
        if (session)
            app->OnNouvelleSession();
        cadre().activation_changee();
        traite_evenements();
    }
    bool dans_etat(bool compteur, bool session)
    {
        CDocument* actif = app->document_actif();
        if (!session)
            return !actif && app->mode_compteur() == compteur;
        size_t documents = 0;
        for (const auto& t : app->templates())
            documents += t->documents().size();
        return actif && documents == 1 &&
               actif->GetDocTemplate() == (compteur ? app->modele_compteur() : app->modele_antibio());
    }
    QAction* bouton(UINT id)
    {
        for (QAction* a : barre_outils(*app)->actions())
            if (a->objectName() == QString::number(id))
                return a;
        return nullptr;
    }
    // The audit lines of session saves.
    std::vector<std::string> sauvegardes() const
    {
        std::vector<std::string> out;
        for (const std::string& ligne : m.messages())
            if (ligne.rfind("Save session file  \"", 0) == 0)
                out.push_back(ligne);
        return out;
    }

};

} // namespace

// Each command of both modes' menus, keys and toolbar, in each mode with and
// without a session: an enabled command is taken by a handler when it is sent
// as a click sends it, and the menu item shows the state the route gives.
TEST_F(RoutageCommandes, EveryEnabledCommandReachesAHandler)
{
    std::set<UINT> ids = commandes_ressources();
    for (QAction* a : barre_outils(*app)->actions())
        if (const UINT id = a->objectName().toUInt(); id != 0)
            ids.insert(id);
    ASSERT_GT(ids.size(), 40u);
    // Whatever the commands ask (boxes, dialogs, files) is answered by Cancel.
    std::vector<std::string> demandes;
    ScriptedHost utilisateur([&demandes](const std::string& d) { demandes.push_back(d); });

    struct Etat {
        bool compteur, session;
    };
    for (const Etat etat : {Etat{true, true}, Etat{false, true}, Etat{true, false}, Etat{false, false}}) {
        SCOPED_TRACE(std::string(etat.compteur ? "counter" : "zones") + (etat.session ? " session" : " no session"));
        prepare(etat.compteur, etat.session);
        std::set<UINT> actives;
        for (const UINT id : ids) {
            if (!dans_etat(etat.compteur, etat.session))
                prepare(etat.compteur, etat.session);
            const auto items = items_menu(fenetre());
            const bool active = command_state(cadre(), id).enabled();
            if (const auto item = items.find(id); item != items.end()) {
                EXPECT_EQ(item->second->isEnabled(), active) << id;
            }
            if (QAction* b = bouton(id)) {
                app->maj_barre_outils();
                EXPECT_EQ(b->isEnabled(), active) << id;
            }
            if (!active)
                continue;
            actives.insert(id);
            // The exit ends the program: its handler is only looked up.
            if (id == ID_APP_EXIT) {
                EXPECT_TRUE(has_command_handler(cadre(), id));
                continue;
            }
            EXPECT_TRUE(execute_command(cadre(), id)) << "no handler takes the enabled command " << id;
            traite_evenements();
        }
        // The session commands follow the session.
        EXPECT_EQ(actives.count(ID_ENREGISTRER_SESSION), etat.session ? 1u : 0u);
        EXPECT_EQ(actives.count(ID_ENREGISTRER_SESSION_SOUS), etat.session ? 1u : 0u);
        EXPECT_EQ(actives.count(ID_NOUVELLE_SESSION), 1u);
        EXPECT_EQ(actives.count(ID_APP_EXIT), 1u);
    }
}

// Every key of both accelerator tables is bound once in the main window,
// whichever table shows; a menu text only shows its key.
TEST_F(RoutageCommandes, EachKeyIsBoundOnce)
{
    for (const bool compteur : {true, false}) {
        ScriptedHost utilisateur([](const std::string&) {});
        prepare(compteur, true);
        const auto liees = touches_liees(fenetre(), barre_outils(*app));
        const auto* table = resources().find(ResourceType::accelerator, compteur ? IDR_PRINCIPAL : IDR_ANTIBIO);
        ASSERT_NE(table, nullptr);
        for (const auto& [cle, entree] : *table) {
            const QString touche = QKeySequence(QString::fromStdString(entree.get<std::string>("key"))).toString();
            const auto n = liees.find(touche);
            EXPECT_TRUE(n != liees.end() && n->second == 1) << touche.toStdString();
        }
        for (const auto& [touche, n] : liees)
            EXPECT_EQ(n, 1) << touche.toStdString();
        // The menu still shows the key beside the text.
        const auto items = items_menu(fenetre());
        ASSERT_TRUE(items.count(ID_ENREGISTRER_SESSION));
        EXPECT_EQ(items.at(ID_ENREGISTRER_SESSION)->text(), "&Save session\tCtrl+S");
        EXPECT_TRUE(items.at(ID_ENREGISTRER_SESSION)->shortcut().isEmpty());
    }
}

// The options menu shows "Counting area (Size & Position)", the ampersand
// as written and "a" as the key letter.
TEST_F(RoutageCommandes, MenuTextsKeepTheirAmpersands)
{
    QMenu* options = nullptr;
    for (QAction* a : fenetre()->menuBar()->actions())
        if (a->text() == "&Options")
            options = a->menu();
    ASSERT_NE(options, nullptr);
    QStringList textes;
    for (QAction* a : options->actions())
        textes << a->text();
    EXPECT_TRUE(textes.contains("Counting &area (Size && Position)")) << textes.join('|').toStdString();
    EXPECT_EQ(menu_text("Save &as..."), "Save &as...");
    EXPECT_EQ(menu_text("A && B"), "A && B");
    EXPECT_EQ(menu_text("Size & Position &"), "Size && Position &&");
}

// Save through the menu (no file yet: a name is asked), the toolbar button
// and Ctrl+S (the same file), then Save as (a new name): each writes the
// session file and the audit line, in both modes.
TEST_F(RoutageCommandes, SaveFromMenuToolbarAndKeyWritesTheSessionAndItsAuditLine)
{
    for (const bool compteur : {true, false}) {
        SCOPED_TRACE(compteur ? "counter" : "zones");
        const std::string extension = compteur ? ".sca" : ".bio";
        if (!compteur)
            m.hote.expect_box(IDS_REGLES_NON_INSTALLEES, IDOK);  // no rules file on this machine
        prepare(compteur, true);
        ASSERT_TRUE(dans_etat(compteur, true));
        CDocument* doc = app->document_actif();
        const fs::path premier = m.racine() / ("premier" + extension);
        const fs::path second = m.racine() / ("second" + extension);
        const size_t avant = sauvegardes().size();
        const std::string ligne_premier =
            "Save session file  \"" + premier.filename().string() + "\" at \"" + m.racine().string() + "\"";

        // The menu: no path yet, so the file chooser asks for one.
        m.hote.expect_file({CString::FromUtf8(premier.string())});
        const auto items = items_menu(fenetre());
        ASSERT_TRUE(items.count(ID_ENREGISTRER_SESSION));
        items.at(ID_ENREGISTRER_SESSION)->trigger();
        EXPECT_TRUE(m.hote.done());
        ASSERT_TRUE(fs::exists(premier));
        EXPECT_EQ(doc->GetPathName(), CString::FromUtf8(premier.string()));
        ASSERT_EQ(sauvegardes().size(), avant + 1);
        EXPECT_EQ(sauvegardes().back(), ligne_premier);

        // The toolbar button and Ctrl+S: the same file again, no question.
        const size_t questions = m.hote.file_requests.size();
        fs::resize_file(premier, 0);
        ASSERT_NE(bouton(ID_ENREGISTRER_SESSION), nullptr);
        app->maj_barre_outils();
        ASSERT_TRUE(bouton(ID_ENREGISTRER_SESSION)->isEnabled());
        bouton(ID_ENREGISTRER_SESSION)->trigger();
        EXPECT_GT(fs::file_size(premier), 0u);
        ASSERT_EQ(sauvegardes().size(), avant + 2);
        EXPECT_EQ(sauvegardes().back(), ligne_premier);

        fs::resize_file(premier, 0);
        {
            AvertissementsQt avertissements;
            fenetre()->activateWindow();
            QApplication::setActiveWindow(fenetre());
            QWidget* cible = QApplication::focusWidget() ? QApplication::focusWidget() : fenetre();
            appuie(cible, Qt::Key_S, Qt::ControlModifier);
            for (const std::string& texte : AvertissementsQt::s_textes())
                EXPECT_EQ(texte.find("Ambiguous"), std::string::npos) << texte;
        }
        EXPECT_GT(fs::file_size(premier), 0u);
        ASSERT_EQ(sauvegardes().size(), avant + 3);
        EXPECT_EQ(m.hote.file_requests.size(), questions);

        // Save as: a new name, which the session takes.
        m.hote.expect_file({CString::FromUtf8(second.string())});
        items_menu(fenetre()).at(ID_ENREGISTRER_SESSION_SOUS)->trigger();
        EXPECT_TRUE(m.hote.done());
        EXPECT_TRUE(fs::exists(second));
        EXPECT_EQ(doc->GetPathName(), CString::FromUtf8(second.string()));
        ASSERT_EQ(sauvegardes().size(), avant + 4);
        EXPECT_EQ(sauvegardes().back(),
                  "Save session file  \"" + second.filename().string() + "\" at \"" + m.racine().string() + "\"");
        // Save as cancelled: nothing written, the session keeps its file.
        m.hote.expect_file({});
        items_menu(fenetre()).at(ID_ENREGISTRER_SESSION_SOUS)->trigger();
        EXPECT_EQ(sauvegardes().size(), avant + 4);
        EXPECT_EQ(doc->GetPathName(), CString::FromUtf8(second.string()));
    }
}

// The title bar: the model, the user, no empty serial-number field and no
// second program name.
TEST_F(RoutageCommandes, TitleNamesModelAndUserOnce)
{
    const QString titre = fenetre()->windowTitle();
    EXPECT_TRUE(titre.startsWith("ZENT No instrument - ")) << titre.toStdString();
    EXPECT_FALSE(titre.contains(" -  - ")) << titre.toStdString();
    EXPECT_EQ(titre.count("ZENT"), 1) << titre.toStdString();
}
