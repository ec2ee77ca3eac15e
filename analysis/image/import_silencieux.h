#pragma once
// Picture imports that tell nothing: while one of these lives on a thread,
// CSimple_image_DIB::importe_image on that thread shows no message of a
// failure or a crop (a batch's counting lanes have no window; the batch
// tells of a picture that could not be read when its turn comes).

#include "platform/core/cstring.h"

class ImportSilencieux {
public:
    ImportSilencieux();
    ~ImportSilencieux();
    // Why the last import refused on this thread since this began was
    // refused (the text its box would give under the path); empty when none
    // was, or when the refusal gave no cause.
    CString cause() const;
    ImportSilencieux(const ImportSilencieux&) = delete;
    ImportSilencieux& operator=(const ImportSilencieux&) = delete;
};
