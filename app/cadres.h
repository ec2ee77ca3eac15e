#pragma once
// The child frames of the two modes, each split into three panes by two
// splitters (image and settings side by side above, the report below for the
// colony counter; image and report above, settings below for inhibition
// zones), and what each mode's documents and views are made of.

#include "platform/ui/doc_template.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>

class QSplitter;

// What a mode is made of: its document, its three views and what its
// document does when its frame becomes active or inactive.
struct ModeleMode {
    CDocTemplate::DocumentFactory document;
    CDocTemplate::ViewFactory image;
    CDocTemplate::ViewFactory reglages;
    CDocTemplate::ViewFactory rapport;
    std::function<void(CDocument&, bool active)> sur_activation;
    // What the robot's events ask of the active document: read the LIMS
    // settings of the sample number received, record the plate placed, and
    // how many samples the session holds. None: nothing to do.
    std::function<void(CDocument&)> robot_numero;
    std::function<void(CDocument&)> robot_enregistre;
    std::function<int(CDocument&)> nombre_echantillons;
    // Re-applies the current set's lighting when the instrument wakes.
    std::function<void(CDocument&)> applique_eclairage;
    // The settings view re-applies the rights after a login.
    std::function<void(CDocument&)> applique_droits;
    // The report view exports an audit-trail file as a PDF report.
    std::function<void(CDocument&, const CString& chemin)> exporte_audit_trail_pdf;
};

// Until the documents and views of the modes are built, each mode has a
// minimal document and three empty views; activating its frame sets the
// application's mode.
ModeleMode modele_compteur_minimal();
ModeleMode modele_antibio_minimal();
// The colony counter with its session document (CCompteurDoc); its views
// stay the minimal ones until they are built.
ModeleMode modele_compteur_session();
// Imports a picture into a counter session document (the start-up's sample
// picture); nothing for another document.
void importe_image_session(CDocument& document, const CString& chemin);

// Height of the top row without a saved size: 70 % of the screen from 1024
// lines up, else 65 %.
int hauteur_rangee_haute(int hauteur_ecran);

// The splitter whose bar, double-clicked, gives most of the screen either to
// the image and settings row or to the results list.
class CMySplitterWnd : public CSplitterWnd {
public:
    CMySplitterWnd();
    // Installs the double-click on the bar once the splitter exists.
    void installe_double_clic();
    // The toggle; also called by the report view's enlarge/reduce button.
    // Returns the icon the button then shows (ICONE_AGRANDIR or ICONE_REDUIRE); 0 when the
    // splitter has not two rows.
    int OnLButtonDblClk();
    // How the height of the screen is learnt (tests give theirs).
    std::function<int()> hauteur_ecran;
};

// The smallest a session frame gets when not maximised: its caption and its
// three panes stay readable.
inline constexpr int LARGEUR_MIN_CADRE = 640;
inline constexpr int HAUTEUR_MIN_CADRE = 480;

// What both frames share: the mode, its splitters and the activation.
class CCadreSession : public CMDIChildWnd {
public:
    CCadreSession(ModeleMode modele, std::function<int()> hauteur_ecran);
    ~CCadreSession() override;
    // The frame became the active (or an inactive) MDI child; false when it
    // has no document yet to tell.
    virtual bool OnMDIActivate(bool active);
    // The first visible resize after creation.
    virtual void OnSize(int cx, int cy) { (void)cx, (void)cy; }
    CSplitterWnd& externe() { return *m_externe; }
    CSplitterWnd& interne() { return *m_interne; }

protected:
    int hauteur_ecran() const;
    CView* vue_image() const;

    ModeleMode m_modele;
    std::function<int()> m_hauteur_ecran;
    std::unique_ptr<CSplitterWnd> m_externe;
    std::unique_ptr<CSplitterWnd> m_interne;
    bool m_premiere_mise_en_page = false;
    int m_taille_sauvee = -1;

private:
    friend class EcouteTaille;
    void taille_changee();
    QPointer<QObject> m_ecoute;
};

class CMainCompteurFrame final : public CCadreSession {
public:
    using CCadreSession::CCadreSession;
    bool OnCreateClient(CDocTemplate& tmpl, CDocument* document) override;
    void OnSize(int cx, int cy) override;
    CMySplitterWnd& splitter_externe() { return static_cast<CMySplitterWnd&>(*m_externe); }

private:
    // The top row's first height (and the image column's width), held until
    // the user changes the layout.
    int m_rangee_initiale = 0;
    int m_rangee_minimale = 0;
    bool m_disposition_initiale = false;
};

class CMainAntibioFrame final : public CCadreSession {
public:
    using CCadreSession::CCadreSession;
    bool OnCreateClient(CDocTemplate& tmpl, CDocument* document) override;
    void OnSize(int cx, int cy) override;
    // Height of the settings form (its view's preferred height).
    std::function<int()> hauteur_formulaire;

private:
    // Room the settings form needs below the top row.
    int hauteur_sous_image() const;
    // Side of the square image pane for a client of cx x cy.
    int cote_image(int cx, int cy) const;
    int m_rangee_minimale = 0;
    bool m_disposition_initiale = false;
};
