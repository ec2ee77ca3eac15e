// The instrument link against a simulated instrument: the output reports of
// the commands, the replies and what they post and store, the device coming
// and going, and the report lengths of a report descriptor.

#include "links/instrument/chargeur_amorcage.h"
#include "links/instrument/com_zent_usb.h"
#include "links/instrument/transport_hidapi.h"
#include "platform/core/resources.h"
#include "resource_ids.h"
#include "tests/links/instrument_simule.h"
#include "tests/support/files.h"

#include <gtest/gtest.h>

#include <clocale>

namespace {

// A posted call, in the list of posts.
constexpr unsigned APPEL = 0;

// Plays the program around the link: its callbacks record what the link posts, pauses and reports,
// and the test reads the records. The link's reader runs on a thread of its own, so posts and
// pauses are guarded by m_mutex.
class ApplicationFactice {
public:
    explicit ApplicationFactice(InstrumentSimule& instrument) : m_instrument(instrument) {}

    // The callbacks capture this object by pointer, so it has to stay in place and outlive the
    // links built on it. Model and mode are read when asked for, so a test can change
    // mode_compteur under a living link.
    EnvironnementInstrument environnement()
    {
        EnvironnementInstrument env;
        env.transport = &m_instrument;
        env.poste_commande = [this](unsigned id) { note(id); };
        // Posted calls run at once: the test plays the GUI thread.
        env.poste_appel = [this](std::function<void()> appel) {
            note(APPEL);
            // The call runs under its own mutex and not m_mutex, because a call that posts a
            // command comes back through note(), which locks m_mutex and would block on itself.
            // For the same reason a posted call must not post another call from inside.
            std::lock_guard lock(m_mutex_valeurs);
            appel();
        };
        // The return type is spelled out because a lambda would otherwise return a copy, and what
        // the link stores would not reach the member the test checks.
        env.valeurs = [this]() -> ValeursInstrument& { return valeurs; };
        env.modele = [this] { return modele; };
        env.mode_compteur = [this] { return mode_compteur; };
        // Records the length and returns at once, so the tests can check the 100 ms pauses without
        // waiting for them.
        env.pause = [this](std::chrono::milliseconds d) {
            std::lock_guard lock(m_mutex);
            pauses.push_back(d);
        };
        env.surveille_peripheriques = [this](std::function<void(unsigned)> sur_changement)
            -> std::unique_ptr<SurveillancePeripheriques> {
            // A null watch stands for a registration that failed. The callback is not kept then,
            // so changement stays empty and must not be called.
            if (!surveillance_possible)
                return nullptr;
            changement = std::move(sur_changement);
            return std::make_unique<SurveillancePeripheriques>();
        };
        env.message = [this](const CString& texte) { messages.push_back(texte); };
        env.lance_chargeur = [this] { ++chargeurs; };
        return env;
    }
    std::vector<unsigned> posts_()
    {
        std::lock_guard lock(m_mutex);
        return posts;
    }
    void efface()
    {
        std::lock_guard lock(m_mutex);
        posts.clear();
        pauses.clear();
    }
    // Waits on the instrument's condition variable, which note() wakes through signale(). The
    // condition runs with the instrument's mutex held and then takes m_mutex, so the lock order is
    // the instrument first, then this class. Returns false when the post has not come within the
    // ten seconds of attend().
    bool attend_post(unsigned id)
    {
        return m_instrument.attend([&] {
            std::lock_guard lock(m_mutex);
            return std::find(posts.begin(), posts.end(), id) != posts.end();
        });
    }

    ValeursInstrument valeurs;
    CString modele = u"K12";
    bool mode_compteur = true;
    bool surveillance_possible = true;
    std::function<void(unsigned)> changement;
    std::vector<CString> messages;
    std::vector<unsigned> posts;
    std::vector<std::chrono::milliseconds> pauses;
    int chargeurs = 0;

private:
    void note(unsigned id)
    {
        {
            // m_mutex is released before signale() takes the instrument's mutex. Holding both here
            // would take them in the opposite order to attend_post(), and the reader and the test
            // could block each other for good.
            std::lock_guard lock(m_mutex);
            posts.push_back(id);
        }
        m_instrument.signale();
    }

