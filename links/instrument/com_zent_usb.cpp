// The instrument link: commands, the reader thread and the reply parser.

#include "links/instrument/com_zent_usb.h"

#include "platform/core/resources.h"
#include "platform/core/trace.h"
#include "resource_ids.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <string_view>

namespace {

// Sends three-letter commands to the instrument and turns its text replies into stored values and
// posted commands. Commands end in ecrit_rapport, which writes through m_canal under
// m_mutex_canal; replies go from boucle_lecture, on a thread with a handle of its own, to
// analyse_reponse. Light and background commands record an expected state, and the next ETAT reply
// is compared with it under m_mutex_etat. A connection reads the report lengths, joins any former
// reader, starts the new one, then greets the instrument.
constexpr std::chrono::milliseconds LIMITE_ECRITURE{200};
constexpr std::chrono::milliseconds PAUSE_COMMANDE{100};

// Widens byte by byte, so the result has as many UTF-16 units as there were bytes. The cast
// through unsigned char prevents sign extension: byte 0xE9 becomes U+00E9, not U+FFE9.
CString texte_ascii(std::string_view octets)
{
    std::u16string texte;
    texte.reserve(octets.size());
    for (const char c : octets)
        texte.push_back(static_cast<char16_t>(static_cast<unsigned char>(c)));
    return CString(texte.c_str(), static_cast<int>(texte.size()));
}

// The text from a position counted from 1 (empty past its end).
std::string_view depuis(std::string_view texte, std::size_t position)
{
    // Position 4 of "SN:123" gives "123". Position 0 wraps to the largest size_t and so gives an
    // empty text too.
    return position - 1 < texte.size() ? texte.substr(position - 1) : std::string_view{};
}

// A decimal number with "." as separator, whatever the user's locale; 0
// when the text does not start with one.
float lit_decimal(std::string_view texte)
{
    // from_chars accepts neither leading blanks nor a plus sign, so both are removed first. What
    // follows the number is ignored: " +1.05mm" gives 1.05.
    while (!texte.empty() && (texte.front() == ' ' || texte.front() == '\t'))
        texte.remove_prefix(1);
    if (!texte.empty() && texte.front() == '+')
        texte.remove_prefix(1);
    float valeur = 0;
    if (std::from_chars(texte.data(), texte.data() + texte.size(), valeur).ec != std::errc{})
        return 0;
    return valeur;
}

// The whole-number counterpart of lit_decimal: parsing stops at the first character that is not a
// digit, so "12.7" gives 12, and a number too large for int gives 0.
int lit_entier(std::string_view texte)
{
    while (!texte.empty() && (texte.front() == ' ' || texte.front() == '\t'))
        texte.remove_prefix(1);
    if (!texte.empty() && texte.front() == '+')
        texte.remove_prefix(1);
    int valeur = 0;
    if (std::from_chars(texte.data(), texte.data() + texte.size(), valeur).ec != std::errc{})
        return 0;
    return valeur;
}

// "blue,red": the first two pieces.
void lit_balance(std::string_view texte, int balance[2])
{
    // "12,-3,7" gives 12 and -3. Without a comma, npos used as the length takes the whole text as
    // the first value, and the second is 0.
    const std::size_t virgule = texte.find(',');
    balance[0] = lit_entier(texte.substr(0, virgule));
    if (virgule == std::string_view::npos) {
        balance[1] = 0;
        return;
    }
    std::string_view reste = texte.substr(virgule + 1);
    balance[1] = lit_entier(reste.substr(0, reste.find(',')));
}

} // namespace

