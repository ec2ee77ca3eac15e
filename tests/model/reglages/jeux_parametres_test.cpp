// A set's change through the model's commands, field by field: a copy that
// differs from the set in one field alone is kept with its line, or refused
// with the set and its file as they were, never kept silently; the trail
// refused keeps nothing either.

#include "model/compteur/jeux_compteur.h"
#include "model/reglages/champs_decrits_parametre.h"
#include "model/reglages/fichiers_parametres.h"
#include "model/reglages/forme_stockee.h"
#include "model/reglages/reglages_application.h"
#include "platform/core/archive.h"
#include "platform/core/file.h"
#include "tests/model/reglages/machine_temporaire.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>

namespace {

// The commands' one route, reached as the model's own commands reach it.
class Sonde final : public JeuxParametres<Cliste_parametre> {
public:
    using JeuxParametres::JeuxParametres;
    using JeuxParametres::modifie;
};

using Change = std::function<void(Cparametre&)>;

// One change of each field of a colony-counter set, by the field's name in
// the set's described fields.
const std::map<std::string, Change>& changes()
{
    // The table is built once. Its changes start from the value found (one more, the other of two,
    // text added), so they still make a difference when the same set has already been changed by
    // an earlier turn.
    static const std::map<std::string, Change> c = {
        {"version", [](Cparametre& p) { ++p.m_version; }},
        {"name", [](Cparametre& p) { p.m_nom += u" 2"; }},
        {"inoculation",
         [](Cparametre& p) {
             // Takes the other of the two values, so the field differs whichever one the set had.
             p.m_type_ensemencement =
                 p.m_type_ensemencement == ENSEMENCEMENT_SPIRALE ? ENSEMENCEMENT_MANUEL : ENSEMENCEMENT_SPIRALE;
         }},
        {"surface", [](Cparametre& p) { p.m_surface += 1.0f; }},
        {"dish diameter", [](Cparametre& p) { p.m_diametre_boite += 1.0f; }},
        {"sector volumes", [](Cparametre& p) { p.m_volumes_secteurs[3] += 1.0f; }},
        {"inoculated volume", [](Cparametre& p) { p.m_volume_inocule += 1.0f; }},
        {"spiral volume", [](Cparametre& p) { p.m_volume_spirale += 1.0f; }},
        {"plater", [](Cparametre& p) { ++p.m_ensemenceur; }},
        {"deposit mode", [](Cparametre& p) { ++p.m_mode_depot; }},
        {"standard grid", [](Cparametre& p) { p.m_grille_standard = !p.m_grille_standard; }},
        {"CFU min", [](Cparametre& p) { ++p.m_ufc_min; }},
        {"CFU max", [](Cparametre& p) { ++p.m_ufc_max; }},
        {"characteristic CFU min", [](Cparametre& p) { ++p.m_ufc_caracteristiques_min; }},
        {"characteristic CFU max", [](Cparametre& p) { ++p.m_ufc_caracteristiques_max; }},
        {"limits", [](Cparametre& p) { p.m_limites = 1 - p.m_limites; }},
        {"min diameter of colonies", [](Cparametre& p) { p.m_diametre_debris += 0.5f; }},
        {"sensitivity", [](Cparametre& p) { ++p.m_sensibilite; }},
        {"colour sensitivity", [](Cparametre& p) { ++p.m_sensibilite_couleur; }},
        {"custom medium", [](Cparametre& p) { ++p.m_type_milieu_personnalise; }},
        {"background", [](Cparametre& p) { p.m_fond = 1 - p.m_fond; }},
        {"top lights", [](Cparametre& p) { p.m_eclairage_haut = 1 - p.m_eclairage_haut; }},
        {"bottom lights", [](Cparametre& p) { p.m_eclairage_bas = 1 - p.m_eclairage_bas; }},
        {"first reserved value", [](Cparametre& p) { ++p.m_reserve_1; }},
        {"second reserved value", [](Cparametre& p) { ++p.m_reserve_2; }},
        {"marking colour", [](Cparametre& p) { ++p.m_couleur_marquage; }},
        {"marking style", [](Cparametre& p) { ++p.m_type_marquage; }},
        {"colour classes",
         [](Cparametre& p) { p.m_classes[2] = {!p.m_classes[2].m_presente, RGB(200, 200, 0), u"Yellow"}; }},
        {"excluding colour class",
         [](Cparametre& p) {
             // This class sits in the same array as the others but is described as a field of its
             // own. Its entry alone is touched, or "colour classes" would be reported in its
             // place.
             CClasse_couleur& exclue = p.m_classes[INDICE_COULEUR_EXCLUE];
             exclue.m_presente = !exclue.m_presente;
         }},
        {"defined classes", [](Cparametre& p) { ++p.m_nombre_classes_definies; }},
        {"excluded colour", [](Cparametre& p) { p.m_couleur_exclue = !p.m_couleur_exclue; }},
        {"class indexes", [](Cparametre& p) { ++p.m_indices_classes[1]; }},
        {"kept in the settings", [](Cparametre& p) { p.m_persistant = !p.m_persistant; }},
        {"medium", [](Cparametre& p) { ++p.m_milieu; }},
    };
    return c;
}

// Starts with one set, "Alpha", alike in the list and in the file. A test compares three things
// after a command: the set in the list, the file and the lines taken by the audit.
struct JeuxParametresTest : ::testing::Test {
    JeuxParametresTest()
    {
        // The account count and the user are given before the path is asked for. The start's steps
        // are not run here, so the folder is made by hand.
        app.definit_nb_comptes(2);
        app.definit_nom_utilisateur(u"anna");
        std::filesystem::create_directories(to_fs_path(chemin_parametres(app)).parent_path());
        auto set = std::make_unique<Cparametre>();
        set->m_nom = u"Alpha";
        liste.ajoute(std::move(set));
        EXPECT_TRUE(enregistre_parametres(app, liste));
    }
    // A reference to the set in the list, not a copy: it shows what a command does to it. A test
    // that needs the earlier values copies them first, and the list must not be empty.
    const Cparametre& alpha() const { return *liste.element(0); }
    // The raw bytes, read again at each call, so a comparison shows a change in any part of the
    // file and not just in the fields.
    std::string fichier() const { return read_file(to_fs_path(chemin_parametres(app))); }
    // The set as the file holds it.
    Cparametre alpha_du_fichier() const
    {
        // Read into a separate list. If the file holds no set, a default one is returned, so the
        // failed expectation is reported without reading an element that is not there.
        CFile f(chemin_parametres(app), CFile::modeRead);
        CArchive ar(&f, CArchive::load);
        Cliste_parametre lue;
        EXPECT_TRUE(lue.serialise(ar, true));
        EXPECT_EQ(lue.GetCount(), 1);
        return lue.IsEmpty() ? Cparametre() : *lue.element(0);
    }
    // The zone mode's list of one set, written.
    bool ecrit_zones()
    {
        // Not part of the constructor: a test on the zone sets calls it first, and the others have
        // no zone file.
        auto set = std::make_unique<Cparametre_antibio>();
        set->m_nom = u"Zones";
        zones.ajoute(std::move(set));
        return enregistre_parametres_antibio(app, zones);
    }
    ContexteParametres contexte() { return {app, audit, u"anna"}; }
    // Keeps the messages in the order they were written and leaves the user out; a test that also
    // checks the user reads the entries themselves.
    std::vector<CString> lignes() const
    {
        std::vector<CString> l;
        for (const auto& [utilisateur, message] : audit.entries)
            l.push_back(message);
        return l;
    }

