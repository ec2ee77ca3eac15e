#pragma once
// A parameter set field by field, as several programs change one set file:
// each field (or group of fields that only make sense together) can be
// compared and taken alone, so a save applies to the file only what this
// program changed.

#include "model/parametre.h"
#include "model/parametre_antibio.h"

#include <span>

template <class Parametre>
struct ChampParametre {
    const char* nom;  // named to the user when two programs changed it
    bool (*egal)(const Parametre& a, const Parametre& b);
    void (*prend)(Parametre& cible, const Parametre& source);
};

// Every field a set file keeps (neither whether the set is persisted, nor
// the reserved values that stay with the object, nor its layout version).
std::span<const ChampParametre<Cparametre>> champs_parametre(const Cparametre*);
std::span<const ChampParametre<Cparametre_antibio>> champs_parametre(const Cparametre_antibio*);

template <class Parametre>
std::span<const ChampParametre<Parametre>> champs_de()
{
    return champs_parametre(static_cast<const Parametre*>(nullptr));
}

// Whether `apres` holds every field `voulu` changed from `debut` as `voulu`
// holds it: false when an answer kept another program's value of one.
template <class Parametre>
bool changements_gardes(const Parametre& debut, const Parametre& voulu, const Parametre& apres)
{
    for (const ChampParametre<Parametre>& c : champs_de<Parametre>())
        if (!c.egal(voulu, debut) && !c.egal(voulu, apres))
            return false;
    return true;
}
