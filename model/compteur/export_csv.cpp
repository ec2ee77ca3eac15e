/*
 * Keeps the automatic results file: the settings are read into one shared state, which then
 * decides the file's path, its columns and its header. Recording a sample builds its line from
 * that state, opens the file (which writes the header if the file is empty) and appends the line.
 * Header and sample lines go through the same Ligne filter, so their columns match. File errors
 * are caught at the two public calls that open the file, stored in the shared state and reported
 * as false; the message is fetched separately.
 */
#include "model/compteur/export_csv.h"

#include "analysis/comptage/etapes_comptage.h"
#include "model/cellule_csv.h"
#include "model/compteur/enregistrement.h"
#include "model/compteur/marque_concentration.h"
#include "model/echantillons/echantillon_compteur.h"
#include "model/reglages/reglages_application.h"
#include "platform/core/exceptions.h"
#include "platform/core/file.h"
#include "platform/core/locale_info.h"
#include "platform/core/number_text.h"
#include "platform/core/resources.h"
#include "resource_ids.h"

#include <optional>

namespace {

constexpr const char16_t* SECTION = u"ColonyCounter";

// The keys of the columns, in file order. The concentration column's key
// keeps the trailing blank it always had; the settings engine trims key
// names, so it reads the same line as the LIMS column "UFCPermLAutoField".
constexpr const char16_t* CLES[NOMBRE_COLONNES_CSV] = {
    u"SampleNumberField", u"VolField",          u"DilutionRateField",    u"UFCAutoField",
    u"UFCPermLAutoField ", u"AreaField",        u"SensitivityField",     u"ParameterSetField",
    u"Auto_ForcedField",  u"MeanCFUDiameterField", u"MinCFUDiameterField", u"MaxCFUDiameterField",
    u"DebrisField",       u"CommentsField",     u"DateField",            u"TimeField",
    u"AuthorField",
};

// erreur holds the last failure: a later successful write leaves it in place, and only new
// settings clear it.
struct EtatExportCsv {
    ReglagesExportCsv reglages;
    bool actif = false;
    std::optional<CFileException> erreur;
};

EtatExportCsv& etat()
{
    static EtatExportCsv e;
    return e;
}

// A cell boundary is one character: a list separator of "; " gives ";", and an empty one gives a
// comma.
CString separateur()
{
    const CString& liste = current_locale().list_separator;
    return liste.IsEmpty() ? CString(u",") : liste.Left(1);
}

// A number as the C library writes it in the user's locale: the decimal
// point becomes the locale's decimal sign.
template <typename... Args>
CString nombre(const char16_t* format, const Args&... args)
{
    return with_decimal_sign(CString::Formatted(format, args...));
}

// A concentration in the user's decimal sign; the mark as its words.
CString concentration_csv(float concentration)
{
    const CString texte = texte_concentration(concentration);
    return concentration_calculable(concentration) ? with_decimal_sign(texte) : texte;
}

std::string utf8(const CString& texte) { return texte.ToUtf8(); }

// One line of the file: the cells of the configured columns (those whose
// header text is not empty), joined by the separator, CR LF at the end.
class Ligne {
public:
    // The header text alone decides whether a cell exists. An empty value under a configured
    // header still takes its place, which keeps later cells under their own headers.
    void ajoute(const CString& entete, const CString& valeur)
    {
        if (entete.IsEmpty())
            return;
        // The flag is needed because m_texte can still be empty after a first cell with no value;
        // testing the text would then drop a separator and shift the line.
        if (!m_vide)
            m_texte += m_separateur;
        m_texte += valeur;
        m_vide = false;
    }
    CString termine() const { return m_texte + u"\r\n"; }

private:
    CString m_separateur = separateur();
    CString m_texte;
    bool m_vide = true;
};

// Opens the file for appending, created with its header line when missing
// or empty; other writers of the program are kept out while it is open.
void ouvre_export_csv(CFile& fichier, const CString& chemin)
{
    CFileException erreur;
    // modeNoTruncate keeps the lines of an existing file, which modeCreate alone would erase. The
    // position is not moved to the end here; the caller does that before writing.
    if (!fichier.Open(chemin, CFile::modeWrite | CFile::modeCreate | CFile::modeNoTruncate | CFile::shareExclusive,
                      &erreur))
        throw erreur;
    if (fichier.GetLength() == 0) {
        const std::string entete = utf8(construit_entete_export_csv());
        try {
            fichier.Write(entete.data(), static_cast<UINT>(entete.size()));
        } catch (const CFileException&) {
            // No half header: the next creation writes it whole.
            try {
                fichier.SetLength(0);
            } catch (const CException&) {
            }
            // Rethrows the write error, whatever became of the attempt to empty the file, so the
            // caller reports the first cause.
            throw;
        }
    }
}

} // namespace

