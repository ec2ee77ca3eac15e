/*
 * Writes and reloads the set lists of both modes as a count followed by the sets, and looks sets
 * up by name. Storing is shared by both lists, while loading differs: the colony-counter list
 * retries a failed file in the legacy layout, the inhibition-zone list lets the archive error
 * through. Loading appends to the list. Name lookup ignores letter case in the first list and is
 * exact in the second.
 */
#include "model/reglages/liste_parametre.h"

#include "platform/core/archive.h"

template <class Parametre>
void Cliste_parametres_base<Parametre>::enregistre(CArchive& ar) const
{
    // The reader loops on this count, so both passes must select sets by the same test.
    int n = 0;
    for (const auto& set : m_sets)
        n += set->m_persistant ? 1 : 0;
    ar << n;
    for (const auto& set : m_sets)
        if (set->m_persistant)
            set->Serialize(ar);
}

// The template's body is visible only here, so a list over another set type needs its own
// instantiation line.
template class Cliste_parametres_base<Cparametre>;
template class Cliste_parametres_base<Cparametre_antibio>;

bool liste_par_modele(const Cparametre& set, const CString& modele)
{
    return set.m_nombre_classes_definies == 0 || modele != u"K3";
}

bool Cliste_parametre::serialise(CArchive& ar, bool persist, const CString& modele)
{
    if (ar.IsStoring()) {
        enregistre(ar);
        return true;
    }
    try {
        int n = 0;
        ar >> n;
        ar.check_count(n, 4);
        for (int i = 0; i < n; ++i) {
            Cparametre lu;
            lu.Serialize(ar);
            // The entry is read in full before it is judged, since the archive has to move past a
            // dropped set to reach the next one.
            if (liste_par_modele(lu, modele)) {
                auto set = std::make_unique<Cparametre>(lu);
                set->m_persistant = persist;
                ajoute(std::move(set));
            }
        }
        return true;
    } catch (const CArchiveException&) {
        // Without this, the second reading would append its sets after those of the failed one.
        // Sets held before the call go too.
        vide();
    }
    // Not the current layout: read the file again from its start in the legacy one.
    CFile* fichier = ar.GetFile();
    // The list must therefore start at the file's first byte. A second archive is opened because
    // the first has already consumed part of the file.
    fichier->SeekToBegin();
    CArchive ancien(fichier, CArchive::load);
    try {
        int n = 0;
        ancien >> n;
        ancien.check_count(n, 4);
        for (int i = 0; i < n; ++i) {
            Cparametre lu;
            lu.lit_format_ancien(ancien);
            auto set = std::make_unique<Cparametre>(lu);
            set->m_persistant = persist;
            ajoute(std::move(set));
        }
    } catch (const CArchiveException&) {
        // What was read until then stays.
        return false;
    }
    return true;
}

int Cliste_parametre::cherche_nom(const CString& nom) const
{
    for (int i = 0; i < GetCount(); ++i)
        if (m_sets[size_t(i)]->m_nom.CompareNoCase(nom) == 0)
            return i;
    return -1;
}

void Cliste_parametre_antibio::serialise(CArchive& ar, bool persist)
{
    if (ar.IsStoring()) {
        enregistre(ar);
        return;
    }
    int n = 0;
    ar >> n;
    ar.check_count(n, 4);
    // One set reads every entry, so that a member an older entry does not
    // store keeps the previous entry's value.
    Cparametre_antibio lu;
    for (int i = 0; i < n; ++i) {
        lu.Serialize(ar);
        auto set = std::make_unique<Cparametre_antibio>(lu);
        // Set after the copy, so the caller's choice replaces whatever `lu` carries; with false,
        // enregistre will skip the set.
        set->m_persistant = persist;
        ajoute(std::move(set));
    }
}

int Cliste_parametre_antibio::cherche_nom(const CString& nom) const
{
    for (int i = 0; i < GetCount(); ++i)
        if (m_sets[size_t(i)]->m_nom == nom)
            return i;
    return -1;
}
