#pragma once
// The counter document, its camera and its links behind the narrow
// interfaces of the COUNT and SAVE workflows (model/compteur/flux_*.h).

#include "model/compteur/liens_flux_compteur.h"
#include "model/compteur/flux_enregistrement.h"

#include <chrono>
#include <functional>

class CBDDCommunication;
class CCapture_video;
class CCompteurDoc;
class CConnectionTCPIP;
class CReglages_application;
class HoteCompteur;

// What SAVE and the forced count read of the settings and of the document's
// session.
ReglagesEnregistrement reglages_enregistrement(CReglages_application& reglages, const CCompteurDoc& doc);

class CameraDoc final : public CameraCompteur {
public:
    explicit CameraDoc(CCapture_video& camera) : m_camera(camera) {}
    void suspend(bool suspendue) override;
    bool image_prete() const override;

private:
    CCapture_video& m_camera;
};

// The robot link when one is configured; the trace and the waits always.
class RobotDoc final : public RobotCompteur {
public:
    RobotDoc(CConnectionTCPIP* robot, HoteCompteur& hote) : m_robot(robot), m_hote(hote) {}
    bool present() const override { return m_robot != nullptr; }
    CString prend_numero() override;
    void photo_prise() override;
    void repond(int code) override;
    void journal(const CString& ligne) override;
    void laisse_passer(int ms) override;

private:
    CConnectionTCPIP* m_robot;
    HoteCompteur& m_hote;
};

class LimsDoc final : public LimsCompteur {
public:
    LimsDoc(CCompteurDoc& doc, CBDDCommunication* lien) : m_doc(doc), m_lien(lien) {}
    bool met_a_jour(const CEchantillon_compteur& valeurs) override;
    bool source() const override;
    CString code_germe() const override;
    bool a_conserver() const override;

private:
    CCompteurDoc& m_doc;
    CBDDCommunication* m_lien;
};

class MagasinDoc final : public MagasinSession {
public:
    // `ajoute`: the document's step that appends the working sample without
    // a save (only the document can hand it).
    MagasinDoc(CCompteurDoc& doc, const CReglages_application& reglages,
               std::function<void(std::chrono::system_clock::time_point)> ajoute)
        : m_doc(doc), m_reglages(reglages), m_ajoute(std::move(ajoute))
    {
    }
    bool choisit_fichier() override;
    void enregistre(bool sauvegarde, std::chrono::system_clock::time_point moment) override;
    void ecrit_ligne_csv() override;
    void copie_images() override;
    void exporte_json() override;
    void signale_ajout() override;
    void termine_session() override;
    void signale_images_non_ecrites() override;
    int nombre_echantillons() const override;
    const CEchantillon_compteur& dernier_echantillon() const override;

private:
    CCompteurDoc& m_doc;
    const CReglages_application& m_reglages;
    std::function<void(std::chrono::system_clock::time_point)> m_ajoute;
};
