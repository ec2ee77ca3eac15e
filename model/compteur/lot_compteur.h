#pragma once
// The batch COUNT of a folder, every step in its order and without a window:
// the set named after the folder made current, then each picture of the
// folder (by kind, then by name; see fichiers_lot) counted in parallel
// lanes and recorded strictly in file order under the number its name gives
// (the next free one when a sample of the session holds it, numero_libre),
// through the same SAVE as a COUNT and SAVE of that plate, until the user
// stops the run; the session is then saved. A picture that cannot be read is
// told and passed over. A plate that is not recorded (the audit trail
// refuses its lines) ends the run there, unsaved and nothing asked after.
// The counter document answers the steps that reach outside the model.

#include "analysis/image/simple_image_dib.h"
#include "model/compteur/flux_comptage.h"
#include "model/compteur/zone_comptage.h"
#include "model/echantillons/echantillon_compteur.h"
#include "model/exclusion.h"
#include "model/mire.h"
#include "model/parametre.h"
#include "platform/core/cstring.h"

#include <cstddef>
#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

class Cliste_parametre;

// ---- the batch's listing rules

// The manual count written in a picture's stem: the integer after its last
// "_" (0 when none or not a number).
int compte_manuel_nom(const CString& nom);
// The comment of a batch-counted sample.
CString commentaire_lot(int manuel, double automatique, double pourcentage);
// The automatic count of a batch-counted sample brought to the whole plate,
// and the part of the plate counted (percent). Code 5 counts class 1.
double compte_automatique_lot(const CEchantillon_compteur& echantillon);
double pourcentage_lot(const CEchantillon_compteur& echantillon);

// The pictures of a batch: the folder's PNG, then BMP, JPEG, TIFF and GIF
// files (".png", ".bmp", ".jpg" or ".jpeg", ".tif" or ".tiff", ".gif",
// compared without case), each kind in name order (a directory listing has
// no order of its own). For growth-medium code 23
// a stem ending in " (2)" is the second picture of another file: skipped.
std::vector<std::filesystem::path> fichiers_lot(const std::filesystem::path& dossier, int code_milieu);
// The stem of a batch picture: its file name without the extension.
CString nom_lot(const std::filesystem::path& fichier);

// ---- the plates of a batch

// What every plate of the batch is counted from: the document's working
// sample, outline and zone once the set is chosen, as a COUNT of a plate
// imported first would find them.
struct EtatLot {
    Cparametre parametre;              // the current set
    CEchantillon_compteur echantillon; // the working sample (settings, dilution, set copy)
    CMire mire;                        // the counting zone
    ZoneMemorisee zone;                // the zone remembered across pictures
    // A spiral set's rings, taken before the lanes start (the tables they
    // come from are the program's, written by every taking); none: taken
    // from the tables at each plate.
    std::optional<AnneauxSpirale> anneaux;
    int largeur = 0;                   // width of the picture shown before the batch
    std::shared_ptr<const CListe_exclusions> exclusions;  // a copy of the session's excluded zones
    bool modele_k40 = false;
    bool calcul_mire_automatique = false;  // "Calcul mire option"
    bool prorata = false;                  // "Concentration option"
    bool robot = false;                    // the automatic chain
};

// One plate counted in a lane, waiting for its turn to be recorded.
struct PlaqueLot {
    std::filesystem::path fichier;
    CString numero;                    // the picture's stem
    bool importee = false;             // the picture could be read
    CString cause;                     // why it could not, when known
    CSimple_image_DIB image;           // the imported picture
    CSimple_image_DIB image_b;         // its second picture (Baird-Parker), or empty
    CSimple_image_DIB travail;         // working picture A
    CSimple_image_DIB travail_b;       // working picture B (Baird-Parker), or empty
    CSimple_image_DIB resultat;        // the painted count
    CEchantillon_compteur echantillon; // the counted sample
    CMire mire;                        // the outline it was counted in
    std::optional<double> diametre_mesure;
    ResultatComptage comptage;
};

// Imports `fichier` without a message (a lane has no window: a picture that
// cannot be read is told when its turn to be recorded comes) and counts it
// as COUNT does, from `etat`, with the lane's engine.
PlaqueLot compte_plaque_lot(const EtatLot& etat, const CZones_exclues* exclusions, const std::filesystem::path& fichier,
                            CComptage_colonies& moteur);

// Bytes one lane holds at its peak at most, at the largest side an import
// gives: the count, the pictures being imported and counted, and the plate
// counted before waiting its turn.
std::size_t octets_voie_lot(const Cparametre& parametre);

// ---- the run

// What each step of the run reaches.
class PasLotCompteur {
public:
    virtual ~PasLotCompteur() = default;
    // The set of that index made current, as a choice in the form's list.
    virtual void choisit_parametre(int indice) = 0;
    // No set bears the folder's name: the user is told; the set stays.
    virtual void parametre_inconnu(const CString& nom_dossier) = 0;
    // What the plates are counted from; none when the document cannot count
    // (no settings form).
    virtual std::optional<EtatLot> etat_lot() = 0;
    // Whether a sample of the session holds that number.
    virtual bool numero_pris(const CString& numero) const = 0;
    // The counted plate shown and recorded as a new sample of the session,
    // with `commentaire`, through SAVE. False when nothing was recorded (its
    // lines refused, the session's file not given): the user was told why.
    virtual bool enregistre(PlaqueLot& plaque, const CString& commentaire) = 0;
    // The picture's turn has come: its import is traced, as a hand import
    // of the file traces it, whether the picture could be read or not.
    virtual void trace_import(const CString& chemin) = 0;
    // The picture could not be read (`cause`: why, when known): the user is
    // told; nothing is recorded.
    virtual void image_illisible(const CString& chemin, const CString& cause) = 0;
    // Between two plates: true when the run stops there (Escape, the
    // program closing, the session no longer the active one).
    virtual bool arret_demande() = 0;
    virtual void enregistre_session() = 0;
};

struct ResultatLotCompteur {
    int enregistrees = 0;  // plates recorded
    int voies = 0;         // lanes the plates were counted in
    bool arrete = false;   // stopped before the folder's end: the session is not saved
    bool refuse = false;   // a plate not recorded: the run ended there, unsaved
};

class LotCompteur {
public:
    // `disponible`: the bytes of memory free for the lanes; `coeurs`: the
    // machine's cores (0: as the system tells).
    LotCompteur(PasLotCompteur& pas, std::size_t disponible, int coeurs = 0)
        : m_pas(pas), m_disponible(disponible), m_coeurs(coeurs)
    {
    }
    // The machine's record of its batches' speed (see ReleveVoies): the
    // lanes are chosen from it, and a run through the whole folder that
    // kept every lane busy (ReleveVoies::mesurable) adds its measure.
    void mesure_dans(const CString& fichier_releve) { m_releve = fichier_releve; }
    // `image_choisie`: the picture the user chose, naming its folder;
    // `jeux`: the sets, one of which may bear the folder's name. `voies`
    // forces the lanes (0: as the record chooses, or as voies_lot allows
    // without one).
    ResultatLotCompteur execute(const CString& image_choisie, const Cliste_parametre& jeux, int voies = 0);

private:
    PasLotCompteur& m_pas;
    std::size_t m_disponible;
    int m_coeurs;
    CString m_releve;
};
