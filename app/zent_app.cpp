// The application object: construction, settings, audit trail, and the
// services every part uses (active document, refresh of all views, rights).

#include "app/zent_app.h"
#include "app/verrou_occupe.h"
#include "app/audit_non_ouvert.h"
#include "app/dialogue_compte_reglages.h"
#include "app/notifications_compteur_application.h"

#include "app/editeur_antibio_application.h"
#include "platform/ui/cmd_target.h"
#include "platform/ui/screen.h"

#include "app/instance_unique.h"
#include "app/main_window.h"
#include "app/splash.h"
#include "platform/core/identity.h"
#include "platform/core/message_box.h"
#include "platform/core/trace.h"
#include "platform/ui/qt_convert.h"
#include "accounts/connexion_demarrage.h"
#include "platform/ui/qt_timer_service.h"

#include <QApplication>
#include <QMainWindow>
#include <QScreen>
#include <QToolBar>

CZentApp* zent_app() { return dynamic_cast<CZentApp*>(AfxGetApp()); }

CZentApp& theApp()
{
    CZentApp* app = zent_app();
    if (!app)
        throw std::logic_error("no application object");
    return *app;
}

CZentApp::CZentApp() : CZentApp(Services()) {}

CZentApp::CZentApp(Services services)
    : m_reglages(EnvironnementReglages{this, services.liens, &dialogue_compte_reglages(),
                                       [this] { ferme_ecran_accueil(); }, [this] { demarre_recuperation(); }}),
      m_services(std::move(services)),
      m_comptes_store(join_path(m_reglages.dossier_commun(), u"zent_user_account.lock")),
      m_contexte{{m_comptes_store, *this}, m_reglages, *this, m_etat_connexion, *this}
{
    enregistre_commandes();
    m_editeur_antibio = std::make_unique<EditeurAntibioApplication>(*this);
    installe_attente_verrous();
    set_command_failure_handler([this](const std::string& cause) { sur_commande_echouee(cause); });
}

CZentApp::~CZentApp()
{
    // Documents closed here were neither saved nor given up: their recovery
    // copies stay.
    m_en_destruction = true;
    set_command_failure_handler({});
    retire_attente_verrous();
    if (qApp)
        qApp->removeEventFilter(this);
    // The parameter editor of the run goes while the documents it edits for remain.
    retire_notifications_compteur();
    // The editor window goes before the documents it edits.
    m_editeur_antibio.reset();
    // Documents and their frames go before the main window.
    for (const auto& t : templates())
        t->CloseAllDocuments();
    set_main_frame(nullptr);
    m_splash.reset();
    m_fenetre.reset();
}

// ---- settings ----

int CZentApp::GetProfileInt(const char16_t* section, const char16_t* cle, int defaut) const
{
    return m_reglages.GetProfileInt(section, cle, defaut);
}

CString CZentApp::GetProfileString(const char16_t* section, const char16_t* cle, const char16_t* defaut) const
{
    const CString valeur = m_reglages.GetProfileString(section, cle, defaut);
    debug_output_format(u"GetPrivateProfileString [%s]%s: dw, err : %u, %d\n", section, cle,
                        static_cast<unsigned>(valeur.GetLength()), 0);
    return valeur;
}

bool CZentApp::WriteProfileInt(const char16_t* section, const char16_t* cle, int valeur)
{
    return m_reglages.WriteProfileInt(section, cle, valeur);
}

bool CZentApp::WriteProfileString(const char16_t* section, const char16_t* cle, const char16_t* valeur)
{
    return m_reglages.WriteProfileString(section, cle, valeur);
}

// ---- audit trail ----

bool CZentApp::ajoute_audit_trail(CString user, CString message)
{
    if (m_audit)
        return m_audit->ajoute_audit_trail(std::move(user), std::move(message));
    trace_audit_non_ouvert(user, message);
    return true;
}

std::unique_ptr<AuditUnit> CZentApp::open_unit()
{
    if (m_audit)
        return m_audit->open_unit();
    return AuditSink::open_unit();
}

// A sample is never recorded or changed untraced: while no line can reach
// the trail, the command is refused, naming the file in the way and why.
bool CZentApp::trace_possible() { return !m_audit || m_audit->trace_possible(); }

bool CZentApp::fenetre_principale_existe() const { return m_fenetre != nullptr; }

void CZentApp::demande_fermeture()
{
    // The trail was altered behind the program's back: the main window
    // closes through its normal path once the current message is handled.
    if (m_fenetre)
        post_call([this] { ferme_programme(); });
}

void CZentApp::ferme_ecran_accueil()
{
    if (m_splash) {
        m_splash->ferme(m_fenetre.get());
        m_splash.reset();
    }
}

// ---- services ----

CDocument* CZentApp::document_actif() const
{
    if (!m_fenetre)
        return nullptr;
    CMDIChildWnd* enfant = m_fenetre->MDIGetActive();
    CView* vue = enfant ? enfant->GetActiveView() : nullptr;
    return vue ? vue->GetDocument() : nullptr;
}

