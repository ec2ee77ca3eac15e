#pragma once
// CCompteurDoc: the document of the colony-counter mode, one open session of
// samples kept in a .sca file. It owns the recorded samples, the working
// sample being counted, the plate pictures and the work pictures of the
// count, the counting engine, the session's dish outline and exclusion zones
// and the link to the current parameter set; it opens, saves and locks the
// session file. The file rules themselves are CSession_compteur's (model/).

#include "analysis/boite/detection_boite.h"
#include "analysis/comptage/comptage_colonies.h"
#include "analysis/image/simple_image_dib.h"
#include "counter/hote_compteur.h"
#include "counter/images_travail_ecrites.h"
#include "counter/vue_reglages_compteur.h"
#include "model/compteur/document_fiche_compteur.h"
#include "model/compteur/session_compteur.h"
#include "model/compteur/verrou_session.h"
#include "model/compteur/zone_comptage.h"
#include "model/exclusions_canevas.h"
#include "model/mire.h"
#include "model/reglages/editeur_compteur.h"
#include "model/numero_echantillon.h"
#include "platform/ui/doc.h"

#include <boost/property_tree/ptree_fwd.hpp>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class CArchive;
class CCapture_video;
class CCom_Zent;
class CException;
class CImageCompteurView;
class CImageWnd;
class CTauxDilution;
class CZones_exclues;
class FluxComptage;
class FluxEnregistrement;
struct EntreeComptage;
struct EntreeEchelle;
struct EntreeEnregistrement;
struct FormulaireEnregistrement;
struct ResultatCalcul;
struct ResultatComptage;
struct ResultatEnregistrement;
class Cparametre;

// Update hints of the counter views.
enum : LPARAM {
    HINT_COMPTEUR_ECHANTILLON_AJOUTE = 1,
    HINT_COMPTEUR_DILUTION = 7,
    HINT_COMPTEUR_IMAGE = 8,
    HINT_COMPTEUR_IDENTIFICATION = 9,
    HINT_COMPTEUR_TOUT = 16,
    // A new live camera frame: the image view repaints, nothing else.
    HINT_COMPTEUR_TRAME = 33,
};

// The command the camera posts for each new frame (the application's
// WM_IMAGE_CAMERA).
inline constexpr UINT COMMANDE_IMAGE_CAMERA = 32900;
// The instrument link's report that the white balance was written.
inline constexpr UINT COMMANDE_BALANCE_BLANCS = 32923;

// The user confirms that an empty sample number is recorded as "??????".
bool confirme_numero_vide();

