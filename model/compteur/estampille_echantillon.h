#pragma once
// The working sample stamped when it is recorded, without a window: the
// history entry of its analysis (and of lights found not conform), the
// session's creation strings when it is the first sample, the working
// picture's size and the dish outline, the current set's limits and
// counting values copied, and the count's date and time.

#include "platform/core/cstring.h"

#include <chrono>

class CEchantillon_compteur;
class CMire;
class CSession_compteur;
class Cparametre;

struct EstampilleEchantillon {
    std::chrono::system_clock::time_point moment;
    CString utilisateur;
    bool valide = false;                 // recorded as validated
    int largeur_image = 0;               // the working picture, 0 without one
    int hauteur_image = 0;
    const CMire* mire = nullptr;         // the document's dish outline
    const Cparametre* courant = nullptr; // the current set, or null
    bool modele_k40 = false;
    double diametre_mesure = 0;          // mm, the live detection's dish (0: none)
    bool eclairage_non_conforme = false; // a camera picture under lights found not conform
    CString nom_parametre_precedent;     // the set before the spiral plater's
    CString dilution_remplacee;          // what the user was told of a dilution replaced by 1, or empty
};

void estampille_echantillon(CEchantillon_compteur& echantillon, CSession_compteur& session,
                            const EstampilleEchantillon& estampille);
