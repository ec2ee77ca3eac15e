#pragma once
// The rules of the parameter-set side of the counter settings form that
// need no window: the pictures that summarise a set, when choosing a set
// moves the counting area, which controls a set lets the user change, the
// two bar-code layouts and the spiral plater's message typed into the
// sample-number field, and the factory reset of the list file.

#include "model/parametre.h"
#include "model/taux_dilution.h"
#include "platform/core/cstring.h"
#include "resource_ids.h"

#include <array>
#include <optional>

// ---- pictures (bitmap resource ids; 0: the control stays empty)
int image_ensemencement(int type_ensemencement);
int image_milieu(const Cparametre& parametre);
int image_affichage(int type_marquage);
int image_eclairage(bool haut, bool bas, bool fond, bool k40);
// The picture resource's name of a bitmap id (the icons' ids are another
// namespace, so the bitmaps carry a prefix).
CString nom_image_formulaire(int id);

// ---- choosing a set
// The counting area must be placed again when the set replaces `copie` (the
// working sample's copy of the previous set); always for the first set.
bool zone_a_recalculer(bool premier, const Cparametre& nouveau, const Cparametre& copie);
// The dish detection kind of the K40 for an inoculation type.
int detection_boite_k40(int type_ensemencement);
// The dish outline's flag once the counting area is placed for a new set:
// always set without automatic location; for a spiral set, set on the K40
// only once a diameter was measured; clear otherwise.
bool drapeau_mire_nouveau_parametre(bool calcul_automatique, const Cparametre& parametre, bool k40,
                                    bool diametre_mesure);
// The working sample's copy takes the set's colony limits, their use and the
// debris size before the form shows them.
void prend_limites(Cparametre& copie, const Cparametre& parametre);
// Categories shown by the characteristic-limit controls.
int categories_affichees(const Cparametre& parametre);
// The set's sensitivity can be changed in the form (with the settings right).
bool sensibilite_reglable(const Cparametre& parametre);
bool debris_reglable(const Cparametre& parametre);
bool eclairage_reglable(const Cparametre& parametre);

// ---- sample-number input
inline constexpr int LONGUEUR_NUMERO_MAX = 50;
// Layout A (32 characters with the date, a number and the dilution
// exponent): the exponent n of the dilution 1/10^n; nothing when the text is
// not that layout or its date is out of range.
std::optional<int> lit_code_barre_a(const CString& texte);
// Layout B (14 characters, '-' at position 10).
bool est_code_barre_b(const CString& texte);

// The frame of a spiral plater's message: none, "#*...*#" (UTF-8 bytes
// typed one per character) or "#$...$#" (text as typed).
enum class CadreEnsemenceur { aucun, utf8, texte };
CadreEnsemenceur cadre_ensemenceur(const CString& texte);
// The content between the frames, decoded from UTF-8 for "#*" frames
// (characters above 0xFF and malformed sequences give U+FFFD).
CString contenu_ensemenceur(const CString& texte, bool utf8);
// Bytes typed one per character, decoded as UTF-8.
CString decode_octets_utf8(const CString& octets);

// The seven ';' fields of a plater message (missing ones empty).
inline constexpr int CHAMPS_ENSEMENCEUR = 7;
using ChampsEnsemenceur = std::array<CString, CHAMPS_ENSEMENCEUR>;
ChampsEnsemenceur champs_ensemenceur(const CString& contenu);

// What the plater message's fields 5 to 7 make of the special set copied
// from the named one, and of the dilution of field 3. `type_mire`: the dish
// outline kind it asks (0: unchanged).
struct EffetEnsemenceur {
    CTauxDilution dilution;
    int type_mire = 0;
};
EffetEnsemenceur applique_ensemenceur(Cparametre& special, const ChampsEnsemenceur& champs,
                                      const CTauxDilution& dilution);

// ---- factory reset of the list file
enum class ResultatReinitialisation { copiee, source_absente, echec };
// Copies `source` over `destination` (temporary file, then rename); a
// destination that exists but may not be written is a failure and stays
// as it was.
ResultatReinitialisation reinitialise_fichier_parametres(const CString& source, const CString& destination);
