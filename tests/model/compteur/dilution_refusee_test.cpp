// Dilutions that cannot be used: a typed text that is no rate, or a rate that
// gives no concentration, and the concentration a LIMS row receives: the
// record's own, none where the row's dilution was refused.

#include "model/compteur/dilution_refusee.h"

#include "analysis/comptage/etapes_comptage.h"
#include "model/compteur/marque_concentration.h"
#include "model/liens/liens_externes.h"
#include "tests/support/fake_services.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

class Ligne final : public CBDDCommunication {
public:
    bool lit_configuration() override { return true; }
    bool ouvre() override { return true; }
    bool est_a_conserver() override { return false; }
};

} // namespace

TEST(DilutionRefusee, TypedTextsAreUsableReplacedOrWithoutConcentration)
{
    struct Cas {
        const char16_t* texte;
        char16_t separateur;
        DilutionSaisie jugement;
    };
    const Cas cas[] = {
        {u"1/100", u'.', DilutionSaisie::utilisable},
        {u"1e-3", u'.', DilutionSaisie::utilisable},
        {u"0,5", u',', DilutionSaisie::utilisable},
        {u"1e400", u'.', DilutionSaisie::remplacee},
        {u"abc", u'.', DilutionSaisie::remplacee},
        {u"1/0", u'.', DilutionSaisie::remplacee},
        {u"-1100", u'.', DilutionSaisie::remplacee},
        {u"0", u'.', DilutionSaisie::sans_concentration},
        {u"-1/100", u'.', DilutionSaisie::remplacee},
        // Read whole: never a leading number.
        {u"12x", u'.', DilutionSaisie::remplacee},
        {u"1 000", u'.', DilutionSaisie::remplacee},
        {u"1:10", u'.', DilutionSaisie::remplacee},
        {u"1.5.3", u'.', DilutionSaisie::remplacee},
        {u"86,5", u'.', DilutionSaisie::remplacee},
        {u"86,5", u',', DilutionSaisie::utilisable},
        {u"", u'.', DilutionSaisie::remplacee},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(CString(c.texte).ToUtf8());
        const DilutionSaisie j = juge_dilution_saisie(c.texte, c.separateur);
        EXPECT_EQ(j, c.jugement);
        EXPECT_EQ(message_dilution_saisie(j, c.texte).IsEmpty(), j == DilutionSaisie::utilisable);
        EXPECT_EQ(dilution_utilisable(c.texte, false, c.separateur).has_value(), j == DilutionSaisie::utilisable);
    }
    EXPECT_EQ(message_dilution_saisie(DilutionSaisie::remplacee, u"1e400"),
              CString(u"The dilution \"1e400\" is not a dilution rate. The dilution 1 is used."));
    EXPECT_EQ(message_dilution_saisie(DilutionSaisie::sans_concentration, u"0"),
              CString(u"The dilution \"0\" gives no concentration: the concentration is recorded as not "
                      u"computable."));
}

// One rule for every typed dilution: a text that is no rate a record holds
// is told once; where it edits a recorded sample, the sample's previous rate
// is kept (and shown: it becomes the known text), elsewhere the rate 1 is
// used. A rate and the known text are not told; an emptied field is no
// rate. The settings form's field tells it in its own words.
TEST(DilutionRefusee, ARefusedTextKeepsTheRecordsPreviousRateOrGivesOneWithoutOne)
{
    const CTauxDilution precedent(1, 100);
    struct Cas {
        const char16_t* texte;
        char16_t separateur;
        bool avec_precedent;
        DilutionSaisie jugement;
        double taux;  // the rate the caller keeps, for `refusee` and `remplacee`
        const char16_t* message;
    };
    const Cas cas[] = {
        {u"-1100", u'.', true, DilutionSaisie::refusee, 0.01,
         u"The dilution \"-1100\" is not a dilution rate a record can hold. The record keeps its dilution 1e-2; "
         u"nothing was recorded."},
        {u"abc", u',', true, DilutionSaisie::refusee, 0.01, nullptr},
        {u"1e400", u'.', true, DilutionSaisie::refusee, 0.01, nullptr},
        {u"-1100", u'.', false, DilutionSaisie::remplacee, 1,
         u"The dilution \"-1100\" is not a dilution rate. The dilution 1 is used."},
        {u"0", u'.', true, DilutionSaisie::sans_concentration, 1, nullptr},
        {u"1/10", u'.', true, DilutionSaisie::utilisable, 1, nullptr},
        {u"", u'.', true, DilutionSaisie::refusee, 0.01, nullptr},
        {u"12x", u'.', true, DilutionSaisie::refusee, 0.01, nullptr},
        {u"1e-2", u'.', true, DilutionSaisie::utilisable, 1, nullptr},  // the known text
    };
    {
        RecordingUi ui;
        CString connue;
        const DilutionDite dite = dit_dilution_saisie(u"1 000", u'.', connue, &precedent, false);
        EXPECT_EQ(dite.jugement, DilutionSaisie::refusee);
        EXPECT_EQ(dite.message, CString(u"Dilution: \"1 000\" is not a dilution rate. Type one rate, such as 1/100, "
                                        u"0.5 or 1e-2. Dilution stays 1e-2."));
    }
    for (const Cas& c : cas) {
        SCOPED_TRACE(CString(c.texte).ToUtf8() + (c.avec_precedent ? " with" : " without"));
        RecordingUi ui;
        CString connue = u"1e-2";
        const DilutionDite dite =
            dit_dilution_saisie(c.texte, c.separateur, connue, c.avec_precedent ? &precedent : nullptr);
        EXPECT_EQ(dite.jugement, c.jugement);
        const bool dit = c.jugement != DilutionSaisie::utilisable;
        ASSERT_EQ(ui.boxes.size(), dit ? 1u : 0u);
        if (dit) {
            EXPECT_EQ(ui.boxes[0].text, dite.message);
        }
        if (c.message) {
            EXPECT_EQ(dite.message, CString(c.message));
        }
        if (c.jugement == DilutionSaisie::refusee || c.jugement == DilutionSaisie::remplacee) {
            EXPECT_NEAR(static_cast<double>(dite.taux.applique(1.0f)), c.taux, 1e-9);
        }
        // What the field shows afterwards is not told again.
        const CString attendue = c.jugement == DilutionSaisie::refusee          ? precedent.texte(c.separateur)
                                 : c.jugement == DilutionSaisie::sans_concentration ? CString(c.texte)
                                                                                    : CString(u"1e-2");
        EXPECT_EQ(connue, attendue);
    }
}

