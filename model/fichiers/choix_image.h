#pragma once
// The picture chooser both modes open to import a plate: the program's picture
// filter, BMP by default, and the Documents folder until it has been offered once.

#include <vector>

#include "platform/core/cstring.h"

class HoteSession;

// True when the user chose at least one file (the chooser's answer in `choisis`).
bool choisit_image_documents(HoteSession& hote, std::vector<CString>& choisis);
