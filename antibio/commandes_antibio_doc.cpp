// The inhibition-zone document's commands: its menu and keys (table 100),
// the batch analysis of a folder, the reference-plate analyses and the
// instrument's service inputs.

#include "antibio/antibio_doc.h"

#include "model/antibio/echantillon_travail_antibio.h"
#include "model/modification_tracee.h"
#include "model/session/modification_calibration.h"
#include "model/session/valeurs_calibration.h"
#include "model/fichiers/export_image_session.h"
#include "antibio/image_antibio_view.h"
#include "antibio/rapport_antibio_view.h"
#include "antibio/reglages_antibio_view.h"
#include "model/antibio/jeux_antibio.h"
#include "model/antibio/lot_antibio.h"
#include "model/camera/capture_video.h"
#include "model/numero_echantillon.h"
#include "model/fichiers/choix_image.h"
#include "model/saisie_nombre.h"
#include "security/audit/copie_audit_trail.h"
#include "security/comptes/droits.h"
#include "model/reglages/fichiers_parametres.h"
#include "model/reglages/notifications_parametres.h"
#include "parameters/dialog_info_reglages.h"
#include "platform/core/audit_unit_hold.h"
#include "platform/core/file_lock.h"
#include "platform/core/number_text.h"
#include "platform/core/locale_info.h"
#include "platform/core/message_box.h"
#include "platform/core/message_format.h"
#include "platform/core/paths.h"
#include "platform/core/resources.h"
#include "platform/ui/dialogs/value_entry_dialog.h"
#include "resource_ids.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>


namespace {

// The value dialog's kinds.
enum : int { SAISIE_DISTORSION = 2, SAISIE_DIAMETRE_ETALON = 3 };

// Keys typed during a batch run: Escape stops it, the others are dropped.
class FiltreTouchesLot final : public QObject {
public:
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() != QEvent::KeyPress && e->type() != QEvent::ShortcutOverride)
            return false;
        // A box of the run (a picture that does not decode) takes its keys:
        // Escape or Enter close it, and the run goes on.
        if (QApplication::activeModalWidget() != nullptr)
            return false;
        if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Escape)
            arret = true;
        return true;
    }
    bool arret = false;
};

} // namespace

void CAntibioDoc::enregistre_commandes()
{
    on_command(ID_OUVRE_EDITEUR_PARAMETRES, [] {
        if (NotificationsAntibio* n = notifications_antibio())
            n->ouvre_dialogue_parametre(0);
    });
    on_command(ID_APP_EXIT, [this] { OnSortie(); });
    on_command(ID_EXPORTER_IMAGE, [this] { OnExporterImage(); });
    on_command(ID_IMPORTER_IMAGE, [this] { OnImporterImage(); });
    on_command(ID_AFFICHE_IMAGE_CAMERA, [this] { OnImageCamera(); });
    on_command(ID_EXPORTER_EXCEL, [this] { exporte_tableur_rapport(); });
    on_command(ID_EXPORTER_PDF, [this] { exporte_pdf_rapport(); });
    on_command(ID_EXPORTER_AUDIT_TRAIL, [this] { m_hote.exporte_audit_trail_pdf(); });
    on_command(ID_LISTE_AUDIT_TRAIL, [this] { m_hote.affiche_liste_audit_trail(); });
    on_command(ID_HISTORIQUE_SESSION, [this] { m_hote.affiche_historique_session(); });
    on_command(ID_MODE_COMPTEUR, [this] { OnChangerMode(); });
    on_command(ID_CHANGER_MODE, [this] { OnChangerMode(); });
    on_command(ID_ANALYSE_DOSSIER, [this] { analyse_dossier(); });
    on_command(ID_ANALYSE_ETALON, [this] { OnAnalyseEtalon(); });
    on_command(ID_ANALYSE_ETALON_CARREE, [this] { OnAnalyseEtalonCarree(); });
    on_command(ID_INFO_CALIBRATION, [this] { OnInfoCalibration(); });
    on_command(ID_SAISIE_DISTORSION, [this] { OnSaisieDistorsion(); });
    on_command(ID_SAISIE_DIAMETRE_ETALON, [this] { OnSaisieDiametreEtalon(); });
    on_command(ID_COPIE_AUDIT_TRAIL, [this] { OnCopieAuditTrail(); });
    // F8: as the canvas's overlays button.
    on_command(ID_BASCULE_IMAGE, [this] {
        if (!m_vue_image)
            return;
        m_vue_image->fenetre().OnCmdMsg(CImageAntibioWnd::ID_SURIMPRESSIONS, 0xFFFE, nullptr);
        m_vue_image->sur_fin_action();
    });
    on_command(ID_SAUVEGARDE_MANUELLE, [this] { m_hote.reglages().change_sauvegarde_automatique(false); });
    on_command(ID_SAUVEGARDE_AUTO, [this] { m_hote.reglages().change_sauvegarde_automatique(true); });
    const auto droit_sauvegarde = [this](CCmdUI& ui) {
        const int niveau = m_hote.niveau_acces();
        ui.Enable(m_hote.reglages().nb_comptes() == 1 || niveau == NIVEAU_MANAGER_ADMIN ||
                  niveau == NIVEAU_ADMINISTRATEUR);
    };
    on_update_command_ui(ID_SAUVEGARDE_AUTO, [this, droit_sauvegarde](CCmdUI& ui) {
        droit_sauvegarde(ui);
        ui.SetCheck(m_hote.reglages().sauvegarde_automatique());
    });
    on_update_command_ui(ID_SAUVEGARDE_MANUELLE, [this, droit_sauvegarde](CCmdUI& ui) {
        droit_sauvegarde(ui);
        ui.SetCheck(!m_hote.reglages().sauvegarde_automatique());
    });
    for (UINT id : {UINT(ID_ENREGISTRER_SESSION), UINT(ID_ENREGISTRER_SESSION_SOUS)})
        on_update_command_ui(id, [this](CCmdUI& ui) { ui.Enable(!m_hote.reglages().sauvegarde_automatique()); });
}

