// Values of a LIMS row that are no volume or no dilution rate, read through
// the semi-automatic mode's route (a SQLite database through the SQLite ODBC
// driver, the sample number typed into the form): the set's volume and the
// rate 1 are used, and a box gives the value sent and the value used. A rate
// that gives no concentration (0, negative) is no rate. The plate is then
// counted and saved: the row gets its count, and the record's concentration
// (none where the row's dilution was refused); the record says the dilution
// was replaced. A dilution typed into the form
// that gives no figure is told the same way at COUNT.

#include "tests/app/clic_formulaire.h"
#include "tests/app/compteur_lims.h"
#include "tests/links/valeur_sqlite.h"
#include "tests/support/photographies.h"
#include "tests/support/window/typed_dilutions.h"

#include "analysis/comptage/etapes_comptage.h"
#include "counter/compteur_doc.h"
#include "counter/reglages_compteur_view.h"
#include "model/compteur/dilution_refusee.h"
#include "model/compteur/marque_concentration.h"
#include "model/echantillons/chiffres_plausibles.h"
#include "model/echantillons/echantillon_compteur.h"
#include "platform/ui/controls.h"
#include "resource_ids.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {

const char* const CHAMPS = "SampleNumberField=sample\nAgarCodeField=medium\nVolField=volume\nDilutionRateField=dilution"
                           "\nUFCAutoField=ufc_auto\nUFCPermLAutoField=ufcml_auto\n";

// What the sample's row holds in `colonne`, as SQLite gives it ("NULL": no value).
std::string colonne_ligne(const SourceOdbc& source, const std::string& colonne, const std::string& numero)
{
    return valeur_sqlite(source.base(), "SELECT " + colonne + " FROM resultats WHERE sample = '" + numero + "'");
}

bool dans_historique(const CEchantillon_compteur& e, const CString& texte)
{
    return std::any_of(e.m_historique.begin(), e.m_historique.end(),
                       [&](const CEntree_historique& h) { return h.m_texte == texte; });
}

// COUNT and SAVE with the form's buttons; the sample recorded.
const CEchantillon_compteur* compte_et_enregistre(CompteurLims& lims)
{
    const int avant = lims.doc->nombre_echantillons();
    clique(*lims.vue, IDC_COMPTER);
    clique(*lims.vue, IDC_ENREGISTRER_ECHANTILLON);
    if (lims.doc->nombre_echantillons() != avant + 1) {
        ADD_FAILURE() << "not recorded";
        return nullptr;
    }
    return lims.doc->echantillons().back().get();
}

} // namespace

