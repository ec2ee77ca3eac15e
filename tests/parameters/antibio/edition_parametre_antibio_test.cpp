// The inhibition-zone editor's rules over a list, a recording document, view,
// window and instrument link: what each field does, in which order, with
// which change kinds; Cancel; the sample controls read before a set is left.

#include "parameters/antibio/edition_parametre_antibio.h"

#include "model/reglages/forme_stockee.h"
#include "model/reglages/liste_parametre.h"
#include "resource_ids.h"
#include "tests/parameters/antibio/faux_antibio.h"
#include "tests/support/window/scripted_host.h"

#include <functional>

#include <gtest/gtest.h>

namespace {

using Appels = std::vector<std::string>;

struct EditeurAntibio : testing::Test, LiaisonEditeurAntibio, AffichageParametreAntibio, DocumentEditeurAntibio {
    EditeurAntibio()
    {
        for (const char16_t* nom : {u"Alpha", u"Beta"}) {
            auto p = std::make_unique<Cparametre_antibio>();
            p->m_nom = nom;
            liste.ajoute(std::move(p));
        }
        vue.regles = &regles;
        liste_bacteries = {u"Bacterium A", u"Bacterium B"};
        regles = {regle_test(u"AMX", u"Amoxicillin"), regle_test(u"GEN", u"Gentamicin")};
        EXPECT_TRUE(ed.set_liste_parametre(&liste, 1));
        vue.parametre = &set();
    }
    ~EditeurAntibio() override { liste_bacteries.clear(); }
    // The list's set, as last traced: what the documents use.
    Cparametre_antibio& set() { return *liste.element(1); }
    // The editor's own copy, which its fields change.
    Cparametre_antibio& copie() { return *ed.parametre(); }

    // LiaisonEditeurAntibio
    // The notifications tell the documents; only a kept change writes the
    // file (enregistre_liste, through enregistre_changement).
    void signale_modif_parametre(int i, int n) override
    {
        appels.push_back("modif " + std::to_string(i) + " " + std::to_string(n));
    }
    void signale_ajout_parametre() override { appels.push_back("ajout"); }
    void signale_renommage_parametre(int i) override { appels.push_back("renomme " + std::to_string(i)); }
    void signale_suppression_parametre(int i) override { appels.push_back("supprime " + std::to_string(i)); }
    void ferme_dialogue_parametre(int i) override { appels.push_back("ferme " + std::to_string(i)); }
    void ajoute_audit_trail(const CString& m) override { audit.push_back(m.ToUtf8()); }
    // The trail takes a change's lines as one append, or refuses them all.
    bool ecrit_lignes_audit(const std::vector<CString>& messages) override
    {
        if (trail_refuse)
            return false;
        for (const CString& m : messages)
            audit.push_back(m.ToUtf8());
        return true;
    }
    // "The file": the edited set as the list's last write left it; a file
    // that refuses every write (a read-only folder) keeps what it held.
    bool enregistre_liste() override
    {
        if (!fichier_refuse)
            fichier = forme_stockee(set());
        return !fichier_refuse;
    }
    CString nom_parametre_courant() override { return set().m_nom; }
    void sur_fermeture_parametre(bool) override { appels.push_back("fermeture echantillon"); }
    DocumentEditeurAntibio* document_actif() override { return this; }
    CCom_Zent* lien_instrument() override { return lien_present ? &lien : nullptr; }
    CString modele() override { return u"K40"; }
    // AffichageParametreAntibio
    void remplit_bacteries() override
    {
        appels.push_back("remplit_bacteries");
        ed.borne_bacterie(static_cast<int>(liste_bacteries.size()));
    }
    void remplit_antibiotiques() override
    {
        appels.push_back("remplit_antibiotiques");
        ed.borne_antibiotiques(static_cast<int>(regles.size()));
    }
    void affiche_echantillon() override { appels.push_back("affiche_echantillon"); }
    void affiche_eclairage() override { appels.push_back("affiche_eclairage"); }
    void coche_lumiere(bool haute, bool allumee) override
    {
        appels.push_back(std::string("coche ") + (haute ? "haute " : "basse ") + (allumee ? "1" : "0"));
    }
    void attend_fond(int fond) override { appels.push_back("attend fond " + std::to_string(fond)); }
    ControlesEchantillon lit_controles() override { return controles; }
    // DocumentEditeurAntibio
    void choisit_fichier_regles() override {}
    int verifie_md5_regles() override { return REGLES_INCHANGEES; }
    CString chemin_fichier_regles() const override { return {}; }
    bool charge_liste_bacteries() override
    {
        appels.push_back("charge_liste_bacteries");
        if (!fichier_lisible)
            liste_bacteries.clear();
        return fichier_lisible;
    }
    void charge_regles_antibiotiques(int b, const CString& nom) override
    {
        appels.push_back("charge_regles " + std::to_string(b) + " " + nom.ToUtf8());
    }
    void vide_regles_antibiotiques() override
    {
        appels.push_back("vide_regles");
        regles.clear();
        liste_bacteries.clear();
    }
    const std::vector<CRegle_antibiotique>& regles_antibiotiques() const override { return regles; }
    void recharge_regles() override { appels.push_back("recharge_regles"); }
    bool image_direct() const override { return true; }
    VueReglagesAntibio* vue_reglages_antibio() override { return &vue; }

