#pragma once
// The codes that parameter sets, sample files and the analysis share: each
// number is the one the files store, so none may change. Every comparison on
// these concepts names its code here.

// How the plate was inoculated (a stored 5 is read back as 2).
enum TYPE_ENSEMENCEMENT : int {
    ENSEMENCEMENT_SPIRALE = 1,
    ENSEMENCEMENT_MANUEL = 2,
    ENSEMENCEMENT_PETRIFILM = 3,
    ENSEMENCEMENT_SANITA_KUN = 4,
    ENSEMENCEMENT_INCORPORATION = 5,  // read back as manual
    ENSEMENCEMENT_COMPACT_DRY = 6,
    ENSEMENCEMENT_MEMBRANES = 7,
    ENSEMENCEMENT_SUPPORT_53 = 8,  // Easy Plate: a square support of 53 mm
};

// Growth media.
enum MILIEU_CULTURE : int {
    MILIEU_PERSONNALISE = 1,  // or "Others" of a ready-made plate system
    MILIEU_PCA_TSA = 2,
    MILIEU_MRS = 3,
    MILIEU_VRBL_VRBG = 4,
    MILIEU_TBX = 5,
    MILIEU_YM = 6,  // yeasts and moulds: the multi-resolution route
    MILIEU_PETRIFILM_AC = 7,
    MILIEU_PETRIFILM_ENTERO = 8,
    MILIEU_PETRIFILM_CC = 9,
    MILIEU_PETRIFILM_EC_CC = 10,
    MILIEU_PETRIFILM_SEC = 11,
    MILIEU_SANITA_KUN_AC = 12,
    MILIEU_SANITA_KUN_CC = 13,
    MILIEU_SANITA_KUN_EC_CC = 14,
    MILIEU_SANITA_KUN_STAPH = 15,
    MILIEU_COMPACT_DRY_TC = 16,
    MILIEU_COMPACT_DRY_CF = 17,
    MILIEU_COMPACT_DRY_EC = 18,
    MILIEU_COMPACT_DRY_ENTERO = 19,
    MILIEU_PCA_TSA_FOND_BLANC = 20,
    MILIEU_MRS_FOND_BLANC = 21,
    MILIEU_RAPID_L_MONO = 22,
    MILIEU_BAIRD_PARKER = 23,  // halo analysis on the second picture
    MILIEU_GVPC_BCYE = 24,
    MILIEU_TSC = 25,
    MILIEU_RAPID_ENTERO = 26,
    MILIEU_COMPASS_CEREUS = 27,
    MILIEU_RHAPSODY = 28,
    MILIEU_EASY_PLATE_AC = 29,
    MILIEU_EASY_PLATE_CC = 30,
    MILIEU_EASY_PLATE_EC = 31,
    MILIEU_EASY_PLATE_SA = 32,
};

// Spiral platers.
enum ENSEMENCEUR : int {
    ENSEMENCEUR_GYRELLO_PLUS = 0,  // Gyrello Plus / Plus Lacto
    ENSEMENCEUR_GYRELLO = 1,
    ENSEMENCEUR_VORTIPLAT_KX_PLUS = 2,
    ENSEMENCEUR_VORTIPLAT_KX = 3,
    ENSEMENCEUR_AUTRE = 4,  // the user types the area volumes
    ENSEMENCEUR_GYRELLO_DILUTE = 5,
};

// Spiral deposition modes; the circles mode is the dilution plater's.
enum MODE_DEPOT : int {
    MODE_DEPOT_EXPONENTIEL = 0,
    MODE_DEPOT_PROPORTIONNEL = 1,
    MODE_DEPOT_CERCLES = 2,
};

// Kinds of dish outline.
enum TYPE_MIRE : int {
    MIRE_AUCUNE = 0,
    MIRE_CERCLE = 1,
    MIRE_SPIRALE_QUADRANTS = 2,  // platers 3 and 4
    MIRE_RECTANGLE = 3,
    MIRE_SPIRALE_ENTIERE = 4,
    MIRE_SPIRALE_QUADRANTS_AUTRES = 5,  // other platers
};

// Kinds of antibiotic disc; each selects its disc-search method.
enum TYPE_DISQUE : int {
    DISQUE_PAPIER = 0,
    DISQUE_PUITS = 1,               // a well cut in the agar
    DISQUE_CYLINDRE_PENI = 2,       // the steel cylinders still stand in the wells
    DISQUE_SANS_CYLINDRE_PENI = 3,  // the cylinders were removed
};
inline constexpr int NOMBRE_TYPES_DISQUE = 4;

// Paper-disc diameters.
enum DIAMETRE_DISQUE : int {
    DIAMETRE_DISQUE_INDEFINI = 0,
    DIAMETRE_DISQUE_6_MM = 1,
    DIAMETRE_DISQUE_9_MM = 2,
    DIAMETRE_DISQUE_12_MM = 3,
    DIAMETRE_DISQUE_15_MM = 4,
};

// Rows of marking colours (first / second colour).
enum COULEUR_MARQUAGE : int {
    MARQUAGE_VERT_ORANGE = 0,
    MARQUAGE_ROUGE_VERT = 1,
    MARQUAGE_ROUGE_CYAN = 2,
    MARQUAGE_BLEU_JAUNE = 3,
    MARQUAGE_VERT_MAGENTA = 4,
};
inline constexpr int NOMBRE_COULEURS_MARQUAGE = 5;

// How the colonies are painted into the result picture; any other value paints nothing.
enum TYPE_MARQUAGE : int {
    MARQUAGE_PLEIN = 0,
    MARQUAGE_CONTOURS = 1,
};
