#pragma once
// Colours of the account dialogs and lists.

#include "platform/core/types.h"

inline constexpr COLORREF k_vert_titre = RGB(0, 170, 79);   // titles and rules
inline constexpr COLORREF k_rouge_alerte = RGB(255, 0, 0);  // notices and warnings
inline constexpr COLORREF k_fond_actif = RGB(150, 240, 170); // active account, live trail
inline constexpr COLORREF k_fond_verrouille = RGB(255, 128, 128); // locked account, corrupted trail
inline constexpr COLORREF k_fond_archive = RGB(143, 182, 239); // filed trail
