/*
 * Turns a record page, made by a callback, into paper or PDF. Both routes ask the callback for a
 * filled page, pass it through prepare_generateur and then draw it with the generator. The PDF
 * route repeats this for each page in one document and saves after the loop, through the audit
 * sink when there is one. The print route handles a single page and turns it when the paper is
 * higher than wide. Each route draws page 1 of a generator that holds one record page.
 */
#include "records/rapports/page_rapport.h"

#include "model/reglages/reglages_application.h"
#include "model/session/stockage_session.h"
#include "platform/core/message_format.h"
#include "platform/core/resources.h"
#include "platform/core/services.h"
#include "platform/core/version_info.h"
#include "platform/ui/painter_dc.h"
#include "platform/ui/print_host.h"
#include "reports/draw_picture.h"
#include "reports/logo_rapport.h"
#include "reports/pdf_document.h"
#include "reports/report_generator.h"
#include "resource_ids.h"

#include <QPrinter>

#include <cmath>

namespace {

// A null image, or a name that yields no picture object, leaves the template's object untouched.
void place_image(CReportGenerator& generateur, const char16_t* nom, const QImage& image)
{
    if (image.isNull())
        return;
    if (auto* objet = dynamic_cast<CDrawPicture*>(generateur.FindObject(nom, 0)))
        objet->SetImage(&image);
}

QImage logo(const ServicesRapport& services)
{
    return services.reglages ? logo_rapport(*services.reglages, IDB_LOGO_ECHANTILLON, true) : QImage();
}

// The file written and left only with its line (without a trail: written).
IssueModification ecrit_avec_ligne(const ServicesRapport& services, const CString& nom, CDocumentPdf& pdf)
{
    // ok() is tested first, so a document already in error never reaches save(). With an audit
    // sink the lambda is handed over uncalled, and ecrit_fichier_trace ties the write to its line.
    const auto ecrit = [&] { return pdf.ok() && pdf.save(nom); };
    if (!services.audit)
        return ecrit() ? IssueModification::faite : IssueModification::refusee;
    return ecrit_fichier_trace(*services.audit, nom, ecrit,
                               {{services.reglages ? services.reglages->nom_utilisateur() : CString(),
                                 format_message(load_string(IDS_AUDIT_EXPORT_PDF), {nom})}});
}

// Draws `pages` pages into a new document and writes it to `nom`; the first
// error is shown once and nothing is written.
bool ecrit_pdf(const CString& nom, int pages, const FabriquePage& fabrique, const std::function<bool()>& suivant,
               const ServicesRapport& services)
{
    CDocumentPdf pdf(services.langue);
    if (!pdf.ok()) {
        ui_services().message_box(texte_erreur_pdf(pdf, nom), MB_OK | MB_ICONERROR);
        return false;
    }
    QImage image_logo;
    for (int i = 1; i <= pages; ++i) {
        // The first page uses the record already current, so three pages call suivant twice. A
        // refusal here or from fabrique returns before the writing step, dropping the pages drawn
        // so far.
        if (i > 1 && !suivant())
            return false;
        PageRapport page;
        if (!fabrique(contexte_page(services, i, pages), page))
            return false;
        // Loaded once, after the first page could be made, and reused for the later ones.
        if (i == 1)
            image_logo = logo(services);
        CReportGenerator generateur;
        prepare_generateur(generateur, page, image_logo);
        HPDF_Page page_pdf = pdf.add_page();
        if (!page_pdf)
            break;
        generateur.SetLanguage(services.langue);
        generateur.DrawPagePdf(&page_pdf, &pdf.doc(), 1);
        if (services.apres_page)
            services.apres_page(pdf);
        // Breaking rather than returning takes a failed document to the writing step, where ok()
        // refuses it and the one message below is shown.
        if (!pdf.ok())
            break;
    }
    const IssueModification issue = ecrit_avec_ligne(services, nom, pdf);
    // Only a refused write is reported here; any issue other than faite makes the result false.
    if (issue == IssueModification::refusee)
        ui_services().message_box(texte_erreur_pdf(pdf, nom), MB_OK | MB_ICONERROR);
    return issue == IssueModification::faite;
}

} // namespace

ContexteRapport contexte_page(const ServicesRapport& services, int page, int pages)
{
    ContexteRapport c;
    c.page = page;
    c.pages = pages;
    c.chemin_document = services.chemin_document;
    c.titre_document = services.titre_document;
    // Without settings the model keeps its default value.
    if (services.reglages)
        c.modele = services.reglages->modele();
    c.version = CInfo_version().version_produit();
    return c;
}

