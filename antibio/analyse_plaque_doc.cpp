// The zone document's answers to ANALYSE's workflow: its session, files,
// LIMS row, and the inputs read from the document and the program
// when ANALYSE is pressed.

#include "antibio/antibio_doc.h"

#include "analysis/image/regles_fichiers_image.h"
#include "platform/core/chosen_kind.h"
#include "model/fichiers/images_notees.h"
#include "model/camera/capture_video.h"

// Lets the analysis workflow reach the document's private state through narrow interfaces: one
// object plays the session, the files and the LIMS, and forwards to the document. It holds only a
// reference, so it must not outlive the document.
class CAntibioDoc::AccesAnalyse final : public SessionAnalyseAntibio,
                                        public FichiersAnalyseAntibio,
                                        public LimsAntibio {
public:
    explicit AccesAnalyse(CAntibioDoc& doc) : m_doc(doc) {}

    // The object hands itself out as session, files and LIMS, with the host's audit trail between
    // them. The result refers back to this object, which must therefore stay alive while the
    // workflow runs.
    AccesAnalyseAntibio acces() { return {*this, *this, m_doc.m_hote.audit(), *this}; }

    // ---- session
    int nombre_echantillons() const override { return static_cast<int>(m_doc.m_echantillons.size()); }
    void note_creation(const CString& date, const CString& heure, const CString& utilisateur,
                       const CString& commentaire) override
    {
        m_doc.note_creation(date, heure, utilisateur, commentaire);
    }
    CSimple_image_DIB& image_analyse(int largeur, int hauteur) override
    {
        // The 24-bit working picture is reused while its size fits. A different width or height
        // replaces it, and a reference returned by an earlier call then dangles.
        std::unique_ptr<CSimple_image_DIB>& travail = m_doc.m_image_travail;
        if (!travail || travail->largeur() != largeur || travail->hauteur() != hauteur)
            travail = std::make_unique<CSimple_image_DIB>(largeur, hauteur, 24);
        return *travail;
    }
    void ajoute_echantillon_analyse(std::unique_ptr<CEchantillon_antibio> echantillon) override
    {
        m_doc.ajoute_echantillon(std::move(echantillon));
        m_doc.SetModifiedFlag(true);
        m_doc.UpdateAllViews(nullptr, MAJ_ECHANTILLON_ENREGISTRE);
    }
    void enregistre_apres_analyse() override { m_doc.enregistre_apres_analyse(); }
    void definit_occupe(bool occupe) override { m_doc.definit_occupe(occupe); }

    // ---- files
    bool choisit_fichier_session() override
    {
        FileChoice choix;
        choix.open = false;
        choix.default_extension = u".bio";
        choix.folder = m_doc.m_hote.dossier_session();
        std::vector<CString> choisis;
        // Cancelling the dialog leaves the session without a new path and returns false to the
        // workflow.
        if (!choose_file_to_save(choix, choisis))
            return false;
        // The path is given to the document before anything is written there, so that a later save
        // finds it with GetPathName. The false keeps it off the recent files.
        m_doc.SetPathName(choisis.front(), false);
        return true;
    }
    int enregistre_image(const CSimple_image_DIB& image, const CString& chemin) override
    {
        const int taille = image.enregistre_image(chemin, FORMAT_IMAGE_PNG);
        // A size of zero means nothing was written, so the path is noted nowhere.
        if (taille != 0) {
            m_doc.note_image_propre(chemin);
            note_image_ecrite(chemin);
        }
        return taille;
    }
    void invalide_dossier_donnees() override { m_doc.invalide_dossier_donnees(); }
    void copie_image_resultat() override { m_doc.copie_image_resultat(); }

    // ---- LIMS
    void ecrit_lims(const CEchantillon_antibio& echantillon) override { m_doc.ecrit_lims(echantillon); }

private:
    CAntibioDoc& m_doc;
};

ResultatAnalyseAntibio CAntibioDoc::analyse_plaque()
{
    CReglages_application& r = m_hote.reglages();
    // The current picture and the set are dereferenced without a test: callers check both first,
    // as sur_analyse does.
    EntreeAnalyseAntibio entree(*image_courante(), *m_parametre, m_regles);
    entree.boite = boite_de_detection(m_detection_boite);
    entree.image_direct = m_image_direct;
    entree.modele_camera = camera().modele_camera();
    entree.modele_k40 = modele_k40();
    entree.etalon = m_analyse_etalon;
    entree.eclairage_conforme = m_eclairage_conforme;
    entree.utilisateur = r.nom_utilisateur();
    entree.sauvegarde_automatique = r.sauvegarde_automatique();
    entree.nom_fichier_libre = m_hote.nom_fichier_libre();
    entree.fichier_nomme = !GetPathName().IsEmpty();
    entree.enregistre_images = m_hote.enregistre_images();
    entree.dossier_donnees = r.dossier_utilisateur();
    entree.numero_document = m_numero_document;
    entree.lims = r.bdd_antibio_valide();
    // A named local, because the workflow built on the next line works through references to it
    // until execute returns.
    AccesAnalyse acces(*this);
    return AnalysePlaqueAntibio(entree, acces.acces()).execute(m_echantillon);
}
