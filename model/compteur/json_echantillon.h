#pragma once
// The JSON results file of a recorded colony-counter sample: the sample's
// number, the time of its last change, its parameter set, the image scale
// and the position and size of every colony mark. Nothing in the program
// reads these files; laboratory tools do.

#include "platform/core/cstring.h"

#include <boost/property_tree/ptree_fwd.hpp>

#include <string>
#include <string_view>

class CEchantillon_compteur;
class CListe_colonies;

// One array of colony objects, one per mark of the list in order, attached
// under `cle`: "label" (classes other than 0), "diameter_px" and
// "diameter_mm" (with `diametres`), "x", "y".
void ajoute_colonies_json(const CEchantillon_compteur& echantillon, const CListe_colonies& liste, bool diametres,
                          boost::property_tree::ptree& arbre, const std::string& cle);

// The whole file: pretty-printed, numbers and literals unquoted, CR LF line
// ends, text in UTF-8. `hauteur_image` is the height in pixels
// of the picture the document shows.
std::string texte_json_echantillon(const CEchantillon_compteur& echantillon, int hauteur_image);

// Unquotes the string values that are null, true, false, an unsigned
// integer or an unsigned decimal number, where the result is valid JSON
// (no leading zero); keys and other values stay as they are.
std::string retire_guillemets_json(const std::string& texte);

// The file of a new sample in `dossier`: its number cleaned for file names
// and ".json"; another plate's file of the same number is never replaced:
// the first free "_2", "_3"...
CString nom_fichier_json(const CString& dossier, const CString& numero);

// The file a recorded sample wrote before its session was opened again: the
// sample is the `rang`-th (from 1) of its number in the session, and its
// file the `rang`-th name of that number's series (N.json, N_2.json...) when
// that file is there and holds that number. Empty otherwise.
CString fichier_json_enregistre(const CString& dossier, const CString& numero, int rang);

// Whether a results file's text holds the "image_id" line the writer puts
// for `numero`, the whole value (not the start of a longer number).
bool json_tient_numero(std::string_view contenu, const CString& numero);

// The picture height the scale of a sample's file is taken from: the
// sample's own recorded picture, else `hauteur_affichee` (the picture the
// document shows).
int hauteur_image_json(const CEchantillon_compteur& echantillon, int hauteur_affichee);
