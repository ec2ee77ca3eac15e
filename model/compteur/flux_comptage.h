#pragma once
// COUNT of the counter settings form, in order and without a window: the
// picture's scale prepared, the working pictures made from the shown picture
// (a shown count counts its own again), then the count itself: the
// camera paused, the robot told the photo was taken, the working pictures
// kept, the dish outline located when the rules ask it, the engine's count
// of the working pictures with the set's sensitivity and debris size made
// the working sample's, the preview's hand corrections applied again, the
// preview shown, then the concentrations and diameters at the picture's
// scale. The form gathers the inputs and shows the result.

#include "analysis/comptage/comptage_colonies.h"
#include "model/echantillons/echantillon_compteur.h"
#include "platform/core/cstring.h"

#include <optional>
#include <vector>

class CameraCompteur;
class Cparametre;
class PosteComptage;
class RobotCompteur;

// The figures of a count or a correction (calcule_resultats_echantillon).
struct ResultatCalcul {
    bool calcule = false;   // a scale and a picture width: the figures are the sample's
    CString erreur;         // the engine's failure, empty when none
};

// The working sample's concentrations, diameters and count limits at the
// picture's scale: `largeur` is the displayed picture's width in pixels,
// `prorata` the "Concentration option". Nothing without a width or a
// field in mm.
ResultatCalcul calcule_resultats_echantillon(CComptage_colonies& moteur, CEchantillon_compteur& echantillon,
                                             int largeur, const CZones_exclues* exclusions, bool prorata);

// What COUNT reads of the picture's scale before the working pictures are made.
struct EntreeEchelle {
    bool modele_k40 = false;
    bool image_camera = false;             // the live camera's picture, not an imported one
    bool zoom = false;                     // the camera zooms on a configured point
    bool diametre_mesure = false;          // the live detection measured the dish
    double echelle_image = 0;              // mm, the settings' plate scale
    bool calcul_mire_automatique = false;  // "Calcul mire option"
    bool apercu = false;                   // a count is shown
};

// On a K40's live picture, neither zoomed nor with a measured dish, the
// picture covers the settings' plate scale: it becomes the sample's field
// at each COUNT, whatever field the sample held. True when the counting
// zone is then placed for the picture before the count; a shown count with
// the automatic outline is counted again at once.
bool prepare_echelle_comptage(CEchantillon_compteur& echantillon, const EntreeEchelle& entree);

// What one COUNT reads.
struct EntreeComptage {
    const Cparametre* parametre = nullptr;          // the current set
    const CSimple_image_DIB* image = nullptr;       // working picture A
    const CSimple_image_DIB* image_b = nullptr;     // working picture B, or null
    CSimple_image_DIB* image_resultat = nullptr;    // receives the painted count
    const CZones_exclues* exclusions = nullptr;     // the session's zones
    int largeur = 0;                                // the displayed picture's width in pixels
    bool image_camera = false;                      // the live camera's picture, not an imported one
    bool zoom = false;                              // the camera zooms on a configured point
    double echelle_image = 0;                       // mm, the settings' plate scale
    bool apercu = false;                            // a count is shown: its corrections are kept
    bool robot = false;                             // the automatic chain
    bool modele_k40 = false;
    bool calcul_mire_automatique = false;           // "Calcul mire option"
    std::optional<double> diametre_mesure;          // mm, the dish the live detection measured
    bool prorata = false;                           // "Concentration option"
};

struct ResultatComptage {
    bool compte = false;               // the engine counted: the sample holds the count
    bool refuse = false;               // a spiral plate the instrument cannot count
    bool sans_comptage = false;        // picture B of a paired plate could not be made: nothing was tried
    ResultatCalcul resultats;          // the figures after the count
    std::vector<CString> erreurs;      // what the user is told, in order
};

// When a shown count is counted again before the picture is shown, for
// each occasion of the settings form.
enum class OccasionRecompte {
    parametre_choisi,    // another set chosen (or the form opened on one)
    affichage_modifie,   // the set's marking, colours or display changed
    parametre_modifie,   // its dish, camera framing, inoculation or medium changed
};
enum class Recompte {
    aucun,
    comptage,  // the working pictures counted again
    complet,   // COUNT: the working pictures made again from the picture first
};
struct EtatRecompte {
    OccasionRecompte occasion = OccasionRecompte::parametre_choisi;
    bool apercu = false;              // a count is shown
    bool image_camera = false;        // the live camera's picture
    bool camera_prete = false;        // a camera reports a steady frame (false without one)
    bool robot = false;               // the automatic chain
    bool zone_replacee = false;       // parametre_choisi: the counting zone was placed again
    bool diametre_modifie = false;    // parametre_modifie: the dish size changed
    bool milieu_b = false;            // the set pairs a picture B (growth-medium code 23)
    bool lien_autre_que_usb = false;  // an instrument link other than the USB one
};
struct DecisionRecompte {
    bool quitte_apercu = false;  // the preview left before the recount
    Recompte recompte = Recompte::aucun;
    bool rafraichit = false;     // the image view redrawn from the document
};
// Only a shown count is counted again. A live picture waits for a steady
// frame; a new frame of a paired plate needs the lights a USB instrument
// switches. A change of display recounts the working pictures as they are,
// outside the automatic chain.
DecisionRecompte decide_recompte(const EtatRecompte& etat);

class FluxComptage {
public:
    FluxComptage(CComptage_colonies& moteur, PosteComptage& poste, CameraCompteur* camera, RobotCompteur* robot)
        : m_moteur(moteur), m_poste(poste), m_camera(camera), m_robot(robot)
    {
    }
    // COUNT: the scale of the picture (prepare_echelle_comptage), the
    // working pictures made unless a count is shown, then compte. Nothing
    // is counted when picture B of a paired plate could not be made.
    ResultatComptage compte_et_affiche(CEchantillon_compteur& echantillon, const EntreeComptage& entree);
    // Counts the working pictures into `echantillon` (the engine's step of
    // COUNT, and the recount of a shown count).
    ResultatComptage compte(CEchantillon_compteur& echantillon, const EntreeComptage& entree);

private:
    CComptage_colonies& m_moteur;
    PosteComptage& m_poste;
    CameraCompteur* m_camera;
    RobotCompteur* m_robot;
};
