// A parameter set changed in the colony-counter editor is kept exactly with
// its lines: every field, changed then the edit ended by each route, under a
// trail that takes the lines, under one that refuses them, and with a set
// file that cannot be written. The file is written only by a kept change
// (the list notifications tell the documents, never write it).

#include "parameters/compteur/edition_parametre.h"

#include "analysis/codes/codes_analyse.h"
#include "model/reglages/liste_parametre.h"
#include "parameters/liaison_notifications.h"
#include "model/reglages/forme_stockee.h"
#include "platform/core/types.h"
#include "resource_ids.h"
#include "tests/support/fake_services.h"
#include "tests/support/window/scripted_host.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// A set's stored form, to compare whole sets.
std::vector<std::uint8_t> octets(const Cparametre& p) { return forme_stockee(p); }

// The editor's link: the trail takes the lines or refuses them (none
// written); every notification writes "the file" (the list's first set),
// unless the file refuses every write (a read-only folder, a full disk).
struct LiaisonFichier final : LiaisonEditeurParametre {
    Cliste_parametre* liste = nullptr;
    std::vector<std::uint8_t> fichier;
    std::vector<std::string> audit;
    bool refuse = false;
    bool fichier_refuse = false;

    void ecrit()
    {
        if (!fichier_refuse)
            fichier = octets(*liste->element(0));
    }
    bool enregistre_liste() override
    {
        ecrit();
        return !fichier_refuse;
    }
    void signale_modif_parametre(int, int) override {}
    void signale_ajout_parametre() override {}
    void signale_renommage_parametre(int) override {}
    void signale_suppression_parametre(int) override {}
    void ferme_dialogue_parametre(int) override {}
    void ajoute_audit_trail(const CString& m) override { audit.push_back(m.ToUtf8()); }
    bool ecrit_lignes_audit(const std::vector<CString>& messages) override
    {
        if (refuse)
            return false;
        for (const CString& m : messages)
            audit.push_back(m.ToUtf8());
        return true;
    }
    CString nom_parametre_courant() override { return u"Alpha"; }
    void sur_fermeture_parametre(bool) override {}
};

struct Champ {
    const char* nom;
    std::function<void(EditionParametre&)> change;
    const char* ligne;  // a line the change writes
};

const std::vector<Champ>& champs()
{
    static const std::vector<Champ> liste = {
        {"inoculation type", [](EditionParametre& e) { e.choisit_type(ENSEMENCEMENT_COMPACT_DRY); },
         "Inoculation type: Compact Dry™ (was before: Manual)"},
        {"dish diameter", [](EditionParametre& e) { e.modif_diametre(u"90"); },
         "Petri dish diameter : 90 mm  (was before: 86 mm)"},
        {"inoculated volume", [](EditionParametre& e) { e.modif_volume(u"0.1"); },
         "Inoculated volume: 0.1 mL (was before: 1 mL)"},
        {"spiral volume",
         [](EditionParametre& e) {
             // The spiral dialog opens for a spiral set.
             e.choisit_type(ENSEMENCEMENT_SPIRALE);
             const Cparametre avant = *e.parametre();
             e.parametre()->m_volume_spirale = 40.0f;
             e.apres_volumes(avant);
         },
         "Deposited spiral volume: 40 µL (was before: 50 µL)"},
        {"growth medium", [](EditionParametre& e) { e.choisit_milieu(MILIEU_PERSONNALISE, 1); },
         "Growth medium: Customized medium (dark colonies on light agar) (was before: PCA/TSA)"},
        {"marker style", [](EditionParametre& e) { e.choisit_style_marqueur(1); },
         "Colony marking type: Border (was before: Solid color)"},
        {"marker colour", [](EditionParametre& e) { e.choisit_couleur_marqueur(2); },
         "Default colony marking colour: Blue"},
        {"colour added", [](EditionParametre& e) { e.accepte_couleur(1, RGB(10, 20, 30)); }, "Add colour"},
        {"colour changed", [](EditionParametre& e) { e.accepte_couleur(0, RGB(40, 50, 60)); },
         "Change colour \"Yellow\" (R = 40, G = 50, B = 60)"},
        {"colour removed", [](EditionParametre& e) { e.supprime_classe(0); }, "Remove colour \"Yellow\""},
        {"class renamed", [](EditionParametre& e) { e.renomme_classe(0, u"Lemon"); },
         "Rename colour \"Lemon\" (was before: \"Yellow\")"},
        {"colour to exclude", [](EditionParametre& e) { e.accepte_couleur(INDICE_COULEUR_EXCLUE, RGB(1, 2, 3)); },
         "Add excluding colour (R = 1, G = 2, B = 3)"},
        {"colour sensitivity", [](EditionParametre& e) { e.change_sensibilite(70); },
         "Colour separation sensitivity: 70 (was before: 50)"},
        {"top lights", [](EditionParametre& e) { e.met_lumiere_haute(1); }, "Switch top lights: On (before: Off)"},
        {"bottom lights", [](EditionParametre& e) { e.met_lumiere_basse(0); },
         "Switch bottom lights: Off (before: On)"},
        {"background", [](EditionParametre& e) { e.met_fond(1); }, "White background (before: Dark background)"},
    };
    return liste;
}

