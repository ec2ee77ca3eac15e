/*
 * Exports a results list to a spreadsheet application through automation calls, or to a CSV file
 * when no application can be created. The workbook path fills one array in memory, title block
 * first and then the list's header and rows, and hands it to the sheet in a single assignment
 * before formatting the date columns. The CSV path asks for a file name, then runs the writing as
 * a traced unit. Both paths take their rows from the same ListeExportable, which writes itself
 * into the target it is given.
 */
#include "reports/export_tableur.h"

#include "platform/core/chosen_kind.h"
#include "platform/core/clock_time.h"
#include "platform/core/exceptions.h"
#include "platform/core/file.h"
#include "platform/core/timestamp.h"
#include "model/session/stockage_session.h"
#include "platform/core/message_box.h"
#include "platform/core/message_format.h"
#include "platform/core/resources.h"
#include "platform/core/services.h"
#include "platform/core/textfile.h"
#include "reports/classeur.h"
#include "reports/tableur_automation.h"
#include "resource_ids.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <string>

namespace {

// Also the number of rows added to the list's count: 10 items make 16 rows, with the items in rows
// 7 to 16.
constexpr int ligne_entete = 6;

// Rows and columns count from 1. A cell outside the array is dropped without an error, so the
// array's size decides what is kept.
void pose(SAFEARRAY& tableau, long ligne, long colonne, const VARIANT& valeur)
{
    if (tableau.contient(ligne, colonne))
        tableau.at(ligne, colonne) = valeur;
}

void format_plage(IDispatch* feuille, const CString& adresse, const CString& format)
{
    VARIANT plage;
    AutoWrap(DISPATCH_PROPERTYGET, &plage, feuille, u"Range", 1, VARIANT::texte(adresse));
    AutoWrap(DISPATCH_PROPERTYPUT, nullptr, plage.pdispVal, u"NumberFormat", 1, VARIANT::texte(format));
    VariantClear(&plage);
}

} // namespace

VARIANT variant_cellule(const CelluleTableur& cellule)
{
    switch (cellule.genre) {
    case CelluleTableur::Genre::texte: return VARIANT::texte(cellule.texte);
    case CelluleTableur::Genre::entier: return VARIANT::entier(static_cast<std::int32_t>(cellule.valeur));
    case CelluleTableur::Genre::nombre: return VARIANT::reel(cellule.valeur);
    case CelluleTableur::Genre::date: return VARIANT::date_ole(cellule.valeur);
    case CelluleTableur::Genre::vide: break;
    }
    return {};
}

void remplit_tableau(SAFEARRAY& tableau, int premiere_ligne, const std::vector<std::vector<CelluleTableur>>& lignes)
{
    // Cell [0][0] goes to (premiere_ligne, 1). Rows may differ in length, and an empty cell leaves
    // the array's own value in place.
    for (size_t l = 0; l < lignes.size(); ++l)
        for (size_t c = 0; c < lignes[l].size(); ++c)
            if (lignes[l][c].genre != CelluleTableur::Genre::vide)
                pose(tableau, premiere_ligne + static_cast<long>(l), static_cast<long>(c) + 1,
                     variant_cellule(lignes[l][c]));
}

void exporte_classeur(IDispatch* application, ListeExportable& liste, const TitreExportTableur& titre)
{
    liste.passe_en_details();
    AutoWrap(DISPATCH_PROPERTYPUT, nullptr, application, u"Visible", 1, VARIANT::entier(1));
    VARIANT classeurs, classeur, feuille, plage;
    AutoWrap(DISPATCH_PROPERTYGET, &classeurs, application, u"Workbooks", 0);
    AutoWrap(DISPATCH_PROPERTYGET, &classeur, classeurs.pdispVal, u"Add", 0);

    const int lignes = liste.nombre_lignes() + ligne_entete;
    // The title block writes in column 2, so a one-column list still needs two; otherwise pose
    // would drop the operator, date and session values.
    const int colonnes = std::max(liste.nombre_colonnes(), 2);
    auto tableau = std::make_shared<SAFEARRAY>(lignes, colonnes);
    pose(*tableau, 1, 1, VARIANT::texte(titre.versions));
    pose(*tableau, 2, 1, VARIANT::texte(libelle_operateur()));
    pose(*tableau, 2, 2, VARIANT::texte(titre.operateur));
    pose(*tableau, 3, 1, VARIANT::texte(load_string(IDS_DATE_DEUX_POINTS)));
    pose(*tableau, 3, 2, VARIANT::date_ole(serie_aujourdhui_utc()));
    pose(*tableau, 4, 1, VARIANT::texte(load_string(IDS_SESSION_DEUX_POINTS)));
    pose(*tableau, 4, 2, VARIANT::texte(titre.session));
    // The list fills the array through `valeur`; the column scan further down reads the same cells
    // through `tableau`.
    VARIANT valeur = VARIANT::tableau(tableau);
    liste.exporte_excel(&valeur, ligne_entete);

    AutoWrap(DISPATCH_PROPERTYGET, &feuille, application, u"ActiveSheet", 0);
    // nom_colonne counts from 0: 5 columns and 16 rows give the range A1:E16.
    const CString fin = nom_colonne(colonnes - 1) + CString(std::to_string(lignes));
    AutoWrap(DISPATCH_PROPERTYGET, &plage, feuille.pdispVal, u"Range", 1, VARIANT::texte(u"A1:" + fin));
    AutoWrap(DISPATCH_PROPERTYPUT, nullptr, plage.pdispVal, u"Value", 1, valeur);
    VariantClear(&plage);

    format_plage(feuille.pdispVal, u"B3:B3", CClasseur::format_date);
    // A column whose first sample holds a date: a time alone below 1.0.
    const long premiere = ligne_entete + 1;
    // An empty list gives lignes 6 and premiere 7, so no row is read and no range is formatted.
    if (premiere <= lignes)
        for (long c = 1; c <= colonnes; ++c) {
            const VARIANT& v = tableau->at(premiere, c);
            if (v.vt != VT_DATE)
                continue;
            const CString lettres = nom_colonne(static_cast<int>(c) - 1);
            const CString adresse = lettres + CString(std::to_string(premiere)) + u":" + lettres +
                                    CString(std::to_string(lignes));
            // An OLE date counts days, with the time as the fraction: 0.75 is 18:00 and takes the
            // time format, 45000.75 takes the date format.
            format_plage(feuille.pdispVal, adresse, v.date < 1.0 ? CClasseur::format_heure : CClasseur::format_date);
        }

    VariantClear(&feuille);
    VariantClear(&classeur);
    VariantClear(&classeurs);
    VariantClear(&valeur);
    // Uses up the caller's reference: the pointer must not be used after this call.
    application->Release();
}

