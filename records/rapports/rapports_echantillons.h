#pragma once
// The printed and PDF records of both modes: one record on a printer, one
// record as a one-page PDF file, a whole session as one PDF file of one page
// per record. The record dialogs call these with their record, their
// canvas's picture and, for a session, their walk through the results list;
// nothing here needs a dialog window.
//
// PDF files are written whole or not at all (temporary file, then rename):
// a failure shows its first error, leaves any former file as it was and
// writes no audit line.

#include "platform/core/cstring.h"

#include <QImage>

#include <functional>

class AuditSink;
class CDocumentPdf;
class CEchantillon_antibio;
class CEchantillon_compteur;
class CReglages_application;

// What the outputs reach of the application.
struct ServicesRapport {
    // The user named in the audit line, the instrument model and the program
    // folder (where a LOGO file replaces the program's logo).
    const CReglages_application* reglages = nullptr;
    AuditSink* audit = nullptr;
    // The user-interface language: PDF encoder and the fonts of the texts.
    CString langue = u"ENU";
    // The active document: its file, or its title when never saved.
    CString chemin_document;
    CString titre_document;
    // The save chooser of PDF files; false when cancelled.
    std::function<bool(CString&)> choisir_fichier_pdf;
    // For tests: called on the document after each page is drawn.
    std::function<void(CDocumentPdf&)> apres_page;
};

// The canvas drawn into a new picture, with its results or without.
using DessinCanevas = std::function<QImage(bool avec_resultats)>;

// The session export's walk: the record dialog, from its current record on.
template <class Echantillon>
class NavigationRapport {
public:
    virtual ~NavigationRapport() = default;
    // The record shown, with the dialog's edits already read into it.
    virtual Echantillon& echantillon() = 0;
    virtual QImage dessine(bool avec_resultats) = 0;
    // Shows the next record without changing any (no history, no review,
    // no save); false when it cannot be shown (its picture cannot be read:
    // the loader said why).
    virtual bool suivant() = 0;
};
using NavigationRapportCompteur = NavigationRapport<CEchantillon_compteur>;
using NavigationRapportAntibio = NavigationRapport<CEchantillon_antibio>;

// The walk of a record dialog. Each record is put back as it was loaded
// before the next one is shown: the export changes no record, writes no
// history, sets no review status and saves nothing. The dialog shows the
// next record through its montre_pour_export.
template <class Dialogue, class Echantillon>
class NavigationSession final : public NavigationRapport<Echantillon> {
public:
    explicit NavigationSession(Dialogue& d) : m_d(d) {}
    Echantillon& echantillon() override { return *m_d.m_echantillon; }
    QImage dessine(bool avec_resultats) override { return m_d.m_fenetre_image.dessine_bitmap(avec_resultats); }
    bool suivant() override
    {
        Echantillon* actuel = m_d.m_echantillon;
        if (!actuel || !m_d.m_echantillon_reference)
            return false;
        actuel->copie(*m_d.m_echantillon_reference);
        auto* prochain = m_d.m_liste_resultats.echantillon_suivant();
        if (!prochain || prochain == actuel)
            return false;
        return m_d.montre_pour_export(*prochain);
    }

private:
    Dialogue& m_d;
};

// Prints the record on a printer the user chooses (nothing when cancelled);
// true when the page went to the printer.
bool imprime_echantillon_compteur(const CEchantillon_compteur& echantillon, const DessinCanevas& dessin,
                                  const ServicesRapport& services);
bool imprime_echantillon_antibio(const CEchantillon_antibio& echantillon, const DessinCanevas& dessin,
                                 const ServicesRapport& services);

// Asks the file and writes the record as a one-page PDF; true when written.
bool exporte_pdf_echantillon_compteur(const CEchantillon_compteur& echantillon, const DessinCanevas& dessin,
                                      const ServicesRapport& services);
bool exporte_pdf_echantillon_antibio(const CEchantillon_antibio& echantillon, const DessinCanevas& dessin,
                                     const ServicesRapport& services);

// The session PDF `nom` of `pages` records, from the walk's current record
// on; true when written.
bool construit_pdf_compteur(const CString& nom, int pages, NavigationRapportCompteur& navigation,
                            const ServicesRapport& services);
bool construit_pdf_antibio(const CString& nom, int pages, NavigationRapportAntibio& navigation,
                           const ServicesRapport& services);
