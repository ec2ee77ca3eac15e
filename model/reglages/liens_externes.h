#pragma once
// What the settings need of the external links: the LIMS links of both modes,
// the robot link and the camera. These are interfaces; the links themselves
// (ODBC, sockets, the instrument) are built on them elsewhere, and tests
// give recording fakes.

#include "platform/core/cstring.h"
#include "platform/core/exceptions.h"
#include "platform/core/time_value.h"

#include <array>
#include <functional>
#include <memory>

// A database error raised by a LIMS link; m_strError is the driver's text.
class CDBException : public CException {
public:
    explicit CDBException(CString error = {}) : m_strError(std::move(error)) {}
    CString GetErrorMessage() const override { return m_strError; }
    CString m_strError;
};

// LIMS link of the colony-counter mode, on the table named in the settings.
class CBDDCommunication {
public:
    virtual ~CBDDCommunication() = default;
    // Reads the link's own keys; true only when the data source, the
    // sample-number column, the dilution-rate column and an agar-code or
    // germ-code column are set.
    virtual bool lit_configuration() = 0;
    // True when the recordset opened; throws CDBException on connection errors.
    virtual bool ouvre() = 0;
    // True when the medium code of the sample's row is one of the codes to keep.
    virtual bool code_milieu_a_conserver() = 0;

    CString m_nom_source_ODBC;
    CString m_nom_champs_CodeDataMatrix;
    CString m_nom_champs_Volume;
    CString m_nom_champs_CodeMilieu;
    CString m_nom_champs_TauxDilution;
    CString m_nom_champs_NombreColonieAuto;
    CString m_nom_champs_NombreColonieAutoparml;
    CString m_nom_champs_HeureControle;
};

// LIMS link of the inhibition-zone mode: every value is text but the
// analysis time.
class CBDDCommunicationAntibio {
public:
    static constexpr int NOMBRE_DISQUES = 16;

    virtual ~CBDDCommunicationAntibio() = default;
    // True when the data source, sample-number and parameter-name columns are
    // set (and every name is acceptable).
    virtual bool lit_configuration() = 0;
    // True when the recordset opened; throws CDBException on connection errors.
    virtual bool ouvre() = 0;
    virtual bool dsn_existe() { return false; }
    virtual bool IsOpen() const { return false; }
    virtual void Close() {}
    // As CBDDCommunication::lit_echantillon and ecrit_echantillon.
    virtual long lit_echantillon(const CString& /*numero*/) { throw CDBException(u"No LIMS link"); }
    virtual void ecrit_echantillon(const CString& /*numero*/,
                                   const std::function<void(CBDDCommunicationAntibio&)>& /*modifie*/)
    {
        throw CDBException(u"No LIMS link");
    }
    long GetRecordCount() const { return m_nombre_enregistrements; }

    // Settings (section "Antibio")
    CString m_nom_source_ODBC;                 // "BDDDriverAntibio"
    CString m_nom_champs_CodeDataMatrix;       // "SampleNumberField"
    CString m_nom_champs_NomParametre;         // "ParameterNameField"
    CString m_nom_champs_NomOperateur;         // "OperatorNameField"
    CString m_nom_champs_HeureAnalyse;         // "AnalysisTimeField"
    CString m_nom_champs_NomBacterie;          // "BacteriaNameField"
    CString m_nom_champs_IdAppareil;           // "DeviceIdField"
    CString m_nom_champs_Commentaires;         // "CommentsField"
    std::array<CString, NOMBRE_DISQUES> m_nom_champs_Diametre;      // "InhibitionZoneDiameterField%d"
    std::array<CString, NOMBRE_DISQUES> m_nom_champs_Sensibilite;   // "InhibitionZoneSensitivityField%d"
    std::array<CString, NOMBRE_DISQUES> m_nom_champs_Antibiotique;  // "AntibioticNameField%d"

    // Values of the current row
    CString m_nom_parametre;
    CString m_nom_operateur;
    CTime m_heure_analyse;
    CString m_nom_bacterie;
    CString m_id_appareil;
    CString m_commentaires;
    std::array<CString, NOMBRE_DISQUES> m_diametre;
    std::array<CString, NOMBRE_DISQUES> m_sensibilite;
    std::array<CString, NOMBRE_DISQUES> m_nom_antibiotique;
    // The data source types disc n's diameter column as a number (set by ouvre).
    std::array<bool, NOMBRE_DISQUES> m_diametre_numerique{};

protected:
    long m_nombre_enregistrements = 0;
};

// The robot link.
class CConnectionTCPIP {
public:
    virtual ~CConnectionTCPIP() = default;
    // Keeps host and port and resolves the host; false when it cannot be resolved.
    virtual bool initialise(const CString& hote, int port) = 0;
    // Starts the receiving thread (which connects and retries by itself).
    virtual bool demarre_reception() = 0;
};

// The camera the application asks which instrument it drives.
class CCapture_video {
public:
    virtual ~CCapture_video() = default;
    // 2 for an instrument camera.
    virtual int type_camera() const = 0;
    // The instrument's model code, meaningful when type_camera() is 2.
    virtual int modele_camera() const = 0;
};

// The camera of a machine without an instrument.
class CCapture_video_Nulle final : public CCapture_video {
public:
    int type_camera() const override { return 0; }
    int modele_camera() const override { return 0; }
};

// Makes the links; the application gives the real one, tests a fake.
class LiensExternes {
public:
    virtual ~LiensExternes() = default;
    virtual std::unique_ptr<CBDDCommunication> cree_lien_bdd(const CString& table) = 0;
    virtual std::unique_ptr<CBDDCommunicationAntibio> cree_lien_bdd_antibio(const CString& table) = 0;
    virtual std::unique_ptr<CConnectionTCPIP> cree_robot() = 0;
    virtual std::unique_ptr<CCapture_video> cree_camera() { return std::make_unique<CCapture_video_Nulle>(); }
};
