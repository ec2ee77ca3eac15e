#pragma once
// CAntibioDoc: one open inhibition-zone session (.bio). It owns the samples,
// the working sample analysed or under review, the current parameter set's
// index, the rules of its standard and what the incremental writes of its
// own file need; it saves without ever losing a recorded sample, writes a
// sample's results into the LIMS and audits the manual corrections made
// while the last sample was reviewed.

#include "analysis/boite/detection_boite.h"
#include "analysis/image/simple_image_dib.h"
#include "antibio/hote_antibio.h"
#include "antibio/notification_antibio.h"
#include "model/antibio/analyse_plaque_antibio.h"
#include "model/antibio/corrections_antibio.h"
#include "model/antibio/document_fiche_antibio.h"
#include "model/antibio/liste_echantillons_antibio.h"
#include "model/antibio/revue_antibio.h"
#include "model/antibio/regles_antibiotiques.h"
#include "model/antibio/session_antibio.h"
#include "model/echantillons/echantillon_antibio.h"
#include "model/mire.h"
#include "model/modification_tracee.h"
#include "model/numero_echantillon.h"
#include "model/parametre_antibio.h"
#include "resource_ids.h"
#include "model/reglages/editeur_antibio.h"
#include "model/reglages/liste_bacteries.h"
#include "platform/ui/doc.h"

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <vector>

class CException;
class CImageAntibioView;
class CRapportAntibioView;
class CCapture_video;

// Update hints of the document's views; the zone or discs concerned ride in
// a NotificationAntibio.
enum IndiceMajAntibio : LPARAM {
    MAJ_REMPLIT_LISTE = 0,           // the report view fills its results list
    MAJ_ECHANTILLON_ENREGISTRE = 1,  // a sample was recorded
    MAJ_NOUVELLE_IMAGE = 5,          // a new current image
    MAJ_ZONE_MODIFIEE = 7,           // zone (value) of the last sample edited
    MAJ_ECHANTILLON_SUIVANT = 9,     // working sample reset: new sample number
    MAJ_ANTIBIOTIQUE_CHANGE = 10,    // antibiotic of zone (value) changed
    MAJ_REGLE_PERDUE = 11,           // zone (value) lost its rule
    MAJ_DISQUES = 12,                // discs added or removed
    MAJ_BACTERIE = 13,
    MAJ_NORME = 14,
    MAJ_DROITS = 16,                 // rights re-applied after a login
};

// The digest command of the rules files is ID_EMPREINTE_REGLES (accelerator
// resource).
// Posted by the camera once per new live frame.
enum : UINT { ID_TRAME_CAMERA = 32900 };
// The menu item that goes back to the live picture is ID_AFFICHE_IMAGE_CAMERA (menu resource).
// The reference-plate analyses are ID_ANALYSE_ETALON and
// ID_ANALYSE_ETALON_CARREE, reached by their keys Ctrl+Alt+Shift+E and
// Ctrl+Alt+Shift+Q (accelerator resource) and by no menu item.

class CReglagesAntibioView;

// The distortion coefficient typed in, read whole with the locale's decimal
// sign or '.'; nothing when the text is not one number.
std::optional<float> lit_distorsion(const CString& texte, char16_t signe_decimal);
// The text of a value for the instrument: padded with NUL characters to
// `longueur`, "," written ".".
CString texte_instrument(CString valeur, int longueur);

