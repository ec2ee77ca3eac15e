/*
 * Gives a test a machine of its own to run the program on, and the gestures to drive it there. The
 * constructor points the program's paths at the test's folder and puts an account store in it; the
 * store helpers then load, change and save that file, and the trail helpers read or forge the
 * audit trail beside it. services() hands the program a scripted clock and recorded waits, so time
 * passes only when a test advances it. The free functions script an expected box, dialog or file
 * choice first and then trigger the command or timer that asks for it, since the answer must be
 * ready when the question comes.
 */
#include "tests/app/machine.h"
#include "tests/counter/working_sample.h"
#include "tests/support/files.h"

#include "platform/core/file_lock.h"
#include "platform/core/cstring.h"
#include "security/audit/md5.h"
#include "security/comptes/compte_utilisateur.h"

#include "antibio/antibio_doc.h"
#include "app/main_window.h"
#include "counter/compteur_doc.h"
#include "counter/reglages_compteur_view.h"
#include "links/instrument/com_zent_usb.h"
#include "tests/links/instrument_simule.h"
#include "platform/core/resources.h"
#include "platform/ui/cmd_target.h"
#include "platform/ui/menu.h"

#include <boost/property_tree/ptree.hpp>

#include <QApplication>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QKeyEvent>

#include <algorithm>
#include <chrono>
#include <iterator>
#include <set>
#include <cstdlib>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// Drops the first two bytes as the byte order mark, without looking at them, then decodes the rest
// and removes each carriage return. Fewer than two bytes give an empty text.
std::u16string texte_utf16(const std::string& octets)
{
    std::u16string t = from_utf16le(octets.size() >= 2 ? octets.substr(2) : std::string());
    std::u16string sans_cr;
    for (char16_t c : t)
        if (c != u'\r')
            sans_cr += c;
    return sans_cr;
}

// A final line break opens no extra line, while an empty line in the middle is kept: "a\n\nb\n"
// gives "a", "" and "b". An empty text gives no line at all.
std::vector<std::u16string> lignes(const std::u16string& texte)
{
    std::vector<std::u16string> out;
    size_t debut = 0;
    while (debut < texte.size()) {
        const size_t fin = texte.find(u'\n', debut);
        out.push_back(texte.substr(debut, fin == std::u16string::npos ? std::u16string::npos : fin - debut));
        if (fin == std::u16string::npos)
            break;
        debut = fin + 1;
    }
    return out;
}

} // namespace

// The paths are set for the whole process, not for this object, so two machines alive at once
// would share those of the last one built. The destructor clears them.
Machine::Machine()
{
    set_paths(paths_under_root(racine()));
    fs::create_directories(commun());
    fs::copy_file(fs::path(ZENT_SOURCE_DIR) / "resources/factory/zent_user_account.lock", magasin_comptes());
    // The lock and the socket of the single instance: a short path, as
    // local sockets require.
    char modele[] = "/tmp/zinst.XXXXXX";
    m_dossier_instance = ::mkdtemp(modele) ? modele : "/tmp";
}

Machine::~Machine()
{
    set_paths(std::nullopt);
    std::error_code ec;
    fs::remove_all(m_dossier_instance, ec);
}

// The services point back into this object (the timers, the captured this), so the Machine must
// outlive the program that uses them.
CZentApp::Services Machine::services()
{
    CZentApp::Services s;
    s.ecran_accueil = false;
    s.timers = &minuteries;
    s.hauteur_ecran = [this] { return hauteur_ecran; };
    s.dossier_instance = CString::FromUtf8(m_dossier_instance);
    // A wait does not sleep: its length is noted, then the test's hook runs in its place. The hook
    // already finds its own wait at the end of attentes.
    s.attente = [this](int ms) {
        attentes.push_back(ms);
        if (pendant_attente)
            pendant_attente(ms);
    };
    return s;
}

// Reading starts at the third line: the first holds the hash checked by trail_intact(), and the
// second, though hashed, is not counted as an entry.
std::vector<std::string> Machine::entrees() const
{
    std::vector<std::string> out;
    const auto l = lignes(texte_utf16(read_file(trail())));
    for (size_t i = 2; i < l.size(); ++i)
        if (!l[i].empty())
            out.push_back(CString(l[i]).ToUtf8());
    return out;
}