struct Montage {
    Montage()
    {
        for (const char16_t* nom : {u"Alpha", u"Beta"}) {
            auto p = std::make_unique<Cparametre>();
            p->m_nom = nom;
            p->m_classes[0] = {true, RGB(200, 200, 0), u"Yellow"};
            reconstruit_classes(*p);
            liste.ajoute(std::move(p));
        }
        liaison.liste = &liste;
        liaison.ecrit();
        avant = octets(*liste.element(0));
    }
    Cliste_parametre liste;
    LiaisonFichier liaison;
    std::vector<std::uint8_t> avant;
};

// Save, the close box, leaving for another set, Cancel, and the editor
// going without either (the program ends: Exit, the close box, SIGTERM; or
// a mode switch).
enum class Sortie { enregistre, ferme, autre_jeu, annule, quitte };

// Who refuses the change: nobody, the trail, or the set file (which then
// refuses every write, as a read-only folder does).
enum class Refus { aucun, trail, fichier };

TEST(EditionParametreTracee, EveryFieldIsInTheFileExactlyWhenItsLinesAreInTheTrail)
{
    ScriptedHost ui{[](const std::string& m) { ADD_FAILURE() << m; }};
    for (const Champ& c : champs()) {
        for (const Sortie sortie : {Sortie::enregistre, Sortie::ferme, Sortie::autre_jeu, Sortie::annule, Sortie::quitte}) {
            for (const Refus refus : {Refus::aucun, Refus::trail, Refus::fichier}) {
                SCOPED_TRACE(std::string(c.nom) +
                             (refus == Refus::aucun ? " written" : refus == Refus::trail ? " trail refused"
                                                                                           : " file refused") +
                             " exit " + std::to_string(static_cast<int>(sortie)));
                Montage m;
                m.liaison.fichier_refuse = refus == Refus::fichier;
                EditionParametre ed{m.liaison};
                ASSERT_TRUE(ed.set_liste_parametre(&m.liste, 0));
                c.change(ed);
                ASSERT_NE(octets(*ed.parametre()), m.avant) << "the case changes nothing";
                // A count made now uses the set as last traced, and the file
                // holds it.
                EXPECT_EQ(octets(*m.liste.element(0)), m.avant);
                EXPECT_EQ(m.liaison.fichier, m.avant);
                m.liaison.refuse = refus == Refus::trail;
                const bool garde_possible = sortie != Sortie::annule && sortie != Sortie::quitte;
                const bool refuse = refus != Refus::aucun && garde_possible;
                if (refuse)
                    ui.expect_box(refus == Refus::trail ? IDS_PARAMETRE_NON_GARDE : IDS_PARAMETRE_NON_ENREGISTRE,
                                  IDOK);
                switch (sortie) {
                case Sortie::enregistre: ed.enregistre(u"Alpha"); break;
                case Sortie::ferme: ed.ferme(u"Alpha"); break;
                case Sortie::autre_jeu: ASSERT_TRUE(ed.selectionne_parametre(1)); break;
                case Sortie::annule: ed.annule(); break;
                case Sortie::quitte: ed.quitte_sans_fermer(); break;
                }
                ASSERT_TRUE(ui.done());
                const bool lignes = !m.liaison.audit.empty();
                EXPECT_EQ(lignes, garde_possible && !refuse);
                EXPECT_EQ(m.liaison.fichier != m.avant, lignes);
                EXPECT_EQ(octets(*m.liste.element(0)) != m.avant, lignes);
                if (lignes) {
                    EXPECT_EQ(m.liaison.audit.front(), "Change settings \"Alpha\"");
                    bool vue = false;
                    for (const std::string& l : m.liaison.audit)
                        vue = vue || l.rfind(c.ligne, 0) == 0;
                    EXPECT_TRUE(vue) << c.ligne;
                    EXPECT_EQ(m.liaison.fichier, octets(*m.liste.element(0)));
                }
            }
        }
    }
}