void CZentApp::maj_toutes_vues()
{
    for (CDocTemplate* t : {modele_compteur(), modele_antibio()}) {
        if (!t)
            continue;
        for (const auto& d : t->documents())
            d->UpdateAllViews(nullptr, 16, nullptr);
    }
}

void CZentApp::calcule_droits() { m_contexte.calcule_droits(); }

void CZentApp::connexion_demarrage()
{
    if (!m_connexion_faite)
        ::connexion_demarrage(m_contexte);
}

// ---- what the account dialogs ask of the shell ----

void CZentApp::quitte_application()
{
    // A start-up that is cancelled (its login) fails once its sequence is
    // back in hand; a running program closes through the main window, and a
    // session that refuses to close keeps it behind a new login.
    if (m_en_demarrage) {
        m_quitter_apres_demarrage = true;
        return;
    }
    post_call([this] {
        if (!ferme_programme()) {
            m_reconnexion_en_cours = false;
            expiration_session(m_contexte);
        }
    });
}

void CZentApp::demande_connexion()
{
    // Once, after the command that found the account locked or deleted.
    if (m_connexion_demandee)
        return;
    m_connexion_demandee = true;
    post_call([this] {
        m_connexion_demandee = false;
        connexion_requise(m_contexte);
    });
}

bool CZentApp::enregistre_sessions_modifiees()
{
    std::vector<CDocument*> modifies;
    CString noms;
    for (const auto& t : templates())
        for (const auto& d : t->documents())
            if (d->IsModified()) {
                modifies.push_back(d.get());
                noms += u"\n" + d->GetTitle();
            }
    if (modifies.empty())
        return true;
    if (message_box(IDS_ENREGISTRER_AVANT_COMPTES, MB_OKCANCEL | MB_ICONEXCLAMATION, {noms}) != IDOK)
        return false;
    for (CDocument* d : modifies)
        if (d->IsModified() && !d->DoFileSave())
            return false;
    return true;
}

void CZentApp::applique_droits_document_actif()
{
    CDocument* actif = document_actif();
    if (!actif)
        return;
    const ModeleMode& mode = actif->GetDocTemplate() == modele_compteur() ? m_services.compteur : m_services.antibio;
    if (mode.applique_droits)
        mode.applique_droits(*actif);
}

void CZentApp::titre_fenetre_principale(const CString& titre)
{
    if (m_fenetre)
        m_fenetre->main_window()->setWindowTitle(to_qt(titre));
}

CWnd* CZentApp::fenetre_principale() { return m_fenetre.get(); }

void CZentApp::exporte_audit_trail_pdf(const CString& chemin)
{
    CDocument* actif = document_actif();
    if (!actif)
        return;
    const ModeleMode& mode = actif->GetDocTemplate() == modele_compteur() ? m_services.compteur : m_services.antibio;
    if (mode.exporte_audit_trail_pdf)
        mode.exporte_audit_trail_pdf(*actif, chemin);
}

CDocTemplate* CZentApp::modele_compteur() const { return templates().size() > 0 ? templates()[0].get() : nullptr; }
CDocTemplate* CZentApp::modele_antibio() const { return templates().size() > 1 ? templates()[1].get() : nullptr; }

CDocument* CZentApp::OpenDocumentFile(const CString& chemin)
{
    // The template whose extension the file has.
    for (const auto& t : templates()) {
        CString extension;
        if (t->GetDocString(extension, CDocTemplate::filterExt) &&
            chemin.Right(extension.GetLength()).CompareNoCase(extension) == 0) {
            CDocument* d = t->OpenDocumentFile(chemin);
            if (m_fenetre)
                m_fenetre->activation_changee();
            return d;
        }
    }
    return nullptr;
}

bool CZentApp::OnDDECommand(const CString& commande)
{
    debug_output(u"DDECommand: " + commande);
    const CString debut = u"[open(\"";
    if (commande.Left(debut.GetLength()) != debut)
        return false;
    const int fin = commande.Find(u'"', debut.GetLength());
    if (fin < 0)
        return false;
    return OpenDocumentFile(commande.Mid(debut.GetLength(), fin - debut.GetLength())) != nullptr;
}

void CZentApp::active_instance()
{
    if (!m_fenetre)
        return;
    QWidget* fenetre = m_fenetre->main_window();
    QWidget* popup = QApplication::activeModalWidget() ? QApplication::activeModalWidget() : fenetre;
    popup->raise();
    if (!fenetre->isVisible())
        fenetre->showNormal();
    else if (fenetre->isMinimized())
        fenetre->setWindowState((fenetre->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    popup->raise();
    popup->activateWindow();
}

int CZentApp::hauteur_ecran() const
{
    if (m_services.hauteur_ecran)
        return m_services.hauteur_ecran();
    return primary_screen_height();
}
