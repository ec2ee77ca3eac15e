#pragma once
// What the settings need of the external links: the LIMS links of both modes,
// the robot link and the camera. These are interfaces; the links themselves
// (ODBC, sockets, the instrument) are built on them elsewhere, and tests
// give recording fakes.

#include "model/camera/capture_video.h"
#include "platform/core/cstring.h"
#include "platform/core/exceptions.h"
#include "platform/core/time_value.h"
#include "platform/core/trace.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <climits>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

// A database error raised by a LIMS link; m_strError is the driver's text.
class CDBException : public CException {
public:
    explicit CDBException(CString error = {}) : m_strError(std::move(error)) {}
    CString GetErrorMessage() const override { return m_strError; }
    CString m_strError;
};

// Whether a growth-medium code is one of the keep list's (INI "Conserver"):
// exact and case-sensitive, as the lab typed them.
inline bool code_a_conserver(const std::vector<CString>& liste, const CString& code)
{
    return std::find(liste.begin(), liste.end(), code) != liste.end();
}

// LIMS link of the colony-counter mode, on the table named in the settings.
// Column names come from the settings (an empty name: the column is neither
// read nor written); the values are the members below, named after the
// settings key of their column.
class CBDDCommunication {
public:
    // Values of one colour class ("..._c1" to "..._c7" keys).
    struct ValeursClasse {
        int ufc_man = 0;          // "UFCManField_c%d"
        int ufc_auto = 0;         // "UFCAutoField_c%d"
        float ufc_ml_man = 0;     // "UFCpermLManField_c%d"
        float ufc_ml_auto = 0;    // "UFCPermLAutoField_c%d"
    };
    static constexpr int NOMBRE_CLASSES = 7;

    virtual ~CBDDCommunication() = default;
    // Reads the link's own keys; true only when the data source, the
    // sample-number column, the dilution-rate column and an agar-code or
    // germ-code column are set (and every name is acceptable).
    virtual bool lit_configuration() = 0;
    // True when the recordset opened; throws CDBException on connection errors.
    virtual bool ouvre() = 0;
    // True when the medium code of the current row is one of the codes to
    // keep (exact, case-sensitive).
    virtual bool est_a_conserver() = 0;
    // The robot chain's recording asks the same of its sample's row.
    bool code_milieu_a_conserver() { return est_a_conserver(); }
    // The configured data source is known to the driver manager.
    virtual bool dsn_existe() { return false; }
    virtual bool IsOpen() const { return false; }
    virtual void Close() {}
    // Makes the sample's row current: its values are read into the members
    // (NULL as empty, 0 or no time; all cleared when there is no row).
    // Returns the record count (0: no row). Throws CDBException.
    virtual long lit_echantillon(const CString& /*numero*/) { throw CDBException(u"No LIMS link"); }
    // Reads the sample's row, lets `modifie` assign the members, and writes
    // the columns it changed (nothing is sent when none changed). Throws
    // CDBException on a database error or when no row holds the number;
    // the row is then unchanged.
    virtual void ecrit_echantillon(const CString& /*numero*/, const std::function<void(CBDDCommunication&)>& /*modifie*/)
    {
        throw CDBException(u"No LIMS link");
    }

    // Settings
    CString m_nom_source_ODBC;                      // "BDDDriver"
    CString m_login;                                // "BDDLogin"
    CString m_nom_champs_CodeDataMatrix;            // "SampleNumberField"
    CString m_nom_champs_CodeMilieu;                // "AgarCodeField"
    CString m_nom_champs_CodeGerme;                 // "GermeCodeField"
    CString m_nom_champs_Volume;                    // "VolField"
    CString m_nom_champs_TauxDilution;              // "DilutionRateField"
    CString m_nom_champs_NombreColonieMan;          // "UFCManField"
    CString m_nom_champs_NombreColonieAuto;         // "UFCAutoField"
    CString m_nom_champs_NombreColonieManparml;     // "UFCpermLManField"
    CString m_nom_champs_NombreColonieAutoparml;    // "UFCPermLAutoField"
    CString m_nom_champs_HeureControle;             // "ControlTimeField"
    CString m_nom_champs_HeureValidation;           // "ValidationTimeField"
    CString m_nom_champs_OperateurValidation;       // "ValidationOppField"
    CString m_nom_champs_IdAppareil;                // "DeviceIdField"
    CString m_nom_champs_Commentaires;              // "CommentsField"
    struct NomsClasse {
        CString ufc_man, ufc_auto, ufc_ml_man, ufc_ml_auto;
    };
    std::array<NomsClasse, NOMBRE_CLASSES> m_nom_champs_classes;

    // Values of the current row
    CString m_code_milieu;         // "AgarCodeField"
    CString m_code_germe;          // "GermeCodeField"
    float m_volume = 0;            // "VolField"
    CString m_texte_volume;        // "VolField" as the database gave it, before any conversion
    CString m_taux_dilution;       // "DilutionRateField"
    int m_ufc_man = 0;             // "UFCManField"
    int m_ufc_auto = 0;            // "UFCAutoField"
    float m_ufc_ml_man = 0;        // "UFCpermLManField"
    float m_ufc_ml_auto = 0;       // "UFCPermLAutoField"
    CTime m_heure_controle;        // "ControlTimeField" (0: no time)
    CTime m_heure_validation;      // "ValidationTimeField"
    CString m_operateur_validation; // "ValidationOppField"
    CString m_id_appareil;         // "DeviceIdField"
    CString m_commentaires;        // "CommentsField"
    std::array<ValeursClasse, NOMBRE_CLASSES> m_classes;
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
};