// A new set, and a set renamed: its name is its whole change, kept with its
// line only; a set changed and changed back writes nothing.
TEST(EditionParametreTracee, CreationRenamingAndNoChange)
{
    ScriptedHost ui{[](const std::string& m) { ADD_FAILURE() << m; }};
    for (const Refus refus : {Refus::aucun, Refus::trail, Refus::fichier}) {
        const bool refuse = refus != Refus::aucun;
        const int boite = refus == Refus::trail ? IDS_PARAMETRE_NON_GARDE : IDS_PARAMETRE_NON_ENREGISTRE;
        SCOPED_TRACE(refus == Refus::aucun ? "written" : refus == Refus::trail ? "trail refused" : "file refused");
        Montage m;
        m.liaison.fichier_refuse = refus == Refus::fichier;
        EditionParametre ed{m.liaison};
        ASSERT_TRUE(ed.set_liste_parametre(&m.liste, 0));
        m.liaison.refuse = refus == Refus::trail;
        if (refuse)
            ui.expect_box(boite, IDOK);
        ed.enregistre(u"Renamed");
        ASSERT_TRUE(ui.done());
        EXPECT_EQ(m.liste.element(0)->m_nom, CString(refuse ? u"Alpha" : u"Renamed"));
        EXPECT_EQ(m.liaison.audit.empty(), refuse);
        EXPECT_EQ(m.liaison.fichier == m.avant, refuse);

        Montage n;
        n.liaison.fichier_refuse = refus == Refus::fichier;
        EditionParametre cree{n.liaison};
        ASSERT_TRUE(cree.set_liste_parametre(&n.liste, 1));
        cree.nouveau_parametre(false, u"Beta");
        // The new set is the editor's own until Save.
        ASSERT_EQ(n.liste.GetCount(), 2);
        n.liaison.refuse = refus == Refus::trail;
        if (refuse)
            ui.expect_box(boite, IDOK);
        cree.enregistre(u"New setting 1");
        ASSERT_TRUE(ui.done());
        EXPECT_EQ(n.liste.GetCount(), refuse ? 2 : 3);
        EXPECT_EQ(n.liaison.audit,
                  refuse ? std::vector<std::string>{} : std::vector<std::string>{"Create new settings: \"New setting 1\""});
    }
    Montage m;
    EditionParametre ed{m.liaison};
    ASSERT_TRUE(ed.set_liste_parametre(&m.liste, 0));
    ed.change_sensibilite(70);
    ed.change_sensibilite(50);
    ed.enregistre(u"Alpha");
    EXPECT_TRUE(m.liaison.audit.empty());
}

