// Every route that records or changes a count computes its concentrations
// again: a record saved after any of them reads back, its figures held
// together. Before, a colony added on the canvas of a record with no dish
// outline (or no picture scale) changed the count and left the
// concentration of the old count beside it, and the session so saved could
// no longer be opened.

#include "model/adaptateurs_moteur/resultats_comptage.h"
#include "model/compteur/comptage_compteur.h"
#include "model/compteur/compte_force.h"
#include "model/compteur/flux_comptage.h"
#include "model/compteur/flux_recompte.h"
#include "model/compteur/session_compteur.h"
#include "model/echantillons/chiffres_plausibles.h"
#include "platform/core/paths.h"
#include "tests/support/files.h"
#include "tests/support/synthetic_plate.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace fs = std::filesystem;

namespace {

// A plate of six colonies, its dish found, as the counter holds it.
struct Plaque {
    synthetic::Plate plaque = synthetic::make_plate(spec());
    CComptage_colonies moteur;
    CEchantillon_compteur e;

    static synthetic::PlateSpec spec()
    {
        synthetic::PlateSpec s;
        s.size = 256;
        s.seed = 5;
        s.agar = RGB(150, 110, 60);
        for (int i = 0; i < 6; ++i)
            s.colonies.push_back({70.0 + 40 * (i % 3), 90.0 + 60 * (i / 3), 6, RGB(240, 230, 200), false});
        return s;
    }

    // A record counted in two colour classes at 1/10 in 0.1 mL, its
    // concentrations those of its counts; with an outline, the engine has
    // counted the picture and computed them itself.
    explicit Plaque(bool contour)
    {
        e.m_numero = u"P1";
        e.m_champ_mm = 90.0f;
        e.m_hauteur_image = e.m_largeur_image = 256;
        e.m_parametre.m_diametre_boite = 90.0f;
        e.m_parametre.m_diametre_debris = 0.0f;
        e.m_parametre.m_volume_inocule = 0.1f;
        e.m_taux_dilution = CTauxDilution(1, 10);
        e.m_compte_automatique = true;
        std::fill(std::begin(e.m_automatique_classe), std::end(e.m_automatique_classe), true);
        if (contour) {
            e.m_mire.m_type = MIRE_CERCLE;
            e.m_mire.m_centre = {static_cast<int>(plaque.dish_x + 0.5), static_cast<int>(plaque.dish_y + 0.5)};
            e.m_mire.m_rayon = static_cast<int>(plaque.dish_radius) - 4;
            CDemande_comptage demande = demande_comptage(e, nullptr, false);
            demande.source = &plaque.image;
            adopte_comptage(e, moteur.compte(demande), e.m_parametre.nombre_classes());
            e.m_nombre_classes = 2;
            EXPECT_TRUE(calcule_resultats_comptage(moteur, e, 256, nullptr, false));
        } else {
            e.m_nombre_classes = 2;
            e.m_nombre_ufc = 9;
            const int classes[] = {1, 3, 5};
            e.m_volume = 0.1f;
            for (int c = 0; c <= 2; ++c) {
                e.m_ufc_classe[c] = classes[c];
                e.m_concentration_classe[c] = concentration_echantillon(e, classes[c], e.m_volume);
            }
            e.m_concentration = concentration_echantillon(e, 9, e.m_volume);
        }
        EXPECT_TRUE(chiffres_plausibles(e));
    }
};

struct Route {
    const char* nom;
    bool contour;  // the record has a dish outline the engine counted in
    std::function<void(Plaque&)> suit;
};

// The canvas of the counter's working sample: a mark added or removed
// counts, then the settings form computes the results at the picture's width.
void canvas_travail(Plaque& p, int pas, int largeur)
{
    p.e.compte_colonie_manuelle(1, pas, true, false);
    calcule_resultats_echantillon(p.moteur, p.e, largeur, nullptr, true);
}

// The record dialog's canvas and fields: the change, then its update.
void fiche(Plaque& p, const std::function<void(CEchantillon_compteur&)>& change)
{
    change(p.e);
    calcule_resultats_fiche(p.moteur, p.e, nullptr);
}

const Route ROUTES[] = {
    {"canvas of the working sample, a colony added, no dish outline", false,
     [](Plaque& p) { canvas_travail(p, +1, 256); }},
    {"canvas of the working sample, a colony removed, no dish outline", false,
     [](Plaque& p) { canvas_travail(p, -1, 256); }},
    {"canvas of the working sample, no picture shown", false, [](Plaque& p) { canvas_travail(p, +1, 0); }},
    {"canvas of the working sample, a colony added on a counted dish", true,
     [](Plaque& p) { canvas_travail(p, +1, 256); }},
    {"canvas of the record dialog, a colony added, no dish outline", false,
     [](Plaque& p) { fiche(p, [](CEchantillon_compteur& e) { e.compte_colonie_manuelle(2, 1, true, false); }); }},
    {"canvas of the record dialog, a colony removed on a counted dish", true,
     [](Plaque& p) { fiche(p, [](CEchantillon_compteur& e) { e.compte_colonie_manuelle(0, -1, true, false); }); }},
    {"record dialog, a class count typed, no dish outline", false,
     [](Plaque& p) { fiche(p, [](CEchantillon_compteur& e) { e.corrige_classe(1, 7); }); }},
    {"record dialog, a class count typed on a counted dish", true,
     [](Plaque& p) { fiche(p, [](CEchantillon_compteur& e) { e.corrige_classe(2, 4); }); }},
    {"record dialog, the total typed", false,
     [](Plaque& p) { fiche(p, [](CEchantillon_compteur& e) { e.force_total(40, true); }); }},
    {"forced count (F5)", true,
     [](Plaque& p) {
         CompteForce saisie;
         saisie.total = 30;
         saisie.nombre_classes = 2;
         saisie.classes = {10, 12};
         applique_compte_force(p.e, saisie);
     }},
    {"record dialog, recounted", true,
     [](Plaque& p) {
         // A colony marked by hand, that the recount counts with the
         // engine's.
         CMarque_colonie marque;
         marque.x = 30;
         marque.y = 30;
         marque.compte = 1;
         p.e.m_colonies_ajoutees.AddTail(marque);
         EntreeRecompte entree;
         entree.image_a = &p.plaque.image;
         ASSERT_TRUE(recompte_fiche(p.moteur, p.e, entree, nullptr).calcule);
         calcule_resultats_fiche(p.moteur, p.e, nullptr);
     }},
};

} // namespace