void definit_reglages_export_csv(const ReglagesExportCsv& reglages)
{
    etat().reglages = reglages;
    etat().actif = !reglages.fichier.IsEmpty();
    etat().erreur.reset();
}

bool export_csv_actif() { return etat().actif; }

bool lit_reglages_export_csv(const CReglages_application& app)
{
    ReglagesExportCsv r;
    r.fichier = app.GetProfileString(SECTION, u"Export_CSV", u"");
    for (int i = 0; i < NOMBRE_COLONNES_CSV; ++i)
        r.entetes[static_cast<size_t>(i)] = app.GetProfileString(SECTION, CLES[i], u"");
    for (int c = 1; c <= NOMBRE_CLASSES_MAX; ++c) {
        // Each class takes two neighbouring slots, count then concentration: class 1 has 0 and 1,
        // class 7 has 12 and 13. The sample line uses the same indices.
        r.entetes_classes[static_cast<size_t>(2 * (c - 1))] =
            app.GetProfileString(SECTION, CString::Formatted(u"UFCAutoField_c%d", c), u"");
        r.entetes_classes[static_cast<size_t>(2 * (c - 1) + 1)] =
            app.GetProfileString(SECTION, CString::Formatted(u"UFCPermLAutoField_c%d", c), u"");
    }
    // Must come before the file is opened, since a new file's header is built from the settings in
    // force. It also clears the old error, so a failure below has to be stored after it.
    definit_reglages_export_csv(r);
    if (r.fichier.IsEmpty())
        return true;
    try {
        CFile fichier;
        ouvre_export_csv(fichier, r.fichier);
        fichier.Close();
    } catch (const CFileException& e) {
        etat().erreur = e;
        // The settings stay in force after a failure, so each later recording tries the file
        // again.
        return false;
    }
    return true;
}

CString construit_entete_export_csv()
{
    const ReglagesExportCsv& r = etat().reglages;
    Ligne ligne;
    // The header text is passed as both filter and value, so a column left out here is left out of
    // the sample lines too.
    for (const CString& entete : r.entetes)
        ligne.ajoute(entete, entete);
    for (const CString& entete : r.entetes_classes)
        ligne.ajoute(entete, entete);
    return ligne.termine();
}

