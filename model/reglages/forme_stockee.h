#pragma once
// A parameter set's stored form: every field its file keeps, whatever the
// audit lines name. Two sets with the same stored form are the same set.

#include "platform/core/archive.h"
#include "platform/core/file.h"

#include <cstdint>
#include <vector>

template <class Parametre>
std::vector<std::uint8_t> forme_stockee(const Parametre& parametre)
{
    Parametre copie(parametre);
    CMemFile fichier;
    {
        CArchive ar(&fichier, CArchive::store);
        copie.Serialize(ar);
        ar.Close();
    }
    return fichier.Detach();
}
