/*
 * Checks the ordered lists of parameter sets: moving, looking up by name, merging one list into
 * another, and a round trip through an archive held in memory. Most checks reduce a list to its
 * names with noms, so order and content are compared together.
 */
#include "model/reglages/fichiers_parametres.h"
#include "model/reglages/reglages_application.h"
#include "platform/core/archive.h"
#include "tests/model/reglages/machine_temporaire.h"

#include <gtest/gtest.h>

namespace {

// Marks the first classes entries of m_classes as present; the count must stay within that array.
// With 0 the set keeps its default classes.
std::unique_ptr<Cparametre> set(const char16_t* nom, int classes = 0)
{
    auto p = std::make_unique<Cparametre>();
    p->m_nom = nom;
    for (int i = 0; i < classes; ++i)
        p->m_classes[i].m_presente = true;
    return p;
}

std::vector<CString> noms(const Cliste_parametre& l)
{
    std::vector<CString> out;
    for (const auto& p : l)
        out.push_back(p->m_nom);
    return out;
}

TEST(ListeParametre, MovesAndBadIndices)
{
    const struct {
        int de, a;
        std::vector<CString> attendu;
    } cas[] = {
        {0, 2, {u"B", u"C", u"A", u"D"}},
        {3, 1, {u"A", u"D", u"B", u"C"}},
        {0, 3, {u"B", u"C", u"D", u"A"}},
    };
    for (const auto& c : cas) {
        Cliste_parametre l;
        for (const char16_t* n : {u"A", u"B", u"C", u"D"})
            l.ajoute(set(n));
        // The target is the index after the move. For {0, 2}, taking A out leaves B C D, and
        // inserting at 2 gives B C A D.
        l.deplace(c.de, c.a);
        EXPECT_EQ(noms(l), c.attendu);
        // A bad index changes nothing.
        EXPECT_THROW(l.deplace(1, 4), std::invalid_argument);
        EXPECT_THROW(l.element(-1), std::invalid_argument);
        EXPECT_EQ(noms(l), c.attendu);
        EXPECT_EQ(l.indice(l.element(2)), 2);
    }
}

TEST(ListeParametre, NamesTransferAndDuplicates)
{
    Cliste_parametre l;
    l.ajoute(set(u"Default parameters"));
    l.ajoute(set(u"TSA"));
    // Names in this list match whatever their case, while the antibio list below needs the exact
    // case. A new antibio set already bears the name "Default parameters".
    EXPECT_EQ(l.cherche_nom(u"DEFAULT Parameters"), 0);
    EXPECT_EQ(l.cherche_nom(u"VRBG"), -1);
    Cliste_parametre_antibio z;
    z.ajoute(std::make_unique<Cparametre_antibio>());
    EXPECT_EQ(z.cherche_nom(u"Default parameters"), 0);
    EXPECT_EQ(z.cherche_nom(u"DEFAULT Parameters"), -1);

    Cliste_parametre communs;
    communs.ajoute(set(u"TSA"));
    communs.ajoute(set(u"PCA"));
    // TSA is in both lists: it is dropped from l first, so the transfer brings it in once. The
    // transferred sets land ahead of those already there, and communs ends up empty.
    l.retire_identiques(communs);
    l.transfere(communs, true);
    EXPECT_EQ(noms(l), (std::vector<CString>{u"TSA", u"PCA", u"Default parameters"}));
    EXPECT_TRUE(communs.IsEmpty());
}

std::vector<std::uint8_t> archive(const Cliste_parametre& l)
{
    CMemFile f;
    {
        // The inner scope ends the archive before the bytes are taken from f, so nothing it
        // buffers can be left out.
        CArchive ar(&f, CArchive::store);
        l.enregistre(ar);
        ar.Close();
    }
    return f.data();
}

TEST(ListeParametre, StoresOnlyPersistentSetsAndDropsColourClassesOnK3)
{
    Cliste_parametre l;
    l.ajoute(set(u"A"));
    l.ajoute(set(u"B", 2));
    l.ajoute(set(u"C"));
    l.element(2)->m_persistant = false;
    const auto octets = archive(l);
    EXPECT_EQ(octets[0], 2); // the count of persistent sets

    // The same bytes are loaded for two models. B has two classes present, so K3 drops it while K5
    // keeps it.
    for (const auto& [modele, attendu] : {std::pair{u"K5", std::vector<CString>{u"A", u"B"}},
                                          std::pair{u"K3", std::vector<CString>{u"A"}}}) {
        CMemFile f(octets);
        CArchive ar(&f, CArchive::load);
        Cliste_parametre lu;
        EXPECT_TRUE(lu.serialise(ar, false, modele));
        EXPECT_EQ(noms(lu), attendu);
        // A was persistent when it was stored, yet this load gives it back as not persistent.
        EXPECT_FALSE(lu.element(0)->m_persistant);
    }
}

} // namespace