CReglagesAntibioView* CAntibioDoc::vue_formulaire() const { return dynamic_cast<CReglagesAntibioView*>(m_vue_reglages); }

void CAntibioDoc::OnSortie()
{
    if (CBDDCommunication* lims = m_hote.reglages().lien_bdd())
        lims->Close();
    m_hote.ferme_programme();
}

bool CAntibioDoc::choisit_image(std::vector<CString>& choisis)
{
    return choisit_image_documents(m_hote, choisis);
}

void CAntibioDoc::OnImporterImage()
{
    std::vector<CString> choisis;
    if (!choisit_image(choisis))
        return;
    importe_fichier_image(choisis.front());
}

void CAntibioDoc::OnExporterImage()
{
    CSimple_image_DIB* image = image_courante();
    if (!image || image->est_vide())
        return;
    // While a sample is reviewed the working copy holds the analysed plate.
    if (!m_occupe || !m_image_travail)
        definit_image_analysee(*image);
    if (m_image_direct && !camera().image_brute()) {
        CSimple_image_DIB relief(m_image_travail->largeur(), m_image_travail->hauteur(), 24);
        m_image_travail->applique_relief(relief);
        *m_image_travail = relief;
    }
    exporte_image_session(m_hote, *m_image_travail);
}

void CAntibioDoc::OnImageCamera()
{
    change_image(nullptr);
    m_image_camera_disponible = false;
    CCom_Zent* lien = m_hote.reglages().lien_instrument();
    if (lien && lien->type_liaison() == LIAISON_USB) {
        if (m_vue_image)
            m_vue_image->fenetre().actualise_boutons_instrument();
        if (EditeurParametresAntibio* editeur = editeur_antibio())
            editeur->affiche_eclairage();
    }
}

void CAntibioDoc::OnChangerMode()
{
    if (m_hote.mode_compteur_actif())
        return;
    // No switch without its line: while the trail cannot take one (its lock
    // held by another program), the mode stays, its editor open, and the
    // user is told before being asked anything.
    if (!m_hote.audit().trace_possible())
        return;
    if (NotificationsAntibio* n = notifications_antibio())
        n->ferme_dialogue_parametre(-1);
    // Only a switch that happens is audited, and it happens only once its
    // line is written.
    if (!SaveModified() ||
        !write_line_first(m_hote.audit(), {m_hote.reglages().nom_utilisateur(), load_string(IDS_MODE_COMPTEUR_ACTIVE)}))
        return;
    m_hote.mode_compteur(true);
    HoteAntibio& hote = m_hote;
    OnCloseDocument();
    // This document is gone: only the host is used from here.
    hote.nouvelle_session_compteur();
}

// The batch run's steps on this document, its views and the program.
class CAntibioDoc::PasLot final : public PasLotAntibio {
public:
    explicit PasLot(CAntibioDoc& doc) : m_doc(doc), m_formulaire(doc.vue_formulaire()) {}
    ~PasLot() override { fin_lot(); }

