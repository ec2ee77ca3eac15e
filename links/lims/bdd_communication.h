#pragma once
// The LIMS links of both modes over ODBC: the colony counter's (with its
// login and stored password) and the inhibition-zone mode's.

#include "links/lims/recordset_lims.h"
#include "model/liens/liens_externes.h"
#include "model/reglages/reglages_application.h"

#include <functional>

// What a LIMS link needs of the application.
struct EnvironnementLims {
    // The settings (profile file, keep list, splash screen).
    CReglages_application* reglages = nullptr;
    // The password dialog: fills the password and the store flag; false when
    // cancelled. None: no dialog (an empty password).
    std::function<bool(CString& mot_de_passe, bool& memorise)> demande_mot_de_passe;
};

// Settings key of the stored password's key (section "ColonyCounter").
inline constexpr const char16_t* CLE_REGLAGE_CLE_MOT_DE_PASSE = u"BDDPasswordKey";

class CBDDCommunicationODBC final : public CBDDCommunication {
public:
    CBDDCommunicationODBC(CString table, EnvironnementLims environnement);

    bool lit_configuration() override;
    bool ouvre() override;
    bool est_a_conserver() override;
    bool dsn_existe() override;
    bool IsOpen() const override { return m_recordset.IsOpen(); }
    void Close() override { m_recordset.Close(); }
    long lit_echantillon(const CString& numero) override;
    void ecrit_echantillon(const CString& numero, const std::function<void(CBDDCommunication&)>& modifie) override;

    // "DSN=<source>", with ";UID={login};PWD={password}" when a login is set.
    CString GetDefaultConnect() const;
    CString GetDefaultSQL() const { return m_recordset.table(); }
    // The write the members would make now, counted from debut_edition.
    void debut_edition() { m_recordset.debut_edition(); }
    InstructionUpdate construit_update(const CString& numero) const { return m_recordset.construit_update(numero); }

    // Enciphers the password into "BDDPassword" of the settings file the
    // link's settings were read from; what went wrong (the file and the
    // cause, for the lab), empty when it was stored.
    CString enregistre_mot_de_passe();

private:
    void lie_colonnes();

    EnvironnementLims m_environnement;
    CString m_fichier_reglages; // the settings file the link's settings were read from
    CString m_mot_de_passe;
    bool m_memorise_mot_de_passe = false;
    CString m_numero_parametre;
    RecordsetLims m_recordset;
};

class CBDDCommunicationAntibioODBC final : public CBDDCommunicationAntibio {
public:
    CBDDCommunicationAntibioODBC(CString table, EnvironnementLims environnement);

    bool lit_configuration() override;
    bool ouvre() override;
    bool dsn_existe() override;
    bool IsOpen() const override { return m_recordset.IsOpen(); }
    void Close() override { m_recordset.Close(); }
    long lit_echantillon(const CString& numero) override;
    void ecrit_echantillon(const CString& numero,
                           const std::function<void(CBDDCommunicationAntibio&)>& modifie) override;

    // "DSN=<source>": this link never carries a login or password.
    CString GetDefaultConnect() const;
    CString GetDefaultSQL() const { return m_recordset.table(); }
    void debut_edition() { m_recordset.debut_edition(); }
    InstructionUpdate construit_update(const CString& numero) const { return m_recordset.construit_update(numero); }

private:
    void lie_colonnes();

    EnvironnementLims m_environnement;
    RecordsetLims m_recordset;
};
