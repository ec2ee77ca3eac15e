#pragma once
// The colour classes of a colony-counter parameter set as the editor's Color
// page handles them, without a window: how many entries the page offers, the
// first free entry, the name a new class gets from its colour, and the order
// of the two classes of Petrifilm EC.

#include "model/parametre.h"
#include "platform/core/cstring.h"

// Entries the page offers for a growth medium: 2 for Petrifilm EC, else 8.
int limite_classes(int milieu);
// The first entry 0..7 whose used flag is clear; 8 when all are used.
int premiere_classe_libre(const Cparametre& parametre);
// A used entry already has that name (exact comparison).
bool nom_classe_utilise(const Cparametre& parametre, const CString& nom);
// The name of a new class of colour c: the colour's name, followed by
// " 2", " 3"... while a used entry has it.
CString nom_nouvelle_classe(const Cparametre& parametre, COLORREF c);
// Petrifilm EC with two classes: the class whose hue is nearer to 210°
// (the blue E. coli colonies) comes first. Swaps entries 0 and 1 when
// needed; true when it swapped.
bool ordonne_classes_ec_cc(Cparametre& parametre);
// The tolerance radius, in a*b* units, of a colour sensitivity.
double rayon_tolerance_sensibilite(int sensibilite);