// Firmware versions "v<major>.<minor>" compare by number; any other text
// compares as text.
bool version_au_moins(const CString& version, int majeur, int mineur)
{
    const std::string texte = version.ToUtf8();
    int ma = 0, mi = 0;
    const char* fin = texte.data() + texte.size();
    if (texte.size() > 1 && texte[0] == 'v') {
        auto r1 = std::from_chars(texte.data() + 1, fin, ma);
        if (r1.ec == std::errc{} && r1.ptr < fin && *r1.ptr == '.') {
            auto r2 = std::from_chars(r1.ptr + 1, fin, mi);
            // The minor number must end the text for the comparison by number. "v3.10" is at least
            // 3.4 because 10 >= 4, though as text it would sort before "v3.4".
            if (r2.ec == std::errc{} && r2.ptr == fin)
                return ma != majeur ? ma > majeur : mi >= mineur;
        }
    }
    char reference[32];
    std::snprintf(reference, sizeof reference, "v%d.%d", majeur, mineur);
    // "v3.4b" comes here and passes for 3.4, being the longer text with the same start. An empty
    // version fails.
    return texte >= std::string(reference);
}

// An instrument absent at this point is no failure: the watch registered afterwards connects it
// when it arrives.
CCom_Zent_Usb::CCom_Zent_Usb(EnvironnementInstrument environnement) : m_env(std::move(environnement))
{
    connecte_peripherique();
    if (!enregistre_notification() && m_env.message)
        m_env.message(load_string(IDS_ECHEC_NOTIFICATIONS_PERIPHERIQUES));
}

CCom_Zent_Usb::~CCom_Zent_Usb()
{
    // The order matters: the watch ends first so that no arrival can connect again, then the
    // reader is joined, and only then is the channel lock taken. Joining under that lock could
    // hang, as the reader needs it to answer "SOK".
    m_surveillance.reset();
    arrete_lecteur();
    std::lock_guard lock(m_mutex_canal);
    m_canal.reset();
}

// Each call opens another handle; connecte_peripherique calls it twice, for the commands and for
// the reader. m_chemin changes only when the opening succeeds.
std::unique_ptr<CanalHid> CCom_Zent_Usb::cherche_peripherique()
{
    if (!m_env.transport)
        return nullptr;
    const auto chemin = m_env.transport->cherche(VENDEUR_INSTRUMENT, PRODUIT_INSTRUMENT);
    if (!chemin)
        return nullptr;
    auto canal = m_env.transport->ouvre(*chemin);
    if (canal)
        m_chemin = *chemin;
    return canal;
}

// Uses the transport without a null test, so it must follow a successful cherche_peripherique,
// which also sets the path read here.
void CCom_Zent_Usb::lit_capacites() { m_capacites = m_env.transport->lit_capacites(m_chemin); }

bool CCom_Zent_Usb::enregistre_notification()
{
    if (!m_env.surveille_peripheriques)
        return false;
    m_surveillance = m_env.surveille_peripheriques([this](unsigned evenement) { sur_changement_peripherique(evenement); });
    return m_surveillance != nullptr;
}

// Opens the device for commands, starts a reader on a handle of its own and
// greets the instrument.
void CCom_Zent_Usb::connecte_peripherique()
{
    auto canal = cherche_peripherique();
    m_connecte = canal != nullptr;
    if (!canal)
        return;
    {
        std::lock_guard lock(m_mutex_canal);
        m_canal = std::move(canal);
    }
    // The lengths come before the reader, which sizes its buffer from them, and the greeting comes
    // last, so that a reader is already listening for the reply.
    lit_capacites();
    // After a removal the old thread was told to stop but not joined. Assigning a new thread to
    // m_lecteur while it is still joinable would end the program.
    arrete_lecteur();
    demarre_lecteur(cherche_peripherique());
    envoie_demarrage();
}

void CCom_Zent_Usb::demarre_lecteur(std::unique_ptr<CanalHid> canal)
{
    if (!canal)
        return;
    // Must be cleared before the thread starts, or the loop could see the old stop request and end
    // at once.
    m_arret = false;
    m_lecteur = std::thread([this, c = std::move(canal)]() mutable { boucle_lecture(std::move(c)); });
}

// Blocks until the current read times out or its reply is handled. It must not run on the reader
// thread, which cannot join itself, nor with m_mutex_canal held.
void CCom_Zent_Usb::arrete_lecteur()
{
    m_arret = true;
    if (m_lecteur.joinable())
        m_lecteur.join();
}