// Leaves out the first entry and keeps what follows the last " - " of each other one, so "other -
// line of another copy" gives "line of another copy". A message that itself contains " - " comes
// back as its last piece only.
std::vector<std::string> Machine::messages() const
{
    std::vector<std::string> out;
    const auto e = entrees();
    for (size_t i = 1; i < e.size(); ++i)
        out.push_back(e[i].substr(e[i].rfind(" - ") + 3));
    return out;
}

// Recomputes the hash over the non-empty lines after the first, without their line breaks, and
// compares it with the first line. A trail with no line is not intact.
bool Machine::trail_intact() const
{
    const auto l = lignes(texte_utf16(read_file(trail())));
    if (l.empty())
        return false;
    Cmd5Hash hash;
    for (size_t i = 1; i < l.size(); ++i)
        if (!l[i].empty())
            hash.AddData(CString(l[i]));
    return CString(l[0]) == hash.GetHashString();
}

// The first line is a fixed text in place of a computed hash, so trail_intact() refuses the
// result. The contents start on the second line, which entrees() skips: given {a, b}, it returns
// only b.
void Machine::trail_altere(const std::vector<std::u16string>& contenu) const
{
    std::u16string texte = u"0123456789abcdef0123456789abcdef\r\n";
    for (const auto& l : contenu)
        texte += l + u"\r\n";
    write_file(trail(), std::string("\xFF\xFE", 2) + to_utf16le(texte));
}

// Starts from an empty list and does not load the file first, so accounts meant to stand beside
// this one are added afterwards. The count is kept in step with the list by hand.
void Machine::magasin_compte_integre() const
{
    CComptesUtilisateurs magasin(CString::FromUtf8(magasin_comptes().string()));
    magasin.m_comptes.push_back(compte_integre(empreinte_compte_integre(CString()), std::chrono::system_clock::now()));
    magasin.m_nb_comptes = 1;
    ASSERT_TRUE(magasin.enregistre_comptes_utilisateurs());
}

void Machine::magasin_deux_comptes() const
{
    magasin_compte_integre();
    ajoute_compte(k_analyste_anna.nom, k_analyste_anna.mot_de_passe, k_analyste_anna.niveau);
}

// Loads the store before appending, so it must already be readable. The password's digest depends
// on the user name too, so an account cannot be renamed without computing it again. A name already
// present is not looked for.
void Machine::ajoute_compte(const CString& nom, const CString& mot_de_passe, int niveau) const
{
    CComptesUtilisateurs magasin(CString::FromUtf8(magasin_comptes().string()));
    ASSERT_TRUE(magasin.charge_comptes_utilisateurs());
    CCompte_utilisateur compte;
    compte.m_nom_utilisateur = nom;
    compte.m_mot_de_passe = empreinte_mot_de_passe(nom, mot_de_passe);
    compte.m_niveau_acces = niveau;
    compte.m_date_mot_de_passe = date_utc_texte(std::chrono::system_clock::now());
    magasin.m_comptes.push_back(compte);
    ++magasin.m_nb_comptes;
    ASSERT_TRUE(magasin.enregistre_comptes_utilisateurs());
}

// The count is taken again from the list after the change, so the callback may add or remove
// accounts as well as edit them.
void Machine::change_comptes(const std::function<void(std::vector<CCompte_utilisateur>&)>& change) const
{
    CComptesUtilisateurs magasin(CString::FromUtf8(magasin_comptes().string()));
    ASSERT_TRUE(magasin.charge_comptes_utilisateurs());
    change(magasin.m_comptes);
    magasin.m_nb_comptes = static_cast<int>(magasin.m_comptes.size());
    ASSERT_TRUE(magasin.enregistre_comptes_utilisateurs());
}

// A name that matches no account fails the test, rather than letting it go on with the level
// unchanged.
void Machine::change_niveau(const CString& nom, int niveau) const
{
    bool trouve = false;
    change_comptes([&](std::vector<CCompte_utilisateur>& comptes) {
        for (CCompte_utilisateur& c : comptes)
            if (c.m_nom_utilisateur == nom) {
                c.m_niveau_acces = niveau;
                trouve = true;
            }
    });
    ASSERT_TRUE(trouve);
}

void Machine::magasin_comptes_connexions(std::initializer_list<CompteTest> autres) const
{
    magasin_deux_comptes();
    for (const CompteTest& c : autres)
        ajoute_compte(c.nom, c.mot_de_passe, c.niveau);
    fs::create_directories(racine() / "common/ZentK5");
    write_file(racine() / "common/ZentK5/ZENT_VELMORANTICS.INI", "[ColonyCounter]\nTemps inactivite session=0\n");
}

