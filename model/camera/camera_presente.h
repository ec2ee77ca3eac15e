#pragma once
// Whether the program has an instrument's camera rather than the null
// camera: the commands that show or drive the camera need one.

#include "model/reglages/reglages_application.h"

inline bool camera_presente(const CReglages_application& reglages)
{
    return reglages.camera() && reglages.camera()->type_camera() != 0;
}