TEST(LimsValeurs, UnusableVolumesAndDilutionsAreToldAndNeverUsed)
{
    ZENT_NEEDS_PHOTOGRAPHS();
    struct Cas {
        const char* numero;
        const char* volume;    // SQL literal
        const char* dilution;  // SQL literal
        float volume_retenu;
        double taux;           // the rate applied to 1
        std::vector<std::u16string> boite;  // the box's lines; none: no box
    };
    const Cas cas[] = {
        {"V1", "0.5", "'1/100'", 0.5f, 1e-2, {}},
        {"V2", "1e308", "'1/10'", 2.0f, 0.1,
         {u"The LIMS sent the volume \"1.0e+308\" for sample = V2: it is not a usable volume (a number above 0). "
          u"The volume of the parameter set, 2, is used."}},
        {"V3", "'abc'", "'1'", 2.0f, 1,
         {u"The LIMS sent the volume \"abc\" for sample = V3: it is not a usable volume (a number above 0). "
          u"The volume of the parameter set, 2, is used."}},
        {"V4", "-1", "'1'", 2.0f, 1,
         {u"The LIMS sent the volume \"-1.0\" for sample = V4: it is not a usable volume (a number above 0). "
          u"The volume of the parameter set, 2, is used."}},
        {"V5", "0.25", "'abc'", 0.25f, 1,
         {u"The LIMS sent the dilution \"abc\" for sample = V5: it is not a dilution rate. The dilution 1 is used."}},
        {"V6", "0.25", "'NaN'", 0.25f, 1,
         {u"The LIMS sent the dilution \"NaN\" for sample = V6: it is not a dilution rate. The dilution 1 is used."}},
        {"V7", "0.25", "'1/0'", 0.25f, 1,
         {u"The LIMS sent the dilution \"1/0\" for sample = V7: it is not a dilution rate. The dilution 1 is used."}},
        // Rates that give no concentration are no rates either.
        {"V9", "0.25", "'0'", 0.25f, 1,
         {u"The LIMS sent the dilution \"0\" for sample = V9: it is not a dilution rate. The dilution 1 is used."}},
        {"V10", "0.25", "'0/10'", 0.25f, 1,
         {u"The LIMS sent the dilution \"0/10\" for sample = V10: it is not a dilution rate. The dilution 1 is "
          u"used."}},
        {"V11", "0.25", "'-1/100'", 0.25f, 1,
         {u"The LIMS sent the dilution \"-1/100\" for sample = V11: it is not a dilution rate. The dilution 1 is "
          u"used."}},
        {"V12", "0.25", "'-0.01'", 0.25f, 1,
         {u"The LIMS sent the dilution \"-0.01\" for sample = V12: it is not a dilution rate. The dilution 1 is "
          u"used."}},
        {"V13", "0.25", "'0e-3'", 0.25f, 1,
         {u"The LIMS sent the dilution \"0e-3\" for sample = V13: it is not a dilution rate. The dilution 1 is "
          u"used."}},
        {"V8", "'abc'", "'1/0'", 2.0f, 1,
         {u"The LIMS sent the volume \"abc\" for sample = V8: it is not a usable volume (a number above 0). "
          u"The volume of the parameter set, 2, is used.",
          u"The LIMS sent the dilution \"1/0\" for sample = V8: it is not a dilution rate. The dilution 1 is used."}},
    };
    SourceOdbc source;
    source.tables_lims();
    for (const Cas& c : cas)
        source.execute(std::string("INSERT INTO resultats (sample, medium, volume, dilution) VALUES ('") + c.numero +
                       "', 'Agar set', " + c.volume + ", " + c.dilution + ")");
    Machine m;
    CompteurLims lims(m, source, CHAMPS);
    Cparametre agar = jeu(u"Agar set");
    agar.m_volume_inocule = 2.0f;
    lims.demarre({agar});
    ASSERT_FALSE(testing::Test::HasFatalFailure());
    CZentApp& app = lims.app;
    CCompteurDoc* doc = lims.doc;
    CReglagesCompteurView* vue = lims.vue;

    for (const Cas& c : cas) {
        SCOPED_TRACE(c.numero);
        if (!c.boite.empty()) {
            std::u16string texte;
            for (const auto& l : c.boite)
                texte += (texte.empty() ? u"" : u"\n") + l;
            m.hote.expect_box_text(CString(texte), IDOK);
        }
        ASSERT_TRUE(type_into(*vue, IDC_NUMERO_ECHANTILLON, CString::FromUtf8(c.numero)));
        vue->sur_numero_quitte();  // the focus leaves the field
        EXPECT_TRUE(m.hote.done());
        EXPECT_FALSE(doc->erreur_bdd());
        EXPECT_EQ(doc->parametre_courant()->m_nom, CString(u"Agar set"));
        const float volume = doc->echantillon().m_parametre.m_volume_inocule;
        EXPECT_TRUE(std::isfinite(volume));
        EXPECT_FLOAT_EQ(volume, c.volume_retenu);
        EXPECT_NEAR(static_cast<double>(doc->echantillon().m_taux_dilution.applique(1.0f)), c.taux, c.taux * 1e-6);

        // What lands in the row: the count always; the concentration only
        // where the row's own dilution was used, else no value, and the
        // record keeps the box's line on the replaced dilution.
        const CEchantillon_compteur* e = compte_et_enregistre(lims);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(colonne_ligne(source, "ufc_auto", c.numero), std::to_string(e->m_nombre_ufc));
        const std::u16string* refus = nullptr;
        for (const auto& l : c.boite)
            if (l.find(u"The LIMS sent the dilution") == 0)
                refus = &l;
        if (refus) {
            EXPECT_EQ(colonne_ligne(source, "ufcml_auto", c.numero), "NULL");
            EXPECT_TRUE(dans_historique(*e, CString(*refus)));
            const std::vector<std::string> audit = m.messages();
            EXPECT_NE(std::find(audit.begin(), audit.end(), CString(*refus).ToUtf8()), audit.end())
                << ::testing::PrintToString(audit);
        } else {
            ASSERT_TRUE(concentration_calculable(e->m_concentration));
            const std::string envoye = colonne_ligne(source, "ufcml_auto", c.numero);
            ASSERT_NE(envoye, "NULL");
            EXPECT_NEAR(std::stod(envoye), static_cast<double>(e->m_concentration),
                        static_cast<double>(e->m_concentration) * 1e-6);
            EXPECT_EQ(e->m_historique.size(), 1u);
        }
    }
    m.hote.expect_box(61709, IDNO);  // the session is not kept
    app.ferme_programme();
    app.ExitInstance();
}

