#pragma once
// What ANALYSE and the batch run reach outside the zone model, each as narrow
// as one step needs: the open session, the files it keeps and the LIMS; the
// time is the platform's clock. The zone mode's document answers them; tests
// give fakes.

#include "model/antibio/corrections_antibio.h"
#include "platform/core/cstring.h"

#include <memory>

class CEchantillon_antibio;
class CSimple_image_DIB;

// The open session the analysed plate is recorded into.
class SessionAnalyseAntibio {
public:
    virtual ~SessionAnalyseAntibio() = default;
    virtual int nombre_echantillons() const = 0;
    // Who created the session, and when (its first sample recorded).
    virtual void note_creation(const CString& date, const CString& heure, const CString& utilisateur,
                               const CString& commentaire) = 0;
    // The working copy the plate is measured on, made anew only when its
    // size is not largeur x hauteur (the canvas may hold the kept one).
    virtual CSimple_image_DIB& image_analyse(int largeur, int hauteur) = 0;
    // The sample joins the list; the session is modified and its views told.
    virtual void ajoute_echantillon_analyse(std::unique_ptr<CEchantillon_antibio> echantillon) = 0;
    // With automatic save on: the sample appended to the file, or the session
    // saved whole.
    virtual void enregistre_apres_analyse() = 0;
    // The last sample is under review until the next plate.
    virtual void definit_occupe(bool occupe) = 0;
};

// The files the analysis writes or asks for.
class FichiersAnalyseAntibio {
public:
    virtual ~FichiersAnalyseAntibio() = default;
    // The new session's file, asked of the user; false: cancelled.
    virtual bool choisit_fichier_session() = 0;
    // `image` written as PNG at `chemin`, deleted when the session closes;
    // its size in bytes, 0 when it could not be written.
    virtual int enregistre_image(const CSimple_image_DIB& image, const CString& chemin) = 0;
    // The data folder failed: the session stops writing pictures there.
    virtual void invalide_dossier_donnees() = 0;
    // The working copy kept in the LIMS's picture folder.
    virtual void copie_image_resultat() = 0;
};

// The LIMS row of a sample.
class LimsAntibio {
public:
    virtual ~LimsAntibio() = default;
    virtual void ecrit_lims(const CEchantillon_antibio& echantillon) = 0;
};
