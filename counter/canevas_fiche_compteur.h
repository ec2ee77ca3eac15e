#pragma once
// The counter mode's canvas, made for the sample record, which knows it only
// through its face below the modes.

#include "controls/canevas_colonies.h"

#include <memory>

std::unique_ptr<CanevasColonies> cree_canevas_colonies();
