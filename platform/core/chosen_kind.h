#pragma once
// A save chooser writes the kind it offers: the name the user typed takes
// the extension of the kind chosen in the chooser when it has none of that
// kind's ("x21.xlsx" chosen as a CSV file is written as "x21.xlsx.csv"), so
// that no file is ever written under another kind's name.

#include "platform/core/cstring.h"

struct FileChoice;

// `path` as the file of the kind `choice.filter_index` names in
// `choice.filter`: unchanged when its extension is one of that kind's
// patterns (any name for "*.*"), else with the kind's first extension (the
// choice's default extension when the kind names none) added.
CString name_of_chosen_kind(const CString& path, const FileChoice& choice);
