// COUNT as the counter's workflow: its order (scale, working pictures,
// engine), the field of an imported picture, and the one rule that decides
// when a shown count is counted again.

#include "model/compteur/flux_comptage.h"

#include "analysis/image/simple_image_dib.h"
#include "model/compteur/images_compteur.h"
#include "model/compteur/liens_flux_compteur.h"
#include "model/mire.h"
#include "model/parametre.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The document's pictures around the engine, noting each step in order.
class PosteNote final : public PosteComptage {
public:
    void enregistre_images_travail(CEchantillon_compteur&) override { etapes.push_back("images kept"); }
    void localise_mire() override { etapes.push_back("outline"); }
    const CMire& mire() const override { return m_mire; }
    bool spirale_refusee() const override { return false; }
    void attente(bool active) override { etapes.push_back(active ? "wait" : "end wait"); }
    void montre_apercu() override { etapes.push_back("preview"); }
    void place_zone_comptage() override { etapes.push_back("zone"); }
    bool prepare_images_travail(bool image_b) override
    {
        etapes.push_back(image_b ? "working A+B" : "working A");
        return reussit_b || !image_b;
    }
    std::vector<std::string> etapes;
    bool reussit_b = true;

private:
    CMire m_mire;
};

class CameraNotee final : public CameraCompteur {
public:
    void suspend(bool suspendue) override { etats.push_back(suspendue); }
    bool image_prete() const override { return true; }
    std::vector<bool> etats;
};

struct Banc {
    Banc() : image(64, 64, 24), resultat(64, 64, 24)
    {
        entree.parametre = &parametre;
        entree.image = &image;
        entree.image_resultat = &resultat;
        entree.largeur = 768;
    }
    ResultatComptage compte_et_affiche()
    {
        FluxComptage flux(moteur, poste, &camera, nullptr);
        return flux.compte_et_affiche(echantillon, entree);
    }
    Cparametre parametre;
    CSimple_image_DIB image, resultat;
    CComptage_colonies moteur;
    PosteNote poste;
    CameraNotee camera;
    CEchantillon_compteur echantillon;
    EntreeComptage entree;
};

// The steps up to the engine, in their order, whatever the engine then
// makes of the small picture.
std::vector<std::string> avant_moteur(const std::vector<std::string>& etapes)
{
    std::vector<std::string> avant;
    for (const std::string& e : etapes) {
        avant.push_back(e);
        if (e == "wait")
            break;
    }
    return avant;
}

} // namespace

TEST(FluxComptage, CountMakesTheScaleAndTheWorkingPicturesBeforeTheEngine)
{
    struct Cas {
        const char* nom;
        bool k40_camera;  // a K40's live picture, neither zoomed nor measured
        bool apercu;
        bool baird_parker;
        std::vector<std::string> attendu;
    };
    const Cas cas[] = {
        {"imported picture", false, false, false, {"working A", "images kept", "wait"}},
        {"paired plate", false, false, true, {"working A+B", "images kept", "wait"}},
        {"K40 live picture", true, false, false, {"zone", "working A", "images kept", "wait"}},
        {"shown count", false, true, false, {"images kept", "wait"}},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        Banc b;
        b.parametre.m_milieu = c.baird_parker ? MILIEU_BAIRD_PARKER : 0;
        b.entree.apercu = c.apercu;
        b.entree.modele_k40 = c.k40_camera;
        b.entree.image_camera = c.k40_camera;
        b.entree.echelle_image = 87.5;
        b.echantillon.m_champ_mm = 12.0f;
        b.compte_et_affiche();
        EXPECT_EQ(avant_moteur(b.poste.etapes), c.attendu);
        // The live picture's field is the settings' plate scale; an imported
        // one covers what its width says.
        EXPECT_FLOAT_EQ(b.echantillon.m_champ_mm, c.k40_camera ? 87.5f : largeur_mm_image(768));
        EXPECT_EQ(b.camera.etats, (std::vector<bool>{true, false}));
    }
}

TEST(FluxComptage, APairedPlateWithoutItsPictureBIsNotCounted)
{
    Banc b;
    b.parametre.m_milieu = MILIEU_BAIRD_PARKER;
    b.poste.reussit_b = false;
    const ResultatComptage resultat = b.compte_et_affiche();
    EXPECT_TRUE(resultat.sans_comptage);
    EXPECT_FALSE(resultat.compte);
    EXPECT_EQ(b.poste.etapes, (std::vector<std::string>{"working A+B"}));
    EXPECT_TRUE(b.camera.etats.empty());
}

