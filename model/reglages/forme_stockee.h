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

// The set as the file gives it back once written. The file does not keep
// every value a set holds in memory (the surface and the rules' indexes
// are computed again, a removed colour class keeps no name, a small dish
// keeps only its own sectors): a set is compared with the file's and with
// what this program last read or wrote in that form, or a set saved here
// would seem changed by another program at its next save.
template <class Parametre>
Parametre tel_que_lu(const Parametre& set)
{
    Parametre ecrit(set);
    try {
        CMemFile memoire;
        {
            CArchive ar(&memoire, CArchive::store);
            ecrit.Serialize(ar);
            ar.Close();
        }
        memoire.SeekToBegin();
        CArchive ar(&memoire, CArchive::load);
        Parametre lu;
        lu.Serialize(ar);
        return lu;
    } catch (const CException&) {
        return ecrit;  // not read back: compared as it is held
    }
}