// A dilution typed into the form that gives no figure is told at COUNT, once:
// one that is no rate, or a negative one, is told in the field's words and
// the rate before it (the row's) kept; 0 stays, and the record and the row
// hold no figure.
// Every record can be read again. The row's concentration is the record's.
TEST(LimsValeurs, TypedDilutionsThatGiveNoFigureAreTold)
{
    ZENT_NEEDS_PHOTOGRAPHS();
    struct Cas {
        const char* numero;
        const char* dilution_ligne;  // SQL literal
        const char16_t* tapee;
        const char16_t* boite;
        const char16_t* champ;       // the field after COUNT
        bool marque;                 // the record's concentration is "not computable"
        double facteur_ligne;        // the row's figure / the record's (0: no value)
    };
    const Cas cas[] = {
        {"T1", "'1e-2'", u"1e400",
         u"Dilution: \"1e400\" is not a dilution rate. Type one rate, such as 1/100, 0.5 or 1e-2. Dilution stays 1e-2.",
         u"1e-2", false, 1},
        {"T2", "'1'", u"1e400",
         u"Dilution: \"1e400\" is not a dilution rate. Type one rate, such as 1/100, 0.5 or 1e-2. Dilution stays 1.",
         u"1", false, 1},
        {"T3", "'1'", u"-1100",
         u"Dilution: \"-1100\" is not a dilution rate. Type one rate, such as 1/100, 0.5 or 1e-2. Dilution stays 1.",
         u"1", false, 1},
        {"T4", "'1/10'", u"0",
         u"The dilution \"0\" gives no concentration: the concentration is recorded as not computable.", u"0", true,
         0},
    };
    SourceOdbc source;
    source.tables_lims();
    for (const Cas& c : cas)
        source.execute(std::string("INSERT INTO resultats (sample, medium, volume, dilution) VALUES ('") + c.numero +
                       "', 'Agar set', 1, " + c.dilution_ligne + ")");
    Machine m;
    CompteurLims lims(m, source, CHAMPS);
    lims.demarre({jeu(u"Agar set")});
    ASSERT_FALSE(testing::Test::HasFatalFailure());
    CReglagesCompteurView* vue = lims.vue;

    for (const Cas& c : cas) {
        SCOPED_TRACE(c.numero);
        ASSERT_TRUE(type_into(*vue, IDC_NUMERO_ECHANTILLON, CString::FromUtf8(c.numero)));
        vue->sur_numero_quitte();  // the focus leaves the field
        ASSERT_TRUE(type_into(*vue, IDC_LISTE_DILUTIONS, c.tapee));
        m.hote.expect_box_text(c.boite, IDOK);
        // A record at 1 for a row at 1/100 (a figure goes): told at SAVE,
        // before the row is written; the mark (at 0) sends no figure.
        if (!c.marque && std::string(c.dilution_ligne) != "'" + CString(c.champ).ToUtf8() + "'")
            m.hote.expect_box(IDS_LIMS_DILUTION_DIFFERENTE, IDOK);
        const CEchantillon_compteur* e = compte_et_enregistre(lims);
        EXPECT_TRUE(m.hote.done());  // told at COUNT only, and at SAVE of the row's dilution
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(vue->item<CComboBox>(IDC_LISTE_DILUTIONS)->GetWindowText(), CString(c.champ));
        EXPECT_EQ(e->m_concentration == concentration_non_calculable, c.marque) << e->m_concentration;
        // The kept rate replaced nothing: the record's history holds no note.
        EXPECT_FALSE(dans_historique(*e, c.boite));
        EXPECT_TRUE(chiffres_plausibles(*e));
        EXPECT_EQ(colonne_ligne(source, "ufc_auto", c.numero), std::to_string(e->m_nombre_ufc));
        const std::string envoye = colonne_ligne(source, "ufcml_auto", c.numero);
        if (c.facteur_ligne == 0) {
            EXPECT_EQ(envoye, "NULL");
        } else {
            ASSERT_NE(envoye, "NULL");
            const double attendu = static_cast<double>(e->m_concentration) * c.facteur_ligne;
            EXPECT_NEAR(std::stod(envoye), attendu, attendu * 1e-6);
        }
    }
    m.hote.expect_box(61709, IDNO);  // the session is not kept
    lims.app.ferme_programme();
    lims.app.ExitInstance();
}