TEST(FluxComptage, TheFieldOfAPictureIsItsWidthsWhenImportedAndTheCamerasOtherwise)
{
    CEchantillon_compteur e;
    e.m_champ_mm = 50.0f;
    fixe_champ_image(e, true, 2048);
    EXPECT_FLOAT_EQ(e.m_champ_mm, 50.0f);
    fixe_champ_image(e, false, 2048);
    EXPECT_FLOAT_EQ(e.m_champ_mm, 158.0f);
}

// The settings form's three occasions of a recount: a set chosen, its
// display changed, its dish, camera, inoculation or medium changed.
TEST(FluxComptage, OneRuleDecidesTheRecountOfAShownCount)
{
    using O = OccasionRecompte;
    using R = Recompte;
    struct Cas {
        const char* nom;
        EtatRecompte etat;
        DecisionRecompte attendu;
    };
    const auto etat = [](O occasion, bool apercu, bool camera, bool prete) {
        EtatRecompte e;
        e.occasion = occasion;
        e.apercu = apercu;
        e.image_camera = camera;
        e.camera_prete = prete;
        return e;
    };
    const auto avec = [](EtatRecompte e, auto modifie) {
        modifie(e);
        return e;
    };
    const Cas cas[] = {
        // A set chosen: the picture always redrawn.
        {"chosen, nothing shown", etat(O::parametre_choisi, false, false, false), {false, R::aucun, true}},
        {"chosen, imported picture", etat(O::parametre_choisi, true, false, false), {true, R::comptage, true}},
        {"chosen, live picture ready", etat(O::parametre_choisi, true, true, true), {true, R::comptage, true}},
        {"chosen, zone placed again, live picture ready",
         avec(etat(O::parametre_choisi, true, true, true), [](EtatRecompte& e) { e.zone_replacee = true; }),
         {true, R::complet, true}},
        // Mended: without a steady frame (or a camera to give one) a live
        // picture is not counted again, as after a change of the set.
        {"chosen, live picture, no camera", etat(O::parametre_choisi, true, true, false), {true, R::aucun, true}},
        // The set's display changed: its working pictures counted as they are.
        {"display, nothing shown", etat(O::affichage_modifie, false, false, false), {false, R::aucun, true}},
        {"display, shown count", etat(O::affichage_modifie, true, true, false), {false, R::comptage, true}},
        {"display, robot chain",
         avec(etat(O::affichage_modifie, true, false, false), [](EtatRecompte& e) { e.robot = true; }),
         {false, R::aucun, true}},
        // The set's dish, camera, inoculation or medium changed.
        {"changed, nothing shown", etat(O::parametre_modifie, false, false, false), {false, R::aucun, true}},
        {"changed, imported picture", etat(O::parametre_modifie, true, false, false), {true, R::comptage, false}},
        {"changed, live picture ready", etat(O::parametre_modifie, true, true, true), {true, R::complet, false}},
        {"changed, live picture, no camera", etat(O::parametre_modifie, true, true, false), {true, R::aucun, false}},
        {"changed dish of a paired plate, live",
         avec(etat(O::parametre_modifie, true, true, true),
              [](EtatRecompte& e) {
                  e.milieu_b = true;
                  e.diametre_modifie = true;
                  e.lien_autre_que_usb = true;
              }),
         {true, R::comptage, false}},
        {"changed paired plate, live, other instrument link",
         avec(etat(O::parametre_modifie, true, true, true),
              [](EtatRecompte& e) {
                  e.milieu_b = true;
                  e.lien_autre_que_usb = true;
              }),
         {true, R::aucun, false}},
        {"changed paired plate, live, USB link",
         avec(etat(O::parametre_modifie, true, true, true), [](EtatRecompte& e) { e.milieu_b = true; }),
         {true, R::complet, false}},
    };
    for (const Cas& c : cas) {
        const DecisionRecompte d = decide_recompte(c.etat);
        EXPECT_EQ(d.quitte_apercu, c.attendu.quitte_apercu) << c.nom;
        EXPECT_EQ(d.recompte, c.attendu.recompte) << c.nom;
        EXPECT_EQ(d.rafraichit, c.attendu.rafraichit) << c.nom;
    }
}
