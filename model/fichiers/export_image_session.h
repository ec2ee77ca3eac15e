#pragma once
// "Export current image" from any window of a session: the picture saved
// where the user chooses, audited in the user's name; the host remembers
// whether the first save dialog was shown.

#include "platform/core/cstring.h"

class CSimple_image_DIB;
class HoteSession;

// Exports `image`, then `seconde` (the plate's second picture) under the
// same name followed by " (2)" when the first was written. Returns the first
// file's name, empty when the user cancelled.
CString exporte_image_session(HoteSession& hote, const CSimple_image_DIB& image,
                              const CSimple_image_DIB* seconde = nullptr);
