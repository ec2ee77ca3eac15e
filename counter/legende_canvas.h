#pragma once
// The count legend of a counter canvas for a parameter set: the categories,
// their colours and names by growth medium (gas bubbles, coliforms, halo,
// or the set's colour classes). The image view and the record dialog show
// the same legend.

#include "counter/image_wnd.h"
#include "model/parametre.h"

void definit_legende_canvas(CImageWnd& canvas, const Cparametre& p);