// The set keeps what the editor's lines tell, and only that: a field none
// of them tells (the form's sensitivity), changed in the editor's copy
// beside one its controls changed, keeps nothing of either, told as a
// change not kept; the countable surface alone, which the file computes
// again from the dish, is nothing to keep.
TEST(EditionParametreTracee, AFieldNoLineTellsKeepsNothing)
{
    ScriptedHost ui{[](const std::string& m) { ADD_FAILURE() << m; }};
    const struct {
        const char* nom;
        std::function<void(EditionParametre&)> change;
        bool boite;
    } cas[] = {
        {"sensitivity beside the background",
         [](EditionParametre& e) {
             e.met_fond(1);
             e.parametre()->m_sensibilite += 5;
         },
         true},
        {"countable surface alone",
         [](EditionParametre& e) {
             e.parametre()->m_surface = 12.5f;
             e.change(0);
         },
         false},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom);
        Montage m;
        EditionParametre ed{m.liaison};
        ASSERT_TRUE(ed.set_liste_parametre(&m.liste, 0));
        c.change(ed);
        ASSERT_NE(octets(*ed.parametre()), m.avant) << "the case changes nothing";
        if (c.boite)
            ui.expect_box(IDS_PARAMETRE_NON_GARDE, IDOK);
        ed.enregistre(u"Alpha");
        ASSERT_TRUE(ui.done());
        EXPECT_TRUE(m.liaison.audit.empty());
        EXPECT_EQ(m.liaison.fichier, m.avant);
        EXPECT_EQ(octets(*m.liste.element(0)), m.avant);
    }
}

// The run's link writes a set's lines as one unit of the trail, under the
// user's name; a trail that refuses them gets none.
TEST(EditionParametreTracee, TheRunsLinkWritesTheLinesAsOneUnit)
{
    RecordingAudit audit;
    LiaisonNotifications<Cliste_parametre>::Sources sources;
    sources.utilisateur = [] { return CString(u"marie"); };
    LiaisonNotifications<Cliste_parametre> liaison(nullptr, audit, sources);
    EXPECT_TRUE(liaison.ecrit_lignes_audit({u"Change settings \"A\"", u"Sensitivity"}));
    ASSERT_EQ(audit.entries.size(), 2u);
    EXPECT_EQ(audit.entries[0].first, CString(u"marie"));
    audit.refused = true;
    ScriptedHost ui{[](const std::string& m) { ADD_FAILURE() << m; }};
    EXPECT_FALSE(liaison.ecrit_lignes_audit({u"Change settings \"A\""}));
    EXPECT_EQ(audit.entries.size(), 2u);
}

// An editor's Save through the run's link: the set's lines go to the run's
// trail under the user's name; a trail that refuses them keeps nothing of
// the set.
TEST(EditionParametreTracee, AnEditorsSaveThroughTheRunsLinkIsTracedUnderTheUsersName)
{
    ScriptedHost ui{[](const std::string& m) { ADD_FAILURE() << m; }};
    for (const bool refuse : {false, true}) {
        SCOPED_TRACE(refuse ? "trail refused" : "trail written");
        Montage m;
        RecordingAudit audit;
        audit.refused = refuse;
        LiaisonNotifications<Cliste_parametre>::Sources sources;
        sources.utilisateur = [] { return CString(u"marie"); };
        LiaisonNotifications<Cliste_parametre> liaison(nullptr, audit, sources);
        EditionParametre ed{liaison};
        ASSERT_TRUE(ed.set_liste_parametre(&m.liste, 0));
        champs().front().change(ed);
        if (refuse)
            ui.expect_box(IDS_PARAMETRE_NON_GARDE, IDOK);
        ed.enregistre(u"Alpha");
        ASSERT_TRUE(ui.done());
        EXPECT_EQ(octets(*m.liste.element(0)) != m.avant, !refuse);
        EXPECT_EQ(audit.entries.empty(), refuse);
        for (const auto& [utilisateur, message] : audit.entries)
            EXPECT_EQ(utilisateur, CString(u"marie")) << message.ToUtf8();
    }
}

} // namespace
