#pragma once
// Expected bytes of the program's UTF-16 exports, written as Latin-1 text in
// the tests: a little-endian byte-order mark, then each character on two bytes.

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
