#pragma once
// The instrument's calibration values as both modes' service key shows
// them: a value the instrument has not given yet is told as unknown, never
// left blank.

#include "model/session/hote_session.h"

void affiche_valeurs_calibration(const ValeursCalibration& valeurs);
