#pragma once
// The dish outline of a sample in the form the counting engine reads.

#include "analysis/contour/contour_comptage.h"
#include "model/mire.h"

// Kind, centre, radius, ring radii of the spiral grids and rectangle of the
// outline.
CContour_comptage contour_comptage(const CMire& mire);
