/*
 * Gets the editor from the counter notifications; null without them or on type mismatch.
 */
#include "model/reglages/editeur_compteur.h"

EditeurParametresCompteur* editeur_compteur_ouvert()
{
    NotificationsCompteur* n = notifications_compteur();
    return n ? dynamic_cast<EditeurParametresCompteur*>(n->editeur()) : nullptr;
}
