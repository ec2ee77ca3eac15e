// One program saves one set twice in a row: the second save asks nothing,
// as no other program changed the set, even where the file keeps less of
// the set than the program holds (a small dish's sectors, a removed colour
// class's name). A change of the same fields by a second program between
// the two saves is still asked, and the file holds what the user chose.

#include "model/reglages/fichiers_parametres.h"
#include "model/reglages/reglages_application.h"
#include "platform/core/archive.h"
#include "tests/model/reglages/machine_temporaire.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

using Edition = std::function<void(Cparametre&)>;

// The class indexes follow the classes present, as the editor keeps them.
void recompte_classes(Cparametre& p)
{
    p.m_nombre_classes_definies = 0;
    for (int i = 0; i < NOMBRE_ENTREES_CLASSES; ++i) {
        p.m_indices_classes[i] = 0;
        if (p.m_classes[i].m_presente)
            p.m_indices_classes[p.m_nombre_classes_definies++] = i;
    }
}

void retire_classe(Cparametre& p, int k)
{
    p.m_classes[k].m_presente = false;
    recompte_classes(p);
}

void ajoute_classe(Cparametre& p, int k, COLORREF couleur, const char16_t* nom)
{
    p.m_classes[k] = {true, couleur, CString(nom)};
    recompte_classes(p);
}

struct Cas {
    const char* quoi;
    Edition depart;    // the set as the file first holds it
    Edition premiere;  // this program's first save
    Edition seconde;   // its second save
    Edition autre;     // a second program's change of the same fields
    const char* champs;
    std::function<bool(const Cparametre&)> seconde_faite, autre_faite;
};

const Cas cas[] = {
    {"a spiral dish made smaller, then a sector's volume",
     [](Cparametre& p) {
         p.m_type_ensemencement = ENSEMENCEMENT_SPIRALE;
         p.m_ensemenceur = ENSEMENCEUR_AUTRE;
         p.m_diametre_boite = 140.0f;
         for (int i = 0; i < NOMBRE_VOLUMES_SECTEURS; ++i)
             p.m_volumes_secteurs[i] = float(i + 1);
         p.calcule_surface();
     },
     [](Cparametre& p) { p.m_diametre_boite = 90.0f; },  // the file keeps six sectors
     [](Cparametre& p) { p.m_volumes_secteurs[2] = 0.5f; },
     [](Cparametre& p) { p.m_volumes_secteurs[2] = 7.0f; }, "inoculation and dish",
     [](const Cparametre& p) { return p.m_volumes_secteurs[2] == 0.5f && p.m_diametre_boite == 90.0f; },
     [](const Cparametre& p) { return p.m_volumes_secteurs[2] == 7.0f; }},
    {"a colour class removed, then another added",
     [](Cparametre& p) { ajoute_classe(p, 0, RGB(69, 115, 144), u"E. Coli"); },
     [](Cparametre& p) { retire_classe(p, 0); },  // the file keeps no name of it
     [](Cparametre& p) { ajoute_classe(p, 1, RGB(202, 91, 50), u"Coliforms"); },
     [](Cparametre& p) { ajoute_classe(p, 2, RGB(10, 20, 30), u"Yeasts"); }, "colour classes",
     [](const Cparametre& p) { return p.m_classes[1].m_presente && !p.m_classes[0].m_presente; },
     [](const Cparametre& p) { return p.m_classes[2].m_presente && !p.m_classes[1].m_presente; }},
};

struct SauvegardesSuccessives : ::testing::Test {
    SauvegardesSuccessives()
    {
        std::filesystem::create_directories(machine.racine / "common/Zent_Velmorantics");
        app.definit_nb_comptes(2);
    }
    // The file holds one set "S" as `depart` makes it.
    void prepare(const Edition& depart)
    {
        std::filesystem::remove(to_fs_path(chemin_parametres(app)));
        Cliste_parametre premier;
        auto p = std::make_unique<Cparametre>();
        p->m_nom = CString(u"S");
        depart(*p);
        premier.ajoute(std::move(p));
        ASSERT_TRUE(enregistre_parametres(app, premier));
        machine.ui.boxes.clear();
    }
    // The editor's Save of "S" in one program's list: its copy changed,
    // given what other programs saved meanwhile, then written.
    bool garde(Cliste_parametre& liste, const Edition& edite) { return garde(app, liste, edite); }
    bool garde(const CReglages_application& programme, Cliste_parametre& liste, const Edition& edite)
    {
        Cparametre* cible = liste.element(liste.cherche_nom(u"S"));
        const Cparametre debut(*cible);
        Cparametre travail(*cible);
        edite(travail);
        if (actualise_parametre(programme, liste, cible, &travail, &debut) != ActualisationParametre::faite)
            return false;
        const Cparametre avant(*cible);
        cible->copie(travail);
        if (enregistre_changement(programme, liste, {NatureChangementParametre::modification, avant.m_nom, cible}))
            return true;
        cible->copie(avant);
        return false;
    }
    Cparametre dans_le_fichier() const
    {
        CFile f(chemin_parametres(app), CFile::modeRead);
        CArchive ar(&f, CArchive::load);
        Cliste_parametre l;
        EXPECT_TRUE(l.serialise(ar, true));
        EXPECT_EQ(l.GetCount(), 1);
        return *l.element(0);
    }

