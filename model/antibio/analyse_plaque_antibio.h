#pragma once
// ANALYSE of one plate, every step in its order and without a window: the
// working copy taken from the picture, the discs and zones measured, the
// session's file asked for when a new session needs one, the sample
// interpreted, audited, its picture kept, recorded and saved, its LIMS row
// written, and the session left reviewing it. The settings view gathers the
// number and comment before and shows the answer on the canvas after.

#include "analysis/antibio/analyse_antibiogramme.h"
#include "model/antibio/acces_analyse_antibio.h"
#include "model/antibio/analyse_echantillon_antibio.h"
#include "model/parametre_antibio.h"

#include <array>
#include <vector>

class AuditSink;
class CHorodatage;
class CSimple_image_DIB;
struct CRegle_antibiotique;

// What the analysis takes, read when ANALYSE is pressed.
struct EntreeAnalyseAntibio {
    EntreeAnalyseAntibio(const CSimple_image_DIB& i, const Cparametre_antibio& p,
                         const std::vector<CRegle_antibiotique>& r)
        : image(i), parametre(p), regles(r)
    {
    }
    const CSimple_image_DIB& image;  // the current picture, not empty
    const Cparametre_antibio& parametre;
    const std::vector<CRegle_antibiotique>& regles;
    BoiteDetectee boite;             // the live dish detection
    bool image_direct = false;       // the picture is the camera's live frame
    int modele_camera = 0;           // whose lens the working copy corrects
    bool modele_k40 = false;
    bool etalon = false;             // the standard plate's check instead of the rules
    bool eclairage_conforme = true;
    CString utilisateur;
    // Where and how the sample is kept.
    bool sauvegarde_automatique = false;
    bool nom_fichier_libre = false;  // the user names the session's files
    bool fichier_nomme = false;      // the session has its file already
    bool enregistre_images = false;  // "Record image option"
    CString dossier_donnees;  // the user's own folder in it (dossier_utilisateur); empty: none
    int numero_document = 0;
    bool lims = false;               // a valid zone LIMS link
};

struct AccesAnalyseAntibio {
    SessionAnalyseAntibio& session;
    FichiersAnalyseAntibio& fichiers;
    AuditSink& audit;
    LimsAntibio& lims;
};

// The discs found on a plate: the table (the first `nombre` of the set's
// places), how many were found and their common radius, pixels.
struct MesureAntibio {
    std::array<CDisque_antibiotique, NOMBRE_ANTIBIOTIQUES_MAX> disques{};
    int trouves = 0;
    int rayon_disque = 0;
};

// The one answer the view shows.
struct ResultatAnalyseAntibio {
    bool enregistre = false;  // false: no file chosen for the new session, nothing recorded
    const CSimple_image_DIB* image = nullptr;  // the working copy measured
    float champ_mm = 0;
    int norme = 0;
    int nombre = 0;           // discs looked for
    int trouves = 0;          // discs found
    int rayon_disque = 0;     // pixels
    std::array<CDisque_antibiotique, NOMBRE_ANTIBIOTIQUES_MAX> disques{};
    InterpretationAnalyse interpretation;
};

class AnalysePlaqueAntibio {
public:
    AnalysePlaqueAntibio(const EntreeAnalyseAntibio& entree, const AccesAnalyseAntibio& acces)
        : m_entree(entree), m_acces(acces)
    {
    }
    // `echantillon` (the working sample, its number and comment given) is
    // measured and interpreted in place; a copy is recorded.
    ResultatAnalyseAntibio execute(CEchantillon_antibio& echantillon);
    // The recording half of execute, for a plate measured on `travail`
    // (the session's file already settled).
    ResultatAnalyseAntibio enregistre(CEchantillon_antibio& echantillon, const CSimple_image_DIB& travail,
                                      const MesureAntibio& mesure);

    // The analysis driver: the set's discs found, ordered and their zones
    // measured on the working copy `travail`, at the sample's field.
    MesureAntibio analyse_disques(const CEchantillon_antibio& echantillon, const CSimple_image_DIB& travail) const;
    // After the measure: the zones in mm and interpreted, the analysis and
    // its diameters in the history and the audit trail, the picture kept,
    // and a copy of the sample (dated `maintenant`) added to the session.
    // `r` holds the measure and receives the interpretation; the copy
    // recorded is returned; null, nothing recorded, when its lines could not
    // be written (one traced edit).
    const CEchantillon_antibio* interprete_resultats(CEchantillon_antibio& echantillon,
                                                     const CSimple_image_DIB& travail, ResultatAnalyseAntibio& r,
                                                     const CHorodatage& maintenant);

private:
    void enregistre_image(CEchantillon_antibio& e, const CSimple_image_DIB& travail);

    const EntreeAnalyseAntibio& m_entree;
    AccesAnalyseAntibio m_acces;
};

// The picture ANALYSE measures: a live frame of camera model 1 or 4 with its
// lens's colour fringes corrected, any other picture as it is.
void copie_image_analyse(const CSimple_image_DIB& source, CSimple_image_DIB& destination, bool image_direct,
                         int modele_camera);
