/*
 * Exercises the controls that sit over an image: where they are placed for a given image width,
 * which commands they send, and which pictures they show. The mouse tests create a control on a
 * parent window whose handlers log each command with the time read from a clock moved by hand, so
 * repetition is checked to the millisecond without waiting. The instrument buttons talk to a fake
 * link that records their orders and never changes state, which separates what a click asks for
 * from what the button shows. Placement and picture choice are checked with tables.
 */
#include "controls/controles_sur_image.h"

#include "platform/ui/painter_dc.h"
#include "tests/support/manual_timers.h"

#include <gtest/gtest.h>

#include <QTest>
#include <QWidget>

#include <cmath>
#include <string>
#include <vector>

namespace {

struct Place {
    int taille, x, y;
    friend bool operator==(const Place&, const Place&) = default;
};
// Reads the three fields by name, so it serves unrelated control classes. It returns a copy, which
// a later place() on the same control cannot change.
template <class T> Place place_de(const T& e) { return {e.taille, e.x, e.y}; }

TEST(ControlesSurImage, PlacesAtTheReferenceSize)
{
    // At 1000 pixels a fraction of the width reads directly as thousandths.
    const int w = 1000;
    CControleCapotFondButton fond;
    CControleLumBasButton basse;
    CControleLumHautButton haute;
    CControlZoom zoom;
    CSablier sablier;
    CIndicateur_ordre_disques ordre;
    CMarque_premier_disque marque;
    CControlSurImage principal(IDB_ZOOM);
    fond.place(w);
    basse.place(w);
    haute.place(w);
    sablier.place(w);
    ordre.place(w);
    marque.place(w);
    struct Cas {
        const char* quoi;
        Place vu, attendu;
    };
    zoom.place(w, false);
    // Copied now, because the next place() overwrites the normal position; the same is done for
    // the main control below.
    const Place zoom_normal = place_de(zoom);
    const int fenetre_normale = zoom.gauche_fenetre();
    zoom.place(w, true);
    // The size is 0.059 of the width, and the other factors count in sizes from the right and
    // bottom edges. Here the size is 59, x = 1000 - 2.6 * 59 = 846.6, rounded to 847, and y = 1000
    // - 1.15 * 59 = 932.15, rounded to 932. The alternative place uses 3.6 instead of 2.6: 787.6,
    // rounded to 788.
    principal.place(w, false, 0.059, 2.6, 3.6, 1.15);
    const Place principal_normal = place_de(principal);
    principal.place(w, true, 0.059, 2.6, 3.6, 1.15);
    const Cas cas[] = {
        {"background button", place_de(fond), {45, 937, 889}},
        {"lower light", place_de(basse), {45, 937, 941}},
        {"upper light", place_de(haute), {45, 937, 838}},
        {"zoom", zoom_normal, {156, 875, 836}},
        {"zoom, alternative place", place_de(zoom), {156, 812, 836}},
        {"hourglass", place_de(sablier), {268, 384, 384}},
        {"disc-order arrow", place_de(ordre), {97, 854, 48}},
        {"first-disc badge", place_de(marque), {200, 520, 160}},
        {"main picture control", principal_normal, {59, 847, 932}},
        {"main picture control, alternative", place_de(principal), {59, 788, 932}},
    };
    for (const Cas& c : cas) {
        EXPECT_EQ(c.vu.taille, c.attendu.taille) << c.quoi;
        EXPECT_EQ(c.vu.x, c.attendu.x) << c.quoi;
        EXPECT_EQ(c.vu.y, c.attendu.y) << c.quoi;
    }
    // The zoom window: 57 wide, centred on its picture.
    EXPECT_EQ(zoom.largeur_fenetre(), 57);
    // Half of what the window leaves free, (156 - 57) / 2 = 49 in whole pixels, is added to the
    // picture's x: 875 + 49 = 924, and 812 + 49 = 861 in the alternative place.
    EXPECT_EQ(fenetre_normale, 924);
    EXPECT_EQ(zoom.gauche_fenetre(), 861);
}

// A canvas whose command handlers log (command, code).
struct Canevas {
    Canevas()
    {
        fenetre.resize(1000, 1000);
        fenetre.show();
    }
    // The handlers keep a pointer to this canvas, so it must stay where it was built and outlive
    // any command sent to it. Codes that were not listed here leave no trace in the journal.
    void ecoute(UINT id, std::initializer_list<int> codes)
    {
        for (int code : codes)
            cwnd.on_notify(id, code, [this, id, code] { journal.push_back({static_cast<int>(id), code, horloge.now()}); });
    }
    struct Entree {
        int id, code;
        std::int64_t quand;
        friend bool operator==(const Entree&, const Entree&) = default;
    };
    // Declared before cwnd, which takes its address; members are destroyed in reverse order, so
    // the window outlives its wrapper.
    QWidget fenetre;
    CWnd cwnd{&fenetre};
    ManualTimers horloge;
    std::vector<Entree> journal;
};

TEST(ControlZoom, HoldingRepeatsOnTheSchedule)
{
    // Declared before the control, so the parent window and the clock are still there when the
    // control is destroyed.
    Canevas c;
    c.ecoute(CControlZoom::k_commande, {0xFFFF, 0xFFFE});
    CControlZoom zoom;
    zoom.set_timer_service(&c.horloge);
    zoom.Create(&c.cwnd, 1000);
    zoom.place(1000, false);
    QTest::mousePress(zoom.widget(), Qt::LeftButton, {}, QPoint(20, 10));
    c.horloge.advance(1600);
    std::vector<std::int64_t> quand;
    for (const auto& e : c.journal) {
        EXPECT_EQ(e.code, 0xFFFF);
        quand.push_back(e.quand);
    }
    // The press itself sends the first command at 0. The next comes after 700, then the gaps are
    // 200, 175, 150, 125, 100 and 100. The following one would fall at 1650, past the 1600 that
    // the clock was moved.
    EXPECT_EQ(quand, (std::vector<std::int64_t>{0, 700, 900, 1075, 1225, 1350, 1450, 1550}));
    QTest::mouseRelease(zoom.widget(), Qt::LeftButton, {}, QPoint(20, 10));
    c.horloge.advance(1000);
    EXPECT_EQ(c.journal.size(), 8u);
    EXPECT_EQ(zoom.direction(), CControlZoom::aucune);

    // The lower zone zooms out; the band in the middle does nothing.
    c.journal.clear();
    // The control is 156 high: 78 lies in the idle band between 72 and 84, and 150 in the lower
    // zone, which starts at 85.
    QTest::mousePress(zoom.widget(), Qt::LeftButton, {}, QPoint(20, 78));
    EXPECT_TRUE(c.journal.empty());
    QTest::mousePress(zoom.widget(), Qt::LeftButton, {}, QPoint(20, 150));
    ASSERT_EQ(c.journal.size(), 1u);
    EXPECT_EQ(c.journal[0].code, 0xFFFE);
    // Moving away by more than a hundredth of the screen height stops it.
    const int pas = 1 + static_cast<int>(std::sqrt(CControlZoom::seuil_deplacement()));
    // The threshold is a squared distance, so pas is the first whole distance beyond it. If it
    // were 100, pas would be 11: a move of 10 is still allowed, one of 11 stops the repetition.
    QTest::mouseMove(zoom.widget(), QPoint(20, 150 - (pas - 1)));
    c.horloge.advance(700);
    EXPECT_EQ(c.journal.size(), 2u) << "a small move keeps the repetition";
    QTest::mouseMove(zoom.widget(), QPoint(20, 150 - pas));
    c.horloge.advance(5000);
    EXPECT_EQ(c.journal.size(), 2u);
}

TEST(ControlZoom, ZonesAndPeriods)
{
    CControlZoom z;
    z.place(1000, false);
    // s = 156: upper zone up to 78 - 7 = 71, lower from 7 + 78 = 85.
    EXPECT_EQ(z.zone_touchee(71), CControlZoom::zone_haute);
    EXPECT_EQ(z.zone_touchee(72), CControlZoom::aucune);
    EXPECT_EQ(z.zone_touchee(84), CControlZoom::aucune);
    EXPECT_EQ(z.zone_touchee(85), CControlZoom::zone_basse);
    // After the first wait of 700 the period drops to 200, then loses 25 each time until it stays
    // at 100.
    std::vector<int> periodes{700};
    while (periodes.size() < 8)
        periodes.push_back(CControlZoom::periode_suivante(periodes.back()));
    EXPECT_EQ(periodes, (std::vector<int>{700, 200, 175, 150, 125, 100, 100, 100}));
}

TEST(ControlSurImage, PressedThenDraggedOutReleasesOnce)
{
    Canevas c;
    c.ecoute(IDB_ZOOM, {CControlSurImage::code_appui, CControlSurImage::code_relache});
    CControlSurImage bouton(IDB_ZOOM);
    bouton.Create(&c.cwnd, IDB_ZOOM);
    bouton.place(1000, 0.059, 2.6, 1.15);
    QTest::mousePress(bouton.widget(), Qt::LeftButton, {}, QPoint(10, 10));
    QTest::mouseMove(bouton.widget(), QPoint(30, 30));
    // The first point outside the control sends the release. The second outside move and the real
    // button release must add nothing, or the command would end twice.
    QTest::mouseMove(bouton.widget(), QPoint(-5, 30));
    QTest::mouseMove(bouton.widget(), QPoint(-25, 30));
    QTest::mouseRelease(bouton.widget(), Qt::LeftButton, {}, QPoint(-25, 30));
    const std::vector<int> codes = [&] {
        std::vector<int> v;
        for (const auto& e : c.journal)
            v.push_back(e.code);
        return v;
    }();
    EXPECT_EQ(codes, (std::vector<int>{CControlSurImage::code_appui, CControlSurImage::code_relache}));
}

// The instrument as the buttons see it.
struct FausseLiaison : EclairageInstrument {
    // The starting states differ on purpose of coverage: two are on and one is off, so the clicks
    // ask for both directions. The orders leave these values unchanged.
    bool fond_blanc = true, basse = false, haute = true;
    std::vector<std::string> ordres;
    bool etat_fond() override { return fond_blanc; }
    void met_fond_noir() override { ordres.push_back("black"); }
    void met_fond_blanc() override { ordres.push_back("white"); }
    bool etat_lumiere_basse() override { return basse; }
    void allume_lumiere_basse() override { ordres.push_back("low on"); }
    void eteint_lumiere_basse() override { ordres.push_back("low off"); }
    bool etat_lumiere_haute() override { return haute; }
    void allume_lumiere_haute() override { ordres.push_back("high on"); }
    void eteint_lumiere_haute() override { ordres.push_back("high off"); }
};

TEST(BoutonsInstrument, AClickAsksForTheOtherStateAndTheStateChoosesThePicture)
{
    Canevas c;
    FausseLiaison liaison;
    CControleCapotFondButton fond;
    CControleLumBasButton basse;
    CControleLumHautButton haute;
    BoutonInstrument* boutons[] = {&fond, &basse, &haute};
    for (BoutonInstrument* b : boutons) {
        b->Create(&c.cwnd, 0);
        b->set_liaison(&liaison);
        b->place(1000);
        QTest::mouseClick(b->widget(), Qt::LeftButton, {}, QPoint(5, 5));
    }
    EXPECT_EQ(liaison.ordres, (std::vector<std::string>{"black", "low on", "high off"}));
    // Nothing changes until the link reports: then the picture of the state.
    EXPECT_EQ(fond.image_id(), IDB_FOND_NOIR_ACTIF);
    struct Cas {
        bool allume, actif;
        int fond, basse, haute;
    };
    const Cas cas[] = {{true, true, IDB_FOND_BLANC_ACTIF, IDB_LUMIERE_BASSE_ALLUMEE_ACTIF, IDB_LUMIERE_HAUTE_ALLUMEE_ACTIF},
                       {true, false, IDB_FOND_BLANC_INACTIF, IDB_LUMIERE_BASSE_ALLUMEE_INACTIF, IDB_LUMIERE_HAUTE_ALLUMEE_INACTIF},
                       {false, true, IDB_FOND_NOIR_ACTIF, IDB_LUMIERE_BASSE_ETEINTE_ACTIF, IDB_LUMIERE_HAUTE_ETEINTE_ACTIF},
                       {false, false, IDB_FOND_NOIR_INACTIF, IDB_LUMIERE_BASSE_ETEINTE_INACTIF, IDB_LUMIERE_HAUTE_ETEINTE_INACTIF}};
    for (const Cas& k : cas) {
        for (BoutonInstrument* b : boutons)
            b->set_etat(k.allume, k.actif);
        EXPECT_EQ(fond.image_id(), k.fond);
        EXPECT_EQ(basse.image_id(), k.basse);
        EXPECT_EQ(haute.image_id(), k.haute);
        EXPECT_EQ(fond.IsWindowEnabled(), k.actif);
        EXPECT_FALSE(fond.image().isNull());
    }
    // A disabled button sends nothing.
    liaison.ordres.clear();
    // The last row of the table left the buttons disabled.
    QTest::mouseClick(fond.widget(), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_TRUE(liaison.ordres.empty());
}

TEST(IndicateurOrdre, OnePicturePerPlateType)
{
    // Types 0 and 6 share a picture, and 1 to 4 give the same pictures as 7, 8, 12 and 16. A
    // result of 0 means that the type has no picture.
    const std::pair<int, int> cas[] = {
        {0, IDB_ORDRE_DISQUES_6},  {6, IDB_ORDRE_DISQUES_6},   {7, IDB_ORDRE_DISQUES_7},  {8, IDB_ORDRE_DISQUES_8},
        {12, IDB_ORDRE_DISQUES_12}, {16, IDB_ORDRE_DISQUES_16}, {1, IDB_ORDRE_DISQUES_7},  {2, IDB_ORDRE_DISQUES_8},
        {3, IDB_ORDRE_DISQUES_12},  {4, IDB_ORDRE_DISQUES_16},  {10, 0},                   {5, 0}};
    for (const auto& [type, image] : cas)
        EXPECT_EQ(CIndicateur_ordre_disques::image_du_type(type), image) << type;

    // Type 10 leaves the surface untouched; type 6 draws.
    CIndicateur_ordre_disques ordre;
    ordre.place(400);
    CMemoryDC vide(400, 400), dessin(400, 400);
    ordre.dessine(vide, 10);
    ordre.dessine(dessin, 6);
    EXPECT_EQ(vide.picture(), CMemoryDC(400, 400).picture());
    EXPECT_NE(dessin.picture(), vide.picture());

    // The badge: nothing before it is placed or for other plate types.
    CMarque_premier_disque marque;
    // Both calls draw on the same surface, so a stray mark from either would show in the one
    // comparison at the end.
    CMemoryDC sans(400, 400);
    marque.dessine(sans, 6);
    marque.place(400);
    marque.dessine(sans, 3);
    EXPECT_EQ(sans.picture(), vide.picture());
}

} // namespace
