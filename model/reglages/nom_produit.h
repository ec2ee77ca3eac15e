#pragma once
// The product's name as titles and report headers show it.

#include "platform/core/cstring.h"

// "ZENT" followed by the instrument's model ("ZENT K5"); "ZENT" alone when no
// instrument is there, whose text names no model.
CString nom_produit(const CString& modele);