class CAntibioDoc : public CDocument,
                    public DocumentEditeurAntibio,
                    public DocumentParametres,
                    public DocumentFicheAntibio {
public:
    explicit CAntibioDoc(HoteAntibio& hote);
    ~CAntibioDoc() override;

    HoteAntibio& hote() const override { return m_hote; }

    // ---- what the sample record reaches (DocumentFicheAntibio)
    CString chemin_session() const override { return GetPathName(); }
    CString titre_session() const override { return GetTitle(); }
    bool session_modifiee() const override { return IsModified(); }
    void marque_session_modifiee(bool modifiee) override { SetModifiedFlag(modifiee); }
    void enregistre_session() override { DoSave(GetPathName(), true); }

protected:
    // The session's whole-file writers: DoSave's traced save and the
    // application's recovery copies reach them, no window does.
    bool OnSaveDocument(const CString& path) override;
    bool SaveRecoveryCopy(const CString& path) override;

public:
    // ---- framework
    bool OnNewDocument() override;
    bool OnOpenDocument(const CString& path) override;
    bool DoSave(const CString& path, bool replace = true) override;
    void DeleteContents() override;
    void OnCloseDocument() override;
    // The title is the file name without its extension.
    void SetPathName(const CString& path, bool add_to_recent = true) override;
    // Closes the splash screen and reports a failed open or save with the
    // error's own text and the default message.
    void ReportSaveLoadException(const CString& path, const CException* e, bool saving, int message_defaut);

    // ---- samples
    // The recorded samples, each reached as const.
    const std::vector<const CEchantillon_antibio*>& echantillons() const { return m_echantillons.echantillons(); }
    // The list itself, for the model's traced edits of a record.
    ListeEchantillonsAntibio& liste_echantillons() override { return m_echantillons; }
    // A picture this document wrote (a result or working copy): deleted when
    // the session closes.
    void note_image_propre(const CString& chemin) { m_images_propres.insert(chemin); }
    // The pictures this document wrote, which its close then leaves where
    // they are (the system ends the program and no copy of the session
    // could be written).
    std::vector<CString> garde_images_propres()
    {
        std::vector<CString> images(m_images_propres.begin(), m_images_propres.end());
        m_images_propres.clear();
        return images;
    }
    // A correction of the sample under review (a ring dragged, a disc moved,
    // added or removed on the canvas), as the canvas hands it: the model
    // traces it when it is made, reading its entries from the change; the
    // record changes with its entries and lines or not at all; then the
    // session is modified, every view refilled from the record and its LIMS
    // row written. A disc change interprets the zones again with the current
    // set, each zone's new category in `categories`. False when nothing
    // changed.
    bool corrige_revue(const CorrectionCanevas& correction, std::vector<int>* categories = nullptr);
    // A set change confirmed while the last sample is reviewed, as one traced
    // edit whose entry the model writes: the record takes what `changement`
    // names of the set. False when the lines could not be written (the user
    // told): nothing changed, the set not applied; else `effet` says what
    // the record took.
    bool change_parametre_en_revue(const ChangementParametreRevue& changement, EffetParametreRevue* effet);

    // ---- state
    void sur_activation(bool active);
    // Clearing the flag ends the review: the session is saved (automatic
    // save); its corrections were each traced when made.
    void definit_occupe(bool occupe);
    // Ends the review of the last analysed plate when one is open, by
    // whatever route (another picture, another set or plate): the record
    // saved and its corrections audited (definit_occupe), and the next
    // sample's number prepared as an import prepares it, so that the next
    // ANALYSE never takes the number again.
    void termine_revue();
    bool verifie_eclairage(BYTE haute, BYTE basse, BYTE fond);
    // ANALYSE of the current picture with the working sample's number and
    // comment, through the zone model's workflow (analyse_plaque_doc.cpp).
    ResultatAnalyseAntibio analyse_plaque();
    // After ANALYSE recorded a sample: with automatic save on, the first
    // sample saves the whole session, later ones are appended to the file
    // when it holds the rest of the list in the latest layout.
    void enregistre_apres_analyse();

    // ---- file
    // The last sample appended to the session file, or the file's last
    // record rewritten, as one traced edit with its "Save session file"
    // line: refusee when the file could not be written that way (the caller
    // saves in full), sans_trace when the line could not be (the file as it
    // was, the document left modified, the user told).
    IssueModification ajoute_echantillon_fichier();
    IssueModification reecrit_dernier_echantillon();
    const PositionsSessionAntibio& positions() const { return m_positions; }

    // ---- rules (DocumentRegles for the bacteria list, and the editor's)
    void choisit_fichier_regles() override;
    int verifie_md5_regles() override;
    CString chemin_fichier_regles() const override;
    bool charge_liste_bacteries() override;
    void charge_regles_antibiotiques(int bacterie_plus_un, const CString& nom_bacterie) override;
    void vide_regles_antibiotiques() override;
    const std::vector<CRegle_antibiotique>& regles_antibiotiques() const override { return m_regles; }
    bool charge_bacteries_edition(Cparametre_antibio& parametre) override;
    void charge_regles_edition(Cparametre_antibio& parametre, int bacterie_plus_un, const CString& nom) override;
    void vide_regles_edition() override;
    void recharge_regles() override;
    const std::vector<CRegle_antibiotique>& regles_edition() const override { return m_regles_edition.m_regles; }
    bool image_direct() const override { return m_image_direct; }
    // Its settings view, once the view attaches itself.
    VueReglagesAntibio* vue_reglages_antibio() override { return m_vue_reglages; }
    CReglesAntibio& regles() { return m_etat_regles; }
    void OnEmpreinteRegles();

    // Every view but `sauf` told of `n`.
    void notifie(const NotificationAntibio& n, CView* sauf = nullptr)
    {
        // The views take the hint as a writable object: a copy of it.
        NotificationAntibio copie = n;
        UpdateAllViews(sauf, n.nature, &copie);
    }

    // ---- the mode's set-list notifications (DocumentParametres)
    void maj_vue_reglages(NotificationParametre notification) override;
    bool actif() const override { return m_actif; }
    int indice_parametre() const override { return m_index_parametre; }
    // The editor is centred on the report view.
    CRect rect_vue_ecran() const override;
    // The report view's grid re-applies the shared column layout.
    void applique_colonnes() override;

    // ---- commands (commandes_antibio_doc.cpp)
    void OnSortie();
    void OnImporterImage();
    void OnExporterImage();
    void OnImageCamera();
    void OnChangerMode();
    // Every picture of a folder imported and analysed in turn (png, bmp,
    // then jpg, by name); Escape stops the run. The session is then saved.
    void analyse_dossier();
    void OnAnalyseEtalon();
    void OnAnalyseEtalonCarree();
    void OnInfoCalibration();
    void OnSaisieDistorsion();
    void OnSaisieDiametreEtalon();
    // A typed calibration value: `change` makes it on the values as they
    // stand, `applique` sets them once the model's lines are in the trail
    // (the same values: set at once). False: refused, nothing set.
    bool calibration_tracee(const std::function<void(ValeursCalibration&)>& change,
                            const std::function<void(const ValeursCalibration&)>& applique);
    void OnCopieAuditTrail();
    // The report view's exports (ID_EXPORTER_EXCEL and ID_EXPORTER_PDF).
    void exporte_tableur_rapport();
    void exporte_pdf_rapport();

    // ---- LIMS
    // The sample's own row written; a row not written is told once and kept
    // as an entry of the sample's history with its trail line.
    void ecrit_lims(const CEchantillon_antibio& echantillon);
    // A change of the sample under review written to its row when the zone
    // LIMS link is valid. Each route that changes that sample (a ring
    // dragged, a disc added or removed, a set applied, the review's
    // corrections undone) calls it once its change is whole: one write per
    // change, whatever the views are told.
    void ecrit_lims_revue(const CEchantillon_antibio& echantillon);
    void enregistre_echantillon_bdd(const CEchantillon_antibio& echantillon) override;

    // ---- the picture (images_antibio_doc.cpp): imported or live
    // The camera's frame while live, else the imported picture.
    CSimple_image_DIB* image_courante();
    // Imports `chemin` (a picture that does not decode changes nothing), or
    // with none goes back to the live frame; false when nothing changed.
    bool change_image(const CString* chemin, bool avise_recadrage = true);
    // The import of the command, of a drop and of the batch analysis, then
    // its "Importing image" line: an attempt by hand is traced even when the
    // picture does not decode, the batch (`trace_echec` false) traces only a
    // picture it goes on with. False when the picture did not decode (the
    // user told which file).
    bool importe_fichier_image(const CString& chemin, bool avise_recadrage = true, bool trace_echec = true);
    // The picture ANALYSE measures, into `destination`.
    void prepare_image_analyse(CSimple_image_DIB& destination);
    // The working copy saved as "<ImagePath>/<number>.jpg", never over an
    // existing file; the path written, empty when none.
    CString copie_image_resultat();
    bool configure_camera();
    bool adapte_images_direct();
    double facteur_zoom(bool sans_boite_plein_champ);
    // Dish size of the set's antibiotic count, mm.
    int taille_boite_mm() const;
    int rayon_boite_pixels();
    // The live frame no longer shows the plate of the working copy.
    bool image_direct_modifiee();
    void annule_zoom(bool garde_cadrage);
    // Command 32900: one new live frame.
    void sur_image_camera();
    // The camera (null camera when the application has none).
    CCapture_video& camera();
    bool modele_k40() const;

    // ---- the session's state the views read and change
    int numero_document() const { return m_numero_document; }
    // The data folder failed a write: the session stops writing there.
    void invalide_dossier_donnees() { m_dossier_donnees_valide = false; }
    CNumero_echantillon& numero_echantillon() { return m_numero_echantillon; }
    const CNumero_echantillon& numero_echantillon() const { return m_numero_echantillon; }
    bool enregistre_images() const { return m_enregistre_images; }
    // Read only: a set changes through the parameter editor's traced commands.
    const Cparametre_antibio* parametre() const { return m_parametre; }
    void definit_parametre(const Cparametre_antibio* parametre) { m_parametre = parametre; }
    void definit_indice_parametre(int indice) { m_index_parametre = indice; }
    bool eclairage_conforme() const { return m_eclairage_conforme; }
    void definit_eclairage_conforme(bool conforme) { m_eclairage_conforme = conforme; }
    // The working sample: analysed, or the last one under review.
    CEchantillon_antibio& echantillon_travail() { return m_echantillon; }
    const CEchantillon_antibio& echantillon_travail() const { return m_echantillon; }
    int nombre_images() const { return m_nombre_images; }
    CMire& mire() { return m_mire; }
    bool occupe() const { return m_occupe; }
    // Who created the session, and when (the first sample recorded by ANALYSE).
    const CString& date_creation() const { return m_date_creation; }
    const CString& heure_creation() const { return m_heure_creation; }
    const CString& utilisateur_creation() const { return m_utilisateur_creation; }
    const CString& commentaire_creation() const { return m_commentaire_creation; }
    // The reference-plate analyses (ID_ANALYSE_ETALON, ID_ANALYSE_ETALON_CARREE).
    bool analyse_etalon() const { return m_analyse_etalon; }
    bool analyse_etalon_carree() const { return m_analyse_etalon_carree; }
    // The LIMS lookup of the sample number failed.
    bool erreur_bdd() const { return m_erreur_bdd; }
    void definit_erreur_bdd(bool erreur) { m_erreur_bdd = erreur; }
    // The picture side: see images_antibio_doc.cpp.
    // The working copy ANALYSE measured (null without a picture).
    const CSimple_image_DIB* image_analysee() const { return m_image_travail.get(); }
    // The working copy becomes a copy of `image`, in the same buffer when
    // there is one (the canvas may show it).
    void definit_image_analysee(const CSimple_image_DIB& image);
    // The live frame shown in relief, in the relief copy kept at its size.
    const CSimple_image_DIB* relief_direct(const CSimple_image_DIB& trame);
    const CSimple_image_DIB* image_relief() const { return m_image_relief.get(); }
    CDetection_boite& detection_boite() { return m_detection_boite; }
    // The views attach themselves (null when they go).
    CImageAntibioView* vue_image() const { return m_vue_image; }
    void attache_vue_image(CImageAntibioView* vue) { m_vue_image = vue; }
    CRapportAntibioView* vue_rapport() const { return m_vue_rapport; }
    void attache_vue_rapport(CRapportAntibioView* vue) { m_vue_rapport = vue; }
    void attache_vue_reglages(VueReglagesAntibio* vue) { m_vue_reglages = vue; }

    // Takes the sample; makes its thumbnails when it has a picture. No
    // line: reading a file and ANALYSE's own step (which traces the record)
    // are its only callers; the tests' and benchmarks' builds set sessions
    // up by it.
#ifdef ZENT_TESTS
public:
#else
private:
#endif
    void ajoute_echantillon(std::unique_ptr<CEchantillon_antibio> echantillon);

private:
    // The session's creator and its time, ANALYSE's own step.
    void note_creation(const CString& date, const CString& heure, const CString& utilisateur,
                       const CString& commentaire);
    bool images_a_incorporer() const;
    // What ANALYSE reaches of this document and of the program.
    class AccesAnalyse;
    // The batch run's steps (commandes_antibio_doc.cpp).
    class PasLot;
    void enregistre_commandes();
    // The picture chooser of the import and of the batch run.
    bool choisit_image(std::vector<CString>& choisis);
    CReglagesAntibioView* vue_formulaire() const;
    // Hint 5 after the working copy follows the current image's size.
    void fin_changement_image(int taille_avant);
    void prepare_numero_suivant();
    void donne_image_canevas(const CSimple_image_DIB* image);
    CDocument_echantillons contexte_echantillons() const;
    EnteteSessionAntibio entete() const;
    bool fichier_contient(int echantillons) const;
    void audit(int string_id, const CString& chemin);
    using EcritureIncrementale = void (*)(const CString&, const std::vector<const CEchantillon_antibio*>&,
                                          CDocument_echantillons&, PositionsSessionAntibio&, const OuvreFichier&);
    // Appends or rewrites the last sample; false when the file could not
    // take it (the caller then saves in full).
    IssueModification ecrit_dernier(EcritureIncrementale ecriture);

    int m_numero_document = 0;
    bool m_actif = true;
    bool m_dossier_donnees_valide = false;
    CNumero_echantillon m_numero_echantillon;
    bool m_enregistre_images = false;
    // The answer to "pictures in the file?", given before a save's unit.
    std::optional<bool> m_images_choisies;
    int m_index_parametre = 0;
    const Cparametre_antibio* m_parametre = nullptr;
    bool m_eclairage_conforme = true;
    CEchantillon_antibio m_echantillon;
    int m_version_fichier = VERSION_SESSION_ANTIBIO;
    int m_nombre_images = 0;
    bool m_image_direct = true;
    CMire m_mire;
    bool m_occupe = false;
    CString m_date_creation;
    CString m_heure_creation;
    CString m_utilisateur_creation;
    CString m_commentaire_creation;
    std::vector<CRegle_antibiotique>& m_regles;
    std::vector<CString>& m_fichiers_regles;
    CString& m_chemin_regles;
    bool m_analyse_etalon = false;
    bool m_analyse_etalon_carree = false;
    bool m_erreur_bdd = false;
    CSimple_image_DIB m_image;
    std::unique_ptr<CSimple_image_DIB> m_image_travail;
    std::unique_ptr<CSimple_image_DIB> m_image_relief;
    CDetection_boite m_detection_boite{CDetection_boite::BOITE_RONDE_B};
    CImageAntibioView* m_vue_image = nullptr;
    CRapportAntibioView* m_vue_rapport = nullptr;
    bool m_image_camera_disponible = false;

    VueReglagesAntibio* m_vue_reglages = nullptr;
    HoteAntibio& m_hote;
    CReglesAntibio m_etat_regles;
    // The parameter-set editor's rules, for the set it edits.
    CReglesAntibio m_regles_edition;
    ListeEchantillonsAntibio m_echantillons;
    PositionsSessionAntibio m_positions;
    std::set<CString> m_images_propres;
    std::unique_ptr<CCapture_video> m_camera_nulle;
    std::function<void()> applique_colonnes_resultats;
};
