/*
 * Reads the audit trail, cuts its text into pages and writes them as one or several PDF files. The
 * export asks for a name first, then loads and paginates the whole trail before the first file is
 * begun. Each file is given the full page list and an index from which it works out its own range,
 * so page numbers run on across files. A file is opened only after its write and its audit line
 * have succeeded.
 */
#include "reports/audit_trail_pdf.h"
#include "platform/core/regular_file.h"

#include "model/reglages/reglages_application.h"
#include "model/session/stockage_session.h"
#include "platform/core/error_report.h"
#include "platform/core/timestamp.h"
#include "platform/core/message_format.h"
#include "platform/core/paths.h"
#include "platform/core/resources.h"
#include "platform/core/services.h"
#include "reports/draw_picture.h"
#include "reports/logo_rapport.h"
#include "reports/ouverture_fichier.h"
#include "reports/pdf_document.h"
#include "reports/report_generator.h"
#include "resource_ids.h"

#include <QImage>

#include <cerrno>
#include <fstream>
#include <iterator>

namespace {


// The trail's text as read in text mode: no byte-order mark, "\n" line ends.
bool lit_audit_trail(const CString& chemin, std::u16string& texte)
{
    std::string octets;
    int erreur = 0;
    if (!read_regular_file(chemin, octets, erreur))
        return false;
    texte = texte_audit_trail(octets);
    return true;
}

// Ties the wait cursor to a scope, so early returns restore it too. Copying is forbidden because a
// copy's destructor would switch the cursor off a second time.
class CurseurAttente {
public:
    CurseurAttente() { ui_services().wait_cursor(true); }
    ~CurseurAttente() { ui_services().wait_cursor(false); }
    CurseurAttente(const CurseurAttente&) = delete;
    CurseurAttente& operator=(const CurseurAttente&) = delete;
};

} // namespace

void exporte_audit_trail_pdf(const ContexteAuditTrailPdf& contexte, const CString& chemin_trail,
                             int pages_par_fichier)
{
    CString nom;
    if (!contexte.choisir_fichier || !contexte.choisir_fichier(nom))
        return;
    // Created after the chooser has closed, so the user does not pick a file under a wait cursor.
    CurseurAttente attente;
    std::u16string texte;
    // Cleared so that an error left by an earlier call is not reported as this one. If reading
    // fails and errno is still zero, the text for ENOENT is shown.
    errno = 0;
    if (!lit_audit_trail(chemin_trail, texte)) {
        // Without the trail's lines there is nothing to write.
        const int erreur = errno ? errno : ENOENT;
        ui_services().message_box(CString::Formatted(u"%s :\n%s", chemin_trail, system_error_text(erreur)),
                                  MB_OK | MB_ICONERROR);
        return;
    }
    const std::vector<CString> pages = pages_audit_trail(texte);
    // Taken once, so all pages of all files carry the same date and time.
    const CHorodatage maintenant;
    const CString date = maintenant.date_texte() + u" " + maintenant.heure_texte();
    // Zero or a negative count falls back to the default, which also keeps the file count from
    // being computed with such a divisor.
    const int pages_fichier = pages_par_fichier > 0 ? pages_par_fichier : PAGES_PAR_FICHIER_AUDIT;
    // When everything fits in one file, the chosen name is used unchanged. An empty page list also
    // comes this way.
    if (static_cast<int>(pages.size()) <= pages_fichier) {
        if (ecrit_pdf_audit_trail(contexte, nom, pages, 0, date, pages_fichier))
            ouvre_fichier_ecrit(nom);
        return;
    }
    const int fichiers = nombre_fichiers_audit(static_cast<int>(pages.size()), pages_fichier);
    for (int i = 1; i <= fichiers; ++i) {
        const CString nom_partie = nom_fichier_audit(nom, i);
        // File names count from 1 and page ranges from 0, hence i - 1. A part that fails does not
        // stop the following ones.
        if (ecrit_pdf_audit_trail(contexte, nom_partie, pages, i - 1, date, pages_fichier))
            ouvre_fichier_ecrit(nom_partie);
    }
}

bool ecrit_pdf_audit_trail(const ContexteAuditTrailPdf& contexte, const CString& nom,
                           const std::vector<CString>& pages, int indice_fichier, const CString& date,
                           int pages_par_fichier)
{
    CDocumentPdf pdf(contexte.langue);
    if (!pdf.ok()) {
        ui_services().message_box(texte_erreur_pdf(pdf, nom), MB_OK | MB_ICONERROR);
        return false;
    }
    const CString utilisateur = contexte.reglages.nom_utilisateur();
    const QImage logo = logo_rapport(contexte.reglages, IDB_LOGO_AUDIT_TRAIL, false);
    const int total = static_cast<int>(pages.size());
    const int debut = indice_fichier * pages_par_fichier;
    // With 250 pages and 100 per file, index 2 starts at page index 200 and the total ends it
    // after 249.
    for (int i = debut; i < total && i < debut + pages_par_fichier; ++i) {
        CReportGenerator generateur;
        if (!generateur.LoadFromResource(IDR_MODELE_AUDIT_TRAIL, SECTION_ORDINAIRE))
            break;
        remplit_page_audit_trail(generateur, i, total, pages[static_cast<size_t>(i)], date, utilisateur, logo);
        generateur.Paginate();
        HPDF_Page page = pdf.add_page();
        if (!page)
            break;
        generateur.SetLanguage(contexte.langue);
        generateur.DrawPagePdf(&page, &pdf.doc(), 1);
        if (!pdf.ok())
            break;
    }
    // The file is left only with its line.
    const IssueModification issue =
        ecrit_fichier_trace(contexte.audit, nom, [&] { return pdf.ok() && pdf.save(nom); },
                            {{utilisateur, format_message(load_string(IDS_AUDIT_EXPORT_PDF), {nom})}});
    if (issue == IssueModification::refusee)
        ui_services().message_box(texte_erreur_pdf(pdf, nom), MB_OK | MB_ICONERROR);
    return issue == IssueModification::faite;
}

// indice counts from 0 over the whole trail, not within the file. The field names are keys that
// must match the template's objects.
void remplit_page_audit_trail(CReportGenerator& generateur, int indice, int total, const CString& texte,
                              const CString& date, const CString& utilisateur, const QImage& logo)
{
    generateur.SetFieldText(u"Titre Audit Trail", format_message(load_string(IDS_TITRE_RAPPORT_AUDIT_TRAIL), {utilisateur}));
    generateur.SetFieldText(u"Titre Date", date);
    generateur.SetFieldText(u"Titre Page", numero_page_audit(indice, total));
    generateur.SetFieldText(u"Multiligne", texte);
    if (auto* image = dynamic_cast<CDrawPicture*>(generateur.FindObject(u"Logo Velmorantics", 0)); image && !logo.isNull())
        image->SetImage(&logo);
}