CString construit_ligne_export_csv(const CEchantillon_compteur& e)
{
    const ReglagesExportCsv& r = etat().reglages;
    const Cparametre& p = e.m_parametre;
    const bool spirale = p.m_type_ensemencement == ENSEMENCEMENT_SPIRALE;
    // Empty when either volume is 0 or the share is unusable; the count then stays as recorded and
    // the area cell is blank.
    const std::optional<float> pourcentage = pourcentage_compte(e);
    const char16_t decimal = current_locale().decimal_char();

    std::array<CString, NOMBRE_COLONNES_CSV> v;
    v[CSV_NUMERO] = guillemets_csv(e.m_numero);
    // A spiral plate gives its counted volume, another plate the volume plated.
    v[CSV_VOLUME] = nombre(u"%f", static_cast<double>(spirale ? e.m_volume : p.m_volume_inocule));
    const CString dilution = e.m_taux_dilution.texte(decimal);
    const int barre = dilution.Find(u'/');
    // Only a slash after at least one character makes a fraction, as in 1/10; a rate without one
    // takes the formula protection instead.
    v[CSV_DILUTION] = barre > 0 ? guillemets_csv(dilution) : protege_formule_csv(dilution);
    int compte = e.m_nombre_ufc;
    // With 50 colonies on 40 percent of the plate, 50 x 100 / 40 + 0.5 is 125.5, written as 125. A
    // spiral plate or a count not automatic keeps the recorded figure.
    if (e.m_prorata && !spirale && e.m_compte_automatique && pourcentage)
        compte = compte_plaque_entiere(compte, *pourcentage);
    v[CSV_UFC] = CString::Formatted(u"%d", compte);
    v[CSV_UFC_ML] = concentration_csv(e.m_concentration);
    // The percentage only decides whether there is an area; the figure written is the
    // double-precision one.
    if (!spirale && e.m_compte_automatique && pourcentage)
        v[CSV_SURFACE] = nombre(u"%f", surface_comptee(e));
    if ((p.m_milieu == MILIEU_PERSONNALISE || p.m_milieu == MILIEU_YM) && e.m_compte_automatique)
        v[CSV_SENSIBILITE] = CString::Formatted(u"%3d", p.m_sensibilite);
    v[CSV_PARAMETRE] = guillemets_csv(p.m_nom);
    v[CSV_AUTO_FORCE] = guillemets_csv(load_string(e.est_compte_automatique() ? IDS_COMPTE_AUTOMATIQUE
                                                                                : IDS_COMPTE_FORCE));
    // A mean of 0 stands for no diameters, and the three cells stay blank rather than show zeros.
    if (e.m_diametres.moyen != 0) {
        v[CSV_DIAMETRE_MOYEN] = nombre(u"%.2f", e.m_diametres.moyen);
        v[CSV_DIAMETRE_MIN] = nombre(u"%.2f", e.m_diametres.min);
        v[CSV_DIAMETRE_MAX] = nombre(u"%.2f", e.m_diametres.max);
    }
    v[CSV_DEBRIS] = nombre(u"%.2f", static_cast<double>(p.m_diametre_debris));
    v[CSV_COMMENTAIRE] = guillemets_csv(sur_une_ligne_csv(e.m_commentaire));
    // Date, time and author are those of the last history entry, so a sample changed after its
    // count carries the change's. Without history the count's own date and time serve, with no
    // author.
    if (e.m_historique.empty()) {
        v[CSV_DATE] = protege_formule_csv(e.m_date_comptage);
        v[CSV_HEURE] = protege_formule_csv(e.m_heure_comptage);
        v[CSV_AUTEUR] = guillemets_csv(CString());
    } else {
        const CEntree_historique& derniere = e.m_historique.back();
        v[CSV_DATE] = protege_formule_csv(derniere.m_date);
        v[CSV_HEURE] = protege_formule_csv(derniere.m_heure);
        v[CSV_AUTEUR] = guillemets_csv(derniere.m_utilisateur);
    }

    Ligne ligne;
    for (int i = 0; i < NOMBRE_COLONNES_CSV; ++i)
        ligne.ajoute(r.entetes[static_cast<size_t>(i)], v[static_cast<size_t>(i)]);
    for (int c = 1; c <= NOMBRE_CLASSES_MAX; ++c) {
        // A class the sample does not have still passes empty cells, so each line has as many
        // columns as the header.
        const bool presente = c <= e.m_nombre_classes;
        ligne.ajoute(r.entetes_classes[static_cast<size_t>(2 * (c - 1))],
                     presente ? CString::Formatted(u"%d", e.m_ufc_classe[c]) : CString());
        ligne.ajoute(r.entetes_classes[static_cast<size_t>(2 * (c - 1) + 1)],
                     presente ? concentration_csv(e.m_concentration_classe[c]) : CString());
    }
    return ligne.termine();
}

bool ecrit_ligne_export_csv(const CEchantillon_compteur& echantillon)
{
    EtatExportCsv& e = etat();
    if (e.reglages.fichier.IsEmpty())
        return true;
    // Built before the file is opened, so the exclusive hold lasts only for the write.
    const std::string ligne = utf8(construit_ligne_export_csv(echantillon));
    CFile fichier;
    try {
        ouvre_export_csv(fichier, e.reglages.fichier);
        // Taken after the opening, so it lies past a header just written: undoing a failed line
        // keeps that header.
        const std::uint64_t fin = fichier.SeekToEnd();
        try {
            fichier.Write(ligne.data(), static_cast<UINT>(ligne.size()));
        } catch (const CFileException&) {
            // No half line: the file goes back to where it ended.
            try {
                fichier.SetLength(fin);
            } catch (const CException&) {
            }
            throw;
        }
        fichier.Close();
    } catch (const CFileException& erreur) {
        // fichier is declared outside the try so that it can be closed here, whichever step
        // failed.
        fichier.Abort();
        e.erreur = erreur;
        return false;
    }
    return true;
}

CString message_erreur_export_csv()
{
    const EtatExportCsv& e = etat();
    if (!e.erreur)
        return {};
    return e.erreur->GetErrorMessage().Left(350);
}