class CCompteurDoc : public CDocument,
                     public DocumentParametres,
                     public DocumentCompteurEditeur,
                     public DocumentFicheCompteur {
public:
    explicit CCompteurDoc(HoteCompteur& hote);
    ~CCompteurDoc() override;

    bool OnNewDocument() override;
    bool OnOpenDocument(const CString& chemin) override;
    bool DoSave(const CString& chemin, bool remplace = true) override;
    void DeleteContents() override;
    // Closes the splash screen, then shows string `id_defaut` with the cause.
    void ReportSaveLoadException(const CString& chemin, const CException* e, bool enregistrement, int id_defaut);

protected:
    // The session's whole-file writers: DoSave's traced save and the
    // application's recovery copies reach them, no window does.
    bool OnSaveDocument(const CString& chemin) override;
    bool SaveRecoveryCopy(const CString& chemin) override;

private:
    // The session read from, or written to, an open file.
    void Serialize(CArchive& ar);

public:

    // Called by the counter frame when it becomes active or inactive.
    void sur_activation(bool active);
    // The instrument's lights and background against the current set's; a
    // change to "not conform" is shown while this is the active document.
    bool verifie_eclairage(BYTE haut, BYTE bas, BYTE fond);
    // Before a sample is recorded: an "X...X" number loses its marks; an
    // empty one is confirmed by the user and becomes "??????".
    bool verifie_numero_echantillon();
    CSimple_image_DIB* image_affichee();

    // Appends the last sample to the session file, as one traced edit with
    // its "Save session file" line.
    enum class AjoutFichier {
        ajoute,      // appended, its line written
        refuse,      // the file not as this document left it, or not written: saved in full by the caller
        sans_trace,  // the line could not be written: the file cut back as it was, the document left
                     // modified (the user told)
    };
    AjoutFichier ajoute_echantillon_fichier();
    // A picture file this document wrote: deleted with its contents.
    void note_fichier_ecrit(const CString& chemin);

    // ---- recording a counted plate (enregistrement_doc.cpp)
    // The session file a recording will be saved to, asked first when the
    // user names files and the session has no path yet; callers ask before
    // they write anything of the sample. False when the user cancelled.
    bool choisit_fichier_session();
    // Records the working sample into the session and saves the session
    // (in full, or by appending the new record). False when nothing was
    // recorded (the file choice was cancelled); a save that fails is shown
    // by the save itself, the sample stays in the session.
    // The record carries `moment`, the time of its SAVE (now when none is
    // given), whatever a box shown meanwhile held up.
    bool enregistre_echantillon(std::optional<std::chrono::system_clock::time_point> moment = std::nullopt);
    // While SAVE records, the form's next number waits (its LIMS row is read
    // when the form shows it) until the record's own row is written: no
    // network call or box under the trail, and the record's outcome is told
    // first. False: the number waiting, if any, is prepared now.
    void differe_numero_suivant(bool differe);
    // A 32-character bar code as the sample number: the number becomes
    // characters 22 to 31, "-" and characters 9 to 12; the code goes to the
    // comment.
    void applique_code_barre();
    // Writes `valeurs` (the sample as SAVE recorded it) into its own LIMS
    // row. False when the row is missing or the database refused: the
    // session's last record (the one just recorded) keeps why, then the user
    // is told.
    bool met_a_jour_bdd(const CEchantillon_compteur& valeurs);
    // The JSON results file of a sample in the "JSONPath" folder. The
    // working sample is a new record and takes the first free name; a
    // recorded sample exported again (review, validation) replaces the file
    // it was given, also after the session was closed and opened again.
    void exporte_json(const CEchantillon_compteur& echantillon) override;
    // The sample's place among the session's samples of its number, from 1;
    // 0 when it is not a recorded sample.
    int rang_du_numero(const CEchantillon_compteur& echantillon) const;
    // One array of colony objects of a list, under `cle` of `arbre`.
    void ajoute_colonies_json(const CEchantillon_compteur& echantillon, const CListe_colonies& liste,
                              bool diametres, boost::property_tree::ptree& arbre, const std::string& cle);
    // Appends the working sample's line to the automatic CSV file (when one
    // is configured); a failure is shown with caption IDS_EXPORT_CSV_AUTOMATIQUE.
    void ecrit_ligne_csv();
    // The current parameter set: the one the settings view chose, else the
    // list's set at m_index_parametre; null when the list is empty.
    // Read only: a set changes through the parameter editor's traced commands.
    const Cparametre* parametre_courant() const;
    int nombre_echantillons() const { return m_session.nombre(); }
    const ListeEchantillonsCompteur& echantillons() const { return m_session.echantillons(); }
    // The working pictures this document wrote, which its close then leaves
    // where they are (the system ends the program and no copy of the session
    // could be written).
    std::vector<CString> garde_fichiers_ecrits();

    HoteCompteur& hote() const override { return m_hote; }

    // ---- what the sample record reaches (DocumentFicheCompteur)
    CString chemin_session() const override { return GetPathName(); }
    CString titre_session() const override { return GetTitle(); }
    bool confirme_signature() override;

    // ---- what the parameter-set notifications and the editor reach
    void maj_vue_reglages(NotificationParametre notification) override;
    bool actif() const override { return m_actif; }
    int indice_parametre() const override { return m_index_parametre; }
    CRect rect_vue_ecran() const override;
    void applique_colonnes() override;
    bool image_comptee() const override { return m_apercu; }
    bool image_camera() const override { return m_image_camera; }
    // An instrument link other than the USB one: the lights of a paired
    // plate's picture B are not switched from here.
    bool lien_autre_que_usb() const;
    VueReglagesCompteur* vue_reglages() { return m_vue_reglages; }
    // The editor's asks go to the document's form, when it has one.
    void compte_et_affiche() override
    {
        if (m_vue_reglages)
            m_vue_reglages->compte_et_affiche();
    }
    void affiche_eclairage() override
    {
        if (m_vue_reglages)
            m_vue_reglages->affiche_eclairage();
    }

    // ---- the working sample's operations (echantillon_travail_doc.cpp)
    // The number, dilution and inoculated volume the form or a link gave.
    void definit_numero(const CString& numero);
    void definit_dilution(const CTauxDilution& dilution);
    // The dilution given (by the LIMS row or typed) was no rate and the rate
    // 1 took its place (`message` is what the user was told), or the LIMS
    // row's text held more than the rate `taux` read from it; empty when
    // neither. The sample recorded at that rate keeps it in its history and
    // the audit trail.
    void note_dilution_remplacee(const CString& message, const CTauxDilution& taux = CTauxDilution(1, 1))
    {
        m_dilution_remplacee = message;
        m_taux_dilution_note = taux;
    }
    CString dilution_remplacee() const;
    void definit_volume_inocule(float volume);
    // The copy of the current set the sample keeps: its name after a
    // rename, its CFU limits, or the whole set.
    void definit_nom_parametre(const CString& nom);
    void prend_limites_parametre(const Cparametre& parametre);
    void copie_parametre(const Cparametre& parametre);
    // The limit statuses from the set copy's limits.
    void evalue_limites_ufc();
    // A recount of a preview keeps the hand corrections made on it.
    void reapplique_corrections();
    // The engine's count again as the total, before the corrections.
    void remet_total_detecte();
    // The canvas's hand corrections, by class: a colony added (or restored)
    // counted or not (`halo`: the halo value of a Baird-Parker class 1
    // colony), one removed, and the additions of a picture not counted
    // dropped.
    void ajoute_colonie_manuelle(int classe, bool compte, bool halo);
    void retire_colonie_manuelle(int classe, bool compte);
    void oublie_colonies_ajoutees();
    // The canvas edits the sample's colony lists in place.
    void montre_colonies(CImageWnd& canvas);
    // The sample's figures at the picture's scale (calcule_resultats_echantillon).
    ResultatCalcul calcule_resultats(int largeur, const CZones_exclues* exclusions, bool prorata);
    // The working pictures kept with `echantillon` when "Record image
    // option" is on (their paths and write results), emptied when not.
    void enregistre_images_travail(CEchantillon_compteur& echantillon, const Cparametre& courant);
    // COUNT (the whole order when `complet`, else the engine's step) and
    // SAVE of the working sample.
    ResultatComptage compte(FluxComptage& flux, const EntreeComptage& entree, bool complet);
    ResultatEnregistrement enregistre(FluxEnregistrement& flux, const EntreeEnregistrement& entree,
                                      const FormulaireEnregistrement& formulaire);
    // SAVE of the working sample with the number and comment typed, through
    // the SAVE workflow and the document's links; `formulaire` answers its
    // questions.
    ResultatEnregistrement sauvegarde_travail(const CString& numero, const CString& commentaire, bool spirale_refusee,
                                              const FormulaireEnregistrement& formulaire);

    // ---- plate pictures and the counting zone (images_doc.cpp)
    // Command ID_IMPORTER_IMAGE: the picture chooser, then importe_fichier_image.
    void OnImporterImage();
    // The picture chooser of the import (also the batch count's); false
    // when cancelled.
    bool choisit_image(CString& chemin);
    // An imported file: the picture, then audit entry IDS_AUDIT_IMPORT_IMAGE.
    void importe_fichier_image(const CString& chemin);
    // Decodes the file into the first plate picture (null: back to the
    // camera's picture); a failure leaves everything as it was.
    void importe_image(const CString* chemin);
    void sur_changement_taille_image(int largeur_precedente, bool garde_zone);
    void place_zone_comptage(int largeur_reference, bool redimensionne, bool centre);
    // The dish outline located on the first work picture by the engine.
    void determine_mire_auto();
    void set_preview(bool apercu);
    void annule_zoom();
    // Copies of the work pictures into the image folder (INI "ImagePath").
    void copie_image_echantillon(const CString& extension);
    // The pictures of the sample just recorded that could not be written
    // (a full disk): traced, then told in a box (in the robot chain, in the
    // daily trace file). Nothing when every picture was written.
    void signale_images_non_ecrites();
    void copie_image_travail(CSimple_image_DIB& destination);
    bool prepare_image_b(CSimple_image_DIB& destination);
    // Command ID_EXPORTER_IMAGE: the displayed picture, or the count's in preview.
    void OnExporterImage();
    // Commands ID_PROFIL_HORIZONTAL and ID_PROFIL_VERTICAL: the brightness profile of the middle row or
    // column; a second command brings the open window forward.
    void OnProfilLuminosite(bool horizontal);
    // Refills the window when it shows this document's profile.
    void actualise_profil();
    float determine_ratio_image(bool direct) const;
    bool actualise_echelle_image();
    int rayon_zone_camera();
    bool image_couleur_differente();
    // ---- the live camera (images_doc.cpp)
    // Command 32900: one new camera frame.
    void OnImageCamera();
    // One frame of the live dish detection; the detection's done flag.
    bool detecte_boite_direct();
    bool zoom_auto();
    // Frames the camera on the current set (active document only).
    bool configure_camera();
    // The counter parameter editor is open (filled by the settings view;
    // none: closed).
    std::function<bool()> editeur_compteur_ouvert;
    // The settings view counts the picture at once when the parameter editor
    // is open and not creating a set; false when it did not count (then, on
    // an import, hint 8). None: never counts.
    std::function<bool()> compte_si_editeur_ouvert;

    // ---- the document's state as the views, the record dialogs and the
    // links read it
    int numero_document() const { return m_numero_document; }
    // The image and settings views attach themselves at their first update
    // and detach when they go.
    CImageCompteurView* vue_image() const { return m_vue_image; }
    void attache_vue_image(CImageCompteurView* vue) { m_vue_image = vue; }
    void attache_vue_reglages(VueReglagesCompteur* vue) { m_vue_reglages = vue; }
    CNumero_echantillon& numero_echantillon() { return m_numero_echantillon; }
    const CNumero_echantillon& numero_echantillon() const { return m_numero_echantillon; }
    CComptage_colonies& comptage() { return m_comptage; }
    // The set the settings view chose (null: the list's set at the index).
    const Cparametre* parametre() const { return m_parametre; }
    void choisit_indice_parametre(int indice) { m_index_parametre = indice; }
    void choisit_parametre(const Cparametre* parametre) { m_parametre = parametre; }
    bool eclairage_conforme() const { return m_eclairage_conforme; }
    void note_eclairage_conforme(bool conforme) { m_eclairage_conforme = conforme; }
    // The working sample being counted; it changes only through the
    // operations below (echantillon_travail_doc.cpp).
    const CEchantillon_compteur& echantillon() const { return m_echantillon; }
    // The session, read only: its polygons change through
    // exclusions_canevas(), its records through the model's traced edits,
    // its file through the document's traced commands.
    const CSession_compteur& session() const override { return m_session; }
    // The model's traced edits of the session's records.
    EditionSessionCompteur edition_session() override { return EditionSessionCompteur(m_session); }
    // The commands of the session's exclusion polygons, for the canvas: the
    // polygon being drawn, its vertices, one taken out.
    ExclusionsCanevas& exclusions_canevas() { return m_exclusions_canevas; }
    // Samples still to validate in this run (-1: no validation run).
    int nombre_a_valider() const override { return m_nombre_a_valider; }
    void note_echantillon_valide() override { --m_nombre_a_valider; }
    // The two plate pictures.
    CSimple_image_DIB* images() { return m_images; }
    const CSimple_image_DIB* images() const { return m_images; }
    CMire& mire() { return m_mire; }
    const CMire& mire() const { return m_mire; }
    bool compte_enregistre() const { return m_compte_enregistre; }
    void note_compte_enregistre(bool enregistre) { m_compte_enregistre = enregistre; }
    void note_numero_code_barre(bool code_barre) { m_numero_code_barre = code_barre; }
    // The work pictures of the count (null before the first).
    CSimple_image_DIB* image_travail() const { return m_image_travail.get(); }
    CSimple_image_DIB* image_travail_b() const { return m_image_travail_b.get(); }
    CSimple_image_DIB* image_resultat() const { return m_image_resultat.get(); }
    CSimple_image_DIB* image_brute() const { return m_image_brute.get(); }
    const CString& nom_parametre_precedent() const { return m_nom_parametre_precedent; }
    void note_nom_parametre_precedent(const CString& nom) { m_nom_parametre_precedent = nom; }
    bool erreur_bdd() const { return m_erreur_bdd; }
    void note_erreur_bdd(bool erreur) { m_erreur_bdd = erreur; }
    int nombre_images_camera() const { return m_nombre_images_camera; }
    void remet_compte_images_camera() { m_nombre_images_camera = 0; }
    const std::optional<double>& diametre_mesure() const { return m_diametre_mesure; }
    CDetection_boite& detection_boite() { return m_detection_boite; }

    // ---- the menu commands (commandes_doc.cpp)
    // Command ID_AFFICHE_IMAGE_CAMERA: back to the camera picture.
    void OnAfficheImageCamera();
    // F10: the zone back to the centre at its default size.
    void OnCentrerZone();
    // F5: a count typed by hand in place of the automatic one.
    void OnForcerCompte();
    // ID_MODE_ANTIBIO and ID_CHANGER_MODE: the inhibition-zone mode in place of this session.
    void OnChangerMode();
    void OnConcentrationSurface(bool surface);
    void OnZoneAutomatique(bool automatique);
    void OnSauvegardeAutomatique(bool automatique);
    void OnModeSemiAutomatique();
    void OnModeAutonome();
    // Ctrl+Shift+F11: counts every picture of a folder named after a set
    // and records each (the batch workflow, LotCompteur).
    void OnCompteLot();
    // The instrument's calibration and service commands.
    void OnCalibrationPixels();
    void OnCalibrationCompensation();
    void OnBalanceBlancs();
    void OnNumeroSerie();
    void OnValeursCalibration();
    void OnBalanceBlancsProgrammee();
    // The counting area follows the automatic outline, or the fixed zone.
    void mode_zone_automatique();
    void mode_zone_manuelle();

    // Appends a sample to the session (thumbnails, picture count): the
    // recording's own step (ajoute_echantillon); the tests' and benchmarks'
    // builds set sessions up by it.
#ifdef ZENT_TESTS
public:
#else
private:
#endif
    void ajoute_a_la_liste(std::unique_ptr<CEchantillon_compteur> echantillon);
    // Stamps the working sample and appends a copy of it to the session
    // (no save, no line): a step of SAVE's workflow alone, which the
    // document hands to it (ajout_sans_sauvegarde).
    void ajoute_echantillon(std::optional<std::chrono::system_clock::time_point> moment = std::nullopt);

private:
    // SAVE's step that appends the working sample without saving the file,
    // for the workflow's store (MagasinDoc).
    std::function<void(std::chrono::system_clock::time_point)> ajout_sans_sauvegarde();
    // The batch COUNT of the folder of the picture `choisi` on this
    // document; its steps are the document's own (lot_compteur_doc.cpp).
    void compte_lot(const CString& choisi);
    void note_lims_non_ecrit(const CString& cause);
    bool images_a_incorporer() const;
#ifdef ZENT_TESTS
    // Test fixtures set the working sample up directly (tests/counter/working_sample.h).
    friend struct WorkingSampleAccess;
#endif

    int m_numero_document = 0;
    // The image and settings views, set by each at its first update.
    CImageCompteurView* m_vue_image = nullptr;
    VueReglagesCompteur* m_vue_reglages = nullptr;
    // The JSON file each sample of this run was exported to, by folder,
    // sample number and recording date and time.
    std::map<CString, CString> m_fichiers_json;
    bool m_actif = true;
    bool m_dossier_donnees_valide = false;
    CNumero_echantillon m_numero_echantillon;
    CComptage_colonies m_comptage;
    int m_index_parametre = 0;
    const Cparametre* m_parametre = nullptr;
    bool m_eclairage_conforme = true;
    CEchantillon_compteur m_echantillon;
    // The session's file-level state: samples, version, count position,
    // creation strings, exclusion zones, embedded pictures.
    CSession_compteur m_session;
#ifdef ZENT_TESTS
    // Test fixtures set the session up in place (tests/support/recorded_samples.h).
    friend struct RecordedSamplesAccess;
#endif
    ExclusionsListe m_exclusions_canevas{m_session.m_exclusions};
    int m_nombre_a_valider = -1;
    bool m_image_camera = true;
    CSimple_image_DIB m_images[2];
    CMire m_mire;
    bool m_apercu = false;
    bool m_compte_enregistre = false;
    bool m_numero_a_preparer = false;
    bool m_numero_code_barre = false;
    std::unique_ptr<CSimple_image_DIB> m_image_travail;
    std::unique_ptr<CSimple_image_DIB> m_image_travail_b;
    std::unique_ptr<CSimple_image_DIB> m_image_resultat;
    std::unique_ptr<CSimple_image_DIB> m_image_brute;
    // The working pictures' files, kept while their pixels are the same.
    ImagesTravailEcrites m_images_travail_ecrites;
    // Path of the session lock file (empty without a robot address) and the
    // lock itself while this document holds it.
    CString m_chemin_verrou;
    CVerrou_session m_verrou;
    CString m_nom_parametre_precedent;
    // The answer to "pictures in the file?", given before a save's unit.
    std::optional<bool> m_images_choisies;
    bool m_differe_numero = false;
    bool m_numero_differe = false;
    bool m_erreur_bdd = false;
    CString m_dilution_remplacee;
    CTauxDilution m_taux_dilution_note{1, 1};
    bool m_profil_horizontal = false;
    int m_centre_calibration_x = 0;
    int m_centre_calibration_y = 0;
    int m_nombre_images_camera = 0;
    // The dish measured by the live detection (camera only), mm.
    std::optional<double> m_diametre_mesure;
    // The live dish detection of this document (round dish).
    CDetection_boite m_detection_boite{CDetection_boite::BOITE_RONDE};

    // Coordinate scale of the exclusion zones: the displayed image's width,
    // 0 (standing for 10000) when it has no pixels.
    int echelle_exclusions();
    void prepare_contexte_echantillons();
    void supprime_fichiers_ecrits();
    void prepare_numero_suivant();
    // The name the session-file dialog proposes: the title and the
    // template's extension.
    CString nom_fichier_propose() const;
    void refait_images_travail();
    // An imported picture (and its second one, or an empty picture) shown in
    // place of the present one, as an import does after decoding.
    void prend_images_importees(CSimple_image_DIB image, CSimple_image_DIB seconde);
    void suit_nouvelle_image(int largeur, int taille);
    InstrumentZone instrument() const;
    CCapture_video* camera() const;
    // The instrument link when it is the USB link; else null.
    CCom_Zent* lien_usb() const;
    // Lets the host run until `nombre` more frames came (bounded).
    void attend_images(int nombre);
    void trace_debit_images();
    // The detection looks for a dish again; the measured dish is forgotten.
    void oublie_boite();
    void enregistre_commandes_menu();
    // Runs a command of the report view's own (its exports).
    void renvoie_au_rapport(UINT id);
    bool m_renvoi_en_cours = false;

    HoteCompteur& m_hote;
    // The live frame; the null camera of this configuration never fills it.
    CSimple_image_DIB m_image_camera_courante;
    std::vector<CString> m_fichiers_ecrits;
    // Sample number and path of each picture a recording could not write.
    // The pictures SAVE could not write, each with the system's reason (errno).
    struct ImageNonEcrite {
        CString numero;
        CString chemin;
        int erreur = 0;
    };
    std::vector<ImageNonEcrite> m_images_non_ecrites;
    // The next recording saves in full (a file was just chosen for it).
    bool m_sauvegarde_complete = false;
    // Clock ticks at the last frame-rate trace.
    std::int64_t m_instant_debit = 0;
};
