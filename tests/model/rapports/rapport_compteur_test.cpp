// The page of a colony-counter record: which fields each kind of record
// fills, and with what.

#include "model/rapports/rapport_compteur.h"

#include "analysis/codes/codes_analyse.h"
#include "model/echantillons/echantillon_compteur.h"
#include "tests/support/desktop_locale.h"

#include <algorithm>

#include <gtest/gtest.h>

namespace {

// An automatic record of three named classes on a manual plate of 1 mL of
// which 0.5 mL were counted.
CEchantillon_compteur automatique()
{
    CEchantillon_compteur e;
    e.m_numero = u"S-12";
    e.m_compte_automatique = true;
    // The total is not the sum of the classes, 50 + 51 + 52 = 153, so a page showing 151 took it
    // from this field.
    e.m_nombre_ufc = 151;
    e.m_taux_dilution = CTauxDilution(u"1e-2", true);
    e.m_concentration = 15100.0f;
    // Half of the 1 mL inoculated was counted: the area is 0.5 / 1.0 = 50 %, and the prorata count
    // is 151 / 0.5 = 302.
    e.m_volume = 0.5f;
    e.m_nombre_classes = 3;
    e.m_parametre.m_nom = u"PCA 1 mL";
    // With a custom medium the class titles come from the names given below; a ready-made medium
    // brings its own.
    e.m_parametre.m_milieu = MILIEU_PERSONNALISE;
    e.m_parametre.m_sensibilite = 62;
    e.m_parametre.m_volume_inocule = 1.0f;
    e.m_parametre.m_nombre_classes_definies = 3;
    const char16_t* noms[3] = {u"Yellow", u"Red", u"White"};
    // The settings number the classes from 0, the record's arrays from 1: class "Yellow" is index
    // 0 in the first and 1 in the second. Mixing them up would shift each count by one class.
    for (int c = 0; c < 3; ++c) {
        e.m_parametre.m_indices_classes[c] = c;
        e.m_parametre.m_classes[c].m_nom = noms[c];
        e.m_parametre.m_classes[c].m_presente = true;
        e.m_automatique_classe[c + 1] = true;
        e.m_ufc_classe[c + 1] = 50 + c;
        // Gives 5000, 5100 and 5200, so the third class prints as 5.200E+03.
        e.m_concentration_classe[c + 1] = static_cast<float>((50 + c) * 100);
    }
    e.m_commentaire = u"100%s of %d";
    CEntree_historique h;
    h.m_date = u"12/12/2026";
    h.m_heure = u"10:11:12";
    h.m_utilisateur = u"ana";
    // The same entry is pushed twice with another user and time. The order matters: the page names
    // the last one, bob at 11:00:00, not ana.
    e.m_historique.push_back(h);
    h.m_utilisateur = u"bob";
    h.m_heure = u"11:00:00";
    e.m_historique.push_back(h);
    return e;
}

// The "<unset>" text lets a failed comparison show that the field is missing rather than empty.
CString champ(const RapportEchantillon& r, const char16_t* nom)
{
    const CString* t = r.texte(nom);
    return t ? *t : CString(u"<unset>");
}

ContexteRapport contexte()
{
    ContexteRapport c;
    c.page = 2;
    c.pages = 3;
    // The page keeps the file name and drops the folders; the space in the name must survive.
    c.chemin_document = u"/data/sessions/run 7.sca";
    c.modele = u"K40";
    c.version = u"4.2.1";
    return c;
}

TEST(RapportCompteur, AnAutomaticRecordWithThreeClasses)
{
    const RapportEchantillon r = remplit_rapport(automatique(), contexte());
    EXPECT_TRUE(r.image_avec);
    // On this manual plate "Volume" is the inoculated 1 mL, not the 0.5 mL counted. The
    // concentration is the record's own 15100, written in scientific form.
    const std::pair<const char16_t*, const char16_t*> attendus[] = {
        {u"Titre Num Echantillon", u"Sample N° :"},
        {u"Num Echantillon", u"S-12"},
        {u"Titre Nom", u"Counted by :"},
        {u"Nom", u"bob"},
        {u"Date et Heure", u"12/12/2026 11:00:00"},
        {u"Titre Date et Heure", u"Date Time :"},
        {u"Titre Surface %", u"Area (%) :"},
        {u"Surface %", u"50.000000"},
        {u"Titre Nb UFC Prorata", u"CFU Prorata :"},
        {u"Nb UFC Prorata", u"302"},
        {u"Titre Sensibilite", u"Sensitivity :"},
        {u"Sensibilite", u"62"},
        {u"Nb UFC", u"151"},
        {u"Taux Dilution", u"1e-2"},
        {u"Volume", u"1.000000"},
        {u"Concentration", u"1.510E+04"},
        {u"Titre Image 1", u"Sample"},
        {u"Titre Image 2", u"Sample analysed with ZENT K40®, version 4.2.1"},
        {u"Titre Couleur 1", u"Yellow :"},
        {u"Titre Couleur 3", u"White :"},
        {u"Compte 2", u"51 CFU"},
        {u"Concentr 3", u"5.200E+03 CFU/mL"},
        {u"Reglages", u"PCA 1 mL"},
        {u"Commentaires", u"100%s of %d"},
        {u"Titre Page", u"2 / 3"},
        {u"Titre Fichier", u"File :"},
        {u"Fichier", u"run 7.sca"},
    };
    for (const auto& [nom, texte] : attendus)
        EXPECT_EQ(champ(r, nom), CString(texte)) << utf16_to_utf8(nom);
    // An automatic count has no forced marks, an unreviewed record has no validator, and three
    // classes leave no fourth line. These fields must be missing, not empty, hence the null
    // pointer.
    for (const char16_t* absent : {u"Compte force", u"Si_force 1", u"Categorie forcee", u"Titre Nom Valideur",
                                   u"Titre Couleur 4", u"Compte 4", u"Titre Date et Heure Validation"})
        EXPECT_EQ(r.texte(absent), nullptr) << utf16_to_utf8(absent);
}

// A report printed on a desktop writing ',' (French, Russian) shows its
// figures and its dilution with ',', as the windows do (the dilution was
// shown "0.5" beside figures written with ',').
TEST(RapportCompteur, FiguresWithTheDesktopsDecimalSign)
{
    // Counts the locales that could be tested, so that a machine with neither of them reports a
    // skip instead of a pass.
    int bureaux = 0;
    for (const char* nom : {"fr_FR.UTF-8", "ru_RU.UTF-8"}) {
        SCOPED_TRACE(nom);
        // Declared inside the loop so that it lives for one pass: the reports of that pass are
        // filled while it exists.
        const DesktopLocale bureau(nom);
        if (!bureau.available())
            continue;
        ++bureaux;
        CEchantillon_compteur e = automatique();
        const RapportEchantillon r = remplit_rapport(e, contexte());
        // Counts without decimals and "1e-2" hold no sign to change and must come out as before.
        const std::pair<const char16_t*, const char16_t*> attendus[] = {
            {u"Surface %", u"50,000000"},
            {u"Volume", u"1,000000"},
            {u"Concentration", u"1,510E+04"},
            {u"Concentr 3", u"5,200E+03 CFU/mL"},
            {u"Nb UFC", u"151"},
            {u"Taux Dilution", u"1e-2"},
        };
        for (const auto& [cle, texte] : attendus)
            EXPECT_EQ(champ(r, cle), CString(texte)) << utf16_to_utf8(cle);
        // "1e-2" cannot show the change, so a dilution with a decimal point is tried as well.
        e.m_taux_dilution = CTauxDilution(u"0.5", true);
        EXPECT_EQ(champ(remplit_rapport(e, contexte()), u"Taux Dilution"), CString(u"0,5"));
    }
    if (bureaux == 0)
        GTEST_SKIP() << "no French or Russian locale";
}

TEST(RapportCompteur, AForcedCountShowsNeitherAreaNorSensitivityAndMarksItsClasses)
{
    CEchantillon_compteur e = automatique();
    // Index 2 is the second class, since these flags start at 1. One forced class is enough to
    // make the whole record forced, although m_compte_automatique is still true; the other two
    // classes keep their "A".
    e.m_automatique_classe[2] = false;  // class 2 forced: the record is forced
    const RapportEchantillon r = remplit_rapport(e, contexte());
    EXPECT_FALSE(r.image_avec);
    EXPECT_EQ(champ(r, u"Compte force"), u"Forced count");
    EXPECT_EQ(champ(r, u"Si_force 1"), u"A");
    EXPECT_EQ(champ(r, u"Si_force 2"), u"F");
    EXPECT_EQ(champ(r, u"Si_force 3"), u"A");
    EXPECT_EQ(champ(r, u"Categorie forcee"), u"F: Forced count, A: Automatic");
    // Area, prorata, sensitivity and the caption of the analysed image describe an automatic
    // analysis, so a forced record leaves them out, titles included.
    for (const char16_t* absent : {u"Titre Surface %", u"Surface %", u"Titre Nb UFC Prorata", u"Nb UFC Prorata",
                                   u"Titre Sensibilite", u"Sensibilite", u"Titre Image 2"})
        EXPECT_EQ(r.texte(absent), nullptr) << utf16_to_utf8(absent);

    // A total typed by hand over automatic classes: forced, no class marks.
    CEchantillon_compteur total = automatique();
    // All the classes stay automatic here. There is nothing to tell apart between them, so neither
    // the letters nor their key is set.
    total.m_compte_automatique = false;
    const RapportEchantillon t = remplit_rapport(total, contexte());
    EXPECT_EQ(champ(t, u"Compte force"), u"Forced count");
    EXPECT_EQ(t.texte(u"Si_force 1"), nullptr);
    EXPECT_EQ(t.texte(u"Categorie forcee"), nullptr);
}

TEST(RapportCompteur, ReviewAndValidationSignatures)
{
    // The first name on the page is the reviewer's, with a title that depends on the status. A
    // second signature appears for approval or rejection, which differ by its title alone; the
    // reviewer's title then stays "Review signed by :".
    struct Cas {
        int statut;
        const char16_t* reviseur;
        const char16_t* approbateur;
        const char16_t* titre_nom;
        const char16_t* titre_valideur;  // null: not set
    } cas[] = {
        {STATUT_REVISE, u"rita", u"", u"Review performed by :", nullptr},
        {STATUT_REVISION_SIGNEE, u"rita", u"", u"Review signed by :", nullptr},
        {STATUT_APPROUVE, u"rita", u"alex", u"Review signed by :", u"Approval signed by :"},
        {STATUT_REJETE, u"rita", u"alex", u"Review signed by :", u"Rejection signed by :"},
    };
    for (const Cas& c : cas) {
        CEchantillon_compteur e = automatique();
        e.m_statut_revision = c.statut;
        // A review takes the place of the history: the page names rita and the review date,
        // although bob is still the last entry.
        e.m_reviseur = c.reviseur;
        e.m_date_revision = u"01/02/2026";
        e.m_heure_revision = u"08:00:00";
        // The approval date and time are filled for every status, so the missing validator fields
        // of the first two cases follow from the status and not from empty dates.
        e.m_approbateur = c.approbateur;
        e.m_date_approbation = u"03/02/2026";
        e.m_heure_approbation = u"09:30:00";
        const RapportEchantillon r = remplit_rapport(e, contexte());
        SCOPED_TRACE(c.statut);
        EXPECT_EQ(champ(r, u"Titre Nom"), CString(c.titre_nom));
        EXPECT_EQ(champ(r, u"Nom"), u"rita");
        EXPECT_EQ(champ(r, u"Date et Heure"), u"01/02/2026 08:00:00");
        if (c.titre_valideur) {
            EXPECT_EQ(champ(r, u"Titre Nom Valideur"), CString(c.titre_valideur));
            EXPECT_EQ(champ(r, u"Nom Valideur"), u"alex");
            EXPECT_EQ(champ(r, u"Titre Date et Heure Validation"), u"Date Time :");
            EXPECT_EQ(champ(r, u"Date et Heure Validation"), u"03/02/2026 09:30:00");
        } else {
            EXPECT_EQ(r.texte(u"Titre Nom Valideur"), nullptr);
        }
    }
}

TEST(RapportCompteur, WithoutHistoryOrFileAndInSpiral)
{
    CEchantillon_compteur e = automatique();
    // With no entry to read, the name and the date are still set, as empty texts.
    e.m_historique.clear();
    // Turns off the prorata count alone; the area is still printed.
    e.m_prorata = false;
    ContexteRapport c = contexte();
    // The path comes first when there is one. Emptying it makes the page fall back to the session
    // title and changes the label from "File :" to "Session :".
    c.chemin_document.Empty();
    c.titre_document = u"Session 4";
    RapportEchantillon r = remplit_rapport(e, c);
    EXPECT_EQ(champ(r, u"Nom"), u"");
    EXPECT_EQ(champ(r, u"Date et Heure"), u"");
    EXPECT_EQ(champ(r, u"Titre Fichier"), u"Session :");
    EXPECT_EQ(champ(r, u"Fichier"), u"Session 4");
    EXPECT_EQ(champ(r, u"Surface %"), u"50.000000");
    EXPECT_EQ(r.texte(u"Nb UFC Prorata"), nullptr);

    // Spiral plating: the record's volume, no area line; YM keeps the
    // sensitivity, a ready-made medium does not.
    e.m_parametre.m_type_ensemencement = ENSEMENCEMENT_SPIRALE;
    e.m_parametre.m_milieu = MILIEU_YM;
    r = remplit_rapport(e, c);
    // Spiral plating switches from the inoculated volume to the record's own 0.5 mL.
    EXPECT_EQ(champ(r, u"Volume"), u"0.500000");
    EXPECT_EQ(r.texte(u"Surface %"), nullptr);
    EXPECT_EQ(champ(r, u"Sensibilite"), u"62");
    // This medium drops the sensitivity and replaces the custom name "Yellow" by its own class
    // title.
    e.m_parametre.m_milieu = MILIEU_PETRIFILM_EC_CC;
    r = remplit_rapport(e, c);
    EXPECT_EQ(r.texte(u"Sensibilite"), nullptr);
    EXPECT_EQ(champ(r, u"Titre Couleur 1"), u"E. Coli :");
}

TEST(RapportCompteur, AZeroInoculatedVolumeGivesNoProrata)
{
    CEchantillon_compteur e = automatique();
    // The area is a division by this volume. With zero it is printed as 0, and the prorata count,
    // which would divide by that area, is set to an empty text rather than to an infinite number.
    e.m_parametre.m_volume_inocule = 0.0f;
    const RapportEchantillon r = remplit_rapport(e, contexte());
    EXPECT_EQ(champ(r, u"Surface %"), u"0.000000");
    EXPECT_EQ(champ(r, u"Nb UFC Prorata"), u"");
}

} // namespace

