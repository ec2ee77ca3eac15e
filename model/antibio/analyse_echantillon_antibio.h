#pragma once
// What ANALYSE decides about a measured plate, without a window: the
// sample's sizes, zone radii in mm, history and audit lines, and each disc's
// interpretation against the set's rules (or the standard-plate check). The
// settings view shows the answer on the canvas and records the sample.

#include "model/echantillons/echantillon_antibio.h"
#include "platform/core/cstring.h"
#include "platform/core/timestamp.h"

#include <array>
#include <vector>

struct CRegle_antibiotique;

// What the canvas shows beside one disc: its rule's code, breakpoints and
// texts (all empty for a disc without rule or on a standard plate).
struct TextesZone {
    CString code;
    int seuil_r = 0, seuil_s = 0, atu_bas = 0, atu_haut = 0;
    CString non_interpretation, marque;
};

struct AnalyseAntibiogramme {
    int largeur = 0, hauteur = 0;  // the analysed picture, pixels
    int nombre = 0;                // the set's antibiotics (discs looked for)
    int trouves = 0;               // discs found
    int rayon_disque = 0;          // pixels
    bool etalon = false;           // the standard plate's check instead of the rules
    bool eclairage_non_conforme = false;  // a direct picture taken under the wrong lighting
    CString utilisateur;
    CHorodatage moment;            // of the history entries
};

struct InterpretationAnalyse {
    std::vector<CString> audit;  // the audit lines, in order
    std::array<TextesZone, NOMBRE_ANTIBIOTIQUES_MAX> zones;
};

// The rule's code, label, breakpoints, uncertainty range and texts become
// those of the sample's antibiotic `i`.
void applique_regle(CEchantillon_antibio& e, int i, const CRegle_antibiotique& regle);

// Fills `e` from the measured `disques` with `parametre`, the set it names
// from then on (the first a.nombre entries are given their category and
// interpreted flag), and returns the audit lines and the canvas texts.
// a.hauteur must be positive.
InterpretationAnalyse interprete_analyse(CEchantillon_antibio& e, CDisque_antibiotique* disques,
                                          const AnalyseAntibiogramme& a, const Cparametre_antibio& parametre,
                                          const std::vector<CRegle_antibiotique>& regles);
