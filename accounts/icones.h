#pragma once
// The pictures of the account dialogs' buttons.

#include "platform/ui/wnd.h"

// Puts picture resource `image` on button `bouton` of `fenetre`; nothing when
// either is missing.
void pose_icone(CWnd& fenetre, int bouton, int image);