// The line between the two columns of colour classes stands only where a
// fifth class fills the second column; a plate without classes leaves the
// block empty.
TEST(RapportCompteur, TheClassSeparatorIsDrawnOnlyBesideAFifthClass)
{
    // 4 and 5 stand on either side of the limit, and 0 is the plate without classes.
    for (const int classes : {0, 3, 4, 5, 7}) {
        SCOPED_TRACE(classes);
        CEchantillon_compteur e = automatique();
        // Both counts change together, in the record and in its settings. For 0 the three classes
        // filled by automatique are still in the arrays, so the counts alone say that there are
        // none.
        e.m_nombre_classes = classes;
        e.m_parametre.m_nombre_classes_definies = classes;
        for (int c = 0; c < classes; ++c) {
            // Indices from 0 in the settings and from 1 in the record, as in automatique; seven
            // classes therefore reach index 7 of the record's array.
            e.m_parametre.m_indices_classes[c] = c;
            e.m_parametre.m_classes[c].m_presente = true;
            e.m_automatique_classe[c + 1] = true;
        }
        const RapportEchantillon r = remplit_rapport(e, contexte());
        // The page lists what it leaves out, so finding the separator in the list means that it is
        // not drawn: expected for 0, 3 and 4 classes, not for 5 and 7.
        const bool omis = std::find(r.objets_omis.begin(), r.objets_omis.end(), CString(OBJET_SEPARATEUR_CLASSES)) !=
                          r.objets_omis.end();
        EXPECT_EQ(omis, classes < 5);
    }
}
