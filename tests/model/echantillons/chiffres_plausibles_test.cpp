// Where the figures a record may hold end: each bound is met by a record
// that is still read, and passed by one that is refused as damage.

#include "model/echantillons/chiffres_plausibles.h"

#include "analysis/image/regles_fichiers_image.h"
#include "model/echantillons/echantillon_antibio.h"
#include "model/echantillons/echantillon_compteur.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

constexpr int PIXELS_MAX_SANS_IMAGE = COTE_MAX_IMAGE * COTE_MAX_IMAGE;

struct CasCompteur {
    const char* nom;
    std::function<void(CEchantillon_compteur&)> change;
    bool plausible;
};

void image(CEchantillon_compteur& e, int hauteur, int largeur)
{
    e.m_hauteur_image = hauteur;
    e.m_largeur_image = largeur;
}

const CasCompteur CAS_COMPTEUR[] = {
    {"count of the largest picture counted, no size recorded",
     [](CEchantillon_compteur& e) { e.m_nombre_ufc = PIXELS_MAX_SANS_IMAGE; }, true},
    {"one more", [](CEchantillon_compteur& e) { e.m_nombre_ufc = PIXELS_MAX_SANS_IMAGE + 1; }, false},
    {"class count one more", [](CEchantillon_compteur& e) { e.m_ufc_classe[3] = PIXELS_MAX_SANS_IMAGE + 1; }, false},
    {"forced 9999 on a 100 x 100 picture",
     [](CEchantillon_compteur& e) {
         image(e, 100, 100);
         e.m_nombre_ufc = 9999;
     },
     true},
    // An instrument picture larger than an import leaves: its own pixels.
    {"count within a 2592 x 1944 picture",
     [](CEchantillon_compteur& e) {
         image(e, 1944, 2592);
         e.m_nombre_ufc = 1944 * 2592;
     },
     true},
    {"count beyond a 640 x 480 picture",
     [](CEchantillon_compteur& e) {
         image(e, 480, 640);
         e.m_ufc_classe[0] = 480 * 640 + 1;
     },
     false},
    {"a litre", [](CEchantillon_compteur& e) { e.m_volume = 1000.0f; }, true},
    {"above a litre", [](CEchantillon_compteur& e) { e.m_volume = 1000.1f; }, false},
    {"a field of a metre", [](CEchantillon_compteur& e) { e.m_champ_mm = 1000.0f; }, true},
    {"a field above a metre", [](CEchantillon_compteur& e) { e.m_champ_mm = 1000.1f; }, false},
};

struct CasAntibio {
    const char* nom;
    std::function<void(CEchantillon_antibio&)> change;
    bool plausible;
};

const CasAntibio CAS_ANTIBIO[] = {
    {"disc radius of the largest side, no size recorded", [](CEchantillon_antibio& e) { e.m_rayon_disques = 2048; },
     true},
    {"one more", [](CEchantillon_antibio& e) { e.m_rayon_disques = 2049; }, false},
    {"disc radius of a 3096 x 4128 picture's side",
     [](CEchantillon_antibio& e) {
         e.m_hauteur_image = 3096;
         e.m_largeur_image = 4128;
         e.m_rayon_disques = 4128;
     },
     true},
    {"disc radius beyond a 1000-pixel picture",
     [](CEchantillon_antibio& e) {
         e.m_hauteur_image = e.m_largeur_image = 1000;
         e.m_rayon_disques = 1001;
     },
     false},
    {"no zone", [](CEchantillon_antibio& e) { e.m_rayons_zones[5] = -1.0f; }, true},
    {"zone radius of a metre", [](CEchantillon_antibio& e) { e.m_rayons_zones[5] = 1000.0f; }, true},
    {"zone radius above a metre", [](CEchantillon_antibio& e) { e.m_rayons_zones[15] = 1000.1f; }, false},
    {"a field above a metre", [](CEchantillon_antibio& e) { e.m_champ_mm = 1000.1f; }, false},
};

} // namespace

TEST(ChiffresPlausibles, ACounterRecordIsHeldAgainstItsPictureVolumeAndField)
{
    for (const CasCompteur& cas : CAS_COMPTEUR) {
        SCOPED_TRACE(cas.nom);
        CEchantillon_compteur e;
        e.m_nombre_ufc = 42;
        e.m_volume = 0.1f;
        e.m_champ_mm = 88.9f;
        cas.change(e);
        EXPECT_EQ(chiffres_plausibles(e), cas.plausible);
    }
}

TEST(ChiffresPlausibles, AnInhibitionZoneRecordIsHeldAgainstItsPictureAndField)
{
    for (const CasAntibio& cas : CAS_ANTIBIO) {
        SCOPED_TRACE(cas.nom);
        CEchantillon_antibio e;
        e.m_champ_mm = 88.9f;
        e.m_rayons_zones[0] = 12.5f;
        cas.change(e);
        EXPECT_EQ(chiffres_plausibles(e), cas.plausible);
    }
}