    void choisit_parametre(int indice) override
    {
        m_doc.m_index_parametre = indice;
        if (m_formulaire)
            m_formulaire->choisit_parametre(indice);
    }
    void parametre_inconnu(const CString& nom_dossier) override
    {
        message_box(IDS_ERREUR_NOM_REGLAGE, MB_OK, {nom_dossier});
    }
    void debut_lot() override
    {
        qApp->installEventFilter(&m_touches);
        m_filtre = true;
    }
    void fin_lot() override
    {
        if (m_filtre)
            qApp->removeEventFilter(&m_touches);
        m_filtre = false;
    }
    bool trace_possible() override { return m_doc.m_hote.audit().trace_possible(); }
    bool importe_image(const CString& chemin) override
    {
        if (!m_doc.importe_fichier_image(chemin, false, false))
            return false;
        if (m_doc.m_vue_image)
            m_doc.m_vue_image->fenetre().UpdateWindow();
        return true;
    }
    bool numero_pris(const CString& numero) const override
    {
        return numero_tenu(m_doc.m_echantillons.echantillons(), numero);
    }
    bool analyse(const CString& numero) override
    {
        m_doc.m_numero_echantillon.decompose(numero);
        if (!m_formulaire)
            return true;
        // What ANALYSE measures: no set, no picture or a sample under
        // review records nothing, and the run goes on.
        const CSimple_image_DIB* image = m_doc.image_courante();
        const bool mesure = m_doc.parametre() && image && !image->est_vide() && !m_doc.occupe();
        const size_t avant = m_doc.m_echantillons.size();
        m_formulaire->sur_analyse();
        return !mesure || m_doc.m_echantillons.size() > avant;
    }
    bool arret_demande() override
    {
        // The queue is served between pictures; keys are held back.
        QApplication::processEvents();
        return m_touches.arret || m_doc.m_hote.fin_programme() || !m_doc.m_hote.document_actif(&m_doc);
    }
    void enregistre_session() override { m_doc.DoSave({}, true); }

private:
    CAntibioDoc& m_doc;
    CReglagesAntibioView* m_formulaire;
    FiltreTouchesLot m_touches;
    bool m_filtre = false;
};

void CAntibioDoc::analyse_dossier()
{
    // The trail is checked first, as before ANALYSE: a lock another process
    // holds, given up, or a lock or trail of another kind refuses the batch
    // alone, before the folder is asked or any picture imported.
    if (!m_hote.audit().trace_possible())
        return;
    std::vector<CString> choisis;
    if (!choisit_image(choisis))
        return;
    // A lock taken by another process during the run, its wait given up,
    // refuses the batch there (each picture's check, its sample's lines),
    // never the program.
    const CommandLockWait attente_commande;
    PasLot pas(*this);
    LotAntibio(pas).execute(choisis.front(), jeux_parametres_antibio().liste());
}

void CAntibioDoc::OnAnalyseEtalon()
{
    if (message_box(IDS_QUESTION_ANALYSE_ETALON, MB_YESNO | MB_ICONSTOP) != IDYES)
        return;
    m_analyse_etalon = true;
    if (CReglagesAntibioView* formulaire = vue_formulaire())
        formulaire->sur_analyse();
    m_analyse_etalon = false;
}

void CAntibioDoc::OnAnalyseEtalonCarree()
{
    m_analyse_etalon_carree = true;
    if (message_box(IDS_QUESTION_ANALYSE_ETALON_CARREE, MB_YESNO | MB_ICONSTOP) == IDYES) {
        // A sample still under review would refuse the first pass: its
        // review ends here, as each pass ends its own, so that the five
        // samples are five analyses of the plate.
        annule_zoom(true);
        for (int i = 0; i < 5; ++i) {
            if (CReglagesAntibioView* formulaire = vue_formulaire())
                formulaire->sur_analyse();
            annule_zoom(true);
        }
    }
    m_analyse_etalon_carree = false;
}

void CAntibioDoc::OnInfoCalibration()
{
    const ValeursCalibration e = m_hote.valeurs_calibration();
    affiche_valeurs_calibration(e);
}

std::optional<float> lit_distorsion(const CString& texte, char16_t signe_decimal)
{
    Locale bureau;
    bureau.decimal_sign = CString(signe_decimal);
    const std::optional<double> lu = read_whole_number(texte, bureau);
    return lu ? std::optional<float>(static_cast<float>(*lu)) : std::nullopt;
}

