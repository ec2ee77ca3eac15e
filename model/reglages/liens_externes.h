#pragma once
// What the settings need of the external links: the LIMS links of both modes,
// the robot link and the camera. These are interfaces; the links themselves
// (ODBC, sockets, the instrument) are built on them elsewhere, and tests
// give recording fakes.

#include "platform/core/cstring.h"
#include "platform/core/exceptions.h"

#include <memory>
#include <vector>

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

// What one inhibition-zone sample writes into its own LIMS row.
struct ResultatsLimsAntibio {
    // Up to this many zones have columns.
    static constexpr int NOMBRE_ZONES = 16;
    struct Zone {
        bool mesuree = false;     // false: a zone past the discs found
        double diametre_mm = 0;   // numeric diameter columns
        CString diametre;         // text diameter columns: "%.1f", empty when not measured
        CString sensibilite;      // the category text
        CString antibiotique;     // the antibiotic's label
    };
    CString numero;          // the sample number: the row written
    CString operateur;
    CString heure_analyse;   // "YYYY-MM-DD HH:MM:SS"
    CString bacterie;
    CString appareil;
    CString commentaire;
    std::vector<Zone> zones; // NOMBRE_ZONES entries
};

// LIMS link of the inhibition-zone mode.
class CBDDCommunicationAntibio {
public:
    virtual ~CBDDCommunicationAntibio() = default;
    // True when the data source, sample-number and parameter-name columns are set.
    virtual bool lit_configuration() = 0;
    // True when the recordset opened; throws CDBException on connection errors.
    virtual bool ouvre() = 0;
    // Selects the row of `resultats.numero` (filter parameter and requery),
    // then edits and updates that row only: operator, analysis time,
    // bacterium, device, comments and each zone's diameter (numeric columns
    // get the number, text columns the text; unused zones 0 or empty),
    // sensitivity and antibiotic. False when no row has that number (nothing
    // written). Throws CDBException on database errors.
    // Name of the sample-number column, for the message of a missing row.
    virtual CString colonne_numero() const { return {}; }
    virtual bool ecrit_resultats(const ResultatsLimsAntibio& resultats)
    {
        (void)resultats;
        throw CDBException(u"This LIMS link cannot write inhibition-zone results.");
    }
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
