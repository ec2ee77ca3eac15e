#pragma once
// What the counter's COUNT and SAVE reach outside the model, each behind a
// narrow interface that the counter windows implement and a test fakes: the
// camera, the robot chain's link, the LIMS row, the session's file store and
// the document's pictures. The audit trail (AuditSink) and the clock
// (clock_service) are the platform's own.

#include "platform/core/cstring.h"

#include <chrono>

class CEchantillon_compteur;
class CMire;

// The live camera: paused while a plate is counted and recorded.
class CameraCompteur {
public:
    virtual ~CameraCompteur() = default;
    virtual void suspend(bool suspendue) = 0;
    virtual bool image_prete() const = 0;
};

// The robot of the automatic chain and its trace.
class RobotCompteur {
public:
    virtual ~RobotCompteur() = default;
    // The chain's link is configured (the trace and the waits work without).
    virtual bool present() const = 0;
    // The number of the plate the robot brought.
    virtual CString prend_numero() = 0;
    // The robot told the photo was taken.
    virtual void photo_prise() = 0;
    // The result code answered after SAVE (see code_resultat_robot).
    virtual void repond(int code) = 0;
    // A line of the chain's trace.
    virtual void journal(const CString& ligne) = 0;
    // Lets the program run `ms` milliseconds (the camera's settling wait).
    virtual void laisse_passer(int ms) = 0;
};

// The sample's own LIMS row.
class LimsCompteur {
public:
    virtual ~LimsCompteur() = default;
    // Writes `valeurs` (the sample as SAVE recorded it, the trail let go)
    // into its row; false when the row is missing or the database refused:
    // the record just recorded then keeps why in its history and the trail,
    // before the link shows or traces it.
    virtual bool met_a_jour(const CEchantillon_compteur& valeurs) = 0;
    // The LIMS data source exists.
    virtual bool source() const = 0;
    // The row's growth-medium code, and whether it is in the keep list.
    virtual CString code_germe() const = 0;
    virtual bool a_conserver() const = 0;
};

// The session a plate is recorded into, and the files it writes beside it.
class MagasinSession {
public:
    virtual ~MagasinSession() = default;
    // The session file a recording goes to, asked first when the user names
    // files and the session has none yet; false when the user cancelled.
    virtual bool choisit_fichier() = 0;
    // The working sample stamped with `moment` (the time of its SAVE) and
    // appended to the session, the session file saved too when `sauvegarde`.
    virtual void enregistre(bool sauvegarde, std::chrono::system_clock::time_point moment) = 0;
    // The recorded sample's line of the automatic CSV file.
    virtual void ecrit_ligne_csv() = 0;
    // The copies of the working pictures in the image folder.
    virtual void copie_images() = 0;
    // The working sample's JSON results file.
    virtual void exporte_json() = 0;
    // The session's lists learn of the new sample.
    virtual void signale_ajout() = 0;
    // The session full: a new one is started.
    virtual void termine_session() = 0;
    // The pictures of the recording that could not be written, told.
    virtual void signale_images_non_ecrites() = 0;
    virtual int nombre_echantillons() const = 0;
    // The sample just recorded (the working sample may have moved on).
    virtual const CEchantillon_compteur& dernier_echantillon() const = 0;
};

// What COUNT does to the document's pictures around the engine.
class PosteComptage {
public:
    virtual ~PosteComptage() = default;
    // The working pictures kept with `echantillon` ("Record image option"):
    // their paths and write results filled in, emptied when not kept.
    virtual void enregistre_images_travail(CEchantillon_compteur& echantillon) = 0;
    // The dish outline located by the engine on the working picture.
    virtual void localise_mire() = 0;
    virtual const CMire& mire() const = 0;
    // The instrument cannot count this spiral plate (picture no wider than
    // the dish).
    virtual bool spirale_refusee() const = 0;
    // The wait shown while the engine works.
    virtual void attente(bool active) = 0;
    // The count is shown as the preview (before its figures are computed).
    virtual void montre_apercu() = 0;
    // The counting zone placed again for the shown picture (its size is in
    // mm and the picture's scale changed).
    virtual void place_zone_comptage() = 0;
    // The working pictures made from the shown picture: A, and B of a paired
    // plate when `image_b`. False when B could not be made: nothing is counted.
    virtual bool prepare_images_travail(bool image_b) = 0;
};