// The row gets the record's own figure whatever its dilution (a record of
// 250 CFU/mL at 1/10 once sent 25 to a row at 1), none when the row's
// dilution is no rate; the comparison tells a row of another rate apart
// from the same rate in another form.
TEST(DilutionRefusee, TheRowGetsTheRecordsFigureOrNoneWhenItsDilutionIsRefused)
{
    struct Cas {
        const char16_t* dilution_ligne;  // the row's column, in the "C" locale
        CTauxDilution taux;              // the record's
        float concentration;             // the record's
        double attendu;                  // NaN: no value
        DilutionLigneLims comparaison;
    };
    const double aucune = std::nan("");
    using D = DilutionLigneLims;
    const Cas cas[] = {
        {u"1/100", CTauxDilution(1, 100), 2500.0f, 2500.0, D::egale},
        {u"1e-2", CTauxDilution(1, 100), 2500.0f, 2500.0, D::egale},
        {u"0.01", CTauxDilution(1, 100), 2500.0f, 2500.0, D::egale},
        {u"1/100", CTauxDilution(1, 1), 25.0f, 25.0, D::differente},
        {u"1", CTauxDilution(1, 10), 250.0f, 250.0, D::differente},
        {u"1/1000", CTauxDilution(1, 100), 2500.0f, 2500.0, D::differente},
        {u"-1/100", CTauxDilution(1, 1), 25.0f, aucune, D::refusee},   // refused: the rate 1 was used
        {u"0", CTauxDilution(1, 1), 25.0f, aucune, D::refusee},
        {u"1/0", CTauxDilution(1, 1), 25.0f, aucune, D::refusee},
        {u"NaN", CTauxDilution(1, 1), 25.0f, aucune, D::refusee},
        {u"abc", CTauxDilution(1, 100), 25.0f, aucune, D::refusee},
        {u"", CTauxDilution(1, 1), 25.0f, aucune, D::refusee},
        {u"1", CTauxDilution(-1100.0f), concentration_non_calculable, aucune, D::differente},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(CString(c.dilution_ligne).ToUtf8());
        Ligne ligne;
        ligne.m_nom_champs_TauxDilution = u"dilution";
        ligne.m_taux_dilution = c.dilution_ligne;
        EXPECT_EQ(compare_dilution_ligne_lims(c.taux, ligne), c.comparaison);
        const float envoye = concentration_ligne_lims(c.concentration, ligne);
        if (std::isnan(c.attendu))
            EXPECT_TRUE(std::isnan(envoye)) << envoye;
        else
            EXPECT_EQ(static_cast<double>(envoye), c.attendu);
    }
    // Without a dilution column the record's own figure, or no value for the mark.
    Ligne sans_colonne;
    sans_colonne.m_taux_dilution = u"abc";
    EXPECT_EQ(compare_dilution_ligne_lims(CTauxDilution(1, 10), sans_colonne), DilutionLigneLims::sans_colonne);
    EXPECT_EQ(concentration_ligne_lims(25.0f, sans_colonne), 25.0f);
    EXPECT_TRUE(std::isnan(concentration_ligne_lims(concentration_non_calculable, sans_colonne)));
}

// The row gets the figure the record shows, not the float behind it: 3
// colonies at 1E-3 (the number 0.001) in 1 mL are 2999.9998 as a float,
// 3.000E+03 in the record, the list and the trail; the row gets 3000. The
// same for every count and rate whose float is not the figure shown.
TEST(DilutionRefusee, TheRowGetsTheFigureTheRecordShows)
{
    Ligne ligne;
    ligne.m_nom_champs_TauxDilution = u"dilution";
    int differents = 0;
    for (const CString& texte : {CString(u"0.001"), CString(u"1e-3"), CString(u"1/30"), CString(u"0.3")})
        for (const int compte : {3, 57, 211, 1234}) {
            SCOPED_TRACE(texte.ToUtf8() + " " + std::to_string(compte));
            const CTauxDilution taux(texte, true, u'.');
            ligne.m_taux_dilution = texte;
            const float concentration = static_cast<float>(compte / taux.applique(1.0f));
            const CString montre = texte_concentration(concentration);
            const double figure = std::stod(montre.ToUtf8());
            differents += static_cast<double>(concentration) != figure;
            const float envoye = concentration_ligne_lims(concentration, ligne);
            EXPECT_EQ(envoye, static_cast<float>(figure));
            EXPECT_EQ(texte_concentration(envoye), montre);
        }
    EXPECT_EQ(concentration_ligne_lims(static_cast<float>(3 / CTauxDilution(0.001f).applique(1.0f)), ligne), 3000.0f);
    EXPECT_GT(differents, 0);
}
