#pragma once
// The working sample of the counter window: the plate being counted, not
// yet recorded. Each change the window, a link or a flow makes to it is
// named here, so that no window writes a sample's fields; once recorded, a
// sample changes only through applique_modification.

#include "platform/core/cstring.h"

class CEchantillon_compteur;
class CTauxDilution;

// The number the working sample will be recorded under.
void numerote_echantillon_travail(CEchantillon_compteur& echantillon, const CString& numero);
// The dilution rate the form or a link gives it.
void dilue_echantillon_travail(CEchantillon_compteur& echantillon, const CTauxDilution& dilution);
// The inoculated volume and the name of the set its count takes.
void definit_volume_travail(CEchantillon_compteur& echantillon, float volume);
void nomme_parametre_travail(CEchantillon_compteur& echantillon, const CString& nom);
// The total back to the colonies the count detected (the marks by hand
// forgotten).
void remet_total_detecte(CEchantillon_compteur& echantillon);
// The width in mm the picture stands for.
void definit_champ_travail(CEchantillon_compteur& echantillon, float champ_mm);
// No picture file yet; then picture A (`index` 0) or B (1) written at
// `chemin`, `taille` bytes (0: not written).
void oublie_images_travail(CEchantillon_compteur& echantillon);
void note_image_travail(CEchantillon_compteur& echantillon, int index, const CString& chemin, int taille);
