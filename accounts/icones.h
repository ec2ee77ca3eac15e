#pragma once
// The pictures of the account dialogs' buttons.

#include "platform/ui/wnd.h"

// Pictures (resources/pictures/<id>.png) of the account dialogs' lists.
inline constexpr int IDI_SUPPRIMER = 57386;  // a deleted account
inline constexpr int IDI_TRAIL = 57979;      // an audit-trail file

// Puts picture resource `image` on button `bouton` of `fenetre`; nothing when
// either is missing.
void pose_icone(CWnd& fenetre, int bouton, int image);
