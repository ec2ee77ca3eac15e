#pragma once
// How many times a text holds a pattern (overlapping matches counted).

#include <string>

inline int occurrences(const std::string& texte, const std::string& motif)
{
    int n = 0;
    for (size_t i = texte.find(motif); i != std::string::npos; i = texte.find(motif, i + 1))
        ++n;
    return n;
}
