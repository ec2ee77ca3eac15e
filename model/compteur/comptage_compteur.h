#pragma once
// The decisions of COUNT in the counter settings form that need no window:
// when the dish outline is located first, what the count writes into the
// working sample, and the hand corrections of a preview applied to a fresh
// count.

#include "analysis/comptage/comptage_colonies.h"
#include "model/echantillons/echantillon_compteur.h"

// Whether COUNT locates the dish outline on the picture before counting: the
// "Calcul mire option" is on and nothing is counted yet; on the K40, only a
// plate that is not spiral-plated and whose dish was measured.
bool localise_mire_avant_comptage(bool calcul_mire_automatique, bool apercu, bool modele_k40, bool spirale,
                                  bool diametre_mesure);

// A fresh count of the form becomes the working sample's: figures and
// colonies, the set's result classes (at most NOMBRE_CLASSES_MAX), every
// class counted automatically.
void adopte_comptage(CEchantillon_compteur& echantillon, const CResultat_comptage& resultat, int nombre_classes);