void prepare_generateur(CReportGenerator& generateur, const PageRapport& page, const QImage& logo)
{
    // Without its template the page stays blank, as the generator leaves it.
    generateur.LoadFromResource(page.modele, SECTION_ORDINAIRE);
    for (const ChampRapport& champ : page.rapport.champs)
        generateur.SetFieldText(champ.nom, champ.texte);
    // Omitted objects are removed by name from each section before the pictures are set and the
    // page is paginated, so the layout is computed without them.
    for (const CString& nom : page.rapport.objets_omis)
        for (const auto& section : generateur.GetContainers())
            std::erase_if(section->objects, [&nom](const auto& objet) { return objet && objet->GetName() == nom; });
    place_image(generateur, OBJET_LOGO, logo);
    place_image(generateur, OBJET_IMAGE_SANS, page.image_sans);
    if (page.rapport.image_avec)
        place_image(generateur, OBJET_IMAGE_AVEC, page.image_avec);
    generateur.Paginate();
}

bool oriente_page_imprimee(CDC& dc)
{
    // Tenths of a millimetre, rounded to nearest: 2480 pixels at 300 per inch give 2099.7, hence
    // 2100. Comparing lengths rather than pixels keeps the test right when the two resolutions
    // differ. A vertical resolution of zero gives height 0, so the page is not turned.
    const auto dixiemes_mm = [&](int pixels, int ppp) {
        return ppp > 0 ? static_cast<int>(std::floor(pixels * 254.0 / ppp + 0.5)) : 0;
    };
    const int largeur = dc.GetDeviceCaps(HORZRES);
    const int hauteur = dixiemes_mm(dc.GetDeviceCaps(VERTRES), dc.GetDeviceCaps(LOGPIXELSY));
    if (hauteur <= dixiemes_mm(largeur, dc.GetDeviceCaps(LOGPIXELSX)))
        return false;
    // (x, y) -> (width - y, x): the landscape page fills portrait paper.
    XFORM quart;
    // With a width of 2480 pixels, the origin goes to (2480, 0) and (100, 50) to (2430, 100). The
    // shift eDx is in pixels, which is why largeur was not converted.
    quart.eM11 = 0;
    quart.eM12 = 1;
    quart.eM21 = -1;
    quart.eM22 = 0;
    quart.eDx = static_cast<float>(largeur);
    quart.eDy = 0;
    dc.SetWorldTransform(quart);
    return true;
}

bool imprime_page(const FabriquePage& fabrique, const ServicesRapport& services)
{
    const CString titre = load_string(IDS_TITRE_APPLICATION);
    std::unique_ptr<QPrinter> imprimante = printer_host().choose_printer(titre);
    if (!imprimante)
        return false;
    PageRapport page;
    // The page is made before StartDoc, so a record that cannot be laid out starts no print job.
    if (!fabrique(contexte_page(services, 1, 1), page))
        return false;
    CPrinterDC dc(imprimante.get());
    if (dc.StartDoc(titre) <= 0)
        return false;
    // From here on a job is open, so each failure must abort it before returning.
    if (dc.StartPage() <= 0) {
        dc.AbortDoc();
        return false;
    }
    CReportGenerator generateur;
    prepare_generateur(generateur, page, logo(services));
    oriente_page_imprimee(dc);
    generateur.DrawPage(&dc, 1);
    if (dc.EndPage() <= 0) {
        dc.AbortDoc();
        return false;
    }
    dc.EndDoc();
    return true;
}

bool exporte_page_pdf(const FabriquePage& fabrique, const ServicesRapport& services)
{
    CString nom;
    // A missing chooser, a cancelled choice and an empty name all end the export silently.
    if (!services.choisir_fichier_pdf || !services.choisir_fichier_pdf(nom) || nom.IsEmpty())
        return false;
    return ecrit_pdf(nom, 1, fabrique, [] { return true; }, services);
}

bool ecrit_pdf_session(const CString& nom, int pages, const FabriquePage& fabrique,
                       const std::function<bool()>& suivant, const ServicesRapport& services)
{
    // Refused here because the page loop would not run and a document without pages would go on to
    // be written.
    if (pages <= 0)
        return false;
    return ecrit_pdf(nom, pages, fabrique, suivant, services);
}
