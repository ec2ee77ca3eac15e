#pragma once
// Conversions between UTF-16 text and the byte encodings of Windows code
// pages. Windows-1252 (the Western code page the program's files were made
// with) is built in; other code pages go through iconv ("CP<number>"), and
// 65001 is UTF-8. CP_ACP, the "system ANSI code page", is Windows-1252 here.

#include "platform/core/cstring.h"

#include <string>
#include <string_view>

enum : unsigned { CP_ACP = 0, CP_OEMCP = 1, CP_UTF8 = 65001 };
constexpr unsigned codepage_windows_1252 = 1252;

// The code page a number stands for (CP_ACP and CP_OEMCP become 1252).
unsigned resolve_codepage(unsigned codepage);
// Whether text can be converted in this code page on this machine.
bool codepage_supported(unsigned codepage);

// Bytes in the code page to UTF-16. Bytes with no character in the code page
// become U+FFFD; an unsupported code page is read as Windows-1252.
std::u16string decode_codepage(std::string_view bytes, unsigned codepage);

// UTF-16 to the code page. A character the code page lacks becomes
// replacement (when not 0) or '?', and sets *lossy when given (never clears
// it). An unsupported code page is written as Windows-1252.
std::string encode_codepage(std::u16string_view text, unsigned codepage, bool* lossy = nullptr, char replacement = 0);

// One Windows-1252 byte as UTF-16 (undefined bytes map to the C1 control of
// the same value, as Windows does).
char16_t windows_1252_to_utf16(unsigned char byte) noexcept;

// Whether the bytes are well-formed UTF-8 (no overlong forms, surrogates or
// values past U+10FFFF); used to tell UTF-8 files from Windows-1252 ones.
bool is_valid_utf8(std::string_view bytes) noexcept;
