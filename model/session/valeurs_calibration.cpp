/*
 * Puts the calibration values in one message box, where an empty plate diameter or compensation
 * text becomes the "unknown" resource string, and the distortion, being a number, is formatted as
 * text.
 */
#include "model/session/valeurs_calibration.h"

#include "platform/core/message_box.h"
#include "platform/core/number_text.h"
#include "platform/core/resources.h"
#include "resource_ids.h"

namespace {

CString ou_inconnu(const CString& valeur) { return valeur.IsEmpty() ? load_string(IDS_INCONNU) : valeur; }

} // namespace

void affiche_valeurs_calibration(const ValeursCalibration& v)
{
    message_box(IDS_VALEURS_CALIBRATION, MB_OK | MB_ICONEXCLAMATION,
                {ou_inconnu(v.diametre_plaque_etalon), ou_inconnu(v.valeur_compensation),
                 show_number(u"%f", static_cast<double>(v.distorsion)), v.balance_blancs[0], v.balance_blancs[1]});
}
