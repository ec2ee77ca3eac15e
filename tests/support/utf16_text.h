#pragma once
// Expected bytes of the program's Unicode exports, written as Latin-1 text in
// the tests: a byte-order mark, then each character in UTF-16LE (two bytes)
// or in UTF-8.

#include <string>

inline std::string latin1_to_utf16le_bom(const std::string& latin1)
{
    std::string out = "\xFF\xFE";
    for (unsigned char c : latin1) {
        out += static_cast<char>(c);
        out += '\0';
    }
    return out;
}

inline std::string latin1_to_utf8_bom(const std::string& latin1)
{
    std::string out = "\xEF\xBB\xBF";
    for (unsigned char c : latin1) {
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}