TEST(ConcentrationSuitLeCompte, ARecordSavedAfterEveryRouteThatChangesItsCountOpensAgain)
{
    TempFolder dossier;
    for (const Route& route : ROUTES) {
        SCOPED_TRACE(route.nom);
        Plaque p(route.contour);
        const CEchantillon_compteur avant = p.e;
        route.suit(p);
        ASSERT_FALSE(::testing::Test::HasFatalFailure());
        EXPECT_TRUE(p.e.m_nombre_ufc != avant.m_nombre_ufc || p.e.m_ufc_classe[1] != avant.m_ufc_classe[1] ||
                    p.e.m_ufc_classe[2] != avant.m_ufc_classe[2])
            << "the route changed no count";

        CSession_compteur session;
        session.ajoute_a_la_liste(std::make_unique<CEchantillon_compteur>(p.e));
        const fs::path chemin = dossier / "route.sca";
        session.enregistre(from_fs_path(chemin), u"set", 0);
        const std::string octets = read_file(chemin);
        CSession_compteur lue;
        try {
            lit_session_compteur(std::span(reinterpret_cast<const std::uint8_t*>(octets.data()), octets.size()), lue);
        } catch (const CArchiveException& x) {
            ADD_FAILURE() << "refused on reopening: " << x.GetErrorMessage().ToUtf8();
            continue;
        }
        ASSERT_EQ(lue.echantillons().size(), 1u);
        const CEchantillon_compteur& relu = *lue.echantillons()[0];
        EXPECT_EQ(relu.m_nombre_ufc, p.e.m_nombre_ufc);
        // The concentration is the new count's, not one merely let through.
        EXPECT_TRUE(concentration_coherente(relu));
        EXPECT_TRUE(concentrations_classes_coherentes(relu));
        EXPECT_NE(relu.m_concentration, 1.0f);
    }
}
