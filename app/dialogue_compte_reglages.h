#pragma once
// The account dialog of the settings import, as the program shows it: the
// modal system-user dialog, without a parent.

#include "model/reglages/reglages_application.h"

DialogueCompteReglages& dialogue_compte_reglages();