void CCom_Zent_Usb::boucle_lecture(std::unique_ptr<CanalHid> canal)
{
    // At least one byte, so the buffer is not empty even when the input length is unknown;
    // analyse_reponse ignores a report that short.
    const auto longueur = static_cast<std::size_t>(std::max(m_capacites.longueur_entree, 1));
    std::vector<std::uint8_t> rapport;
    bool fini = false;
    while (!fini && !m_arret) {
        // Resized and zeroed on each turn, so nothing of the previous report remains in the
        // buffer.
        rapport.assign(longueur, 0);
        switch (canal->lit(rapport, m_env.attente_lecture)) {
        case LectureHid::rapport:
            analyse_reponse(rapport.data(), rapport.size());
            break;
        case LectureHid::rien:
            break;
        case LectureHid::deconnecte:
            // Only a disconnection or m_arret ends the loop; a read error is traced and the read
            // tried again. m_connecte is left to sur_changement_peripherique.
            fini = true;
            break;
        case LectureHid::erreur:
            debug_output_format(u"HID ReadFile error: %u\n", canal->derniere_erreur());
            break;
        }
    }
    canal.reset();
}

void CCom_Zent_Usb::sur_changement_peripherique(unsigned evenement)
{
    // Only the low 16 bits carry the event code. An arrival while connected, or a removal while
    // not, does nothing.
    evenement &= 0xFFFF;
    const bool noeuds = evenement == DBT_NOEUDS_CHANGES;
    if ((evenement == DBT_ARRIVEE || noeuds) && !m_connecte) {
        connecte_peripherique();
    } else if ((evenement == DBT_RETRAIT || noeuds) && m_connecte) {
        // Still there: keep the handle in use.
        if (m_env.transport && m_env.transport->cherche(VENDEUR_INSTRUMENT, PRODUIT_INSTRUMENT))
            return;
        m_connecte = false;
        // The reader is asked to stop without waiting for it; the next connection or the
        // destructor joins it. Dropping the channel makes later commands return false.
        m_arret = true;
        std::lock_guard lock(m_mutex_canal);
        m_canal.reset();
    }
}

bool CCom_Zent_Usb::ecrit_rapport(const char commande[3], const std::string& charge)
{
    if (charge.size() > TAILLE_MAX_CHARGE)
        return false;
    std::lock_guard lock(m_mutex_canal);
    if (!m_canal)
        return false;
    // The report needs room for the number byte, three letters and the payload: a full 12-byte
    // payload takes 16 bytes. A length of 0 or less refuses every command.
    const std::size_t longueur = static_cast<std::size_t>(std::max(m_capacites.longueur_sortie, 0));
    if (longueur < 4 + charge.size())
        return false;
    // Byte 0 stays zero as the report number, the letters take bytes 1 to 3 and the payload starts
    // at byte 4; the rest stays zero.
    std::vector<std::uint8_t> rapport(longueur, 0);
    std::copy(commande, commande + 3, rapport.begin() + 1);
    std::copy(charge.begin(), charge.end(), rapport.begin() + 4);
    return m_canal->ecrit(rapport, LIMITE_ECRITURE);
}

void CCom_Zent_Usb::pause()
{
    if (m_env.pause)
        m_env.pause(PAUSE_COMMANDE);
    else
        std::this_thread::sleep_for(PAUSE_COMMANDE);
}

void CCom_Zent_Usb::poste(unsigned id)
{
    if (m_env.poste_commande)
        m_env.poste_commande(id);
}

// Gives the last reported state, not the commanded one. Before the first ETAT reply the value is
// ETAT_INCONNU, so the answer is false.
bool CCom_Zent_Usb::etat_lumiere_haute()
{
    std::lock_guard lock(m_mutex_etat);
    return m_derniere_lumiere_haute == 1;
}

bool CCom_Zent_Usb::etat_lumiere_basse()
{
    std::lock_guard lock(m_mutex_etat);
    return m_derniere_lumiere_basse == 1;
}

bool CCom_Zent_Usb::etat_fond(bool& en_mouvement)
{
    std::lock_guard lock(m_mutex_etat);
    en_mouvement = m_en_mouvement;
    return m_dernier_fond == 1;
}

