#pragma once
// One record page laid out from its template: the filled fields, the logo
// and the canvas pictures; and the three outputs every record shares.

#include "model/rapports/rapport_echantillon.h"
#include "records/rapports/rapports_echantillons.h"

#include <QImage>

class CDC;
class CReportGenerator;

// A filled page: its template, texts and pictures.
struct PageRapport {
    int modele = 0;
    RapportEchantillon rapport;
    QImage image_sans;
    QImage image_avec;  // null when the page shows none
};

// Makes the page of a record (page `page` of `pages`); false when it cannot
// be made (the reason was shown).
using FabriquePage = std::function<bool(const ContexteRapport& contexte, PageRapport& page)>;

// Loads the template into `generateur`, sets its fields and pictures, and
// paginates.
void prepare_generateur(CReportGenerator& generateur, const PageRapport& page, const QImage& logo);

// On paper higher than wide, turns the landscape page a quarter turn with
// the surface's world transform; true when it did.
bool oriente_page_imprimee(CDC& dc);

// The context of page `page` of `pages` for the services' document.
ContexteRapport contexte_page(const ServicesRapport& services, int page, int pages);

bool imprime_page(const FabriquePage& fabrique, const ServicesRapport& services);
bool exporte_page_pdf(const FabriquePage& fabrique, const ServicesRapport& services);
// Session: page i made by `fabrique` after `suivant` moved to its record.
bool ecrit_pdf_session(const CString& nom, int pages, const FabriquePage& fabrique,
                       const std::function<bool()>& suivant, const ServicesRapport& services);
