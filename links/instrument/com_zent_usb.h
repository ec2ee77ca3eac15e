#pragma once
// The instrument link over USB HID. Commands are three ASCII letters and an
// optional payload in one output report; a reader thread of its own, on a
// second handle, turns the instrument's text replies into stored values and
// numbered commands posted to the main window. The program never makes one
// (it detects no instrument); it stands tested against a simulated device.
//
// Threads: commands, device changes, construction and destruction on the GUI
// thread; reading, parsing and posting on the reader thread. The reported
// states and the expectations sit under a lock; the values the replies carry
// are stored by a call posted before their command, so they are stored on
// the GUI thread and in place when the command is handled.

#include "links/instrument/transport_hid.h"
#include "model/liens/com_zent.h"
#include "platform/core/cstring.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

inline constexpr std::uint16_t VENDEUR_INSTRUMENT = 0x0860;
inline constexpr std::uint16_t PRODUIT_INSTRUMENT = 0x0010;
// A command's payload fits in 12 bytes.
inline constexpr std::size_t TAILLE_MAX_CHARGE = 12;
// Device changes handed to sur_changement_peripherique.
inline constexpr unsigned DBT_NOEUDS_CHANGES = 0x0007;
inline constexpr unsigned DBT_ARRIVEE = 0x8000;
inline constexpr unsigned DBT_RETRAIT = 0x8004;

// Commands posted to the main window.
enum : unsigned {
    WM_INSTRUMENT_CHANGE = 32906,        // a light or the background changed
    WM_INSTRUMENT_FOND_BLOQUE = 32907,   // the background could not move
    WM_INSTRUMENT_CHCA = 32909,          // white background in place outside counter mode
    WM_INSTRUMENT_LUMIERE_HAUTE = 32910, // upper light not in the commanded state
    WM_INSTRUMENT_LUMIERE_BASSE = 32911, // lower light not in the commanded state
    WM_INSTRUMENT_FOND = 32912,          // background not in the commanded state
    WM_INSTRUMENT_NUMERO_SERIE = 32920,  // serial number written
    WM_INSTRUMENT_PLAQUE_ETALON = 32921, // standard-plate diameter written
    WM_INSTRUMENT_DISTORSION = 32922,    // distortion coefficient written
    WM_INSTRUMENT_BALANCE_BLANCS = 32923, // white balance written
};

// Values the instrument reports, kept by the application.
struct ValeursInstrument {
    CString numero_serie;
    CString version_firmware;
    CString diametre_plaque_etalon;
    CString valeur_EC;
    float distorsion = 0;
    int balance_blancs[2] = {0, 0}; // blue, red
};

// Device changes are watched as long as this lives.
class SurveillancePeripheriques {
public:
    virtual ~SurveillancePeripheriques() = default;
};

// What the link needs of the application.
struct EnvironnementInstrument {
    TransportHid* transport = nullptr;
    // Posts a numbered command to the main window (any thread); empty: no
    // main window, nothing is posted.
    std::function<void(unsigned id)> poste_commande;
    // Runs a call on the GUI thread, in order with the posted commands.
    std::function<void(std::function<void()>)> poste_appel;
    // On the GUI thread: the values the replies store.
    std::function<ValeursInstrument&()> valeurs;
    // On the GUI thread: the instrument model ("K40" always moves the background).
    std::function<CString()> modele;
    // On the GUI thread: the colony-counter mode is on.
    std::function<bool()> mode_compteur;
    // The pause after a command.
    std::function<void(std::chrono::milliseconds)> pause;
    // Starts watching device arrival and removal, handing each change to the
    // given call on the GUI thread; nothing when it cannot.
    std::function<std::unique_ptr<SurveillancePeripheriques>(std::function<void(unsigned evenement)>)>
        surveille_peripheriques;
    // Shows a message (the registration failure).
    std::function<void(const CString&)> message;
    // Starts the instrument's boot-loader program after "EBL".
    std::function<void()> lance_chargeur;
    // How long a read waits before looking at a stop request.
    std::chrono::milliseconds attente_lecture{100};
};

// A firmware version "v<major>.<minor>" at least the given one, by number;
// another text compares as text with "v<major>.<minor>".
bool version_au_moins(const CString& version, int majeur, int mineur);

