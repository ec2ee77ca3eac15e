#pragma once
// The counter editor's link to the run (see parameters/liaison_notifications.h).

#include "model/reglages/editeur_compteur.h"
#include "parameters/compteur/edition_parametre.h"
#include "parameters/liaison_notifications.h"

using LiaisonNotificationsCompteur = LiaisonNotifications<Cliste_parametre>;
