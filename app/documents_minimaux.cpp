// The document templates of the two modes: the colony-counter session with
// its settings form, picture and report views, and the inhibition-zone
// document with its own three views. The counter's plain template (a bare
// document in front of blank panes, whose settings pane runs the start-up
// login) builds the counter's frame without a session, for the frame's tests.

#include "antibio/antibio_doc.h"
#include "antibio/audit_trail_pdf_antibio.h"
#include "antibio/image_antibio_view.h"
#include "antibio/rapport_antibio_view.h"
#include "antibio/reglages_antibio_view.h"
#include "app/cadres.h"
#include "app/fiche_antibio_application.h"
#include "app/hote_session_application.h"
#include "app/main_window.h"
#include "app/zent_app.h"
#include "counter/compteur_doc.h"
#include "counter/reglages_compteur_view.h"
#include "counter/image_compteur_view.h"
#include "counter/rapport_compteur_view.h"
#include "links/instrument/com_zent_usb.h"
#include "records/compteur/dialog_echantillon_compteur.h"
#include "platform/ui/screen.h"
#include "model/reglages/notifications_parametres.h"

#include <QCoreApplication>

HoteCompteur& hote_compteur_application();

namespace {

class CDocumentMinimal final : public CDocument {
public:
    CDocumentMinimal()
    {
        // Each document of the run keeps its number.
        if (CZentApp* app = zent_app())
            m_numero_document = app->numero_document_suivant();
    }
    int m_numero_document = 0;
};

// The record dialog as the application's key filter sees it while open.
class DialogueOuvertCompteur final : public DialogueEchantillonOuvert {
public:
    explicit DialogueOuvertCompteur(CDialog_echantillon_compteur& d) : m_d(d) {}
    QWidget* fenetre() const override { return m_d.widget(); }
    bool navigue(int touche) override { return m_d.navigue(touche); }

private:
    CDialog_echantillon_compteur& m_d;
};

// The results list's record dialog, registered as the open record dialog
// while its window exists.
std::unique_ptr<DialogueEchantillonCompteur> dialogue_echantillon(CResultats_compteur& liste)
{
    auto d = std::make_unique<CDialog_echantillon_compteur>(liste);
    auto ouvert = std::make_shared<DialogueOuvertCompteur>(*d);
    d->m_sur_ouverture = [ouvert](bool est_ouvert) {
        CZentApp* app = zent_app();
        if (!app)
            return;
        if (est_ouvert)
            app->definit_dialogue_echantillon(ouvert.get());
        else if (app->dialogue_echantillon() == ouvert.get())
            app->definit_dialogue_echantillon(nullptr);
    };
    return d;
}

class CVueVide final : public CView {
public:
    void OnDraw(CDC* dc) override
    {
        CRect r;
        GetClientRect(&r);
        dc->FillSolidRect(r, RGB(255, 255, 255));
    }
};

// The settings pane: its first update runs the start-up login, as the
// settings views of the modes do.
class CVueReglages final : public CView {
public:
    void OnInitialUpdate() override
    {
        if (CZentApp* app = zent_app())
            app->connexion_demarrage();
        CView::OnInitialUpdate();
    }
    void OnDraw(CDC* dc) override
    {
        CRect r;
        GetClientRect(&r);
        dc->FillSolidRect(r, RGB(240, 240, 240));
    }
};

// What the inhibition-zone document reads of the application beyond what
// both modes share.
class HoteAntibioApplication final : public HoteSessionApplication<HoteAntibio> {
public:
    void mode_compteur(bool compteur) override
    {
        if (app())
            app()->definit_mode_compteur(compteur);
    }
    bool document_actif(const CDocument* document) const override
    {
        return app() && app()->document_actif() == document;
    }
    bool editeur_parametres_ouvert(bool compteur) const override
    {
        if (compteur)
            return false;
        return notifications_antibio() && notifications_antibio()->editeur();
    }
    bool mode_compteur_actif() const override { return app() && app()->mode_compteur(); }
    void nouvelle_session_compteur() override
    {
        CZentApp* a = app();
        if (!a || !a->modele_compteur())
            return;
        a->modele_compteur()->OpenDocumentFile(CString(), true);
        a->definit_mode_compteur(true);
        if (a->cadre_principal())
            a->cadre_principal()->activation_changee();
    }
    void exporte_audit_trail_pdf() override
    {
        if (app() && app()->audit_trail())
            app()->exporte_audit_trail_pdf(app()->audit_trail()->chemin_audit_trail());
    }
    void definit_distorsion(float distorsion) override
    {
        if (app())
            app()->definit_distorsion(distorsion);
    }
    void definit_diametre_etalon(int pixels) override
    {
        if (CZentApp* a = app()) {
            a->definit_diametre_etalon(pixels);
        }
    }
    void envoie_distorsion(const CString& texte) override
    {
        if (CCom_Zent_Usb* usb = lien_usb())
            usb->envoie_CD(texte);
    }
    void envoie_diametre_etalon(const CString& texte) override
    {
        if (CCom_Zent_Usb* usb = lien_usb())
            usb->envoie_PIX(texte);
    }
    bool fin_programme() const override { return QCoreApplication::closingDown(); }

protected:
    CDocTemplate* modele_du_mode() const override { return app()->modele_antibio(); }

private:
    // The instrument's commands with a text go over its USB link only.
    static CCom_Zent_Usb* lien_usb()
    {
        return app() ? dynamic_cast<CCom_Zent_Usb*>(app()->reglages().lien_instrument()) : nullptr;
    }
};

HoteAntibio& hote_antibio_application()
{
    static HoteAntibioApplication hote;
    return hote;
}

ModeleMode modele_minimal(bool compteur)
{
    ModeleMode m;
    if (compteur)
        m.document = [] { return std::make_unique<CDocumentMinimal>(); };
    else
        m.document = [] { return std::make_unique<CAntibioDoc>(hote_antibio_application()); };
    if (compteur)
        m.image = [] { return std::make_unique<CVueVide>(); };
    else
        m.image = [] { return std::make_unique<CImageAntibioView>(); };
    if (compteur)
        m.reglages = [] { return std::make_unique<CVueReglages>(); };
    else
        m.reglages = [] {
            auto vue = std::make_unique<CReglagesAntibioView>();
            vue->definit_au_premier_affichage([] {
                if (CZentApp* app = zent_app())
                    app->connexion_demarrage();
            });
            return vue;
        };
    if (compteur)
        m.rapport = [] { return std::make_unique<CVueVide>(); };
    else
        m.rapport = [] {
            auto vue = std::make_unique<CRapportAntibioView>();
            vue->definit_fabrique_dialogue(fabrique_fiche_antibio_application(*vue));
            // A sample number entered or proposed: the settings form looks
            // its set up in the LIMS.
            vue->definit_parametre_depuis_lims([](CAntibioDoc& doc, const CString&) {
                if (auto* formulaire = dynamic_cast<CReglagesAntibioView*>(doc.vue_reglages_antibio()))
                    formulaire->parametre_depuis_lims();
            });
            return vue;
        };
    if (!compteur)
        m.exporte_audit_trail_pdf = [](CDocument& document, const CString& chemin) {
            if (auto* doc = dynamic_cast<CAntibioDoc*>(&document))
                exporte_audit_trail_pdf(doc->hote(), chemin);
        };
    // Activating a frame makes its mode the application's.
    m.sur_activation = [compteur](CDocument& document, bool active) {
        if (auto* antibio = dynamic_cast<CAntibioDoc*>(&document))
            antibio->sur_activation(active);
        else if (CZentApp* app = zent_app(); app && active)
            app->definit_mode_compteur(compteur);
    };
    return m;
}

} // namespace