// The account is captured by value because the driver runs later, when the dialog opens.
ScriptedHost::Driver connexion(const CompteTest& compte)
{
    return [compte](CDialog& d) {
        EXPECT_TRUE(type_into(d, IDC_UTILISATEUR, compte.nom));
        EXPECT_TRUE(type_into(d, IDC_MOT_DE_PASSE, compte.mot_de_passe));
        EXPECT_TRUE(press(d, IDOK));
    };
}

// Unlike at login, the user name must already be filled in and locked; only the password is typed.
ScriptedHost::Driver signature(const CompteTest& compte)
{
    return [compte](CDialog& d) {
        EXPECT_FALSE(d.GetDlgItem(IDC_UTILISATEUR)->IsWindowEnabled());
        EXPECT_EQ(d.GetDlgItemText(IDC_UTILISATEUR), CString(compte.nom));
        EXPECT_TRUE(type_into(d, IDC_MOT_DE_PASSE, compte.mot_de_passe));
        EXPECT_TRUE(press(d, IDOK));
    };
}

// Pauses return at once, the device watch never calls back and no loader is started, so the link
// depends on the simulated instrument alone.
std::unique_ptr<CCom_Zent_Usb> lien_simule(CZentApp& app, InstrumentSimule& instrument)
{
    EnvironnementInstrument env = app.environnement_instrument(instrument);
    env.pause = [](std::chrono::milliseconds) {};
    env.surveille_peripheriques = [](std::function<void(unsigned)>) {
        return std::make_unique<SurveillancePeripheriques>();
    };
    env.lance_chargeur = [] {};
    return std::make_unique<CCom_Zent_Usb>(env);
}

CCom_Zent_Usb* installe_lien_simule(CZentApp& app, InstrumentSimule& instrument)
{
    auto lien = lien_simule(app, instrument);
    // The plain pointer is taken before ownership moves to the settings; it is good only as long
    // as they keep this link.
    CCom_Zent_Usb* usb = lien.get();
    app.reglages().installe_lien_instrument(std::move(lien));
    return usb;
}

// The activity starts the idle period, then the clock jumps 900000 ms, which is 15 minutes, to
// make it run out. The dialog is scripted beforehand because it opens while the clock advances.
void reconnecte(Machine& m, CZentApp& app, const CompteTest& compte)
{
    m.hote.expect_dialog(IDD_CONNEXION, connexion(compte));
    app.activite();
    m.minuteries.advance(900000);
    ASSERT_TRUE(m.hote.done());
    ASSERT_EQ(app.nom_utilisateur(), CString(compte.nom));
}

QToolBar* barre_outils(CZentApp& app)
{
    if (!app.cadre_principal())
        return nullptr;
    return app.cadre_principal()->main_window()->findChild<QToolBar*>(QString::number(ID_BARRE_OUTILS));
}

namespace {

// An item that opens a submenu gives its own command, if it has one, and those below it.
void commandes_menu(const QList<QAction*>& actions, std::set<int>& ids)
{
    for (QAction* a : actions) {
        if (a->property("zent_command").isValid())
            ids.insert(a->property("zent_command").toInt());
        if (QMenu* sous = a->menu())
            commandes_menu(sous->actions(), ids);
    }
}

} // namespace

// Finds which menu resource is on show by comparing commands: each candidate is loaded into a
// scratch window, and the one with the fewest commands present on one side only wins. With {1, 2,
// 3} shown, a candidate {1, 2, 4} is 2 away (3 and 4). The result is 0 when neither loads.
UINT menu_montre(CZentApp& app)
{
    std::set<int> montrees;
    commandes_menu(app.cadre_principal()->main_window()->menuBar()->actions(), montrees);
    UINT meilleur = 0;
    size_t ecart_min = SIZE_MAX;
    for (const UINT id : {100u, 1100u}) {
        QMainWindow modele;
        if (!load_menu_bar(&modele, static_cast<int>(id), *app.cadre_principal()))
            continue;
        std::set<int> ids;
        commandes_menu(modele.menuBar()->actions(), ids);
        std::vector<int> ecart;
        std::set_symmetric_difference(montrees.begin(), montrees.end(), ids.begin(), ids.end(),
                                      std::back_inserter(ecart));
        // The strict comparison leaves a tie to the first candidate, 100.
        if (ecart.size() < ecart_min)
            ecart_min = ecart.size(), meilleur = id;
    }
    return meilleur;
}