CString texte_instrument(CString valeur, int longueur)
{
    while (valeur.GetLength() < longueur)
        valeur += CString(u'\0');
    valeur.Replace(u',', u'.');
    return valeur;
}

void CAntibioDoc::OnSaisieDistorsion()
{
    CDialogSaisieValeurs saisie(load_string(IDS_SAISIE_DISTORSION), SAISIE_DISTORSION);
    saisie.m_type = SAISIE_DISTORSION;
    if (saisie.DoModal() != IDOK)
        return;
    // A text that is not one number is told; the coefficient stays.
    const std::optional<float> distorsion = lit_distorsion(saisie.m_valeur, current_locale().decimal_char());
    if (!distorsion) {
        dit_nombre_refuse(IDS_CHAMP_DISTORSION, saisie.m_valeur,
                          show_number(u"%g", static_cast<double>(m_hote.valeurs_calibration().distorsion)));
        return;
    }
    if (!calibration_tracee([&](ValeursCalibration& v) { v.distorsion = *distorsion; },
                            [&](const ValeursCalibration& v) { m_hote.definit_distorsion(v.distorsion); }))
        return;
    m_hote.envoie_distorsion(texte_instrument(saisie.m_valeur, 6));
}

void CAntibioDoc::OnSaisieDiametreEtalon()
{
    CDialogSaisieValeurs saisie(load_string(IDS_SAISIE_DIAMETRE_ETALON), SAISIE_DIAMETRE_ETALON);
    saisie.m_type = SAISIE_DIAMETRE_ETALON;
    if (saisie.DoModal() != IDOK)
        return;
    // A text that is not one whole number, or a diameter of no pixel, is
    // told with the diameter that stays (none known yet: said so).
    const std::optional<int> lu = read_whole_int(saisie.m_valeur.view());
    CString garde = m_hote.valeurs_calibration().diametre_plaque_etalon;
    if (garde.IsEmpty())
        garde = load_string(IDS_VALEUR_NON_DEFINIE);
    if (!lu) {
        dit_nombre_refuse(IDS_CHAMP_DIAMETRE_ETALON, saisie.m_valeur, garde, true);
        return;
    }
    if (*lu <= 0) {
        dit_nombre_hors_bornes(IDS_CHAMP_DIAMETRE_ETALON, saisie.m_valeur, {}, {}, garde);
        return;
    }
    const int pixels = *lu;
    const auto applique = [&](const ValeursCalibration&) {
        m_hote.definit_diametre_etalon(pixels);
        CReglages_application& r = m_hote.reglages();
        r.definit_diametre_cercle_etalon(pixels);
        if (const CSimple_image_DIB* image = image_courante(); image && !image->est_vide())
            r.calcule_echelle_image(image->largeur());
        definit_champ_travail(m_echantillon, static_cast<float>(r.echelle_image() / facteur_zoom(false)));
    };
    if (!calibration_tracee(
            [&](ValeursCalibration& v) { v.diametre_plaque_etalon = CString::Formatted(u"%d", pixels); }, applique))
        return;
    m_hote.envoie_diametre_etalon(texte_instrument(saisie.m_valeur, 3));
}

bool CAntibioDoc::calibration_tracee(const std::function<void(ValeursCalibration&)>& change,
                                     const std::function<void(const ValeursCalibration&)>& applique)
{
    const ValeursCalibration actuelles = m_hote.valeurs_calibration();
    ValeursCalibration nouvelles = actuelles;
    change(nouvelles);
    // The value is the one kept: nothing to trace.
    if (calibrations_egales(actuelles, nouvelles)) {
        applique(nouvelles);
        return true;
    }
    // A calibration value scales every zone measured after it: it takes
    // effect only once its line is written, and a trail that refuses the
    // line keeps the former value (the user told by the trail).
    return modifie_calibration(m_hote.audit(), m_hote.reglages().nom_utilisateur(), actuelles, change, applique) ==
           IssueModification::faite;
}

void CAntibioDoc::OnCopieAuditTrail()
{
    // The backup made at exit, copied whole (the counter's rule); nothing is
    // reported.
    copie_sauvegarde_audit_trail_bureau();
}

// The report view's exports: its own operations are called from here.
void CAntibioDoc::exporte_tableur_rapport()
{
    if (CRapportAntibioView* rapport = CRapportAntibioView::de_document(this))
        rapport->exporte_tableur();
}

void CAntibioDoc::exporte_pdf_rapport()
{
    if (CRapportAntibioView* rapport = CRapportAntibioView::de_document(this))
        rapport->exporte_pdf_session();
}
