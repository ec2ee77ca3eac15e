#pragma once
// Message boxes of the program: a text or a string id, with optional inserts,
// shown through the user-interface services with the string id recorded.

#include "platform/core/cstring.h"
#include "platform/core/services.h"

#include <initializer_list>

// Shows `text` as it stands.
int message_box(const CString& text, unsigned style = MB_OK);
// Shows the text of string `string_id` in the current language.
int message_box(int string_id, unsigned style = MB_OK);
// Shows string `string_id` with its %1, %2!d!, ... inserts filled.
int message_box(int string_id, unsigned style, std::initializer_list<FormatArg> inserts);
