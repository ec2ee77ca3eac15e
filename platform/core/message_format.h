#pragma once
// The one formatter of message texts: every message box and audit line fills
// its numbered inserts here.
//
//   %1 ... %99     the argument of that number (text as it stands, numbers
//                  in their plain decimal form)
//   %2!d!          the argument formatted with the printf conversion between
//                  the exclamation marks ("%2!5.1f!", "%1!s!", "%3!*d!": a '*'
//                  takes the following arguments, as printf would)
//   %n             a line break
//   %%             a percent sign
//
// An insert whose argument is missing, and any other '%' sequence, is copied
// as it stands, so a faulty translation shows its fault instead of losing text.

#include "platform/core/cstring.h"

#include <initializer_list>
#include <span>

CString format_message(const CString& pattern, std::span<const FormatArg> args);
CString format_message(const CString& pattern, std::initializer_list<FormatArg> args);