// The row gets the record's own concentration whatever dilution it holds:
// a row whose dilution differs from the record's (a dilution typed into the
// form after the number) is told in a box at SAVE, before the row is
// written, and the trail says the record's figure was sent; the same rate
// in another form is no difference; a row whose dilution is no rate (told
// when the number was read: the record used 1) gets no concentration, and
// the trail says so.
TEST(LimsValeurs, TheRowGetsTheRecordsConcentrationWhateverItsDilution)
{
    ZENT_NEEDS_PHOTOGRAPHS();
    struct Cas {
        const char* numero;
        const char* dilution_ligne;  // SQL literal
        const char16_t* tapee;       // typed into the form after the number, or nothing
        const char16_t* dit;         // told at SAVE (a box), or nothing
        const char16_t* trail;       // the trail's line of the write, or nothing
        bool valeur;                 // the row gets the record's figure (else NULL)
    };
    const Cas cas[] = {
        {"D1", "'1/10'", u"1/100",
         u"The LIMS row of sample = D1 holds the dilution \"1/10\"; the record's dilution is 1e-2. The record's "
         u"concentration is written to the row.",
         u"The LIMS row of sample = D1 holds the dilution \"1/10\"; the record's dilution is 1e-2. The record's "
         u"concentration %s was written to the row.",
         true},
        {"D2", "'1/10'", nullptr, nullptr, nullptr, true},
        {"D3", "'0.1'", u"1/10", nullptr, nullptr, true},
        {"D4", "'1e-3'", u"1/10",
         u"The LIMS row of sample = D4 holds the dilution \"1e-3\"; the record's dilution is 1e-1. The record's "
         u"concentration is written to the row.",
         u"The LIMS row of sample = D4 holds the dilution \"1e-3\"; the record's dilution is 1e-1. The record's "
         u"concentration %s was written to the row.",
         true},
        {"D5", "'abc'", nullptr, nullptr,
         u"The LIMS row of sample = D5 holds the dilution \"abc\", which is not a dilution rate: no concentration "
         u"was written to the row.",
         false},
    };
    SourceOdbc source;
    source.tables_lims();
    for (const Cas& c : cas)
        source.execute(std::string("INSERT INTO resultats (sample, medium, volume, dilution) VALUES ('") + c.numero +
                       "', 'Agar set', 1, " + c.dilution_ligne + ")");
    Machine m;
    CompteurLims lims(m, source, CHAMPS);
    lims.demarre({jeu(u"Agar set")});
    ASSERT_FALSE(testing::Test::HasFatalFailure());
    CReglagesCompteurView* vue = lims.vue;

    for (const Cas& c : cas) {
        SCOPED_TRACE(c.numero);
        if (!c.valeur)
            m.hote.expect_box_text(u"The LIMS sent the dilution \"abc\" for sample = D5: it is not a dilution rate. "
                                   u"The dilution 1 is used.",
                                   IDOK);  // told when the number is read
        ASSERT_TRUE(type_into(*vue, IDC_NUMERO_ECHANTILLON, CString::FromUtf8(c.numero)));
        vue->sur_numero_quitte();  // the focus leaves the field
        EXPECT_TRUE(m.hote.done());
        if (c.tapee) {
            ASSERT_TRUE(type_into(*vue, IDC_LISTE_DILUTIONS, c.tapee));
        }
        // The box comes while the row still holds nothing of the sample.
        bool ligne_vide_a_la_boite = false;
        if (c.dit)
            m.hote.expect_box(IDS_LIMS_DILUTION_DIFFERENTE, IDOK, [&] {
                ligne_vide_a_la_boite = colonne_ligne(source, "ufc_auto", c.numero) == "NULL";
            });
        const size_t lignes_avant = m.messages().size();
        const CEchantillon_compteur* e = compte_et_enregistre(lims);
        EXPECT_TRUE(m.hote.done());
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(ligne_vide_a_la_boite, c.dit != nullptr);
        if (c.dit) {
            ASSERT_FALSE(m.hote.boxes.empty());
            EXPECT_EQ(m.hote.boxes.back().text, CString(c.dit));
        }
        EXPECT_EQ(colonne_ligne(source, "ufc_auto", c.numero), std::to_string(e->m_nombre_ufc));
        const std::string envoye = colonne_ligne(source, "ufcml_auto", c.numero);
        if (c.valeur) {
            ASSERT_TRUE(concentration_calculable(e->m_concentration));
            ASSERT_NE(envoye, "NULL");
            EXPECT_NEAR(std::stod(envoye), static_cast<double>(e->m_concentration),
                        static_cast<double>(e->m_concentration) * 1e-6);
        } else {
            EXPECT_EQ(envoye, "NULL");
        }
        // The trail's lines of this count and save: the one of the row's
        // dilution exactly when there is one to say.
        const std::vector<std::string> audit = m.messages();
        const std::vector<std::string> nouvelles(audit.begin() + static_cast<long>(lignes_avant), audit.end());
        // After the write, with the figure the row received.
        const auto dit_la_ligne = [&](const std::string& l) { return l.find("The LIMS row of") == 0; };
        EXPECT_EQ(std::count_if(nouvelles.begin(), nouvelles.end(), dit_la_ligne), c.trail ? 1 : 0)
            << ::testing::PrintToString(nouvelles);
        if (c.trail) {
            const CString attendue = CString::Formatted(
                c.trail, CString::Formatted(u"%3.3E", static_cast<double>(concentration_lims(e->m_concentration))));
            EXPECT_NE(std::find(nouvelles.begin(), nouvelles.end(), attendue.ToUtf8()), nouvelles.end())
                << ::testing::PrintToString(nouvelles);
        }
    }
    m.hote.expect_box(61709, IDNO);  // the session is not kept
    lims.app.ferme_programme();
    lims.app.ExitInstance();
}