    InstrumentSimule& m_instrument;
    std::mutex m_mutex;
    std::mutex m_mutex_valeurs;
};

// Builds the report the instrument should have received: byte 0 is the report number 0, bytes 1 to
// 3 are the command letters, the payload starts at byte 4 and zeros fill the rest. For "WBl" with
// "120,-5" the payload takes bytes 4 to 9 of 65. The payload must fit in longueur - 4 bytes, since
// the copy does not check it.
std::vector<std::uint8_t> rapport_attendu(const char* commande, const std::string& charge = {}, std::size_t longueur = 65)
{
    std::vector<std::uint8_t> r(longueur, 0);
    std::copy_n(commande, 3, r.begin() + 1);
    std::copy(charge.begin(), charge.end(), r.begin() + 4);
    return r;
}

// A reply as the reader hands it over: number 0, the text, zeros.
void recoit(CCom_Zent_Usb& lien, const std::string& texte, std::size_t longueur = 65)
{
    // The buffer grows to hold the whole text, but the link is told longueur. With the default of
    // 65, a text of up to 64 characters is seen in full.
    std::vector<std::uint8_t> r(std::max(longueur, texte.size() + 1), 0);
    std::copy(texte.begin(), texte.end(), r.begin() + 1);
    lien.analyse_reponse(r.data(), longueur);
}

// The instrument is declared first because app keeps a reference to it: it is built before app and
// destroyed after it. A link made inside a test body is gone before both.
struct Fixture : ::testing::Test {
    InstrumentSimule instrument;
    ApplicationFactice app{instrument};
};

using Commandes = Fixture;

TEST_F(Commandes, EachCommandWritesItsReport)
{
    CCom_Zent_Usb lien(app.environnement());
    ASSERT_TRUE(lien.connecte());
    // Construction greets the instrument.
    ASSERT_EQ(instrument.ecrits_(), std::vector<std::vector<std::uint8_t>>{rapport_attendu("Dem")});
    EXPECT_EQ(lien.type_liaison(), 1);

    // A row gives the command, its three letters, its payload and the number of pauses expected.
    // test_mecanique() is the one command here that takes no pause.
    const struct {
        std::function<void(CCom_Zent_Usb&)> commande;
        const char* lettres;
        std::string charge;
        int pauses;
    } cas[] = {
        {[](CCom_Zent_Usb& l) { l.allume_lumiere_haute(); }, "AHt", "", 1},
        {[](CCom_Zent_Usb& l) { l.eteint_lumiere_haute(); }, "ETt", "", 1},
        {[](CCom_Zent_Usb& l) { l.allume_lumiere_basse(); }, "ABs", "", 1},
        {[](CCom_Zent_Usb& l) { l.eteint_lumiere_basse(); }, "ESs", "", 1},
        {[](CCom_Zent_Usb& l) { l.met_fond_blanc(); }, "Mfe", "", 1}, // background not yet reported
        {[](CCom_Zent_Usb& l) { l.met_fond_noir(); }, "Mov", "", 1},
        {[](CCom_Zent_Usb& l) { l.envoie_demarrage(); }, "Dem", "", 1},
        {[](CCom_Zent_Usb& l) { EXPECT_TRUE(l.test_mecanique()); }, "Tst", "", 0},
        {[](CCom_Zent_Usb& l) { l.passe_mode_mise_a_jour(); }, "EBL", "", 1},
        {[](CCom_Zent_Usb& l) { EXPECT_TRUE(l.envoie_WBl(120, -5)); }, "WBl", "120,-5", 1},
        {[](CCom_Zent_Usb& l) { EXPECT_TRUE(l.envoie_CD(u"1.0125")); }, "CD_", "1.0125", 1},
        {[](CCom_Zent_Usb& l) { EXPECT_TRUE(l.envoie_PIX(u"812")); }, "PIX", "812", 1},
        {[](CCom_Zent_Usb& l) { EXPECT_TRUE(l.envoie_EC(u"E1")); }, "EC_", "E1", 1},
        {[](CCom_Zent_Usb& l) { EXPECT_TRUE(l.envoie_EF(u"F2")); }, "EF_", "F2", 1},
        {[](CCom_Zent_Usb& l) { EXPECT_TRUE(l.envoie_EH(u"H3")); }, "EH_", "H3", 1},
        {[](CCom_Zent_Usb& l) { EXPECT_TRUE(l.envoie_ER(u"R4")); }, "ER_", "R4", 1},
        {[](CCom_Zent_Usb& l) { EXPECT_TRUE(l.envoie_SN(u"SN-000000042")); }, "SN_", "SN-000000042", 1},
        {[](CCom_Zent_Usb& l) { l.demande_WB(); }, "AWB", "", 1},
        {[](CCom_Zent_Usb& l) { l.demande_CD(); }, "ACD", "", 1},
        {[](CCom_Zent_Usb& l) { l.demande_EC(); }, "AEC", "", 1},
        {[](CCom_Zent_Usb& l) { l.demande_EF(); }, "AEF", "", 1},
        {[](CCom_Zent_Usb& l) { l.demande_EH(); }, "AEH", "", 1},
        {[](CCom_Zent_Usb& l) { l.demande_ER(); }, "AER", "", 1},
        {[](CCom_Zent_Usb& l) { l.demande_SN(); }, "ASN", "", 1},
        {[](CCom_Zent_Usb& l) { l.demande_VE(); }, "AVE", "", 1},
        {[](CCom_Zent_Usb& l) { l.demande_PL(); }, "APL", "", 1},
    };
    for (const auto& c : cas) {
        instrument.efface_ecrits();
        app.efface();
        c.commande(lien);
        EXPECT_EQ(instrument.ecrits_(), std::vector<std::vector<std::uint8_t>>{rapport_attendu(c.lettres, c.charge)})
            << c.lettres;
        EXPECT_EQ(app.pauses.size(), static_cast<std::size_t>(c.pauses)) << c.lettres;
        for (const auto d : app.pauses)
            EXPECT_EQ(d, std::chrono::milliseconds(100));
    }
    EXPECT_EQ(app.chargeurs, 1); // after "EBL"
}

TEST_F(Commandes, ReportLengthFollowsTheDevice)
{
    instrument.capacites.longueur_sortie = 9;
    CCom_Zent_Usb lien(app.environnement());
    instrument.efface_ecrits();
    // One byte of number, three letters and five characters make exactly 9. A sixth character
    // would need a tenth byte, so that call returns false and nothing is written.
    EXPECT_TRUE(lien.envoie_PIX(u"12345"));
    EXPECT_FALSE(lien.envoie_PIX(u"123456")); // no room in a 9-byte report
    EXPECT_EQ(instrument.ecrits_(), std::vector<std::vector<std::uint8_t>>{rapport_attendu("PIX", "12345", 9)});
}

TEST_F(Commandes, APayloadOverTwelveBytesIsNotSent)
{
    CCom_Zent_Usb lien(app.environnement());
    instrument.efface_ecrits();
    // Thirteen characters are one too many, though the 65-byte report has room for them. The
    // second call fails by the length of the joined text: "1234567,1234567" is 15 characters.
    // Twelve characters, as in the last call, still pass.
    EXPECT_FALSE(lien.envoie_SN(u"ABCDEFGHIJKLM"));
    EXPECT_FALSE(lien.envoie_WBl(1234567, 1234567));
    EXPECT_TRUE(instrument.ecrits_().empty());
    EXPECT_TRUE(lien.envoie_SN(u"ABCDEFGHIJKL"));
}

TEST_F(Commandes, BackgroundFollowsTheLastStateExceptOnK40)
{
    for (const bool k40 : {false, true}) {
        app.modele = k40 ? u"K40" : u"K12";
        CCom_Zent_Usb lien(app.environnement());
        recoit(lien, "ETAT,LH0,LB0,C1"); // white in place
        instrument.efface_ecrits();
        // White is already reported in place. On K12 the link then writes nothing and stays at
        // rest; on K40 it writes "Mfe" anyway and counts the background as moving.
        lien.met_fond_blanc();
        // Starts as true so that a false afterwards proves that etat_fond() filled it in.
        bool en_mouvement = true;
        EXPECT_TRUE(lien.etat_fond(en_mouvement));
        if (k40) {
            EXPECT_EQ(instrument.ecrits_(), std::vector<std::vector<std::uint8_t>>{rapport_attendu("Mfe")});
            EXPECT_TRUE(en_mouvement);
        } else {
            EXPECT_TRUE(instrument.ecrits_().empty());
            EXPECT_FALSE(en_mouvement);
        }
        instrument.efface_ecrits();
        lien.met_fond_noir();
        EXPECT_EQ(instrument.ecrits_(), std::vector<std::vector<std::uint8_t>>{rapport_attendu("Mov")});
        lien.etat_fond(en_mouvement);
        EXPECT_TRUE(en_mouvement);
        recoit(lien, "ETAT,LH0,LB0,C0");
        EXPECT_FALSE(lien.etat_fond(en_mouvement));
        EXPECT_FALSE(en_mouvement);
        instrument.efface_ecrits();
        lien.met_fond_noir();
        EXPECT_EQ(instrument.ecrits_().size(), k40 ? 1u : 0u);
    }
}

TEST_F(Commandes, AnAbsentDeviceMakesCommandsFailQuietly)
{
    // With no instrument the link opens no channel. The commands that return a value then answer
    // false, and the others return without a report, a post or a message to the user.
    instrument.present = false;
    CCom_Zent_Usb lien(app.environnement());
    EXPECT_FALSE(lien.connecte());
    EXPECT_EQ(instrument.canaux_ouverts, 0); // no reader
    EXPECT_FALSE(lien.test_mecanique());
    EXPECT_FALSE(lien.envoie_SN(u"X"));
    lien.allume_lumiere_haute();
    lien.met_fond_blanc();
    lien.passe_mode_mise_a_jour(); // not connected: nothing at all
    EXPECT_EQ(app.chargeurs, 0);
    EXPECT_TRUE(instrument.ecrits_().empty());
    EXPECT_TRUE(app.messages.empty());
    EXPECT_TRUE(app.posts_().empty());
}

TEST_F(Commandes, AFailedRegistrationIsToldAndTheLinkStillWorks)
{
    app.surveillance_possible = false;
    CCom_Zent_Usb lien(app.environnement());
    ASSERT_EQ(app.messages.size(), 1u);
    EXPECT_EQ(app.messages[0], load_string(IDS_ECHEC_NOTIFICATIONS_PERIPHERIQUES));
    EXPECT_EQ(app.messages[0], CString(u"Failed to Register Device Notifications\nPlease quit and retry..."));
    EXPECT_TRUE(lien.test_mecanique());
}

// ---- replies -------------------------------------------------------------

using Reponses = Fixture;

TEST_F(Reponses, StatusReportsPostChangesAndMismatches)
{
    // 32906 is posted when a status differs from the last one, 32910, 32911 and 32912 when the
    // upper light, the lower light or the background changed to something not asked for, and 32907
    // for a stuck background. A mismatch goes with a change: the upper light still on after "ETt"
    // repeats the last report, so nothing is posted. A first report also sets what is expected:
    // LH1,LB1,C1 after LH0,LB0,C0 without a command posts 32906 and the three mismatches.
    const struct {
        const char* nom;
        const char* initial; // the last report before the command; none: fresh link
        std::function<void(CCom_Zent_Usb&)> commande;
        std::vector<const char*> rapports;
        std::vector<unsigned> posts;
        bool en_mouvement;
    } cas[] = {
        {"first report, no expectation", nullptr, nullptr, {"ETAT,LH1,LB0,C1"}, {32906}, false},
        {"same report again", "ETAT,LH1,LB0,C1", nullptr, {"ETAT,LH1,LB0,C1"}, {}, false},
        {"upper on as commanded", "ETAT,LH0,LB0,C0", [](CCom_Zent_Usb& l) { l.allume_lumiere_haute(); },
         {"ETAT,LH1,LB0,C0"}, {32906}, false},
        {"upper on against the command", "ETAT,LH0,LB0,C0", [](CCom_Zent_Usb& l) { l.eteint_lumiere_haute(); },
         {"ETAT,LH1,LB0,C0"}, {32906, 32910}, false},
        {"upper still on after ETt", "ETAT,LH1,LB0,C0", [](CCom_Zent_Usb& l) { l.eteint_lumiere_haute(); },
         {"ETAT,LH1,LB0,C0"}, {}, false},
        {"lower on against the command", "ETAT,LH0,LB0,C0", [](CCom_Zent_Usb& l) { l.eteint_lumiere_basse(); },
         {"ETAT,LH0,LB1,C0"}, {32906, 32911}, false},
        {"every state changed unasked", "ETAT,LH0,LB0,C0", nullptr, {"ETAT,LH1,LB1,C1"},
         {32906, 32910, 32911, 32912}, false},
        {"white reached while moving", "ETAT,LH0,LB0,C0", [](CCom_Zent_Usb& l) { l.met_fond_blanc(); },
         {"ETAT,LH0,LB0,C1"}, {32906}, false},
        {"still dark, then white", "ETAT,LH0,LB0,C0", [](CCom_Zent_Usb& l) { l.met_fond_blanc(); },
         {"ETAT,LH0,LB0,C0", "ETAT,LH0,LB0,C1"}, {32906}, true},
        {"background stuck", "ETAT,LH0,LB0,C0", [](CCom_Zent_Usb& l) { l.met_fond_blanc(); }, {"EFC"}, {32907},
         false},
        {"other end stuck", "ETAT,LH0,LB0,C1", [](CCom_Zent_Usb& l) { l.met_fond_noir(); }, {"EOC"}, {32907},
         false},
        {"a digit other than 1 is off", "ETAT,LH1,LB1,C1", nullptr, {"ETAT,LH2,LBx,C0"},
         {32906, 32910, 32911, 32912}, false},
    };
    for (const auto& c : cas) {
        instrument.present = false; // the replies are handed to the parser directly
        CCom_Zent_Usb lien(app.environnement());
        if (c.initial)
            recoit(lien, c.initial);
        // The absent instrument gets no report, yet the link still remembers what was asked.
        // Otherwise "upper on as commanded" would post 32910 as well as 32906.
        if (c.commande)
            c.commande(lien);
        app.efface();
        for (const char* r : c.rapports)
            recoit(lien, r);
        EXPECT_EQ(app.posts_(), c.posts) << c.nom;
        bool en_mouvement = false;
        lien.etat_fond(en_mouvement);
        EXPECT_EQ(en_mouvement, c.en_mouvement) << c.nom;
    }
}

TEST_F(Reponses, StatesAnswerFromTheLastReport)
{
    instrument.present = false;
    CCom_Zent_Usb lien(app.environnement());
    bool en_mouvement = true;
    EXPECT_FALSE(lien.etat_lumiere_haute()); // nothing reported yet
    EXPECT_FALSE(lien.etat_fond(en_mouvement));
    EXPECT_FALSE(en_mouvement);
    recoit(lien, "ETAT,LH1,LB0,C1");
    EXPECT_TRUE(lien.etat_lumiere_haute());
    EXPECT_FALSE(lien.etat_lumiere_basse());
    EXPECT_TRUE(lien.etat_fond(en_mouvement));
}

TEST_F(Reponses, ValuesAreStoredBeforeTheirCommand)
{
    // Comma-decimal numbers where such a locale is installed: the values
    // are read with "." whatever the locale.
    const std::string locale_avant = std::setlocale(LC_NUMERIC, nullptr);
    for (const char* nom : {"fr_FR.UTF-8", "de_DE.UTF-8", "fr_FR.utf8", "de_DE.utf8"})
        if (std::setlocale(LC_NUMERIC, nom))
            break;

    // A reply name ending in W, such as "SNW:", stores the value and then posts a command (32920
    // to 32923); the plain "SN:" posts nothing more. Text that is not a number reads as 0, numbers
    // after the second of "WBW:" are dropped, and an unknown name or a cut status posts nothing.
    const struct {
        std::string reponse;
        std::vector<unsigned> posts;
        std::function<void(const ValeursInstrument&)> verifie;
    } cas[] = {
        {"SNW:ZC-1042", {APPEL, 32920}, [](const ValeursInstrument& v) { EXPECT_EQ(v.numero_serie, CString(u"ZC-1042")); }},
        {"SN:ZC-7", {APPEL}, [](const ValeursInstrument& v) { EXPECT_EQ(v.numero_serie, CString(u"ZC-7")); }},
        {"VE:v3.12", {APPEL}, [](const ValeursInstrument& v) { EXPECT_EQ(v.version_firmware, CString(u"v3.12")); }},
        {"PLW:812", {APPEL, 32921},
         [](const ValeursInstrument& v) { EXPECT_EQ(v.diametre_plaque_etalon, CString(u"812")); }},
        {"PL:799", {APPEL}, [](const ValeursInstrument& v) { EXPECT_EQ(v.diametre_plaque_etalon, CString(u"799")); }},
        {"CDW:1.25", {APPEL, 32922}, [](const ValeursInstrument& v) { EXPECT_FLOAT_EQ(v.distorsion, 1.25f); }},
        {"CD:0.75", {APPEL}, [](const ValeursInstrument& v) { EXPECT_FLOAT_EQ(v.distorsion, 0.75f); }},
        {"CD:abc", {APPEL}, [](const ValeursInstrument& v) { EXPECT_FLOAT_EQ(v.distorsion, 0.0f); }},
        {"WBW:120,340,9", {APPEL, 32923},
         [](const ValeursInstrument& v) {
             EXPECT_EQ(v.balance_blancs[0], 120);
             EXPECT_EQ(v.balance_blancs[1], 340);
         }},
        {"EC:E-17", {APPEL}, [](const ValeursInstrument& v) { EXPECT_EQ(v.valeur_EC, CString(u"E-17")); }},
        {"XYZ:1", {}, [](const ValeursInstrument&) {}},
        {"ETAT,LH1", {}, [](const ValeursInstrument&) {}}, // a cut status report
    };
    instrument.present = false;
    for (const auto& c : cas) {
        app.valeurs = ValeursInstrument{};
        CCom_Zent_Usb lien(app.environnement());
        app.efface();
        recoit(lien, c.reponse);
        EXPECT_EQ(app.posts_(), c.posts) << c.reponse;
        c.verifie(app.valeurs);
    }
    // The numeric locale belongs to the whole process, so it is put back for the tests that
    // follow. Its name was copied into a string because a later setlocale() call may overwrite the
    // buffer it returned.
    std::setlocale(LC_NUMERIC, locale_avant.c_str());
}

TEST_F(Reponses, WhiteBalanceOfTheQueryNeedsFirmwareFrom34)
{
    // The version is compared number by number: v3.10 passes because 10 is at least 4, although as
    // text it would sort before v3.4. An empty version sorts before "v3.4" and is refused; "w1"
    // sorts after it and is accepted.
    const struct {
        const char16_t* version;
        bool stockee;
    } cas[] = {{u"v3.4", true}, {u"v3.10", true}, {u"v4.0", true}, {u"v3.3", false}, {u"v2.9", false},
               {u"", false}, {u"w1", true} /* not a version: compared as text */};
    instrument.present = false;
    CCom_Zent_Usb lien(app.environnement());
    for (const auto& c : cas) {
        app.valeurs = ValeursInstrument{};
        app.valeurs.version_firmware = c.version;
        app.efface();
        recoit(lien, "WB:200,310");
        // The call is posted whatever the version; what differs is whether it stores the two
        // numbers.
        EXPECT_EQ(app.posts_(), std::vector<unsigned>{APPEL});
        EXPECT_EQ(app.valeurs.balance_blancs[0], c.stockee ? 200 : 0) << CString(c.version).ToUtf8();
        EXPECT_EQ(app.valeurs.balance_blancs[1], c.stockee ? 310 : 0);
    }
}

TEST_F(Reponses, WhiteBackgroundOutsideCounterModeIsPosted)
{
    instrument.present = false;
    CCom_Zent_Usb lien(app.environnement());
    for (const bool compteur : {true, false}) {
        app.mode_compteur = compteur;
        app.efface();
        recoit(lien, "CHCA1");
        EXPECT_EQ(app.posts_(), (compteur ? std::vector<unsigned>{APPEL} : std::vector<unsigned>{APPEL, 32909}));
    }
    app.efface();
    recoit(lien, "CHCA0");
    EXPECT_TRUE(app.posts_().empty());
}

TEST_F(Reponses, ShortAndUnterminatedReportsAreReadWithinTheirLength)
{
    instrument.present = false;
    CCom_Zent_Usb lien(app.environnement());
    app.efface();
    const std::uint8_t un_octet[] = {0};
    // One byte is the report number without any text, and a null pointer with length 0 is no
    // report at all. Both have to be ignored without reading further.
    lien.analyse_reponse(un_octet, 1);
    lien.analyse_reponse(nullptr, 0);
    EXPECT_TRUE(app.posts_().empty());

    // Filled to its last byte: the text ends with the report.
    std::vector<std::uint8_t> plein = {0, 'S', 'N', 'W', ':', '1', '2', '3', '4', '5', '6', '7', '8'};
    lien.analyse_reponse(plein.data(), plein.size());
    EXPECT_EQ(app.valeurs.numero_serie, CString(u"12345678"));
    // The length given bounds the text even when more bytes follow.
    app.efface();
    // Seven bytes are the number and "SNW:12", so the value is "12" although the buffer goes on
    // with 3 to 8.
    lien.analyse_reponse(plein.data(), 7);
    EXPECT_EQ(app.valeurs.numero_serie, CString(u"12"));
    EXPECT_EQ(app.posts_(), (std::vector<unsigned>{APPEL, 32920}));
}

// ---- the reader and the device coming and going --------------------------

using Peripherique = Fixture;

TEST_F(Peripherique, ArrivalStartsTheReaderAndRemovalStopsIt)
{
    instrument.present = false;
    auto lien = std::make_unique<CCom_Zent_Usb>(app.environnement());
    // The watch is set up even though no instrument is there. The test stops here without it,
    // because calling an empty std::function throws.
    ASSERT_TRUE(app.changement);
    EXPECT_FALSE(lien->connecte());

    instrument.branche(true);
    app.changement(DBT_ARRIVEE);
    EXPECT_TRUE(lien->connecte());
    ASSERT_TRUE(instrument.attend([&] { return instrument.lecteurs == 1; }));
    EXPECT_EQ(instrument.ecrits_(), std::vector<std::vector<std::uint8_t>>{rapport_attendu("Dem")});

    // The reader parses what the instrument sends.
    instrument.envoie("ETAT,LH1,LB0,C0");
    ASSERT_TRUE(app.attend_post(32906));
    EXPECT_TRUE(lien->etat_lumiere_haute());
    // "SOK" is answered with the greeting, from the reader.
    instrument.efface_ecrits();
    instrument.envoie("SOK");
    // Reads the ecrits field itself: attend() already holds the instrument's mutex, and ecrits_()
    // would lock it a second time.
    ASSERT_TRUE(instrument.attend([&] { return !instrument.ecrits.empty(); }));
    EXPECT_EQ(instrument.ecrits_(), std::vector<std::vector<std::uint8_t>>{rapport_attendu("Dem")});

    // A change of another device keeps the link as it is.
    app.changement(DBT_RETRAIT);
    EXPECT_TRUE(lien->connecte());

    instrument.branche(false);
    app.changement(DBT_RETRAIT);
    EXPECT_FALSE(lien->connecte());
    // Equal counts mean that the link's channels, the reader's included, are closed. The reader
    // ends on its own thread, so this is waited for before lecteurs is read.
    ASSERT_TRUE(instrument.attend([&] { return instrument.canaux_fermes == instrument.canaux_ouverts; }));
    EXPECT_EQ(instrument.lecteurs, 0);

    // And back again: a new reader and a new greeting.
    instrument.efface_ecrits();
    instrument.branche(true);
    app.changement(DBT_ARRIVEE);
    ASSERT_TRUE(instrument.attend([&] { return instrument.lecteurs == 1; }));
    EXPECT_EQ(instrument.ecrits_(), std::vector<std::vector<std::uint8_t>>{rapport_attendu("Dem")});
    // No wait follows, so the destructor must have stopped the reader and closed the channels by
    // the time it returns.
    lien.reset();
    EXPECT_EQ(instrument.canaux_fermes, instrument.canaux_ouverts);
}

TEST_F(Peripherique, ADeviceGoneDuringAReadStopsTheReader)
{
    CCom_Zent_Usb lien(app.environnement());
    ASSERT_TRUE(instrument.attend([&] { return instrument.lecteurs == 1; }));
    // Unplugging wakes the pending read, which returns deconnecte and ends the reader. No removal
    // notice is sent, so the link itself still counts as connected.
    instrument.branche(false);
    // The reader's own handle closes when it ends.
    ASSERT_TRUE(instrument.attend([&] { return instrument.canaux_fermes >= 1 && instrument.lecteurs == 0; }));
    EXPECT_TRUE(lien.connecte()); // until the removal is told
}

TEST_F(Peripherique, DestroyingTheLinkStopsItsReader)
{
    auto lien = std::make_unique<CCom_Zent_Usb>(app.environnement());
    ASSERT_TRUE(instrument.attend([&] { return instrument.lecteurs == 1; })); // reading
    lien.reset();
    EXPECT_EQ(instrument.canaux_fermes, instrument.canaux_ouverts);
    // Reads wake at least every second to see a stop request.
    EXPECT_LE(instrument.plus_longue_attente, std::chrono::milliseconds(1000));
}

// ---- report lengths --------------------------------------------------------

TEST(DescripteurHid, LengthsComeFromTheReportDescriptor)
{
    // A vendor-defined device with 64-byte input and output reports.
    const std::vector<std::uint8_t> descripteur = {0x06, 0x00, 0xFF, 0x09, 0x01, 0xA1, 0x01, 0x15, 0x00, 0x26,
                                                   0xFF, 0x00, 0x75, 0x08, 0x95, 0x40, 0x09, 0x01, 0x81, 0x02,
                                                   0x95, 0x40, 0x09, 0x01, 0x91, 0x02, 0xC0};
    // The lengths count the byte of the report number too, even for a device that does not number
    // its reports: 64 data bytes give 65.
    const auto capacites = longueurs_rapports(descripteur);
    ASSERT_TRUE(capacites);
    EXPECT_EQ(capacites->longueur_entree, 65);
    EXPECT_EQ(capacites->longueur_sortie, 65);
    EXPECT_FALSE(capacites->numerotes);

    // Numbered reports: the longest of each kind.
    const std::vector<std::uint8_t> numerotes = {0x06, 0x00, 0xFF, 0x09, 0x01, 0xA1, 0x01, 0x85, 0x01, 0x75, 0x08,
                                                 0x95, 0x08, 0x81, 0x02, 0x85, 0x02, 0x95, 0x20, 0x81, 0x02, 0x95,
                                                 0x10, 0x91, 0x02, 0xC0};
    // Reports of one kind with different numbers are measured apart and the longest wins; they are
    // not added up. The number byte is counted here as well, so 33 leaves 32 bytes of data.
    const auto c2 = longueurs_rapports(numerotes);
    ASSERT_TRUE(c2);
    EXPECT_EQ(c2->longueur_entree, 33);
    EXPECT_EQ(c2->longueur_sortie, 17);
    EXPECT_TRUE(c2->numerotes);

    EXPECT_FALSE(longueurs_rapports({}));
    EXPECT_FALSE(longueurs_rapports({0x75, 0x08, 0x96, 0x40})); // cut in an item

    TempFolder dossier;
    // The view gets its length explicitly because the descriptor contains zero bytes, which would
    // end a C string early.
    const std::string fichier =
        dossier.write("report_descriptor", std::string_view(reinterpret_cast<const char*>(descripteur.data()),
                                                            descripteur.size()))
            .string();
    EXPECT_EQ(capacites_descripteur(fichier).longueur_sortie, 65);
    // A file that cannot be read falls back to 65 both ways, so the caller still gets lengths to
    // work with.
    const auto absent = capacites_descripteur((dossier / "none").string());
    EXPECT_EQ(absent.longueur_entree, 65);
    EXPECT_EQ(absent.longueur_sortie, 65);
    // The path is built from the device name alone: hidraw3 is taken from the end of /dev/hidraw3.
    // No such device has to exist.
    EXPECT_EQ(fichier_descripteur("/dev/hidraw3"), "/sys/class/hidraw/hidraw3/device/report_descriptor");
}

TEST(VersionFirmware, ComparesByNumber)
{
    // The first number decides before the second is looked at: v2.99 is too old although 99 is
    // more than 4, and v10.0 is new enough although "v1" sorts before "v3" as text.
    EXPECT_TRUE(version_au_moins(u"v3.4", 3, 4));
    EXPECT_TRUE(version_au_moins(u"v3.10", 3, 4));
    EXPECT_TRUE(version_au_moins(u"v10.0", 3, 4));
    EXPECT_FALSE(version_au_moins(u"v3.3", 3, 4));
    EXPECT_FALSE(version_au_moins(u"v2.99", 3, 4));
    EXPECT_FALSE(version_au_moins(u"3.4", 3, 4)); // not a version: "3.4" < "v3.4" as text
}

} // namespace

TEST(ChargeurAmorcage, NothingHappensWhenTheProgramIsNotThere)
{
    TempFolder dossier;
    EXPECT_FALSE(lance_chargeur_amorcage(CString::FromUtf8(dossier.path().string())));
    // A file of the right name is not enough: without the right to execute it the answer is false
    // as well.
    dossier.write("HIDBootLoader/HIDBootloader", "not a program"); // not executable
    EXPECT_FALSE(lance_chargeur_amorcage(CString::FromUtf8(dossier.path().string())));
}