bool ecrit_csv_choisi(const ChoixFichierCsv& choix, const std::function<void(CTextFileWrite&)>& ecrit)
{
    FileChoice demande;
    demande.open = false;
    demande.overwrite_prompt = true;
    demande.filter = load_string(IDS_FILTRE_CSV);
    demande.filter_index = 1;
    demande.default_extension = u".csv";
    // The documents folder is set only while the flag is false; with true, its default, the
    // request keeps its initial folder.
    if (!choix.dossier_documents_propose)
        demande.folder = choix.dossier_documents;
    demande.file_name = choix.nom_propose;
    std::vector<CString> choisis;
    if (!choose_file_to_save(demande, choisis))
        return false;
    if (choix.marque_dossier_documents_propose)
        choix.marque_dossier_documents_propose();
    const CString& chemin = choisis.front();
    // Without an audit trail nothing is written; the check follows the chooser because the message
    // names the chosen path.
    if (!choix.trace.audit) {
        message_box(IDS_FICHIER_CSV_NON_ECRIT, MB_OK | MB_ICONERROR, {chemin, CString(std::strerror(EACCES))});
        return false;
    }
    CString cause;
    // Turns exceptions into a false result and keeps their text in `cause` for the message shown
    // after the traced unit has ended.
    const auto ecrit_fichier = [&] {
        try {
            CFile fichier;
            CFileException erreur;
            if (!fichier.Open(chemin, CFile::modeCreate | CFile::modeWrite, &erreur))
                throw erreur;
            {
                CTextFileWrite texte(&fichier, encodage_csv(choix.code_langue));
                ecrit(texte);
                // The writer works on `fichier`, so it is closed and destroyed before the file is.
                texte.Close();
            }
            fichier.Close();
        } catch (const CException& e) {
            cause = e.GetErrorMessage();
            return false;
        }
        return true;
    };
    const IssueModification issue =
        ecrit_fichier_trace(*choix.trace.audit, chemin, ecrit_fichier,
                            {{choix.trace.utilisateur, format_message(load_string(IDS_AUDIT_EXPORT_CSV), {chemin})}});
    if (issue == IssueModification::refusee)
        message_box(IDS_FICHIER_CSV_NON_ECRIT, MB_OK | MB_ICONERROR, {chemin, cause});
    return issue == IssueModification::faite;
}

void exporte_tableur(ListeExportable& liste, const ContexteExportTableur& contexte)
{
    IDispatch* application = nullptr;
    const HRESULT hr = cree_application_tableur(&application, contexte.csv.trace);
    if (SUCCEEDED(hr) && application) {
        exporte_classeur(application, liste, contexte.titre);
        return;
    }
    // No spreadsheet application: the notice first. A private folder that
    // cannot be used was reported already.
    if (hr == REGDB_E_CLASSNOTREG && contexte.avertit_tableur_absent)
        contexte.avertit_tableur_absent();
    exporte_csv_tableur(liste, contexte);
}

bool exporte_csv_tableur(ListeExportable& liste, const ContexteExportTableur& contexte)
{
    return ecrit_csv_choisi(contexte.csv, [&](CTextFileWrite& fichier) {
        // Read once, after the file has been chosen, so the date and the time in the title come
        // from the same instant.
        const CHorodatage maintenant;
        fichier << lignes_titre_csv(contexte.titre, current_locale().list_separator,
                                    maintenant.date_texte() + u" " + maintenant.heure_texte());
        liste.exporte_csv(fichier);
    });
}