// Every form of a rate, through the two routes a dilution reaches a count:
// typed into the form's field (read whole, then Tab), and the LIMS row's
// text (the number typed into the form), read from the start of each number
// as it always was, with a trail line and a history entry when the text
// held more than the rate. The record takes the rate, and the row the
// record's concentration with no box: the row's dilution is the record's.
TEST(LimsValeurs, EveryFormOfARateIsReadTypedAndFromTheRow)
{
    ZENT_NEEDS_PHOTOGRAPHS();
    struct Cas {
        const char* numero;
        const char16_t* texte;
        const char16_t* ligne;  // the rate read from the row, as the field shows it
        const char16_t* tapee;  // the rate typed, as the field shows it; nullptr: no rate, told
        bool plus;              // the row's text held more than the rate
    };
    const Cas cas[] = {
        {"F1", u"1/100", u"1e-2", u"1e-2", false},
        {"F2", u"1/50", u"1/50", u"1/50", false},
        {"F3", u"3/", u"3", u"3", false},
        {"F4", u"1/", u"1", u"1", false},
        {"F5", u"1e-3", u"1e-3", u"1e-3", false},
        {"F6", u"2.5e-3", u"2.5e-3", u"2.5e-3", false},
        {"F7", u"1e3", u"1000", u"1000", false},
        {"F8", u"0.5", u"0.5", u"0.5", false},
        {"F9", u"2", u"2", u"2", false},
        {"F10", u"1E-3", u"0.001", u"0.001", false},
        {"F11", u"1/100 CFU", u"1e-2", nullptr, true},
        {"F12", u"1 / 100", u"1e-2", nullptr, true},
        {"F13", u"5e", u"5", nullptr, true},
    };
    SourceOdbc source;
    source.tables_lims();
    for (const Cas& c : cas)
        source.execute(std::string("INSERT INTO resultats (sample, medium, volume, dilution) VALUES ('") + c.numero +
                       "', 'Agar set', 1, '" + CString(c.texte).ToUtf8() + "')");
    Machine m;
    CompteurLims lims(m, source, CHAMPS);
    lims.demarre({jeu(u"Agar set")});
    ASSERT_FALSE(testing::Test::HasFatalFailure());
    CReglagesCompteurView* vue = lims.vue;
    CCompteurDoc* doc = lims.doc;
    QWidget* fenetre = vue->widget()->window();
    fenetre->activateWindow();
    QApplication::setActiveWindow(fenetre);
    auto* champ = qobject_cast<QComboBox*>(vue->control(IDC_LISTE_DILUTIONS));
    ASSERT_NE(champ, nullptr);

    for (const Cas& c : cas) {
        SCOPED_TRACE(c.numero);
        // The row's text.
        ASSERT_TRUE(type_into(*vue, IDC_NUMERO_ECHANTILLON, CString::FromUtf8(c.numero)));
        vue->sur_numero_quitte();  // the focus leaves the field
        EXPECT_TRUE(m.hote.done());
        EXPECT_EQ(doc->echantillon().m_taux_dilution.texte(), CString(c.ligne));
        EXPECT_EQ(from_qt(champ->currentText()), CString(c.ligne));
        const CEchantillon_compteur* e = compte_et_enregistre(lims);
        EXPECT_TRUE(m.hote.done());  // no box: the row's rate is the record's
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->m_taux_dilution.texte(), CString(c.ligne));
        const std::string envoye = colonne_ligne(source, "ufcml_auto", c.numero);
        ASSERT_NE(envoye, "NULL");
        EXPECT_NEAR(std::stod(envoye), static_cast<double>(e->m_concentration),
                    static_cast<double>(e->m_concentration) * 1e-6);
        const CString lue = u"The LIMS sent the dilution \"" + CString(c.texte) + u"\" for sample = " +
                            CString::FromUtf8(c.numero) + u": the rate " + c.ligne + u" was read from it.";
        const std::vector<std::string> audit = m.messages();
        EXPECT_EQ(std::count(audit.begin(), audit.end(), lue.ToUtf8()), c.plus ? 1 : 0) << lue.ToUtf8();
        EXPECT_EQ(dans_historique(*e, lue), c.plus);

        // The same text typed into the field, then Tab.
        const CString avant = doc->echantillon().m_taux_dilution.texte();
        if (!c.tapee)
            m.hote.expect_box_text(message_dilution_saisie(DilutionSaisie::refusee, c.texte, avant, false), IDOK);
        enter_dilution(*vue, IDC_LISTE_DILUTIONS, c.texte, DilutionEntry::typed);
        EXPECT_TRUE(m.hote.done());
        const CString attendu = c.tapee ? CString(c.tapee) : avant;
        EXPECT_EQ(from_qt(champ->lineEdit()->text()), attendu);
        EXPECT_EQ(doc->echantillon().m_taux_dilution.texte(), attendu);
    }
    m.hote.expect_box(61709, IDNO);  // the session is not kept
    lims.app.ferme_programme();
    lims.app.ExitInstance();
}