class CCom_Zent_Usb final : public CCom_Zent {
public:
    explicit CCom_Zent_Usb(EnvironnementInstrument environnement);
    ~CCom_Zent_Usb() override;
    CCom_Zent_Usb(const CCom_Zent_Usb&) = delete;
    CCom_Zent_Usb& operator=(const CCom_Zent_Usb&) = delete;

    int type_liaison() override { return LIAISON_USB; }
    bool etat_lumiere_haute() override;
    bool etat_lumiere_basse() override;
    bool etat_fond(bool& en_mouvement) override;
    void passe_mode_mise_a_jour() override;
    void allume_lumiere_haute() override;
    void eteint_lumiere_haute() override;
    void allume_lumiere_basse() override;
    void eteint_lumiere_basse() override;
    void met_fond_blanc() override;
    void met_fond_noir() override;
    void envoie_demarrage() override;
    bool test_mecanique() override;

    // Commands with a payload; false when not sent (payload over 12 bytes,
    // no device, or the device did not take it).
    bool envoie_WBl(int bleu, int rouge);
    bool envoie_CD(const CString& texte);
    bool envoie_PIX(const CString& texte);
    bool envoie_EC(const CString& texte);
    bool envoie_EF(const CString& texte);
    bool envoie_EH(const CString& texte);
    bool envoie_ER(const CString& texte);
    bool envoie_SN(const CString& texte);
    // Queries; the parser stores the answers it knows.
    void demande_WB();
    void demande_CD();
    void demande_EC();
    void demande_EF();
    void demande_EH();
    void demande_ER();
    void demande_SN();
    void demande_VE();
    void demande_PL();

    // Writes one output report: number 0, the three letters, the payload,
    // zeros to the output report length.
    bool ecrit_rapport(const char commande[3], const std::string& charge = {});
    // One input report (byte 0 the report number).
    void analyse_reponse(const std::uint8_t* rapport, std::size_t longueur);
    // Device arrival, removal or node change (GUI thread).
    void sur_changement_peripherique(unsigned evenement);

    bool connecte() const { return m_connecte.load(); }
    const CapacitesHid& capacites() const { return m_capacites; }

private:
    static constexpr std::uint8_t ETAT_INCONNU = 0xFF;
    static constexpr int SANS_ATTENTE = 2;

    // Finds and opens the device; keeps its path.
    std::unique_ptr<CanalHid> cherche_peripherique();
    void connecte_peripherique();
    void lit_capacites();
    bool enregistre_notification();
    void demarre_lecteur(std::unique_ptr<CanalHid> canal);
    void arrete_lecteur();
    void boucle_lecture(std::unique_ptr<CanalHid> canal);
    void commande_lumiere(const char commande[3], int& attendu, int valeur);
    void commande_fond(const char commande[3], std::uint8_t fond_en_place, int valeur);
    bool commande_texte(const char commande[3], const CString& texte);
    void requete(const char commande[3]);
    void pause();
    void poste(unsigned id);
    // Runs `stocke` on the GUI thread, then posts `id` (0: none).
    void stocke_puis_poste(std::function<void(ValeursInstrument&)> stocke, unsigned id);

    EnvironnementInstrument m_env;

    std::mutex m_mutex_etat;
    std::uint8_t m_derniere_lumiere_haute = ETAT_INCONNU;
    int m_attendu_lumiere_haute = SANS_ATTENTE;
    std::uint8_t m_derniere_lumiere_basse = ETAT_INCONNU;
    int m_attendu_lumiere_basse = SANS_ATTENTE;
    std::uint8_t m_dernier_fond = ETAT_INCONNU;
    bool m_en_mouvement = false;
    int m_attendu_fond = SANS_ATTENTE;

    std::mutex m_mutex_canal; // the command handle: GUI writes, the reader's greeting
    std::unique_ptr<CanalHid> m_canal;
    std::string m_chemin;
    std::atomic<bool> m_connecte{false};
    CapacitesHid m_capacites;
    std::unique_ptr<SurveillancePeripheriques> m_surveillance;

    std::thread m_lecteur;
    std::atomic<bool> m_arret{true};
};
