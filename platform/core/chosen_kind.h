#pragma once
// A save chooser writes the kind it offers: the name the user typed takes
// the extension of the kind chosen in the chooser when it has none of that
// kind's ("x21.xlsx" chosen as a CSV file is written as "x21.xlsx.csv"), so
// that no file is ever written under another kind's name. Every save
// chooser of the program goes through choose_file_to_save.

#include "platform/core/cstring.h"

#include <vector>

struct FileChoice;

// `path` as the file of the kind `choice.filter_index` names in
// `choice.filter`: unchanged when its extension is one of that kind's
// patterns (any name for "*.*"), else with the kind's first extension (the
// choice's default extension when the kind names none) added.
CString name_of_chosen_kind(const CString& path, const FileChoice& choice);

// A save chooser (`choice.open` false): the user's choice in `chosen`, named
// as a file of the kind chosen (name_of_chosen_kind); false when cancelled.
// A file already at the name so made, which the chooser did not ask about,
// is proposed there again for the user to confirm or change (the window
// layer's chooser asks about that name itself, and gives it). A file chosen
// this way (its replacement confirmed by the chooser) is the user's to
// replace: a file kept from being written over since it could not be read
// (protect_unread_file) is released.
bool choose_file_to_save(FileChoice& choice, std::vector<CString>& chosen);

// The file a chooser proposes: a full path opens it in that file's folder on
// its name; a bare name is proposed in the chooser's own folder.
void propose_file(FileChoice& choice, const CString& path);