// Result code of a plate sent to the robot with "COUNT,": 1 colonies counted,
// 2 no colony, 3 counted and to keep, 4 none and to keep, 5 a failure (no
// LIMS data, no record, or no plate that could be counted).
inline constexpr int CODE_ROBOT_AUCUN = -1;
inline constexpr int CODE_ROBOT_ECHEC = 5;

// The kinds of command the robot link posts to the main window.
enum class CommandeRobot { numero, inconnu, injoignable, compte, fin_boite, repete };
inline constexpr std::size_t NOMBRE_COMMANDES_ROBOT = 6;

// The robot link. The received sample number, its waiting flag and the
// result code are shared between the receiving thread and the GUI thread:
// they are read and written through the calls below, under a lock.
class CConnectionTCPIP {
public:
    virtual ~CConnectionTCPIP() = default;
    // Keeps host and port and resolves the host; false when it cannot be resolved.
    virtual bool initialise(const CString& hote, int port) = 0;
    // Starts the receiving thread (which connects and retries by itself).
    virtual bool demarre_reception() = 0;
    // Sends "#COUNT,<code>$"; false when it could not be sent.
    virtual bool envoie_compte(int /*code*/) { return false; }
    // Sends "#DONE$" (the picture of the plate is taken).
    virtual bool envoie_termine() { return false; }
    // The box of an unknown robot message.
    virtual void affiche_erreur() {}
    // Stops the receiving thread and waits for it (also done by the destructor).
    virtual void arrete() {}

    // The program-wide robot trace log (any thread).
    static void ecrit_log(const CString& texte) { write_tcpip_log(texte); }

    // The sample number last received (" " when none) and whether it waits
    // to be used.
    CString numero_echantillon() const
    {
        std::lock_guard lock(m_mutex_partage);
        return m_numero_echantillon;
    }
    bool numero_en_attente() const
    {
        std::lock_guard lock(m_mutex_partage);
        return m_numero_en_attente;
    }
    // Takes the waiting number: returns it and clears it (" ", not waiting).
    CString prend_numero()
    {
        std::lock_guard lock(m_mutex_partage);
        CString numero(u' ');
        std::swap(numero, m_numero_echantillon);
        m_numero_en_attente = false;
        return numero;
    }
    // `trace`: the number's message has its line in the robot trace (one
    // only counted there causes no line of the counter window either).
    // Returns the number's rank among those received, for libere_numero.
    std::uint64_t recoit_numero(const CString& numero, bool trace = true)
    {
        std::lock_guard lock(m_mutex_partage);
        m_numero_echantillon = numero;
        m_numero_en_attente = true;
        m_numero_trace = trace;
        m_lignes_numero.clear();
        return ++m_numeros_recus;
    }
    // A line of the counter window about the last number received (the
    // LIMS settings it reads): written at once when the number has its line
    // in the trace; while the trace holds the number back, kept until its
    // line is written (libere_numero), so it follows the number's lines as
    // it would have; dropped when the number stays only counted.
    void trace_numero(const CString& ligne)
    {
        std::lock_guard lock(m_mutex_partage);
        if (m_numero_trace)
            ecrit_log(ligne);
        else
            m_lignes_numero.push_back(ligne);
    }
    // The trace has just written the held back number of rank `rang` and
    // its reply's lines (the receiving thread): the window's lines kept for
    // it follow, and those to come are written at once. Nothing when
    // another number came since.
    void libere_numero(std::uint64_t rang)
    {
        std::lock_guard lock(m_mutex_partage);
        if (rang != m_numeros_recus || m_numero_trace)
            return;
        m_numero_trace = true;
        for (const CString& ligne : m_lignes_numero)
            ecrit_log(ligne);
        m_lignes_numero.clear();
    }
    // Each command the link posts waits in the main window's queue at most
    // once, however fast its messages come: the receiving thread counts the
    // event and posts the command only when none of its kind waits
    // (ajoute_evenement answers true); a call posted just ahead of the
    // command marks it taken as its turn comes (commande_partie), with the
    // events it stands for, which the window reads when it handles it
    // (prend_evenements). An event that comes meanwhile posts the command
    // again. A flood thus queues one command a kind, not one a message; a
    // number that comes while its command waits replaces the waiting one.
    bool ajoute_evenement(CommandeRobot c) { return m_evenements[indice(c)].fetch_add(1) == 0; }
    void commande_partie(CommandeRobot c)
    {
        m_pris[indice(c)].fetch_add(m_evenements[indice(c)].exchange(0));
    }
    int prend_evenements(CommandeRobot c)
    {
        return static_cast<int>(std::min<std::int64_t>(m_pris[indice(c)].exchange(0), INT_MAX));
    }
    int code_resultat() const
    {
        std::lock_guard lock(m_mutex_partage);
        return m_code_resultat;
    }
    void code_resultat(int code)
    {
        std::lock_guard lock(m_mutex_partage);
        m_code_resultat = code;
    }

private:
    mutable std::mutex m_mutex_partage;
    CString m_numero_echantillon = u" ";
    bool m_numero_en_attente = false;
    bool m_numero_trace = true;
    // The window's lines kept while the number is held back (a run or two
    // of the LIMS settings: the next number clears them).
    std::vector<CString> m_lignes_numero;
    std::uint64_t m_numeros_recus = 0;
    int m_code_resultat = CODE_ROBOT_AUCUN;
    static std::size_t indice(CommandeRobot c) { return static_cast<std::size_t>(c); }
    // 64 bits: a flood while the window is stuck cannot overflow them.
    std::array<std::atomic<std::int64_t>, NOMBRE_COMMANDES_ROBOT> m_evenements{};
    std::array<std::atomic<std::int64_t>, NOMBRE_COMMANDES_ROBOT> m_pris{};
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