void CCom_Zent_Usb::passe_mode_mise_a_jour()
{
    if (!m_connecte)
        return;
    ecrit_rapport("EBL");
    pause();
    if (m_env.lance_chargeur)
        m_env.lance_chargeur();
}

// The expected state is passed by reference but written only under the lock. The lock is not held
// while writing or pausing, so the reader can go on handling replies.
void CCom_Zent_Usb::commande_lumiere(const char commande[3], int& attendu, int valeur)
{
    ecrit_rapport(commande);
    {
        std::lock_guard lock(m_mutex_etat);
        attendu = valeur;
    }
    pause();
}

void CCom_Zent_Usb::allume_lumiere_haute() { commande_lumiere("AHt", m_attendu_lumiere_haute, 1); }
void CCom_Zent_Usb::eteint_lumiere_haute() { commande_lumiere("ETt", m_attendu_lumiere_haute, 0); }
void CCom_Zent_Usb::allume_lumiere_basse() { commande_lumiere("ABs", m_attendu_lumiere_basse, 1); }
void CCom_Zent_Usb::eteint_lumiere_basse() { commande_lumiere("ESs", m_attendu_lumiere_basse, 0); }

void CCom_Zent_Usb::commande_fond(const char commande[3], std::uint8_t fond_en_place, int valeur)
{
    // Model K40 is always told: its background may have been moved by hand.
    const bool k40 = m_env.modele && m_env.modele() == CString(u"K40");
    {
        std::lock_guard lock(m_mutex_etat);
        // With the background already reported in place there is no movement to start: only the
        // expectation is recorded, with neither write nor pause. For example, met_fond_blanc sends
        // nothing when the last state is 1, unless the model is K40.
        if (m_dernier_fond == fond_en_place && !k40) {
            m_attendu_fond = valeur;
            return;
        }
    }
    ecrit_rapport(commande);
    {
        std::lock_guard lock(m_mutex_etat);
        // While this is set, a changed background state that differs from the expected one is not
        // posted as a mismatch.
        m_en_mouvement = true;
    }
    pause();
    std::lock_guard lock(m_mutex_etat);
    m_attendu_fond = valeur;
}

void CCom_Zent_Usb::met_fond_blanc() { commande_fond("Mfe", 1, 1); }
void CCom_Zent_Usb::met_fond_noir() { commande_fond("Mov", 0, 0); }

void CCom_Zent_Usb::envoie_demarrage()
{
    ecrit_rapport("Dem");
    pause();
}

bool CCom_Zent_Usb::test_mecanique() { return ecrit_rapport("Tst"); }

bool CCom_Zent_Usb::commande_texte(const char commande[3], const CString& texte)
{
    std::string charge;
    // Keeps the low byte of each UTF-16 unit, the reverse of texte_ascii for characters up to
    // U+00FF; others are altered.
    for (const char16_t c : texte.str())
        charge.push_back(static_cast<char>(c & 0xFF));
    const bool ecrit = ecrit_rapport(commande, charge);
    // A payload over the limit was refused before any write, so there is nothing to wait for.
    if (charge.size() <= TAILLE_MAX_CHARGE)
        pause();
    return ecrit;
}

bool CCom_Zent_Usb::envoie_WBl(int bleu, int rouge)
{
    // Two ints of 11 characters at most, a comma and the final zero take 24 bytes, so the buffer
    // is large enough; the 12-byte payload limit is applied later, by ecrit_rapport.
    char charge[32];
    std::snprintf(charge, sizeof charge, "%d,%d", bleu, rouge);
    return commande_texte("WBl", CString(charge));
}
bool CCom_Zent_Usb::envoie_CD(const CString& texte) { return commande_texte("CD_", texte); }
bool CCom_Zent_Usb::envoie_PIX(const CString& texte) { return commande_texte("PIX", texte); }
bool CCom_Zent_Usb::envoie_EC(const CString& texte) { return commande_texte("EC_", texte); }
bool CCom_Zent_Usb::envoie_EF(const CString& texte) { return commande_texte("EF_", texte); }
bool CCom_Zent_Usb::envoie_EH(const CString& texte) { return commande_texte("EH_", texte); }
bool CCom_Zent_Usb::envoie_ER(const CString& texte) { return commande_texte("ER_", texte); }
bool CCom_Zent_Usb::envoie_SN(const CString& texte) { return commande_texte("SN_", texte); }