    MachineTemporaire machine;
    CReglages_application app;
    RecordingAudit audit;
    Cliste_parametre liste;
    Cliste_parametre_antibio zones;
};

// Cuts an index off the name: "sector volumes[3]" gives "sector volumes". Without a bracket, find
// returns npos and the whole name is kept.
std::string nom_du_champ(const std::string& nom)
{
    return nom.substr(0, nom.find('['));
}

TEST_F(JeuxParametresTest, EveryFieldIsChangedOnlyWithTheLineThatTellsIt)
{
    const auto champs = champs_decrits<Cparametre>();
    // Equal sizes here and the presence check in the loop together catch both a new described
    // field without a change and a change whose field is gone.
    ASSERT_EQ(champs.size(), changes().size()) << "each described field has its change here";
    for (const ChampDecrit<Cparametre>& c : champs) {
        SCOPED_TRACE(c.nom);
        ASSERT_TRUE(changes().count(c.nom));
        const Change& change = changes().at(c.nom);
        // The change is that field's alone.
        Cparametre copie(alpha());
        change(copie);
        // With no lines given, the result names each field that differs. One name proves that the
        // change touches this field and no other, so a refusal below can be put down to it.
        const std::vector<std::string> non_dits = changements_non_dits(champs, alpha(), copie, {});
        ASSERT_EQ(non_dits.size(), 1u);
        EXPECT_EQ(nom_du_champ(non_dits.front()), c.nom);

        // A line that tells another field, or none: refused, nothing kept.
        for (const std::vector<LigneDecrite>& lignes :
             {std::vector<LigneDecrite>{}, std::vector<LigneDecrite>{{u"Parameter set modified", 0}},
              std::vector<LigneDecrite>{{u"another field", ~c.dit_par}}}) {
            // Three sets of lines are tried: none, a heading that tells nothing, and one that
            // tells other fields. If dit_par were 4, ~4 would have every bit but that one. If
            // dit_par is 0, ~0 has all the bits, and the change is refused even so: no line can
            // tell such a field.
            const Cparametre avant(alpha());
            const std::string fichier_avant = fichier();
            Sonde sonde(liste);
            // The command is given a function that changes the set and returns the lines telling
            // the change; the fields that changed are then held against those lines.
            EXPECT_EQ(sonde.modifie(contexte(), &alpha(), [&](Cparametre& p) {
                change(p);
                return lignes;
            }),
                      IssueModification::refusee);
            EXPECT_TRUE(changements_non_dits(champs, avant, alpha(), {}).empty());
            EXPECT_EQ(alpha().m_persistant, avant.m_persistant);
            EXPECT_EQ(fichier(), fichier_avant);
            EXPECT_TRUE(audit.entries.empty());
        }
        // A field without a bit has no line that could make its change acceptable, so the kept
        // case is not tried.
        if (c.dit_par == 0)
            continue;
        // A set's name changes through an editor's Save alone (the file
        // keeps a set by its name): refused with its own line too.
        if (c.nom == "name") {
            // The refusal also keeps the set named "Alpha" in the list and in the file for the
            // fields that come after.
            const std::string fichier_avant = fichier();
            Sonde sonde(liste);
            EXPECT_EQ(sonde.modifie(contexte(), &alpha(), [&](Cparametre& p) {
                change(p);
                return std::vector<LigneDecrite>{{u"its line", c.dit_par}};
            }),
                      IssueModification::refusee);
            EXPECT_EQ(alpha().m_nom, CString(u"Alpha"));
            EXPECT_EQ(fichier(), fichier_avant);
            EXPECT_TRUE(audit.entries.empty());
            continue;
        }
        // Its own line: kept, with the line, in the file (as the file gives
        // it back: the surface and the classes' indexes computed again).
        Sonde sonde(liste);
        // The heading with no bit does no harm beside the line that tells the field, and both
        // lines are expected in the trail, in this order.
        EXPECT_EQ(sonde.modifie(contexte(), &alpha(), [&](Cparametre& p) {
            change(p);
            return std::vector<LigneDecrite>{{u"Parameter set modified", 0}, {u"its line", c.dit_par}};
        }),
                  IssueModification::faite);
        // The copy was made before the refusals. That the kept set still equals it also shows that
        // none of them left anything behind.
        EXPECT_TRUE(changements_non_dits(champs, copie, alpha(), {}).empty());
        EXPECT_TRUE(changements_non_dits(champs, tel_que_lu(copie), alpha_du_fichier(), {}).empty());
        EXPECT_EQ(lignes(), (std::vector<CString>{u"Parameter set modified", u"its line"}));
        // The lines are cleared because the next field's refusals expect none. The change itself
        // stays, so each field starts from the set as the earlier ones left it.
        audit.entries.clear();
    }
}

TEST_F(JeuxParametresTest, ARefusedTrailKeepsNoFieldOfAnyChange)
{
    // The trail refuses for the whole test, so the set and the file must still be as they began
    // after the last field, and one reading of the file serves for all turns.
    audit.refused = true;
    const auto champs = champs_decrits<Cparametre>();
    const std::string fichier_avant = fichier();
    for (const ChampDecrit<Cparametre>& c : champs) {
        SCOPED_TRACE(c.nom);
        const Cparametre avant(alpha());
        Sonde sonde(liste);
        const IssueModification issue = sonde.modifie(contexte(), &alpha(), [&](Cparametre& p) {
            changes().at(c.nom)(p);
            return std::vector<LigneDecrite>{{u"its line", c.dit_par}};
        });
        // The exact outcome is left open: a field without a bit, or the name, is refused for its
        // own sake, while the others fail at the trail.
        EXPECT_NE(issue, IssueModification::faite);
        EXPECT_TRUE(changements_non_dits(champs, avant, alpha(), {}).empty());
        EXPECT_EQ(fichier(), fichier_avant);
    }
    EXPECT_TRUE(audit.entries.empty());
}

// What the form types reaches the set, its file and the trail together.
TEST_F(JeuxParametresTest, TheFormsTypedValuesAndLimitsSwitchAreTracedOrLeaveEverything)
{
    // A command to run, a test that tells whether its values have reached a set, and the number of
    // lines expected when it is kept. The same test is applied to the set in the list and to the
    // one read back from the file.
    struct Cas {
        const char* nom;
        std::function<IssueModification(JeuxCompteur&, const ContexteParametres&, const Cparametre*)> commande;
        std::function<bool(const Cparametre&)> pris;
        size_t lignes;
    };
    const Cas cas[] = {
        {"sensitivity",
         [](JeuxCompteur& j, const ContexteParametres& c, const Cparametre* p) {
             return j.saisit(c, p, ReglageSaisi::sensibilite, 60, false).issue;
         },
         [](const Cparametre& p) { return p.m_sensibilite == 60; }, 2},
        {"debris",
         [](JeuxCompteur& j, const ContexteParametres& c, const Cparametre* p) {
             // 0.5 has an exact binary form, so the comparison with 0.5f below needs no tolerance.
             return j.saisit(c, p, ReglageSaisi::debris, 0.5, false).issue;
         },
         [](const Cparametre& p) { return p.m_diametre_debris == 0.5f; }, 2},
        {"characteristic maximum",
         [](JeuxCompteur& j, const ContexteParametres& c, const Cparametre* p) {
             return j.saisit(c, p, ReglageSaisi::ufc_caracteristiques_max, 120, false).issue;
         },
         [](const Cparametre& p) { return p.m_ufc_caracteristiques_max == 120; }, 2},
        {"limits switched on, two limits corrected",
         [](JeuxCompteur& j, const ContexteParametres& c, const Cparametre* p) {
             // The four typed limits are the minimum, the maximum, then the same two for
             // characteristic colonies. -5 is brought to 0. The pair 40 and 20 is the wrong way
             // round: 40 stays and the maximum becomes 0. With the switch itself, this makes five
             // lines.
             return j.change_limites(c, p, true, std::array<int, 4>{-5, 300, 40, 20}).issue;
         },
         [](const Cparametre& p) {
             return p.m_limites == 1 && p.m_ufc_min == 0 && p.m_ufc_caracteristiques_min == 40 &&
                    p.m_ufc_caracteristiques_max == 0;
         },
         5},
    };
    for (const bool refuse : {true, false})
        for (const Cas& c : cas) {
            SCOPED_TRACE(std::string(c.nom) + (refuse ? ", trail refused" : ""));
            // Each case starts from a new default set. Otherwise a value kept by an earlier case
            // would already satisfy the test that must fail when the trail refuses.
            liste.vide();
            auto set = std::make_unique<Cparametre>();
            set->m_nom = u"Alpha";
            liste.ajoute(std::move(set));
            // Written whole: a file that is there keeps its values.
            std::filesystem::remove(to_fs_path(chemin_parametres(app)));
            ASSERT_TRUE(enregistre_parametres(app, liste));
            audit.entries.clear();
            audit.refused = refuse;
            const std::string fichier_avant = fichier();
            JeuxCompteur jeux(liste);
            const IssueModification issue = c.commande(jeux, contexte(), &alpha());
            if (refuse) {
                // A valid change stopped by the trail has its own outcome, apart from refusee,
                // which stands for a change that is not accepted in itself.
                EXPECT_EQ(issue, IssueModification::sans_trace);
                EXPECT_FALSE(c.pris(alpha()));
                EXPECT_EQ(fichier(), fichier_avant);
                EXPECT_TRUE(audit.entries.empty());
            } else {
                EXPECT_EQ(issue, IssueModification::faite);
                EXPECT_TRUE(c.pris(alpha()));
                // Read back from the file, so a command that changed the list alone would fail
                // here.
                EXPECT_TRUE(c.pris(alpha_du_fichier()));
                EXPECT_EQ(audit.entries.size(), c.lignes);
            }
        }
}

// The zone sets: every field changed alone is refused with lines that do
// not tell it, and kept with its own line, the trail usable; nothing of it
// when the trail refuses.
class SondeAntibio final : public JeuxParametres<Cliste_parametre_antibio> {
public:
    using JeuxParametres::JeuxParametres;
    using JeuxParametres::modifie;
};

using ChangeAntibio = std::function<void(Cparametre_antibio&)>;

const std::map<std::string, ChangeAntibio>& changes_antibio()
{
    // As in the other table, the changes start from the value found, except "rules version", which
    // is set outright: it makes a difference only while the set holds another text.
    static const std::map<std::string, ChangeAntibio> c = {
        {"version", [](Cparametre_antibio& p) { ++p.m_version; }},
        {"name", [](Cparametre_antibio& p) { p.m_nom += u" 2"; }},
        {"antibiotic count", [](Cparametre_antibio& p) { ++p.m_nombre_antibiotiques; }},
        {"disc type", [](Cparametre_antibio& p) { ++p.m_type_disque; }},
        {"first reserved value", [](Cparametre_antibio& p) { ++p.m_reserve_1; }},
        {"second reserved value", [](Cparametre_antibio& p) { ++p.m_reserve_2; }},
        {"disc diameter", [](Cparametre_antibio& p) { ++p.m_diametre_disque; }},
        {"bacterium", [](Cparametre_antibio& p) { p.m_bacterie += u"E. coli"; }},
        {"bacterium index", [](Cparametre_antibio& p) { ++p.m_indice_bacterie; }},
        {"antibiotic codes", [](Cparametre_antibio& p) { ++p.m_codes_antibiotiques[5]; }},
        {"antibiotics", [](Cparametre_antibio& p) { p.m_antibiotiques[2] += u"AMX"; }},
        {"antibiotics by name", [](Cparametre_antibio& p) { p.m_antibiotiques_par_nom = !p.m_antibiotiques_par_nom; }},
        {"kept in the settings", [](Cparametre_antibio& p) { p.m_persistant = !p.m_persistant; }},
        {"background", [](Cparametre_antibio& p) { p.m_fond = 1 - p.m_fond; }},
        {"top lights", [](Cparametre_antibio& p) { p.m_eclairage_haut = 1 - p.m_eclairage_haut; }},
        {"bottom lights", [](Cparametre_antibio& p) { p.m_eclairage_bas = 1 - p.m_eclairage_bas; }},
        {"lighting set", [](Cparametre_antibio& p) { p.m_eclairage_defini = 1 - p.m_eclairage_defini; }},
        {"third reserved value", [](Cparametre_antibio& p) { ++p.m_reserve_3; }},
        {"standard", [](Cparametre_antibio& p) { ++p.m_norme; }},
        {"rules version", [](Cparametre_antibio& p) { p.m_version_regles = u"2025"; }},
        {"agar", [](Cparametre_antibio& p) { ++p.m_gelose; }},
    };
    return c;
}

TEST_F(JeuxParametresTest, NoFieldOfAZoneSetIsKeptWithoutItsLine)
{
    ASSERT_TRUE(ecrit_zones());
    const auto fichier_zones = [&] { return read_file(to_fs_path(chemin_parametres_antibio(app))); };
    const auto champs = champs_decrits<Cparametre_antibio>();
    ASSERT_EQ(champs.size(), changes_antibio().size()) << "each described field has its change here";
    // The trail accepts in the first pass and refuses in the second. The changes kept in the first
    // stay in the set, so the second starts from them and not from the default values.
    for (const bool refuse : {false, true})
        for (const ChampDecrit<Cparametre_antibio>& c : champs) {
            SCOPED_TRACE(c.nom + (refuse ? ", trail refused" : ""));
            ASSERT_TRUE(changes_antibio().count(c.nom));
            audit.refused = refuse;
            // A reference to the set in the list, so it follows what the commands do. The copies
            // taken from it hold the values before and the values wanted.
            const Cparametre_antibio& zone = *zones.element(0);
            Cparametre_antibio copie(zone);
            changes_antibio().at(c.nom)(copie);
            const std::vector<std::string> non_dits = changements_non_dits(champs, zone, copie, {});
            ASSERT_EQ(non_dits.size(), 1u);
            EXPECT_EQ(nom_du_champ(non_dits.front()), c.nom);
            const Cparametre_antibio avant(zone);
            const std::string avant_fichier = fichier_zones();
            SondeAntibio sonde(zones);
            // Lines that tell every other field.
            EXPECT_NE(sonde.modifie(contexte(), &zone, [&](Cparametre_antibio& p) {
                changes_antibio().at(c.nom)(p);
                return std::vector<LigneDecrite>{{u"Parameter set modified", 0}, {u"a line", ~c.dit_par}};
            }),
                      IssueModification::faite);
            EXPECT_TRUE(changements_non_dits(champs, avant, zone, {}).empty());
            EXPECT_EQ(fichier_zones(), avant_fichier);
            EXPECT_TRUE(audit.entries.empty());
            // A field without a bit has no accepting line, and a name is not changed by this
            // route. The next turn sets the trail's answer again.
            if (c.dit_par == 0 || c.nom == "name")
                continue;
            const IssueModification issue = sonde.modifie(contexte(), &zone, [&](Cparametre_antibio& p) {
                changes_antibio().at(c.nom)(p);
                return std::vector<LigneDecrite>{{u"its line", c.dit_par}};
            });
            // One set of expectations serves both passes. If the trail accepts, the set equals the
            // changed copy, the file differs and the line is there; if it refuses, all of these
            // are reversed.
            EXPECT_EQ(issue == IssueModification::faite, !refuse);
            EXPECT_EQ(changements_non_dits(champs, copie, zone, {}).empty(), !refuse);
            EXPECT_EQ(fichier_zones() == avant_fichier, refuse);
            EXPECT_EQ(lignes(), refuse ? std::vector<CString>{} : std::vector<CString>{u"its line"});
            audit.entries.clear();
        }
}

// An editor's Save, field by field, for both modes' sets: a field the file
// keeps, changed alone in the editor's copy, is kept with its own line, and
// refused with lines that do not tell it (the set, its file and the trail
// as they were), the trail refusing keeps nothing; what the file computes
// again or does not keep, changed alone, leaves nothing to keep.
template <class Liste, class Parametre>
void balaie_edition(const CReglages_application& app, RecordingAudit& audit, Liste& liste, const CString& chemin,
                    const std::map<std::string, std::function<void(Parametre&)>>& changes,
                    const std::set<std::string>& recalcules)
{
    // Works on the list it is given, which must hold one set that is already written to the file
    // at chemin. The changes it keeps stay in both, so a later turn starts from them.
    const auto champs = champs_decrits<Parametre>();
    ASSERT_EQ(champs.size(), changes.size()) << "each described field has its change here";
    const auto fichier = [&] { return read_file(to_fs_path(chemin)); };
    const auto du_fichier = [&] {
        CFile f(chemin, CFile::modeRead);
        CArchive ar(&f, CArchive::load);
        Liste lue;
        lue.serialise(ar, true);
        EXPECT_EQ(lue.GetCount(), 1);
        return lue.IsEmpty() ? Parametre() : *lue.element(0);
    };
    const auto lignes = [&] {
        std::vector<CString> l;
        for (const auto& [utilisateur, message] : audit.entries)
            l.push_back(message);
        return l;
    };
    // The save reaches what lies outside the set through these three functions: writing a change
    // to the file, bringing the list's set and the edited copy up to date with it, and asking for
    // the user's right. Here the first two are the real ones and the right is granted.
    VoiesEdition<Parametre> voies;
    voies.enregistre = [&](const ChangementParametre<Parametre>& c) { return enregistre_changement(app, liste, c); };
    voies.actualise = [&](const Parametre* set, Parametre& travail, const Parametre& debut) {
        // Three states of one set meet here: the one in the list, the edited copy, and the one the
        // edit began from. The last is needed to tell what the editor changed from what came from
        // elsewhere.
        return actualise_parametre(app, liste, liste.ecrivable(set), &travail, &debut) == ActualisationParametre::faite;
    };
    voies.verifie_droit = [] { return true; };
    JeuxParametres<Liste> jeux(liste);
    // The save works on copies, so travail stays as the turn made it and can be compared
    // afterwards. The starting state is taken from the list at each call, as if the editor had
    // just been opened.
    const auto garde = [&](const Parametre& travail, std::vector<LigneDecrite> dites) {
        Parametre copie(travail);
        Parametre debut(*liste.element(0));
        return jeux.garde_edition(audit, u"anna", liste.element(0), copie, debut, [&] { return dites; }, voies);
    };
    for (const bool refuse : {false, true})
        for (const ChampDecrit<Parametre>& c : champs) {
            SCOPED_TRACE(c.nom + (refuse ? ", trail refused" : ""));
            ASSERT_TRUE(changes.count(c.nom));
            audit.refused = refuse;
            audit.entries.clear();
            const Parametre& set = *liste.element(0);
            const Parametre avant(set);
            const std::string fichier_avant = fichier();
            Parametre travail(set);
            changes.at(c.nom)(travail);
            ASSERT_EQ(changements_non_dits(champs, set, travail, {}).size(), 1u);
            // Both versions are passed through what a reading would give back. If they come out
            // equal, the file cannot hold the difference: "version" raised by one reads the same
            // as before, so there is nothing to save.
            const bool garde_par_le_fichier =
                !changements_non_dits(champs, tel_que_lu(set), tel_que_lu(travail), {}).empty();
            // Every field the file keeps is compared; a field is left out
            // only when the file computes it again or does not keep it.
            ASSERT_EQ(garde_par_le_fichier, !recalcules.count(c.nom));
            // Used after each outcome that keeps nothing. The set is a reference to the one in the
            // list, so the first check sees its state at the time of the call.
            const auto rien_de_change = [&] {
                EXPECT_TRUE(changements_non_dits(champs, avant, set, {}).empty());
                EXPECT_EQ(fichier(), fichier_avant);
                EXPECT_TRUE(audit.entries.empty());
            };
            if (!garde_par_le_fichier) {
                // The line claims every bit, so a missing line cannot be the cause of the result.
                // The save succeeds with no set returned, in the pass where the trail refuses too,
                // because there is no line to write.
                const EditionGardee<Parametre> issue = garde(travail, {{u"every line", ~std::uint64_t{0}}});
                EXPECT_EQ(issue.issue, IssueModification::faite);
                EXPECT_EQ(issue.set, nullptr);
                rien_de_change();
                continue;
            }
            // Lines that tell every other field, or the heading alone.
            for (const std::uint64_t autres : {~c.dit_par, std::uint64_t{0}}) {
                // Refused in both passes with the same outcome: the lines are held against the
                // changed fields whatever the trail would answer.
                const EditionGardee<Parametre> issue = garde(travail, {{u"Change settings", autres}});
                EXPECT_EQ(issue.issue, IssueModification::refusee);
                // The two flags tell the file's refusal and the right's refusal apart from this
                // one, which comes from the lines.
                EXPECT_FALSE(issue.fichier_refuse);
                EXPECT_FALSE(issue.droit_refuse);
                rien_de_change();
            }
            // No line can tell such a field, so the refusals above are all there is to check.
            if (c.dit_par == 0)
                continue;
            // Its own line.
            const EditionGardee<Parametre> issue = garde(travail, {{u"its line", c.dit_par}});
            // From here the line is the right one, so the trail alone decides between keeping and
            // refusing.
            EXPECT_EQ(issue.issue == IssueModification::faite, !refuse);
            if (refuse) {
                rien_de_change();
                continue;
            }
            // The set returned is the one in the list, changed in place, and not a new object.
            EXPECT_EQ(issue.set, &set);
            EXPECT_TRUE(changements_non_dits(champs, travail, set, {}).empty());
            // The edited copy goes through tel_que_lu first, since the file computes some fields
            // again and would otherwise seem to differ.
            EXPECT_TRUE(changements_non_dits(champs, tel_que_lu(travail), du_fichier(), {}).empty());
            EXPECT_EQ(lignes(), std::vector<CString>{u"its line"});
        }
}

TEST_F(JeuxParametresTest, AnEditorsSaveKeepsEveryFieldOnlyWithTheLineThatTellsIt)
{
    // The names are the fields the file computes again or does not keep. The sweep checks them
    // both ways: a name missing from this set fails, and so does one that the file does keep.
    balaie_edition<Cliste_parametre, Cparametre>(app, audit, liste, chemin_parametres(app), changes(),
                                                 {"version", "surface", "first reserved value", "defined classes",
                                                  "excluded colour", "class indexes", "kept in the settings"});
}

TEST_F(JeuxParametresTest, AZoneEditorsSaveKeepsEveryFieldOnlyWithTheLineThatTellsIt)
{
    // The zone file must exist first: the sweep reads it at each turn.
    ASSERT_TRUE(ecrit_zones());
    balaie_edition<Cliste_parametre_antibio, Cparametre_antibio>(
        app, audit, zones, chemin_parametres_antibio(app), changes_antibio(),
        {"version", "first reserved value", "second reserved value", "third reserved value", "antibiotic codes",
         "kept in the settings", "rules version"});
}

// An editor's Save and its new set through the sets' commands: kept with
// the set, its file and its line together, or nothing of it when the file,
// the trail or the user's right refuses.
TEST_F(JeuxParametresTest, AnEditorsSaveAndNewSetAreKeptWholeOrNotAtAll)
{
    // Each flag tells whether one of the three parties agrees. The first case has all three; the
    // others have one refusal each, so a failure points to its cause.
    struct Cas {
        const char* nom;
        bool fichier, trace, droit;
    };
    for (const Cas& cas : {Cas{"kept", true, true, true}, Cas{"file refused", false, true, true},
                           Cas{"trail refused", true, false, true}, Cas{"right refused", true, true, false}}) {
        SCOPED_TRACE(cas.nom);
        audit.entries.clear();
        audit.refused = !cas.trace;
        const bool garde = cas.fichier && cas.trace && cas.droit;
        VoiesEdition<Cparametre> voies;
        // When the case refuses the file, the call stops before enregistre_changement, so nothing
        // is written and false is returned, as for a failed write.
        voies.enregistre = [&](const ChangementParametre<Cparametre>& c) {
            return cas.fichier && enregistre_changement(app, liste, c);
        };
        voies.actualise = [&](const Cparametre* set, Cparametre& travail, const Cparametre& debut) {
            return actualise_parametre(app, liste, liste.ecrivable(set), &travail, &debut) ==
                   ActualisationParametre::faite;
        };
        voies.verifie_droit = [&] { return cas.droit; };
        JeuxParametres<Cliste_parametre> jeux(liste);

        const Cparametre avant(alpha());
        const std::string fichier_avant = fichier();
        // The edited copy and the starting state are both taken from the set as it stands; the
        // volume raised by 1 is their one difference.
        Cparametre travail(alpha());
        travail.m_volume_inocule = avant.m_volume_inocule + 1;
        Cparametre debut(alpha());
        // Gives a function that returns one line with the text and the bit of the inoculated
        // volume. It keeps the pointer alone, which is enough for the string literals passed here.
        const auto volume = [](const char16_t* texte) {
            return [texte] { return std::vector<LigneDecrite>{{texte, ligne_parametre::volume_inocule}}; };
        };
        const EditionGardee<Cparametre> issue =
            jeux.garde_edition(audit, u"anna", &alpha(), travail, debut, volume(u"Volume changed"), voies);
        EXPECT_EQ(issue.issue == IssueModification::faite, garde);
        // Each flag is up for its own cause alone: a trail that refuses raises neither.
        EXPECT_EQ(issue.fichier_refuse, !cas.fichier);
        EXPECT_EQ(issue.droit_refuse, !cas.droit);
        EXPECT_EQ(alpha().m_volume_inocule, garde ? travail.m_volume_inocule : avant.m_volume_inocule);
        // Holds in every case: kept or not, the list and the file agree.
        EXPECT_EQ(alpha_du_fichier().m_volume_inocule, alpha().m_volume_inocule);
        // The lines name the user the command was given.
        using Entrees = std::vector<std::pair<CString, CString>>;
        EXPECT_EQ(audit.entries, (garde ? Entrees{{u"anna", u"Volume changed"}} : Entrees{}));
        if (garde) {
            EXPECT_EQ(issue.set, &alpha());
            // Begun again from the set as kept: nothing more to keep, nothing written.
            audit.entries.clear();
            // An edit without a difference also ends as done, but writes no line, so the text "x"
            // must not appear.
            Cparametre encore(alpha());
            EXPECT_EQ(jeux.garde_edition(audit, u"anna", &alpha(), encore, debut, volume(u"x"), voies)
                          .issue,
                      IssueModification::faite);
            EXPECT_TRUE(lignes().empty());
            // The volume is put back through a save of its own, so the part on the new set starts
            // from the values the case began with. The starting state is taken again, because the
            // set has changed since the first save.
            travail.m_volume_inocule = avant.m_volume_inocule;
            debut = alpha();
            ASSERT_EQ(jeux.garde_edition(audit, u"anna", &alpha(), travail, debut, volume(u"back"), voies)
                          .issue,
                      IssueModification::faite);
            audit.entries.clear();
        } else {
            EXPECT_EQ(fichier(), fichier_avant);
        }

        Cparametre nouveau;
        nouveau.m_nom = u"Beta";
        const EditionGardee<Cparametre> cree = jeux.cree_edition(audit, u"anna", nouveau, u"Beta created", voies);
        EXPECT_EQ(cree.issue == IssueModification::faite, garde);
        // The new set goes in front, so when it is kept, "Alpha" moves to index 1 and alpha()
        // would give "Beta" until the removal below.
        EXPECT_EQ(liste.GetCount(), garde ? 2 : 1);
        EXPECT_EQ(liste.element(0)->m_nom, garde ? CString(u"Beta") : CString(u"Alpha"));
        // On success the set returned is the list's own, not the local nouveau; on a refusal it is
        // null.
        EXPECT_EQ(cree.set, garde ? liste.element(0) : nullptr);
        EXPECT_EQ(audit.entries, (garde ? Entrees{{u"anna", u"Beta created"}} : Entrees{}));
        if (garde) {
            {
                CFile f(chemin_parametres(app), CFile::modeRead);
                CArchive ar(&f, CArchive::load);
                Cliste_parametre lue;
                ASSERT_TRUE(lue.serialise(ar, true));
                EXPECT_GE(lue.cherche_nom(u"Beta"), 0);
            }
            // Undoes the creation in the list and then in the file. The set is no longer in the
            // list, so the file's update is told which one by its name. The next cases expect
            // "Alpha" alone in both.
            liste.retire(0);
            ASSERT_TRUE(enregistre_etat_parametre(app, liste, u"Beta"));
        } else {
            // Neither the refused edit nor the refused creation may have touched the file since
            // the case began.
            EXPECT_EQ(fichier(), fichier_avant);
        }
    }
}

// A set the list does not hold (another list's, a copy) is no target.
TEST_F(JeuxParametresTest, ASetOutsideTheListIsRefused)
{
    // The copy has the same name and values as the set in the list, so just the object's identity
    // can make the command refuse it.
    const Cparametre copie(alpha());
    JeuxCompteur jeux(liste);
    // The same value is accepted for the list's own set in the form's test above, so the refusal
    // comes from the target and not from the value.
    EXPECT_EQ(jeux.saisit(contexte(), &copie, ReglageSaisi::sensibilite, 60, false).issue,
              IssueModification::refusee);
    EXPECT_EQ(alpha().m_sensibilite, copie.m_sensibilite);
    EXPECT_TRUE(audit.entries.empty());
}

} // namespace
