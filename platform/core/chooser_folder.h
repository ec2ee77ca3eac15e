#pragma once
// Where the program's file choosers open, in both modes: one rule for every
// chooser, decided here.

#include "platform/core/cstring.h"

#include <string>

// The folder a file chooser opens in: the one the caller asks for, else the
// last folder the user chose a file in, else the user's Documents, else the
// home folder; the first of them that is a folder now (empty when none is).
CString file_chooser_folder(const CString& asked, const CString& last_used);

// The home folder of the process's account, from the account database
// ("/" when it names none).
std::string account_home_folder();
