/*
 * Tells the user why a typed number was not taken, either because it is no number or because it is
 * outside its limits. The texts come from the caller, and nothing is stored here.
 */
#include "model/saisie_nombre.h"

#include "platform/core/message_box.h"
#include "platform/core/number_text.h"
#include "platform/core/resources.h"
#include "resource_ids.h"

void dit_nombre_refuse(int id_champ, const CString& texte, const CString& gardee, bool entier)
{
    const CString champ = load_string(id_champ);
    if (entier)
        message_box(IDS_ENTIER_REFUSE, MB_OK | MB_ICONEXCLAMATION, {champ, texte, gardee});
    else
        message_box(IDS_NOMBRE_REFUSE, MB_OK | MB_ICONEXCLAMATION,
                    {champ, texte, show_number(u"%g", 12.5), gardee});
}

void dit_nombre_hors_bornes(int id_champ, const CString& texte, const CString& minimum, const CString& maximum,
                            const CString& gardee)
{
    const CString champ = load_string(id_champ);
    // Both limits must be empty for the above-zero message; a single empty one goes into the range
    // message as it is.
    if (minimum.IsEmpty() && maximum.IsEmpty())
        message_box(IDS_NOMBRE_POSITIF_REFUSE, MB_OK | MB_ICONEXCLAMATION, {champ, texte, gardee});
    else
        message_box(IDS_NOMBRE_HORS_BORNES, MB_OK | MB_ICONEXCLAMATION, {champ, texte, minimum, maximum, gardee});
}