void CCom_Zent_Usb::requete(const char commande[3])
{
    ecrit_rapport(commande);
    pause();
}
void CCom_Zent_Usb::demande_WB() { requete("AWB"); }
void CCom_Zent_Usb::demande_CD() { requete("ACD"); }
void CCom_Zent_Usb::demande_EC() { requete("AEC"); }
void CCom_Zent_Usb::demande_EF() { requete("AEF"); }
void CCom_Zent_Usb::demande_EH() { requete("AEH"); }
void CCom_Zent_Usb::demande_ER() { requete("AER"); }
void CCom_Zent_Usb::demande_SN() { requete("ASN"); }
void CCom_Zent_Usb::demande_VE() { requete("AVE"); }
void CCom_Zent_Usb::demande_PL() { requete("APL"); }

void CCom_Zent_Usb::stocke_puis_poste(std::function<void(ValeursInstrument&)> stocke, unsigned id)
{
    // The posted call holds copies of the functions it needs and not the link itself, so it does
    // not depend on the link still existing when it runs. It is queued before the command, whose
    // handler then finds the new value.
    if (m_env.poste_appel && m_env.valeurs)
        m_env.poste_appel([valeurs = m_env.valeurs, stocke = std::move(stocke)] { stocke(valeurs()); });
    if (id != 0)
        poste(id);
}

