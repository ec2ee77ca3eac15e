#pragma once
// The zone mode's canvas, made for the sample record, which knows it only
// through its face below the modes.

#include "controls/canevas_zones.h"

#include <memory>

std::unique_ptr<CanevasZones> cree_canevas_zones();
