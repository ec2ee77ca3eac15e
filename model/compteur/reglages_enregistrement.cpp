/*
 * Decides whether a session must be closed: each condition that rules a roll-over out returns
 * early, and the sample count is compared last.
 */
#include "model/compteur/reglages_enregistrement.h"

#include "model/reglages/reglages_application.h"

bool session_complete(const ReglagesEnregistrement& r, int nombre, BasculeChaine chaine)
{
    if (r.chemin_sca.IsEmpty())
        return false;
    const bool chaine_comprise = chaine == BasculeChaine::comprise && r.mode_fonctionnement == MODE_CHAINE_ROBOT;
    if (r.mode_robot != ROBOT_ABSENT && !chaine_comprise)
        return false;
    return nombre == r.nombre_images_session;
}