    MachineTemporaire machine;
    CReglages_application app;
};

} // namespace

TEST_F(SauvegardesSuccessives, TwoSavesInARowAreNotAskedAbout)
{
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.quoi);
        prepare(c.depart);
        Cliste_parametre a;
        charge_parametres(app, a);
        ASSERT_TRUE(garde(a, c.premiere));
        ASSERT_TRUE(garde(a, c.seconde));
        EXPECT_TRUE(machine.ui.boxes.empty()) << machine.ui.boxes.front().text.ToUtf8();
        EXPECT_TRUE(c.seconde_faite(dans_le_fichier()));
        // The program's set is what the file holds.
        EXPECT_TRUE(a.element(0)->est_egal(dans_le_fichier()));
    }
}

TEST_F(SauvegardesSuccessives, TheSameFieldsChangedByAnotherProgramInBetweenAreAsked)
{
    for (const Cas& c : cas)
        for (const bool applique : {true, false}) {
            SCOPED_TRACE(std::string(c.quoi) + (applique ? ", mine applied" : ", theirs kept"));
            prepare(c.depart);
            Cliste_parametre a;
            charge_parametres(app, a);
            ASSERT_TRUE(garde(a, c.premiere));
            Cliste_parametre b;
            charge_parametres(app, b);
            ASSERT_TRUE(garde(b, c.autre));
            ASSERT_TRUE(machine.ui.boxes.empty());
            machine.ui.answers.push_back(applique ? IDYES : IDNO);
            ASSERT_TRUE(garde(a, c.seconde));
            ASSERT_EQ(machine.ui.boxes.size(), 1u);
            const std::string question = machine.ui.boxes[0].text.ToUtf8();
            EXPECT_EQ(question.rfind(std::string("Another program changed the ") + c.champs +
                                         " of the parameter set \"S\"",
                                     0),
                      0u)
                << question;
            const Cparametre fichier = dans_le_fichier();
            EXPECT_EQ(c.seconde_faite(fichier), applique);
            EXPECT_EQ(c.autre_faite(fichier), !applique);
        }
}

// A K3 lists no colour-class set, but the shared file holds the other
// workstations' ones: its change of a set and its reorder keep them there.
TEST_F(SauvegardesSuccessives, AK3KeepsTheOtherWorkstationsColourClassSetsInTheFile)
{
    Cliste_parametre partage;
    for (const char16_t* nom : {u"S", u"C"}) {
        auto p = std::make_unique<Cparametre>();
        p->m_nom = CString(nom);
        if (CString(nom) == u"C")
            ajoute_classe(*p, 0, RGB(69, 115, 144), u"E. Coli");
        partage.ajoute(std::move(p));
    }
    ASSERT_TRUE(enregistre_parametres(app, partage));

    LiensEnregistres liens;
    liens.type_camera = 2;
    liens.modele_camera = 3;
    EnvironnementReglages env;
    env.liens = &liens;
    CReglages_application k3(env);
    k3.detecte_modele();
    ASSERT_EQ(k3.modele(), CString(u"K3"));
    k3.definit_nb_comptes(2);
    Cliste_parametre liste;
    charge_parametres(k3, liste);
    ASSERT_EQ(liste.cherche_nom(u"C"), -1);

    ASSERT_TRUE(garde(k3, liste, [](Cparametre& p) { p.m_diametre_boite = 55.0f; }));
    ASSERT_TRUE(enregistre_parametres(k3, liste));
    EXPECT_TRUE(machine.ui.boxes.empty());
    EXPECT_EQ(liste.cherche_nom(u"C"), -1);

    CFile f(chemin_parametres(app), CFile::modeRead);
    CArchive ar(&f, CArchive::load);
    Cliste_parametre fichier;
    ASSERT_TRUE(fichier.serialise(ar, true));
    ASSERT_EQ(fichier.GetCount(), 2);
    EXPECT_EQ(fichier.element(fichier.cherche_nom(u"S"))->m_diametre_boite, 55.0f);
    const int c = fichier.cherche_nom(u"C");
    ASSERT_GE(c, 0);
    EXPECT_EQ(fichier.element(c)->m_nombre_classes_definies, 1);
}