void CCom_Zent_Usb::analyse_reponse(const std::uint8_t* rapport, std::size_t longueur)
{
    if (rapport == nullptr || longueur < 2)
        return;
    // The text after the report number, up to its end or its terminating zero.
    const char* debut = reinterpret_cast<const char*>(rapport + 1);
    // The report number is skipped and the padding cut: bytes 0, 'S', 'N', ':', '7', 0, 0 give
    // "SN:7". Without a zero, the text runs to the end of the report.
    const std::string_view texte(debut, std::find(debut, debut + (longueur - 1), '\0') - debut);
    const auto commence = [&](std::string_view prefixe) { return texte.substr(0, prefixe.size()) == prefixe; };

    // Fixed positions are read: in "ETAT,LH1,LB0,C1", the digits at 7, 11 and 14 are the upper
    // light, the lower light and the background. The length test keeps these indexes within the
    // text.
    if (texte.size() >= 15 && commence("ETAT,LH") && texte[8] == ',' && texte[9] == 'L' && texte[10] == 'B' &&
        texte[12] == ',' && texte[13] == 'C') {
        debug_output(texte_ascii(texte));
        bool change = false, ecart_haute = false, ecart_basse = false, ecart_fond = false;
        {
            std::lock_guard lock(m_mutex_etat);
            // A first report changes the unknown state but is no mismatch, since nothing was
            // expected. Afterwards each reported state becomes the expectation: a light at 1,
            // expected at 1, that reports 0 without a command counts as both a change and a
            // mismatch.
            const auto note = [&change](std::uint8_t& dernier, int& attendu, std::uint8_t nouveau, bool* en_mouvement,
                                        bool& ecart) {
                if (nouveau != dernier) {
                    change = true;
                    if (en_mouvement && *en_mouvement) {
                        if (nouveau == attendu)
                            *en_mouvement = false;
                    } else if (attendu != SANS_ATTENTE && attendu != nouveau) {
                        ecart = true;
                    }
                }
                dernier = nouveau;
                attendu = nouveau;
            };
            note(m_derniere_lumiere_haute, m_attendu_lumiere_haute, texte[7] == '1', nullptr, ecart_haute);
            note(m_derniere_lumiere_basse, m_attendu_lumiere_basse, texte[11] == '1', nullptr, ecart_basse);
            note(m_dernier_fond, m_attendu_fond, texte[14] == '1', &m_en_mouvement, ecart_fond);
        }
        // Posted after the lock is released, so that the main window's code never runs under it.
        // The general change comes first, then the mismatches.
        if (change)
            poste(WM_INSTRUMENT_CHANGE);
        if (ecart_haute)
            poste(WM_INSTRUMENT_LUMIERE_HAUTE);
        if (ecart_basse)
            poste(WM_INSTRUMENT_LUMIERE_BASSE);
        if (ecart_fond)
            poste(WM_INSTRUMENT_FOND);
    } else if (commence("SOK")) {
        // Runs on the reader thread, so no report is read during the pause that follows the
        // greeting.
        envoie_demarrage();
    } else if (commence("EFC") || commence("EOC")) {
        {
            std::lock_guard lock(m_mutex_etat);
            m_en_mouvement = false;
        }
        poste(WM_INSTRUMENT_FOND_BLOQUE);
    } else if (commence("SNW")) {
        // Three letters and W confirm a written value and post a command; three-character prefixes
        // ending in a colon only store. The text starts at position 5 after W, skipping one
        // separator, and at 4 after the colon. It is copied into the call because the reader
        // reuses its buffer.
        stocke_puis_poste([t = texte_ascii(depuis(texte, 5))](ValeursInstrument& v) { v.numero_serie = t; },
                          WM_INSTRUMENT_NUMERO_SERIE);
    } else if (commence("SN:")) {
        stocke_puis_poste([t = texte_ascii(depuis(texte, 4))](ValeursInstrument& v) { v.numero_serie = t; }, 0);
    } else if (commence("VE:")) {
        stocke_puis_poste([t = texte_ascii(depuis(texte, 4))](ValeursInstrument& v) { v.version_firmware = t; }, 0);
    } else if (commence("PLW")) {
        stocke_puis_poste([t = texte_ascii(depuis(texte, 5))](ValeursInstrument& v) { v.diametre_plaque_etalon = t; },
                          WM_INSTRUMENT_PLAQUE_ETALON);
    } else if (commence("PL:")) {
        stocke_puis_poste([t = texte_ascii(depuis(texte, 4))](ValeursInstrument& v) { v.diametre_plaque_etalon = t; },
                          0);
    } else if (commence("CDW")) {
        stocke_puis_poste([d = lit_decimal(depuis(texte, 5))](ValeursInstrument& v) { v.distorsion = d; },
                          WM_INSTRUMENT_DISTORSION);
    } else if (commence("CD:")) {
        stocke_puis_poste([d = lit_decimal(depuis(texte, 4))](ValeursInstrument& v) { v.distorsion = d; }, 0);
    } else if (commence("CHCA1")) {
        // The mode belongs to the GUI thread: it is looked at there.
        if (m_env.poste_appel && m_env.mode_compteur)
            m_env.poste_appel([mode = m_env.mode_compteur, poste = m_env.poste_commande] {
                // Both functions were copied into the call, so the test and the post happen on the
                // GUI thread without using the link.
                if (!mode() && poste)
                    poste(WM_INSTRUMENT_CHCA);
            });
    } else if (commence("WBW")) {
        int balance[2];
        lit_balance(depuis(texte, 5), balance);
        stocke_puis_poste(
            [b = balance[0], r = balance[1]](ValeursInstrument& v) {
                v.balance_blancs[0] = b;
                v.balance_blancs[1] = r;
            },
            WM_INSTRUMENT_BALANCE_BLANCS);
    } else if (commence("WB:")) {
        int balance[2];
        lit_balance(depuis(texte, 4), balance);
        // The version is tested when the call runs, after any earlier "VE:" reply has been stored.
        // While no version is known the text is empty, the test fails and the balance is dropped.
        stocke_puis_poste(
            [b = balance[0], r = balance[1]](ValeursInstrument& v) {
                // Firmware before v3.4 gives no usable white balance here.
                if (version_au_moins(v.version_firmware, 3, 4)) {
                    v.balance_blancs[0] = b;
                    v.balance_blancs[1] = r;
                }
            },
            0);
    } else if (commence("EC:")) {
        stocke_puis_poste([t = texte_ascii(depuis(texte, 4))](ValeursInstrument& v) { v.valeur_EC = t; }, 0);
    }
}
