#pragma once

// Another program on the machine folder saving the set file while this one
// runs: its list read whole, changed, written to a file of its own, then
// put in the file's place.

#include "platform/core/archive.h"
#include "platform/core/file.h"
#include "platform/core/paths.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <type_traits>

// The set file read whole, as a program reads it.
template <class Liste>
void lit_jeux(const std::filesystem::path& fichier, Liste& liste)
{
    CFile f(from_fs_path(fichier), CFile::modeRead);
    CArchive ar(&f, CArchive::load);
    liste.serialise(ar, true);
}

// The other program's save: its list changed by `change` put in the file's place.
template <class Liste, class Change>
void ecrit_ailleurs(const std::filesystem::path& fichier, Change change)
{
    Liste liste;
    lit_jeux(fichier, liste);
    ASSERT_GT(liste.GetCount(), 0);
    change(liste);
    const std::filesystem::path nouveau = fichier.string() + ".autre";
    {
        CFile f;
        ASSERT_TRUE(f.Open(from_fs_path(nouveau), CFile::modeCreate | CFile::modeReadWrite));
        CArchive ar(&f, CArchive::store);
        liste.enregistre(ar);
        ar.Close();
        f.Close();
    }
    std::filesystem::rename(nouveau, fichier);
}

// The first set changed by `change` there.
template <class Liste, class Change>
void remplace_ailleurs(const std::filesystem::path& fichier, Change change)
{
    ecrit_ailleurs<Liste>(fichier, [&](Liste& liste) { change(*liste.element(0)); });
}

// A copy of the set named `modele` added there under `nom`, changed by `change`.
template <class Liste, class Change>
void ajoute_ailleurs(const std::filesystem::path& fichier, const CString& modele, const CString& nom, Change change)
{
    ecrit_ailleurs<Liste>(fichier, [&](Liste& liste) {
        const int i = liste.cherche_nom(modele);
        ASSERT_GE(i, 0) << modele.ToUtf8();
        auto copie = std::make_unique<std::remove_cvref_t<decltype(*liste.element(i))>>(*liste.element(i));
        copie->m_nom = nom;
        change(*copie);
        liste.ajoute(std::move(copie));
    });
}