ModeleMode modele_compteur_minimal() { return modele_minimal(true); }

ModeleMode modele_compteur_session()
{
    ModeleMode m = modele_minimal(true);
    m.document = []() -> std::unique_ptr<CDocument> { return std::make_unique<CCompteurDoc>(hote_compteur_application()); };
    m.reglages = [] { return std::make_unique<CReglagesCompteurView>(); };
    // The robot placed a plate: SAVE of the document's settings form; it
    // sent a number: the form reads the sample's LIMS settings.
    const auto formulaire = [](CDocument& document) -> CReglagesCompteurView* {
        auto* doc = dynamic_cast<CCompteurDoc*>(&document);
        return doc ? dynamic_cast<CReglagesCompteurView*>(doc->vue_reglages()) : nullptr;
    };
    m.robot_enregistre = [formulaire](CDocument& document) {
        if (CReglagesCompteurView* vue = formulaire(document))
            vue->OnBnClickedSave();
    };
    m.robot_numero = [formulaire](CDocument& document) {
        if (CReglagesCompteurView* vue = formulaire(document))
            vue->reglage_depuis_bdd(true);
    };
    m.applique_eclairage = [formulaire](CDocument& document) {
        if (CReglagesCompteurView* vue = formulaire(document))
            vue->applique_eclairage(false);
    };
    // After a login or a change of rights: the form's controls and its locks.
    m.applique_droits = [formulaire](CDocument& document) {
        if (CReglagesCompteurView* vue = formulaire(document)) {
            vue->applique_droits();
            vue->remplit_liste_parametres();
        }
    };
    m.image = [] {
        auto vue = std::make_unique<CImageCompteurView>();
        // The square pane's limits follow the screen height the frame uses.
        vue->definit_hauteur_ecran([] {
            const CZentApp* app = zent_app();
            return app ? app->hauteur_ecran() : primary_screen_height();
        });
        return vue;
    };
    m.sur_activation = [](CDocument& document, bool active) {
        if (auto* doc = dynamic_cast<CCompteurDoc*>(&document))
            doc->sur_activation(active);
    };
    m.rapport = [] {
        auto vue = std::make_unique<CRapportCompteurView>();
        vue->definit_fabrique_dialogue(dialogue_echantillon);
        vue->definit_agrandir_reduire([](CView& v) {
            auto* cadre = dynamic_cast<CMainCompteurFrame*>(v.GetParentFrame());
            return cadre ? cadre->splitter_externe().OnLButtonDblClk() : 0;
        });
        return vue;
    };
    m.exporte_audit_trail_pdf = [](CDocument& document, const CString& chemin) {
        if (CRapportCompteurView* vue = CRapportCompteurView::de_document(&document))
            vue->exporte_audit_trail_pdf(chemin);
    };
    m.nombre_echantillons = [](CDocument& document) {
        auto* doc = dynamic_cast<CCompteurDoc*>(&document);
        return doc ? doc->nombre_echantillons() : 0;
    };
    return m;
}

ModeleMode modele_antibio_minimal() { return modele_minimal(false); }

void importe_image_session(CDocument& document, const CString& chemin)
{
    if (auto* doc = dynamic_cast<CCompteurDoc*>(&document))
        doc->importe_image(&chemin);
}
