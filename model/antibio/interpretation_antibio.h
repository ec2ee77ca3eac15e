#pragma once
// The one interpretation of an inhibition zone: from its integer diameter,
// the rule's breakpoints, uncertainty range and texts, and the standard, the
// category code and the text shown to the user. The analysis, the canvas
// after a ring edit and the report view after a zone or antibiotic change
// and the record dialog each follow it with their own few differences,
// given as a variant.

#include "model/antibio/regles_antibiotiques.h"
#include "model/echantillons/echantillon_antibio.h"
#include "platform/core/cstring.h"

// Category codes stored in every disc record and sample.
enum CategorieZone : int {
    CATEGORIE_NON_INTERPRETEE = -1,
    CATEGORIE_R = 0,
    CATEGORIE_I = 1,  // SFP under CASFM
    CATEGORIE_S = 2,
    CATEGORIE_NS = 4,
    CATEGORIE_NOI = 5,
    CATEGORIE_SDD = 6,
    CATEGORIE_NC = 7,
};

enum class VarianteInterpretation {
    // ANALYSE: "sdd" marks under every standard; under CASFM a zone between
    // the breakpoints above the uncertainty range is SFP.
    analyse,
    // The canvas's re-classification (only the code is used): an S
    // breakpoint of 50 is special, "sdd" counts only under CLSI, no SFP turn.
    canevas,
    // The report view: an S breakpoint of 50 is special, "sdd" outside CLSI
    // only when asked (an antibiotic change), under CASFM an intermediate
    // zone keeps its code.
    rapport,
    // The record dialog after a ring drag or a disc added or removed: the
    // report view's rules of a ring edit ("sdd" only under CLSI), with the
    // code kept in the disc entry.
    fiche,
};

// What a zone is interpreted against (a copy of its rule's values).
struct SeuilsZone {
    int seuil_r = 0;  // A, mm; 0: none
    int seuil_s = 0;  // B, mm; 0: none
    int bas = 0;      // uncertainty range [L, H], mm
    int haut = 0;
    CString marque;
    CString sans_interpretation;

    static SeuilsZone de_regle(const CRegle_antibiotique& regle);
    // The copy sample `e` keeps of zone z's rule (z a slot of the sample).
    static SeuilsZone de_echantillon(const CEchantillon_antibio& e, int z);
};

struct ResultatZone {
    int code = CATEGORIE_NON_INTERPRETEE;
    CString texte;
    friend bool operator==(const ResultatZone&, const ResultatZone&) = default;
};

// The integer diameter of a zone: the diameter rounded to a tenth (halves
// away from zero), then to the nearest millimetre (14.46 -> 15, 14.44 -> 14).
// In single precision from millimetres (analysis, report view) ...
int diametre_entier(float diametre_mm);
// ... and in double precision from the radius in pixels (canvas).
int diametre_entier(double rayon_pixels, double champ_mm, int hauteur_image);

// "SFP" under CASFM, "I" under standards 2 to 5, empty otherwise.
CString mot_intermediaire(int norme);
// "ZIT" under CASFM, "ATU" under EUCAST, empty otherwise.
CString mot_incertitude(int norme);
// The word a sample stores for a standard ("CASFM", "EUCAST", "MY DATA", ...);
// empty for an unknown code.
CString mot_norme_echantillon(int norme);

// The category of integer diameter `d`. `sdd_hors_clsi` matters only for
// the report variant. `norme_s_seul_sous_s` is the standard used for an
// S-breakpoint-only rule below B (the report view takes the sample's own
// there); -1: `norme`.
ResultatZone interprete_zone(int d, const SeuilsZone& seuils, int norme, VarianteInterpretation variante,
                             bool sdd_hors_clsi = false, int norme_s_seul_sous_s = -1);

// The control-plate interpretation: S when d lies within 0.3 mm of one of
// the reference diameters, R otherwise.
ResultatZone interprete_etalon(int d);

// Zone z of a sample (z a slot) interpreted again at integer diameter `d`
// against the breakpoints, range, mark and note the sample keeps: the
// category text and code are written into the sample and returned. The
// record dialog and the report view both go through it.
ResultatZone reinterprete_zone_echantillon(CEchantillon_antibio& e, int z, int d, int norme,
                                           VarianteInterpretation variante, bool sdd_hors_clsi = false,
                                           int norme_s_seul_sous_s = -1);
