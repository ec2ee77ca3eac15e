#pragma once
// The dish outline of a sample in the form the counting engine reads.

#include "analysis/comptage/contour_comptage.h"
#include "model/mire.h"

// Kind, centre, radius and rectangle of the outline; the spiral rings are
// not the engine's concern.
CContour_comptage contour_comptage(const CMire& mire);