CAntibioDoc* passe_en_zones(Machine& m, CZentApp& app)
{
    m.hote.expect_box(IDS_REGLES_NON_INSTALLEES, IDOK);
    execute_command(*app.cadre_principal(), ID_CHANGER_MODE);
    traite_evenements();
    return dynamic_cast<CAntibioDoc*>(app.document_actif());
}

// Several turns are useful because handling one event may post another, which a single turn can
// leave pending.
void traite_evenements(int tours)
{
    for (int i = 0; i < tours; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void appuie(QWidget* cible, int touche, Qt::KeyboardModifiers modificateurs, bool repetition)
{
    QKeyEvent bas(QEvent::KeyPress, touche, modificateurs, QString(), repetition);
    QApplication::sendEvent(cible, &bas);
    QKeyEvent haut(QEvent::KeyRelease, touche, modificateurs, QString(), repetition);
    QApplication::sendEvent(cible, &haut);
}

void appuie_fenetre_principale(CZentApp& app, int touche, Qt::KeyboardModifiers modificateurs)
{
    QMainWindow* fenetre = app.cadre_principal()->main_window();
    fenetre->activateWindow();
    QApplication::setActiveWindow(fenetre);
    appuie(QApplication::focusWidget() ? QApplication::focusWidget() : fenetre, touche, modificateurs);
}

namespace {

// An entry with a submenu gives only the commands below it, not its own id; a leaf without a
// positive id is skipped.
void commandes_items(const boost::property_tree::ptree& items, std::vector<UINT>& out)
{
    for (const auto& [cle, item] : items) {
        if (const auto sous = item.get_child_optional("items"))
            commandes_items(*sous, out);
        else if (const int id = item.get<int>("id", 0); id > 0)
            out.push_back(static_cast<UINT>(id));
    }
}

} // namespace

std::vector<UINT> commandes_menus_touches(int table)
{
    std::vector<UINT> ids;
    if (const auto* menu = resources().find(ResourceType::menu, table))
        if (const auto items = menu->get_child_optional("items"))
            commandes_items(*items, ids);
    if (const auto* touches = resources().find(ResourceType::accelerator, table))
        for (const auto& [cle, entree] : *touches)
            ids.push_back(static_cast<UINT>(entree.get<int>("id", 0)));
    // Sorting comes first because std::unique removes only neighbouring duplicates, and a command
    // may have both a menu item and a key.
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    return ids;
}

BorneAttenteNulle::BorneAttenteNulle() { set_lock_wait_bound(std::chrono::milliseconds(0)); }

BorneAttenteNulle::~BorneAttenteNulle()
{
    // Puts back a fixed 5 s, not the bound found at construction, so when two of these are nested
    // the end of the inner one also ends the outer one's zero bound.
    set_lock_wait_bound(std::chrono::milliseconds(5000));
    note_end_requested(false);
}

void ecrit_reglages_images(const Machine& m)
{
    std::filesystem::create_directories(m.ini().parent_path());
    write_file(m.ini(), "[ColonyCounter]\nAutomatic save option=1\nFreeFileName=1\nRecord image option=1\n");
}

// Needs a current set with manual inoculation. The surface is computed again once the new diameter
// is in place, and the view is told last, when the set is consistent.
void choisit_milieu_des_plaques(CCompteurDoc& doc, int milieu)
{
    ASSERT_NE(doc.parametre_courant(), nullptr);
    Cparametre* parametre = &current_set(doc);
    EXPECT_EQ(parametre->m_type_ensemencement, ENSEMENCEMENT_MANUEL);
    parametre->m_milieu = milieu;
    parametre->m_diametre_boite = 90.0f;
    parametre->calcule_surface();
    doc.maj_vue_reglages({MAJ_PARAMETRE_MODIFIE, doc.indice_parametre(), MODIF_ENSEMENCEMENT});
}

// Without an active counter session the test is marked as failed and both pointers come back null,
// so callers must check them before use.
CompteurImporte importe_plaque(Machine& m, CZentApp& app, const char* plaque)
{
    CompteurImporte c;
    c.doc = dynamic_cast<CCompteurDoc*>(app.document_actif());
    c.vue = c.doc ? dynamic_cast<CReglagesCompteurView*>(c.doc->vue_reglages()) : nullptr;
    if (!c.vue) {
        ADD_FAILURE() << "no counter session";
        return {};
    }
    m.hote.expect_file({CString::FromUtf8(std::string(ZENT_TESTDATA_DIR) + "/plates/" + plaque)});
    EXPECT_TRUE(execute_command(*app.cadre_principal(), ID_IMPORTER_IMAGE));
    return c;
}