    Cliste_parametre_antibio liste;
    Appels appels;
    Appels audit;
    VueEnregistree vue{appels};
    LienEnregistre lien;
    bool lien_present = false;
    bool fichier_lisible = true;
    std::vector<CRegle_antibiotique> regles;
    ControlesEchantillon controles;
    bool trail_refuse = false;
    bool fichier_refuse = false;
    std::vector<std::uint8_t> fichier;
    EditionParametreAntibio ed{*this, *this};
};

TEST_F(EditeurAntibio, SameStandardReloadsEverythingInOrder)
{
    copie().m_bacterie = u"Bacterium B";
    copie().m_nombre_antibiotiques = 7;
    copie().m_antibiotiques[0] = u"GEN";
    copie().m_antibiotiques[6] = u"CIP";
    copie().m_codes_antibiotiques[6] = 5;
    ed.choisit_norme(1);
    EXPECT_EQ(appels, (Appels{"charge_liste_bacteries", "remplit_bacteries", "charge_regles 3 Bacterium B",
                              "remplit_antibiotiques"}));
    EXPECT_EQ(copie().m_indice_bacterie, 2);
    EXPECT_EQ(copie().m_codes_antibiotiques[0], 2);
    EXPECT_EQ(copie().m_codes_antibiotiques[6], 0);
    EXPECT_EQ(copie().m_antibiotiques[6], CString(u"CIP"));
    EXPECT_EQ(ed.etat(), ETAT_EDITION_MODIFIE);
}

TEST_F(EditeurAntibio, AnotherStandardWithoutTheBacteriumEmptiesItsName)
{
    copie().m_bacterie = u"Bacterium Z";
    copie().m_indice_bacterie = 2;
    ed.choisit_norme(2);
    EXPECT_EQ(appels.front(), "vue affiche_standard");
    EXPECT_EQ(copie().m_norme, 2);
    EXPECT_EQ(copie().m_indice_bacterie, 0);
    EXPECT_TRUE(copie().m_bacterie.IsEmpty());
    EXPECT_NE(std::find(appels.begin(), appels.end(), "charge_regles 1 "), appels.end());
}

TEST_F(EditeurAntibio, RefusedRulesFileEmptiesTheRulesAndKeepsTheNames)
{
    copie().m_bacterie = u"Bacterium A";
    copie().m_indice_bacterie = 1;
    copie().m_antibiotiques[0] = u"AMX";
    copie().m_codes_antibiotiques[0] = 1;
    fichier_lisible = false;
    ed.choisit_norme(2);
    EXPECT_EQ(appels, (Appels{"vue affiche_standard", "charge_liste_bacteries", "vide_regles", "remplit_bacteries",
                              "remplit_antibiotiques"}));
    EXPECT_TRUE(regles.empty());
    EXPECT_EQ(copie().m_indice_bacterie, 0);
    EXPECT_EQ(copie().m_bacterie, CString(u"Bacterium A"));
    EXPECT_EQ(copie().m_codes_antibiotiques[0], 0);
    EXPECT_EQ(copie().m_antibiotiques[0], CString(u"AMX"));
}

TEST_F(EditeurAntibio, SampleFieldsAndTheirKinds)
{
    ed.choisit_nombre(6);  // already the count
    ed.choisit_type_disque(0);
    ed.choisit_diametre(1);
    ed.choisit_diametre(-1);  // no item
    ed.choisit_antibiotique(3, -1);
    EXPECT_TRUE(appels.empty());
    EXPECT_EQ(ed.etat(), ETAT_EDITION_INCHANGE);
    const std::vector<std::uint8_t> trace = forme_stockee(set());
    ed.choisit_nombre(12);
    ed.choisit_type_disque(2);
    ed.choisit_diametre(3);
    ed.choisit_antibiotique(12, 2);
    ed.choisit_antibiotique(1, 0);
    ed.choisit_gelose(2);
    ed.choisit_gelose(2);  // the same medium still counts as a change
    // A new count redraws the form's layout and medium (dish) pictures.
    EXPECT_EQ(appels, (Appels{"affiche_echantillon", "vue affiche_disposition", "vue affiche_milieu",
                              "affiche_echantillon", "vue affiche_milieu"}));
    EXPECT_EQ(copie().m_antibiotiques[11], CString(u"GEN"));
    EXPECT_EQ(copie().m_codes_antibiotiques[11], 2);
    EXPECT_TRUE(copie().m_antibiotiques[0].IsEmpty());
    // The list's set, which the documents count with, is as last traced.
    EXPECT_EQ(forme_stockee(set()), trace);
    appels.clear();
    ed.choisit_bacterie(2);
    EXPECT_EQ(appels, (Appels{"charge_regles 3 Bacterium B", "remplit_antibiotiques"}));
    EXPECT_EQ(copie().m_bacterie, CString(u"Bacterium B"));
}

TEST_F(EditeurAntibio, StoredIndexesBeyondTheListsAreResetOnRefill)
{
    copie().m_nombre_antibiotiques = 7;
    copie().m_codes_antibiotiques[0] = 3;
    copie().m_codes_antibiotiques[1] = -1;
    copie().m_codes_antibiotiques[2] = 2;
    copie().m_codes_antibiotiques[10] = 9;  // not a counted position
    copie().m_indice_bacterie = 3;
    remplit_antibiotiques();
    EXPECT_EQ(ed.borne_bacterie(2), 0);
    EXPECT_EQ(std::vector<int>(copie().m_codes_antibiotiques, copie().m_codes_antibiotiques + 3), (std::vector<int>{0, 0, 2}));
    EXPECT_EQ(copie().m_codes_antibiotiques[10], 9);
}

TEST_F(EditeurAntibio, CancelOfAChangedSetGivesTheDocumentItsOwnRulesBack)
{
    set().m_bacterie = u"Bacterium A";
    set().m_indice_bacterie = 1;
    ASSERT_TRUE(ed.set_liste_parametre(&liste, 1));
    ed.choisit_bacterie(2);
    EXPECT_EQ(set().m_bacterie, CString(u"Bacterium A"));
    appels.clear();
    ed.annule();
    EXPECT_EQ(set().m_bacterie, CString(u"Bacterium A"));
    EXPECT_EQ(copie().m_bacterie, CString(u"Bacterium A"));
    EXPECT_EQ(appels, (Appels{"recharge_regles", "ferme -1"}));
    EXPECT_TRUE(audit.empty());
}

TEST_F(EditeurAntibio, LightingWithoutALinkOnlyStores)
{
    ed.lumiere_haute(false);
    ed.fond_blanc();
    ed.fond_blanc();  // already white
    EXPECT_EQ(appels, (Appels{"affiche_eclairage", "vue affiche_eclairage", "affiche_eclairage",
                              "vue affiche_eclairage"}));
    EXPECT_EQ(copie().m_eclairage_haut, 0);
    EXPECT_EQ(copie().m_fond, 1);
}

TEST_F(EditeurAntibio, LightingWithAUsbLinkCommandsTheInstrument)
{
    lien_present = true;
    lien.haute = false;
    lien.basse = true;
    ed.lumiere_haute(true);   // the instrument is off: the box goes back, the command leaves
    ed.lumiere_basse(true);   // already on: a redraw
    ed.fond_blanc();
    ed.fond_noir();
    EXPECT_EQ(appels, (Appels{"coche haute 0", "vue affiche_eclairage", "affiche_eclairage", "vue affiche_eclairage",
                              "attend fond 1", "vue affiche_eclairage", "attend fond 0", "vue affiche_eclairage"}));
    EXPECT_EQ(lien.commandes, (Appels{"allume haute", "fond blanc", "fond noir"}));
    appels.clear();
    lien.type = 2;  // another kind of link: the set only
    ed.lumiere_basse(false);
    EXPECT_EQ(appels, (Appels{"affiche_eclairage", "vue affiche_eclairage"}));
    EXPECT_EQ(lien.commandes.size(), 3u);
}

TEST_F(EditeurAntibio, LeavingAPersistedSetCommitsItsSampleControls)
{
    controles = {12, 1, -1};  // no diameter item: the code stays
    ASSERT_TRUE(ed.selectionne_parametre(0));
    EXPECT_EQ(set().m_nombre_antibiotiques, 12);
    EXPECT_EQ(set().m_type_disque, 1);
    EXPECT_EQ(set().m_diametre_disque, DIAMETRE_DISQUE_6_MM);
    EXPECT_FALSE(ed.selectionne_parametre(2));
    EXPECT_FALSE(ed.selectionne_parametre(-1));
    EXPECT_EQ(ed.indice(), 0);
    EXPECT_FALSE(ed.set_liste_parametre(&liste, 5));
    EXPECT_EQ(ed.cible(), liste.element(0));
    EXPECT_EQ(forme_stockee(*ed.parametre()), forme_stockee(*liste.element(0)));
}

TEST_F(EditeurAntibio, SaveOfASetNotPersistedStillWritesItsLines)
{
    set().m_persistant = false;
    ASSERT_TRUE(ed.set_liste_parametre(&liste, 1));
    ed.choisit_gelose(3);
    ed.enregistre(u"ignored");
    EXPECT_EQ(audit, (Appels{"Change settings \"Beta\"", "Agar: Chocolate agar (was before: Mueller-Hinton agar)"}));
    EXPECT_EQ(set().m_gelose, 3);
    EXPECT_EQ(appels.back(), "ferme -1");
    EXPECT_EQ(set().m_nom, CString(u"Beta"));
}

// Every field of the zone editor, and the set's name, changed, then the
// edit ended by each route (Save, the close box, leaving for another set,
// Cancel, the editor going with the program or with a mode switch) under a
// trail that takes the lines, one that refuses them, and a set file that
// cannot be written. While the editor is open the list's set (what a count,
// an analysis or a record uses) and the file are as last traced; after, the
// set and its file hold the change exactly when its lines are in the trail,
// headed by the set's name, and a refusal is told and gives the set back.
TEST_F(EditeurAntibio, EveryFieldIsInTheFileExactlyWhenItsLinesAreInTheTrail)
{
    using Change = std::function<void(EditeurAntibio&, EditionParametreAntibio&)>;
    const struct {
        const char* nom;
        Change change;
    } champs[] = {
        {"standard", [](EditeurAntibio&, EditionParametreAntibio& e) { e.choisit_norme(e.parametre()->m_norme == 2 ? 1 : 2); }},
        {"medium", [](EditeurAntibio&, EditionParametreAntibio& e) { e.choisit_gelose(3); }},
        {"antibiotic count", [](EditeurAntibio&, EditionParametreAntibio& e) { e.choisit_nombre(12); }},
        {"disc type", [](EditeurAntibio&, EditionParametreAntibio& e) { e.choisit_type_disque(2); }},
        {"disc diameter", [](EditeurAntibio&, EditionParametreAntibio& e) { e.choisit_diametre(3); }},
        {"antibiotic", [](EditeurAntibio&, EditionParametreAntibio& e) { e.choisit_antibiotique(1, 2); }},
        {"bacterium", [](EditeurAntibio&, EditionParametreAntibio& e) { e.choisit_bacterie(2); }},
        {"top light", [](EditeurAntibio&, EditionParametreAntibio& e) { e.lumiere_haute(e.parametre()->m_eclairage_haut == 0); }},
        {"bottom light", [](EditeurAntibio&, EditionParametreAntibio& e) { e.lumiere_basse(e.parametre()->m_eclairage_bas == 0); }},
        {"background", [](EditeurAntibio&, EditionParametreAntibio& e) { e.parametre()->m_fond ? e.fond_noir() : e.fond_blanc(); }},
        {"name", nullptr},
    };
    enum class Sortie { enregistre, ferme, autre_jeu, annule, quitte };
    enum class Refus { aucun, trail, fichier };
    ScriptedHost ui{[](const std::string& m) { ADD_FAILURE() << m; }};
    const Cparametre_antibio depart = set();
    for (const auto& c : champs) {
        for (const Sortie sortie : {Sortie::enregistre, Sortie::ferme, Sortie::autre_jeu, Sortie::annule, Sortie::quitte}) {
            for (const Refus refus : {Refus::aucun, Refus::trail, Refus::fichier}) {
                SCOPED_TRACE(std::string(c.nom) + " route " + std::to_string(static_cast<int>(sortie)) +
                             (refus == Refus::aucun ? "" : refus == Refus::trail ? ", trail refused" : ", file refused"));
                // A name is kept by Save and the close box only.
                if (!c.change && sortie != Sortie::enregistre && sortie != Sortie::ferme)
                    continue;
                // Each row starts from the same set, in a new editor.
                set().copie(depart);
                set().m_nom = u"Beta";
                EditionParametreAntibio e{*this, *this};
                ASSERT_TRUE(e.set_liste_parametre(&liste, 1));
                audit.clear();
                fichier_refuse = false;
                trail_refuse = false;
                enregistre_liste();
                const std::vector<std::uint8_t> avant = forme_stockee(set());
                const std::vector<std::uint8_t> fichier_avant = fichier;
                fichier_refuse = refus == Refus::fichier;
                if (c.change)
                    c.change(*this, e);
                else
                    e.renomme(u"Gamma");
                // An analysis made now measures with the traced set only.
                EXPECT_EQ(forme_stockee(set()), avant);
                EXPECT_EQ(fichier, fichier_avant);
                EXPECT_TRUE(audit.empty());
                trail_refuse = refus == Refus::trail;
                const bool garde_possible = sortie != Sortie::annule && sortie != Sortie::quitte;
                if (refus != Refus::aucun && garde_possible)
                    ui.expect_box(refus == Refus::trail ? IDS_PARAMETRE_NON_GARDE : IDS_PARAMETRE_NON_ENREGISTRE, IDOK);
                switch (sortie) {
                case Sortie::enregistre: e.enregistre(c.change ? u"Beta" : u"Gamma"); break;
                case Sortie::ferme: e.ferme(c.change ? u"Beta" : u"Gamma"); break;
                case Sortie::autre_jeu: ASSERT_TRUE(e.selectionne_parametre(0)); break;
                case Sortie::annule: e.annule(); break;
                case Sortie::quitte: e.quitte_sans_fermer(); break;
                }
                ASSERT_TRUE(ui.done());
                const bool garde = refus == Refus::aucun && garde_possible;
                EXPECT_EQ(!audit.empty(), garde);
                EXPECT_EQ(forme_stockee(set()) != avant, garde);
                if (garde) {
                    EXPECT_EQ(audit.front(), c.change ? "Change settings \"Beta\"" : "Change settings \"Gamma\"");
                    EXPECT_EQ(fichier, forme_stockee(set()));
                } else {
                    EXPECT_EQ(fichier, fichier_avant);
                }
            }
        }
    }
}

// The case: position 2 changed from CIP to GEN with the sample
// page's "Change", no Save: what an analysis takes (the document's set and
// rules) still says CIP; Cancel leaves it so, and nothing is traced.
TEST_F(EditeurAntibio, AnAntibioticChangedButNotSavedNeverReachesTheDocument)
{
    regles = {regle_test(u"CIP", u"Ciprofloxacin"), regle_test(u"GEN", u"Gentamicin")};
    set().m_nombre_antibiotiques = 6;
    set().m_antibiotiques[1] = u"CIP";
    set().m_codes_antibiotiques[1] = 1;
    ASSERT_TRUE(ed.set_liste_parametre(&liste, 1));
    ed.choisit_antibiotique(2, 2);
    EXPECT_EQ(copie().m_antibiotiques[1], CString(u"GEN"));
    EXPECT_EQ(set().m_antibiotiques[1], CString(u"CIP"));
    EXPECT_EQ(set().m_codes_antibiotiques[1], 1);
    ed.annule();
    EXPECT_EQ(set().m_antibiotiques[1], CString(u"CIP"));
    EXPECT_TRUE(audit.empty());
}

} // namespace
