#pragma once
// What an applied change of a recorded plate's own parameter set does to the
// record: a change of the plate's geometry (inoculation type, plater, plating
// mode, grid) rebuilds its dish outline for the record's picture, then every
// class returns to automatic counting. The record dialog recounts after.

class CEchantillon_compteur;
class CMire;
class Cparametre;

// The inoculation type, plater code, plating mode or grid differ.
bool geometrie_differente(const Cparametre& a, const Cparametre& b);

// The outline of the set's geometry on a square picture of `hauteur` pixels
// imaged on a field `champ_mm` wide: spiral grids centred with their rings,
// a centred square for Sanita-kun, a centred circle for the other dishes.
// Incorporation and unknown types keep the outline they have. Rings the
// grid has no radius for stay 0; with none, the radius is 7/16 of the side.
void reconstruit_mire(CMire& mire, const Cparametre& parametre, int hauteur, float champ_mm);

// The record after its set was changed from `reference`: false, and nothing
// touched, when the set still counts alike. Otherwise the outline is rebuilt
// when the geometry changed, the class count is the set's and the record
// and each class are counted automatically.
bool applique_parametre_echantillon(CEchantillon_compteur& e, const Cparametre& reference);
