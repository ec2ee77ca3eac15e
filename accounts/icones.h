#pragma once
// The pictures of the account dialogs' buttons.

#include "platform/ui/wnd.h"

#include "resource_ids.h"

// The account dialogs' lists show IDI_SUPPRIMER for a deleted account and
// IDI_TRAIL for an audit-trail file.

// Puts picture resource `image` on button `bouton` of `fenetre`; nothing when
// either is missing.
void pose_icone(CWnd& fenetre, int bouton, int image);
