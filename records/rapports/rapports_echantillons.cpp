/*
 * Connects the two kinds of record to the shared print and PDF outputs. Each kind has a factory
 * that returns a page callback: it picks the template, fills the fields from the record and draws
 * the canvas pictures. The single-record functions wrap a fixed record in a getter, while the
 * session functions read the record and pictures from the navigation, which the output moves on
 * between pages. The record is therefore looked up when a page is made, not when the callback is
 * built.
 */
#include "records/rapports/rapports_echantillons.h"

#include "model/echantillons/echantillon_antibio.h"
#include "model/echantillons/echantillon_compteur.h"
#include "model/rapports/rapport_antibio.h"
#include "model/rapports/rapport_compteur.h"
#include "platform/core/message_format.h"
#include "platform/core/resources.h"
#include "platform/core/services.h"
#include "records/rapports/page_rapport.h"
#include "resource_ids.h"

namespace {

// The getter and the drawing function are captured by value, so the callback outlives the
// temporaries passed in. What those two refer to must still exist when it runs.
FabriquePage page_compteur(const std::function<const CEchantillon_compteur&()>& echantillon, const DessinCanevas& dessin)
{
    return [echantillon, dessin](const ContexteRapport& contexte, PageRapport& page) {
        page.modele = MODELE_RAPPORT_COMPTEUR;
        page.rapport = remplit_rapport(echantillon(), contexte);
        page.image_sans = dessin(false);
        // remplit_rapport decides whether the second picture is shown, so the fields are filled
        // first. Otherwise image_avec stays null and the canvas is not drawn again.
        if (page.rapport.image_avec)
            page.image_avec = dessin(true);
        return true;
    };
}

FabriquePage page_antibio(const std::function<const CEchantillon_antibio&()>& echantillon, const DessinCanevas& dessin)
{
    return [echantillon, dessin](const ContexteRapport& contexte, PageRapport& page) {
        const CEchantillon_antibio& e = echantillon();
        page.modele = modele_rapport_antibio(e.m_parametre.m_nombre_antibiotiques);
        // Template 0 means that none exists for this count. Returning false stops the output
        // before the record is filled or its pictures drawn.
        if (page.modele == 0) {
            // Only a damaged file gives such a count: no page rather than
            // a page without its rows.
            ui_services().message_box(
                format_message(load_string(IDS_RAPPORT_SANS_MODELE), {e.m_parametre.m_nombre_antibiotiques}),
                MB_OK | MB_ICONEXCLAMATION, IDS_RAPPORT_SANS_MODELE, load_string(IDS_ATTENTION));
            return false;
        }
        page.rapport = remplit_rapport(e, contexte);
        // Both pictures are drawn for this kind, with no condition.
        page.image_sans = dessin(false);
        page.image_avec = dessin(true);
        return true;
    };
}

template <class Echantillon>
DessinCanevas dessin_navigation(NavigationRapport<Echantillon>& navigation)
{
    // Holds a reference: the navigation must outlive the export, and each call draws the record it
    // shows at that moment.
    return [&navigation](bool avec) { return navigation.dessine(avec); };
}

} // namespace

bool imprime_echantillon_compteur(const CEchantillon_compteur& echantillon, const DessinCanevas& dessin,
                                  const ServicesRapport& services)
{
    // Capturing the record by reference is enough, since the callback is used within this call.
    return imprime_page(page_compteur([&]() -> const CEchantillon_compteur& { return echantillon; }, dessin), services);
}

bool imprime_echantillon_antibio(const CEchantillon_antibio& echantillon, const DessinCanevas& dessin,
                                 const ServicesRapport& services)
{
    return imprime_page(page_antibio([&]() -> const CEchantillon_antibio& { return echantillon; }, dessin), services);
}

bool exporte_pdf_echantillon_compteur(const CEchantillon_compteur& echantillon, const DessinCanevas& dessin,
                                      const ServicesRapport& services)
{
    return exporte_page_pdf(page_compteur([&]() -> const CEchantillon_compteur& { return echantillon; }, dessin),
                            services);
}

bool exporte_pdf_echantillon_antibio(const CEchantillon_antibio& echantillon, const DessinCanevas& dessin,
                                     const ServicesRapport& services)
{
    return exporte_page_pdf(page_antibio([&]() -> const CEchantillon_antibio& { return echantillon; }, dessin),
                            services);
}

bool construit_pdf_compteur(const CString& nom, int pages, NavigationRapportCompteur& navigation,
                            const ServicesRapport& services)
{
    // pages must not exceed the records left from the current one: if suivant fails on the way, no
    // file is written.
    return ecrit_pdf_session(
        nom, pages,
        page_compteur([&]() -> const CEchantillon_compteur& { return navigation.echantillon(); },
                      dessin_navigation(navigation)),
        [&] { return navigation.suivant(); }, services);
}

bool construit_pdf_antibio(const CString& nom, int pages, NavigationRapportAntibio& navigation,
                           const ServicesRapport& services)
{
    return ecrit_pdf_session(
        nom, pages,
        page_antibio([&]() -> const CEchantillon_antibio& { return navigation.echantillon(); },
                     dessin_navigation(navigation)),
        [&] { return navigation.suivant(); }, services);
}
