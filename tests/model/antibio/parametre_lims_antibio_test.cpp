/*
 * Checks how a sample number leads to a set through the LIMS link: the row is read, the set name
 * it gives is looked up in the list, and the answer carries the set's index or what went wrong. A
 * fake link lets each test choose the row count, the exception text and the open state. Failed
 * reads come back as fields of the answer, not as exceptions, and the index is -1 when no set is
 * found.
 */
#include "model/antibio/parametre_lims_antibio.h"

#include "model/liens/liens_externes.h"
#include "model/reglages/liste_parametre.h"
#include "platform/core/message_box.h"
#include "resource_ids.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// A zone LIMS link whose row and failures the test sets.
class LienAntibio final : public CBDDCommunicationAntibio {
public:
    bool lit_configuration() override { return true; }
    bool ouvre() override { return true; }
    bool IsOpen() const override { return ouvert; }
    long lit_echantillon(const CString& numero) override
    {
        // Recorded before any throw, so the number asked for is known even when the read fails.
        lu = numero;
        if (!erreur_lecture.IsEmpty())
            throw CDBException(erreur_lecture);
        return lignes;
    }
    CString erreur_lecture, lu;
    long lignes = 1;
    bool ouvert = true;
};

struct Lims {
    LienAntibio lien;
    Cliste_parametre_antibio liste;
    Lims()
    {
        for (const char16_t* nom : {u"Entero", u"Staph"}) {
            auto p = std::make_unique<Cparametre_antibio>();
            p->m_nom = nom;
            liste.ajoute(std::move(p));
        }
        // These are column names, not values; the messages pair them with the value, as in "Num =
        // A7".
        lien.m_nom_champs_CodeDataMatrix = u"Num";
        lien.m_nom_champs_NomParametre = u"Set";
    }
    ParametreLimsAntibio lit() { return lit_parametre_lims_antibio(lien, u"A7", liste); }
};

TEST(ParametreLimsAntibio, TheRowNamesTheSet)
{
    Lims t;
    // The fake read fills no field, so the row's set name is put in the link beforehand.
    t.lien.m_nom_parametre = u"Staph";
    const ParametreLimsAntibio r = t.lit();
    EXPECT_EQ(t.lien.lu, CString(u"A7"));
    // Indices count from 0 in the order of adding: Entero is 0, Staph 1.
    EXPECT_EQ(r.indice_parametre, 1);
    EXPECT_FALSE(r.erreur_bdd);
    EXPECT_FALSE(r.message);
    // Empty is not the same as false here: a successful read leaves the link's state unreported.
    EXPECT_FALSE(r.bdd_valide);
}

TEST(ParametreLimsAntibio, LinkFailuresAreAnswers)
{
    // A thrown read: its text under the reading error's caption; the link's
    // state is asked.
    Lims lecture;
    lecture.lien.erreur_lecture = u"bad column";
    lecture.lien.ouvert = false;
    const ParametreLimsAntibio l = lecture.lit();
    EXPECT_TRUE(l.erreur_bdd);
    ASSERT_TRUE(l.bdd_valide);
    EXPECT_FALSE(*l.bdd_valide);
    ASSERT_TRUE(l.message);
    EXPECT_EQ(l.message->texte, CString(u"bad column"));
    EXPECT_EQ(l.message->titre, IDS_ERREUR_LECTURE_BDD);
    EXPECT_EQ(l.message->icone, unsigned(MB_ICONEXCLAMATION));
    EXPECT_TRUE(l.legende);
    EXPECT_EQ(l.indice_parametre, -1);

    // A failed read without exception: silent.
    Lims negatif;
    negatif.lien.lignes = -1;
    const ParametreLimsAntibio n = negatif.lit();
    EXPECT_TRUE(n.erreur_bdd);
    ASSERT_TRUE(n.bdd_valide);
    // The read failed but the link still says it is open, so the state is present and true.
    EXPECT_TRUE(*n.bdd_valide);
    EXPECT_FALSE(n.message);

    // No row: the number's column and value are named.
    Lims vide;
    vide.lien.lignes = 0;
    // Staph is in the list, so an index of -1 shows that a name left in the link is ignored when
    // no row was found.
    vide.lien.m_nom_parametre = u"Staph";
    const ParametreLimsAntibio v = vide.lit();
    EXPECT_TRUE(v.erreur_bdd);
    EXPECT_FALSE(v.bdd_valide);
    ASSERT_TRUE(v.message);
    EXPECT_NE(v.message->texte.Find(u"Num = A7"), -1);
    EXPECT_FALSE(v.legende);
    EXPECT_EQ(v.indice_parametre, -1);
}

TEST(ParametreLimsAntibio, AnUnknownSetIsReportedWithItsColumn)
{
    Lims t;
    t.lien.m_nom_parametre = u"staph";  // names match exactly
    const ParametreLimsAntibio r = t.lit();
    // The read itself worked, so an unknown name gives a message without the database error flag.
    EXPECT_FALSE(r.erreur_bdd);
    EXPECT_EQ(r.indice_parametre, -1);
    ASSERT_TRUE(r.message);
    EXPECT_EQ(r.message->titre, IDS_AUCUN_PARAMETRE_BDD);
    EXPECT_NE(r.message->texte.Find(u"Set = staph"), -1);

    // Without a set column nothing is looked up, and nothing named.
    Lims sans;
    sans.lien.m_nom_champs_NomParametre.Empty();
    // This name would match index 1, so the -1 below comes from the empty column name alone.
    sans.lien.m_nom_parametre = u"Staph";
    const ParametreLimsAntibio s = sans.lit();
    EXPECT_EQ(s.indice_parametre, -1);
    ASSERT_TRUE(s.message);
    EXPECT_EQ(s.message->texte.Find(u"="), -1);
}

} // namespace
