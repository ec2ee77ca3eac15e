// The plate canvas of the inhibition-zone mode: zoom, drawing of discs,
// rings, labels and legends, the report picture, and its image view.

#include "antibio/antibio_doc.h"
#include "analysis/image/regles_fichiers_image.h"
#include "platform/core/paths.h"
#include "antibio/image_antibio_view.h"
#include "antibio/image_antibio_wnd.h"

#include "model/camera/capture_video.h"
#include "model/reglages/fichiers_parametres.h"
#include "platform/core/number_text.h"
#include "platform/core/resources.h"
#include "platform/ui/frame.h"
#include "platform/ui/painter_dc.h"
#include "tests/support/window/scripted_host.h"
#include "resource_ids.h"
#include "tests/antibio/hote_test.h"
#include "tests/support/manual_timers.h"
#include "tests/support/recording_dc.h"
#include "tests/support/synthetic_antibiogram.h"
#include "tests/support/settings_file.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QTest>
#include <QWidget>

#include <cmath>

namespace {

class Canevas : public testing::Test {
protected:
    Canevas()
    {
        parent.resize(480, 480);
        canevas.set_timer_service(&timers);
        canevas.Create(&hote_fenetre, CRect(0, 0, 480, 480));
    }
    void image_de(int cote)
    {
        image = CSimple_image_DIB(cote, cote, 24);
        image.remplit(120);
        canevas.definit_image(&image, 88.9f, false, false);
    }

    QWidget parent;
    CWnd hote_fenetre{&parent};
    ManualTimers timers;
    CImageAntibioWnd canevas;
    CSimple_image_DIB image;
};

TEST_F(Canevas, ZoomStepsFollowTheImageHeight)
{
    const struct {
        int hauteur, pas;
    } cas[] = {{480, 9}, {960, 15}, {2048, 19}};
    for (const auto& c : cas) {
        image_de(c.hauteur);
        EXPECT_EQ(canevas.m_pas_max, c.pas) << c.hauteur;
        EXPECT_EQ(canevas.m_source, CRect(0, 0, c.hauteur, c.hauteur));
        EXPECT_FALSE(canevas.m_zoome);
        for (int k = 0; k < c.pas + 3; ++k)
            canevas.zoom_avant({240, 240});
        EXPECT_EQ(canevas.m_pas_zoom, c.pas);
        EXPECT_NEAR(canevas.m_facteur_zoom, std::pow(1.25, c.pas), 1e-3);
    }
    // Another picture of the same height keeps the zoom; another height resets it.
    CSimple_image_DIB meme(2048, 2048, 24);
    canevas.definit_image(&meme, 158, false, false);
    EXPECT_EQ(canevas.m_pas_zoom, 19);
    image_de(480);
    EXPECT_EQ(canevas.m_pas_zoom, 0);
}

TEST_F(Canevas, ZoomKeepsTheImagePixelUnderThePoint)
{
    // The picture point drawn at a display point: the source square's corner
    // plus the display offset at the drawing scale.
    const auto image_x = [&](int x) { return canevas.m_source.left + x / canevas.m_echelle; };
    const auto image_y = [&](int y) { return canevas.m_source.top + y / canevas.m_echelle; };
    image_de(960);
    const CPoint points[] = {{0, 0}, {240, 240}, {100, 400}, {479, 10}, {333, 333}};
    // Zoom out at step 0 does nothing.
    canevas.zoom_arriere({240, 240});
    EXPECT_EQ(canevas.m_pas_zoom, 0);
    for (const CPoint p : points) {
        image_de(960);
        for (int pas = 0; pas < 6; ++pas) {
            const double x = image_x(p.x), y = image_y(p.y);
            canevas.zoom_avant(p);
            EXPECT_NEAR(image_x(p.x), x, 1.0) << p.x << "," << p.y << " step " << pas;
            EXPECT_NEAR(image_y(p.y), y, 1.0) << p.x << "," << p.y << " step " << pas;
            EXPECT_EQ(canevas.m_decalage.x, static_cast<int>(canevas.m_source.left * canevas.m_echelle + 0.5));
        }
        for (int pas = 0; pas < 5; ++pas) {
            const double x = image_x(p.x), y = image_y(p.y);
            canevas.zoom_arriere(p);
            // Kept unless the picture's edge pushed the square back inside.
            if (canevas.m_source.left > 0 && canevas.m_source.right < 960) {
                EXPECT_NEAR(image_x(p.x), x, 1.5) << p.x << " out " << pas;
            }
            if (canevas.m_source.top > 0 && canevas.m_source.bottom < 960) {
                EXPECT_NEAR(image_y(p.y), y, 1.5) << p.y << " out " << pas;
            }
            EXPECT_GE(canevas.m_source.left, 0);
            EXPECT_LE(canevas.m_source.right, 960);
        }
        canevas.zoom_arriere(p);
        EXPECT_EQ(canevas.m_source, CRect(0, 0, 960, 960));
        EXPECT_FALSE(canevas.m_zoome);
        EXPECT_EQ(canevas.m_decalage, CPoint(0, 0));
    }
}

TEST_F(Canevas, WheelAndLabelTimer)
{
    image_de(480);
    canevas.zoom_molette(240, {100, 100});
    EXPECT_EQ(canevas.m_pas_zoom, 2);
    canevas.zoom_molette(-120, {100, 100});
    EXPECT_EQ(canevas.m_pas_zoom, 1);
    // Outside the client area nothing.
    canevas.zoom_molette(120, {600, 100});
    EXPECT_EQ(canevas.m_pas_zoom, 1);
    EXPECT_TRUE(canevas.m_libelle_zoom);
    timers.advance(1799);
    EXPECT_TRUE(canevas.m_libelle_zoom);
    timers.advance(1);
    EXPECT_FALSE(canevas.m_libelle_zoom);
    EXPECT_FALSE(timers.running(CImageAntibioWnd::ID_TIMER_LIBELLE));
    // The zoom control's buttons zoom about the centre and tell the parent.
    canevas.OnCmdMsg(CControlZoom::k_commande, CControlZoom::zone_haute & 0xFFFF, nullptr);
    EXPECT_EQ(canevas.m_pas_zoom, 2);
    canevas.OnCmdMsg(CControlZoom::k_commande, CControlZoom::zone_basse & 0xFFFF, nullptr);
    EXPECT_EQ(canevas.m_pas_zoom, 1);
    // The image toggle hides and shows the overlays.
    canevas.OnCmdMsg(CImageAntibioWnd::ID_SURIMPRESSIONS, 0xFFFE, nullptr);
    EXPECT_FALSE(canevas.m_surimpressions);
}

// A plate of one disc per category (and a not interpreted one), analysed.
struct Plaque {
    static constexpr int categories[] = {0, 1, 2, 4, 5, 6, 7, -1, 3};
    explicit Plaque(CImageAntibioWnd& c)
    {
        CDisque_antibiotique d[NOMBRE_ANTIBIOTIQUES_MAX];
        for (int i = 0; i < 9; ++i) {
            d[i].x = 100 + 80 * i;
            d[i].y = 480;
            d[i].rayon_zone = 30;
            d[i].categorie = categories[i];
            d[i].drapeaux[DISQUE_INTERPRETE] = categories[i] != -1;
        }
        c.definit_nombre_antibiotiques(12);
        c.definit_disques(d, 10, 12);
        for (int i = 0; i < 9; ++i)
            c.definit_textes_zone(i, CString::Formatted(u"AB%d", i), 10, 20, 0, 0, {}, {});
    }
};

// The arcs of radius r (in report mode on 480 of a 960 picture: half).
std::vector<RecordingDC::Trace> arcs_de_rayon(const RecordingDC& dc, int r)
{
    std::vector<RecordingDC::Trace> a;
    for (const auto& t : dc.de_forme(RecordingDC::Forme::arc))
        if (t.rect.Width() == 2 * r)
            a.push_back(t);
    return a;
}

TEST_F(Canevas, RingsAreColouredByCategory)
{
    image_de(960);
    Plaque plaque(canevas);
    canevas.definit_image(&image, 88.9f, true, false);
    RecordingDC dc;
    canevas.dessine(dc, 480, false, true);
    const auto anneaux = arcs_de_rayon(dc, 15);
    const auto disques = arcs_de_rayon(dc, 5);
    ASSERT_EQ(anneaux.size(), 9u);
    ASSERT_EQ(disques.size(), 9u);
    const COLORREF attendu[] = {RGB(255, 55, 55),  RGB(255, 255, 0),   RGB(0, 220, 0),
                                RGB(255, 127, 39), RGB(153, 217, 234), RGB(185, 122, 87),
                                RGB(0, 162, 232),  RGB(197, 184, 222), RGB(197, 184, 222)};
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(anneaux[static_cast<size_t>(i)].stylo, CPen(PS_SOLID, 2, attendu[i])) << i;
        EXPECT_EQ(anneaux[static_cast<size_t>(i)].rect.CenterPoint(), CPoint(50 + 40 * i, 240)) << i;
        EXPECT_EQ(disques[static_cast<size_t>(i)].stylo, CPen(PS_SOLID, 2, RGB(255, 106, 233))) << i;
    }
    // Labels: the code when interpreted, the number otherwise; diameters in mm.
    std::vector<CString> textes;
    for (const auto& t : dc.textes)
        textes.push_back(t.texte);
    const auto contient = [&](const CString& t) { return std::find(textes.begin(), textes.end(), t) != textes.end(); };
    EXPECT_TRUE(contient(u"AB0"));
    EXPECT_TRUE(contient(u"8"));
    EXPECT_FALSE(contient(u"AB7"));
    EXPECT_TRUE(contient(CString::Formatted(u"%.1f mm", 60 * 88.9 / 960)));
}

TEST_F(Canevas, ZoneRadiusZeroDrawsTheDiscRadiusInRedOrOrangeForNs)
{
    image_de(960);
    CDisque_antibiotique d[2];
    d[0].x = 200, d[0].y = 200, d[0].categorie = 2, d[0].drapeaux[0] = 1;
    d[1].x = 600, d[1].y = 600, d[1].categorie = 4, d[1].drapeaux[0] = 1;
    canevas.definit_nombre_antibiotiques(2);
    canevas.definit_disques(d, 20, 2);
    canevas.definit_image(&image, 88.9f, true, false);
    RecordingDC dc;
    canevas.dessine(dc, 480, false, true);
    const auto arcs = arcs_de_rayon(dc, 10);
    ASSERT_EQ(arcs.size(), 4u);  // outline and ring of each
    EXPECT_EQ(arcs[1].stylo.color, RGB(255, 55, 55));
    EXPECT_EQ(arcs[3].stylo.color, RGB(255, 127, 39));
    EXPECT_TRUE(canevas.dessine_bitmap(true).size() == QSize(1000, 1000));
}

TEST_F(Canevas, EditedAndMovedEntriesAreDashedAndManualCountsShown)
{
    image_de(960);
    CDisque_antibiotique d[NOMBRE_ANTIBIOTIQUES_MAX];
    for (int i = 0; i < 4; ++i)
        d[i].x = 100 + 200 * i, d[i].y = 300, d[i].rayon_zone = 40, d[i].categorie = 2, d[i].drapeaux[0] = 1;
    d[0].drapeaux[DISQUE_ZONE_EDITEE] = 1;
    d[1].drapeaux[DISQUE_DEPLACE] = 1;
    d[2].drapeaux[DISQUE_AJOUTE] = 1;
    d[3].drapeaux[DISQUE_AJOUTE] = 1;
    d[9].drapeaux[DISQUE_SUPPRIME] = 1;  // a removed slot outside the count still counts
    canevas.definit_nombre_antibiotiques(4);
    canevas.definit_disques(d, 10, NOMBRE_ANTIBIOTIQUES_MAX);
    canevas.definit_image(&image, 88.9f, true, false);
    RecordingDC dc;
    canevas.dessine(dc, 480, false, true);
    const auto anneaux = arcs_de_rayon(dc, 20);
    const auto disques = arcs_de_rayon(dc, 5);
    ASSERT_EQ(anneaux.size(), 4u);
    EXPECT_EQ(anneaux[0].stylo.style, PS_DASH);
    EXPECT_EQ(anneaux[1].stylo.style, PS_SOLID);
    EXPECT_EQ(disques[0].stylo.style, PS_SOLID);
    EXPECT_EQ(disques[1].stylo.style, PS_DASH);
    // The crosses of the two added discs.
    EXPECT_EQ(dc.de_forme(RecordingDC::Forme::lignes).size(), 4u);
    std::vector<CString> textes;
    for (const auto& t : dc.textes)
        textes.push_back(t.texte);
    EXPECT_NE(std::find(textes.begin(), textes.end(), CString(u"Manual addition : 2")), textes.end());
    EXPECT_NE(std::find(textes.begin(), textes.end(), CString(u"Manual suppression : 1")), textes.end());
    EXPECT_EQ(canevas.m_ajouts_manuels, 2);
    EXPECT_EQ(canevas.m_suppressions_manuelles, 1);
}

// "Manual addition" and "Manual suppression" are white on a half-white box:
// on a white plate their letters must still stand out (a dark edge), where
// nothing dark is drawn without them.
TEST_F(Canevas, ManualCorrectionCountsReadOnAWhitePlate)
{
    image = CSimple_image_DIB(480, 480, 24);
    image.remplit(255);
    const auto pixels_sombres = [&](bool corrections) {
        CDisque_antibiotique d[NOMBRE_ANTIBIOTIQUES_MAX];
        d[0].x = 240, d[0].y = 200, d[0].rayon_zone = 40, d[0].categorie = 2, d[0].drapeaux[0] = 1;
        d[0].drapeaux[DISQUE_AJOUTE] = corrections;
        d[5].drapeaux[DISQUE_SUPPRIME] = corrections;
        canevas.definit_nombre_antibiotiques(1);
        canevas.definit_disques(d, 10, NOMBRE_ANTIBIOTIQUES_MAX);
        canevas.definit_image(&image, 88.9f, true, false);
        CMemoryDC dc(480, 480);
        canevas.dessine(dc, 480, false, true);
        const QImage& dessin = dc.picture();
        std::vector<int> sombres;
        for (const int haut : {91 * 480 / 100, 95 * 480 / 100}) {
            int n = 0;
            for (int y = haut; y < haut + 16; ++y)  // the 12-pixel text and its box
                for (int x = 0; x < 240; ++x)
                    n += qGray(dessin.pixel(x, y)) < 100;
            sombres.push_back(n);
        }
        return sombres;
    };
    for (const int n : pixels_sombres(false))
        EXPECT_EQ(n, 0);
    for (const int n : pixels_sombres(true))
        EXPECT_GT(n, 40);
}

TEST_F(Canevas, LegendOfEachStandard)
{
    image_de(480);
    canevas.definit_image(&image, 88.9f, true, false);
    const struct {
        int norme;
        std::vector<std::pair<const char16_t*, COLORREF>> lignes;
    } cas[] = {
        {1, {{u"R", RGB(255, 55, 55)}, {u"SFP", RGB(255, 255, 0)}, {u"S", RGB(0, 220, 0)}, {u"UND", RGB(197, 184, 222)},
             {u"NC", RGB(0, 162, 232)}}},
        {2, {{u"R", RGB(255, 55, 55)}, {u"I", RGB(255, 255, 0)}, {u"S", RGB(0, 220, 0)}, {u"UND", RGB(197, 184, 222)},
             {u"NC", RGB(0, 162, 232)}}},
        {3, {{u"R", RGB(255, 55, 55)}, {u"I", RGB(255, 255, 0)}, {u"S", RGB(0, 220, 0)}, {u"UND", RGB(197, 184, 222)}}},
        {4, {{u"R", RGB(255, 55, 55)}, {u"I", RGB(255, 255, 0)}, {u"S", RGB(0, 220, 0)}, {u"UND", RGB(197, 184, 222)},
             {u"NOI", RGB(153, 217, 234)}, {u"NC", RGB(0, 162, 232)}}},
        {5, {{u"R", RGB(255, 55, 55)}, {u"I", RGB(255, 255, 0)}, {u"S", RGB(0, 220, 0)}, {u"UND", RGB(197, 184, 222)},
             {u"NS", RGB(255, 127, 39)}, {u"SDD", RGB(185, 122, 87)}, {u"NC", RGB(0, 162, 232)}}},
    };
    for (const auto& c : cas) {
        canevas.definit_standard(c.norme);
        RecordingDC dc;
        canevas.dessine(dc, 480, false, true);
        ASSERT_EQ(dc.textes.size(), c.lignes.size()) << c.norme;
        for (size_t k = 0; k < c.lignes.size(); ++k) {
            EXPECT_EQ(dc.textes[k].texte, CString(c.lignes[k].first)) << c.norme;
            EXPECT_EQ(dc.textes[k].couleur, c.lignes[k].second) << c.norme;
            EXPECT_EQ(dc.textes[k].point, CPoint(4, std::vector<int>{1, 4, 7, 10, 13, 16, 19}[k] * 480 / 100));
        }
    }
}

TEST_F(Canevas, ReportBitmapIgnoresZoomAndPan)
{
    synthetic::AntibiogramSpec spec;
    spec.size = 480;
    spec.zone_mm = {10, 11, 12, 13, 14, 15};
    image = synthetic::make_antibiogram(spec).image;
    canevas.definit_image(&image, 100, true, false);
    const QImage avant = canevas.dessine_bitmap(true);
    canevas.zoom_avant({50, 400});
    canevas.zoom_avant({50, 400});
    const QImage apres = canevas.dessine_bitmap(true);
    EXPECT_EQ(avant.size(), QSize(1000, 1000));
    EXPECT_EQ(avant, apres);
    EXPECT_EQ(canevas.dessine_bitmap(false).size(), QSize(1000, 1000));
}

// ---- the view

class VueImage : public testing::Test {
protected:
    VueImage() : hote(racine)
    {
        liste_parametres_antibio().vide();
        liste_parametres_antibio().ajoute(std::make_unique<Cparametre_antibio>());
        doc = std::make_unique<CAntibioDoc>(hote);
        doc->definit_parametre(liste_parametres_antibio().element(0));
        fenetre.resize(480, 480);
        vue.Create(&fenetre);
        doc->AddView(&vue);
        vue.OnInitialUpdate();
    }
    ~VueImage() override
    {
        doc->RemoveView(&vue);
        liste_parametres_antibio().vide();
    }

    TempFolder racine;
    HoteTest hote;
    ScriptedHost ui{[](const std::string& m) { ADD_FAILURE() << m; }};
    QWidget fenetre;
    CImageAntibioView vue;
    std::unique_ptr<CAntibioDoc> doc;
};

TEST_F(VueImage, NewImageHintGivesTheWorkingCopyWhileBusyElseTheCurrentImage)
{
    EXPECT_EQ(doc->vue_image(), &vue);
    const CString fichier = from_fs_path(racine / "plaque.png");
    ASSERT_GT(CSimple_image_DIB(480, 480, 24).enregistre_image(fichier, FORMAT_IMAGE_PNG), 0);
    ASSERT_TRUE(doc->change_image(&fichier, false));
    ASSERT_FALSE(doc->image_direct());
    doc->definit_image_analysee(CSimple_image_DIB(480, 480, 24));
    doc->UpdateAllViews(nullptr, MAJ_NOUVELLE_IMAGE);
    EXPECT_EQ(vue.fenetre().image(), doc->image_courante());
    EXPECT_FALSE(vue.fenetre().m_analyse);
    doc->definit_occupe(true);
    doc->UpdateAllViews(nullptr, MAJ_NOUVELLE_IMAGE);
    EXPECT_EQ(vue.fenetre().image(), doc->image_analysee());
    EXPECT_TRUE(vue.fenetre().m_analyse);
    doc->definit_occupe(false);
}

// A live camera whose frames need relief shading.
class CameraRelief final : public CCapture_video_Nulle {
public:
    CameraRelief() { m_trame = CSimple_image_DIB(64, 64, 24); }
    CSimple_image_DIB* trame_courante() override { return &m_trame; }
    bool image_brute() const override { return false; }
    CSimple_image_DIB m_trame;
};

TEST_F(VueImage, LiveFrameWithoutRawImagesIsShownInRelief)
{
    auto camera = std::make_unique<CameraRelief>();
    camera->m_trame.remplit(90);
    hote.r.installe_camera(std::move(camera));
    ASSERT_TRUE(doc->image_direct());  // a new session shows the live picture
    doc->UpdateAllViews(nullptr, MAJ_NOUVELLE_IMAGE);
    ASSERT_NE(doc->image_relief(), nullptr);
    EXPECT_EQ(vue.fenetre().image(), doc->image_relief());
    EXPECT_TRUE(vue.fenetre().m_direct);
}

// ---- pictures for people to look at

void enregistre(const QImage& image, const QString& nom)
{
    QDir().mkpath(ZENT_SCREENSHOT_DIR);
    EXPECT_TRUE(image.save(QString(ZENT_SCREENSHOT_DIR "/") + nom + ".png")) << nom.toStdString();
}

// The discs among the first `n` whose centre the canvas shows within
// `largeur` x `hauteur` client pixels.
std::vector<int> disques_en_vue(const CImageAntibioWnd& c, int n, int largeur, int hauteur)
{
    std::vector<int> vus;
    for (int i = 0; i < n; ++i) {
        const CDisque_antibiotique& d = c.m_disques[i];
        const double x = d.x * double(c.m_echelle) - c.m_decalage.x, y = d.y * double(c.m_echelle) - c.m_decalage.y;
        if (d.x != 0 && x >= 0 && y >= 0 && x < largeur && y < hauteur)
            vus.push_back(i);
    }
    return vus;
}

// What a user must see on the canvas picture `vue` (`cote` pixels square):
// the code and diameter of every disc in view (and of no other) inside it,
// none over another, each diameter the disc's own zone (`diametres_mm`, 0
// for a disc without a zone); with `anneaux`, each interpreted ring drawn in
// its category's colour.
void verifie_canevas(const CImageAntibioWnd& canevas, const CDisque_antibiotique* disques, const QImage& vue,
                     int cote, const std::vector<double>& diametres_mm, bool anneaux)
{
    ASSERT_EQ(vue.size(), QSize(cote, cote));
    const std::vector<CImageAntibioWnd::TexteDisque> textes =
        canevas.textes_disques(canevas.m_echelle, canevas.m_decalage, cote, false);
    const std::vector<int> vus = disques_en_vue(canevas, static_cast<int>(diametres_mm.size()), cote, cote);
    ASSERT_EQ(textes.size(), vus.size());
    for (size_t k = 0; k < textes.size(); ++k)
        EXPECT_EQ(textes[k].disque, vus[k]);
    std::vector<RectangleTexte> places;
    const auto dedans = [cote](const RectangleTexte& r) {
        return r.gauche >= 0 && r.haut >= 0 && r.gauche + r.largeur <= cote && r.haut + r.hauteur <= cote &&
               r.largeur > 0 && r.hauteur > 0;
    };
    for (const CImageAntibioWnd::TexteDisque& t : textes) {
        SCOPED_TRACE(t.diametre.ToUtf8());
        EXPECT_TRUE(dedans(t.place_libelle)) << t.place_libelle.gauche << ',' << t.place_libelle.haut;
        EXPECT_TRUE(dedans(t.place_diametre)) << t.place_diametre.gauche << ',' << t.place_diametre.haut;
        places.push_back(t.place_libelle);
        places.push_back(t.place_diametre);
        const std::optional<double> mm = read_leading_number(t.diametre.view(), u'.');
        ASSERT_TRUE(mm.has_value());
        EXPECT_NEAR(*mm, diametres_mm.at(static_cast<size_t>(t.disque)), 0.25);
        EXPECT_EQ(t.diametre.Right(3), CString(u" mm"));
    }
    for (size_t i = 0; i < places.size(); ++i)
        for (size_t j = i + 1; j < places.size(); ++j)
            EXPECT_FALSE(places[i].recouvre(places[j])) << i << " over " << j;
    if (!anneaux)
        return;
    for (int i = 0; i < static_cast<int>(diametres_mm.size()); ++i) {
        const CDisque_antibiotique& d = disques[i];
        if (!d.drapeaux[DISQUE_INTERPRETE])
            continue;
        const COLORREF c = CImageAntibioWnd::couleur_categorie(d.categorie, d.rayon_zone);
        int n = 0;
        for (int y = 0; y < cote; ++y)
            for (int x = 0; x < cote; ++x)
                n += (vue.pixel(x, y) & 0xFFFFFF) == (qRgb(GetRValue(c), GetGValue(c), GetBValue(c)) & 0xFFFFFF);
        EXPECT_GT(n, 20) << "no ring of disc " << i + 1 << " in its colour";
    }
}

// Eight discs of a synthetic plate on the canvas, interpreted in every
// category, one of them added, one moved, one zone edited and one without a
// zone; `d` gets the discs and the result the zones' diameters (mm).
std::vector<double> plaque_analysee(CImageAntibioWnd& canevas, CSimple_image_DIB& image,
                                    CDisque_antibiotique (&d)[NOMBRE_ANTIBIOTIQUES_MAX])
{
    synthetic::AntibiogramSpec spec;
    spec.size = 960;
    spec.image_mm = 88.9;
    spec.zone_mm = {9, 10, 11, 12, 8, 13, 10.5, 11.5};
    const synthetic::Antibiogram plaque = synthetic::make_antibiogram(spec);
    image = plaque.image;
    const int categories[8] = {0, 1, 2, 4, 5, 6, 7, -1};
    const char16_t* codes[8] = {u"AMP2", u"CTX5", u"GEN10", u"VA5", u"NOR10", u"SXT25", u"E15", u"OX1"};
    for (int i = 0; i < 8; ++i) {
        const auto& s = plaque.sources[static_cast<size_t>(i)];
        d[i].x = static_cast<int>(s.x + 0.5);
        d[i].y = static_cast<int>(s.y + 0.5);
        d[i].rayon_zone = i == 4 ? 0 : s.zone_radius;
        d[i].categorie = categories[i];
        d[i].drapeaux[DISQUE_INTERPRETE] = categories[i] != -1;
        canevas.definit_textes_zone(i, codes[i], 0, 0, 0, 0, {}, {});
    }
    d[2].drapeaux[DISQUE_ZONE_EDITEE] = 1;
    d[6].drapeaux[DISQUE_AJOUTE] = 1;
    d[3].drapeaux[DISQUE_DEPLACE] = 1;
    canevas.definit_nombre_antibiotiques(8);
    canevas.definit_disques(d, static_cast<int>(plaque.source_radius + 0.5), 8);
    canevas.definit_image(&image, 88.9f, true, false);
    // The spec gives the zones' radii.
    std::vector<double> diametres;
    for (const double rayon : spec.zone_mm)
        diametres.push_back(2 * rayon);
    diametres[4] = 0;  // no zone found
    return diametres;
}

TEST_F(Canevas, Screenshots)
{
    CDisque_antibiotique d[NOMBRE_ANTIBIOTIQUES_MAX];
    const std::vector<double> diametres = plaque_analysee(canevas, image, d);
    for (int norme = 1; norme <= 5; ++norme) {
        SCOPED_TRACE(norme);
        canevas.definit_standard(norme);
        CMemoryDC dc(480, 480);
        canevas.dessine(dc, 480, false, false);
        enregistre(dc.picture(), QString("antibio-canvas-standard-%1").arg(norme));
        verifie_canevas(canevas, d, dc.picture(), 480, diametres, true);
    }
    canevas.definit_standard(2);
    canevas.zoom_avant({240, 150});
    canevas.zoom_avant({240, 150});
    canevas.zoom_avant({240, 150});
    CMemoryDC zoome(480, 480);
    canevas.dessine(zoome, 480, false, false);
    enregistre(zoome.picture(), "antibio-canvas-zoomed");
    {
        SCOPED_TRACE("zoomed");
        verifie_canevas(canevas, d, zoome.picture(), 480, diametres, false);
    }
    // The report's picture: the plate and its rings, not an empty square.
    const QImage rapport = canevas.dessine_bitmap(true);
    enregistre(rapport, "antibio-canvas-report");
    ASSERT_FALSE(rapport.isNull());
    int couleurs_anneaux = 0;
    for (const int categorie : {0, 1, 2}) {
        const COLORREF c = CImageAntibioWnd::couleur_categorie(categorie, 10);
        bool vue = false;
        for (int y = 0; y < rapport.height() && !vue; ++y)
            for (int x = 0; x < rapport.width() && !vue; ++x)
                vue = (rapport.pixel(x, y) & 0xFFFFFF) == (qRgb(GetRValue(c), GetGValue(c), GetBValue(c)) & 0xFFFFFF);
        couleurs_anneaux += vue;
    }
    EXPECT_EQ(couleurs_anneaux, 3);
}

// At every zoom up to x3.81 and about every part of the plate, each disc in
// view has its code and diameter beside it, at the letter size of the
// unzoomed plate, none over another; a disc out of view has no text.
TEST_F(Canevas, TextsStayBesideTheirOwnRingsAtTheirSizeAtEveryZoom)
{
    CDisque_antibiotique d[NOMBRE_ANTIBIOTIQUES_MAX];
    const std::vector<double> diametres = plaque_analysee(canevas, image, d);
    const int n = static_cast<int>(diametres.size());
    const double police = canevas.taille_police_textes(canevas.m_echelle, false);
    const CPoint centres[] = {{240, 240}, {60, 60}, {420, 240}, {240, 430}, {100, 380}};
    for (const CPoint centre : centres) {
        canevas.initialise_zoom(true);
        for (int pas = 0; pas <= 6; ++pas) {
            SCOPED_TRACE(testing::Message() << "about " << centre.x << ',' << centre.y << " x"
                                            << canevas.m_facteur_zoom);
            const float s = canevas.m_echelle;
            EXPECT_NEAR(canevas.taille_police_textes(s, false), police, police * 1e-5);
            const auto textes = canevas.textes_disques(s, canevas.m_decalage, 480, false);
            const std::vector<int> vus = disques_en_vue(canevas, n, 480, 480);
            ASSERT_EQ(textes.size(), vus.size());
            std::vector<RectangleTexte> places;
            for (size_t k = 0; k < textes.size(); ++k) {
                const CImageAntibioWnd::TexteDisque& t = textes[k];
                EXPECT_EQ(t.disque, vus[k]);
                const CDisque_antibiotique& disque = canevas.m_disques[t.disque];
                const double cx = disque.x * double(s) - canevas.m_decalage.x;
                const double cy = disque.y * double(s) - canevas.m_decalage.y;
                for (const RectangleTexte& r : {t.place_libelle, t.place_diametre}) {
                    if (r.largeur <= 0)
                        continue;
                    // Beside its disc: within a few letters of the disc's
                    // edge, wherever the zoom puts the disc.
                    const double dx = std::max({r.gauche - cx, 0.0, cx - (r.gauche + r.largeur)});
                    const double dy = std::max({r.haut - cy, 0.0, cy - (r.haut + r.hauteur)});
                    EXPECT_LE(std::hypot(dx, dy), canevas.m_rayon_disque * s + 4 * police)
                        << t.libelle.ToUtf8() << " at " << r.gauche << ',' << r.haut;
                    EXPECT_LE(r.hauteur, 2 * police);
                    places.push_back(r);
                }
                // Left out only where no place is free; at these zooms all
                // have one.
                EXPECT_GT(t.place_libelle.largeur, 0) << t.libelle.ToUtf8();
                EXPECT_GT(t.place_diametre.largeur, 0) << t.diametre.ToUtf8();
            }
            for (size_t a = 0; a < places.size(); ++a)
                for (size_t b = a + 1; b < places.size(); ++b)
                    EXPECT_FALSE(places[a].recouvre(places[b])) << a << " over " << b;
            canevas.zoom_avant(centre);
        }
    }
    // The plate at x3.81 for people to look at.
    CMemoryDC dc(480, 480);
    canevas.dessine(dc, 480, false, false);
    enregistre(dc.picture(), "antibio-canvas-zoom-3.81");
}

// A pane narrower than it is tall (its splitter dragged): the picture is
// drawn at the scale of its rings and texts, its left part shown as the
// square pane shows it, and every disc's code and diameter stays in what
// the pane shows.
TEST_F(Canevas, ANarrowPaneShowsThePictureAtTheScaleOfItsMarksAndTheTextsInsideIt)
{
    CDisque_antibiotique d[NOMBRE_ANTIBIOTIQUES_MAX];
    const std::vector<double> diametres = plaque_analysee(canevas, image, d);
    canevas.m_surimpressions = false;
    CMemoryDC carre(480, 480);
    canevas.OnPaint(carre, 480);
    canevas.MoveWindow(0, 0, 300, 480);
    canevas.OnSize(300, 480);
    CMemoryDC etroit(300, 480);
    canevas.OnPaint(etroit, 300);
    EXPECT_TRUE(etroit.picture().copy(0, 0, 300, 480) == carre.picture().copy(0, 0, 300, 480))
        << "the picture is not drawn at its marks' scale";
    canevas.m_surimpressions = true;
    canevas.OnPaint(etroit, 300);
    const auto textes = canevas.textes_disques(canevas.m_echelle, canevas.m_decalage, 480, false);
    // The discs the narrow pane shows have their texts, the others none.
    ASSERT_EQ(textes.size(), disques_en_vue(canevas, 8, 300, 480).size());
    EXPECT_LT(textes.size(), diametres.size());
    for (const CImageAntibioWnd::TexteDisque& t : textes)
        for (const RectangleTexte& r : {t.place_libelle, t.place_diametre}) {
            EXPECT_GT(r.largeur, 0) << t.diametre.ToUtf8();
            EXPECT_GE(r.gauche, 0) << t.diametre.ToUtf8();
            EXPECT_LE(r.gauche + r.largeur, 300) << t.diametre.ToUtf8();
            EXPECT_LE(r.haut + r.hauteur, 480) << t.diametre.ToUtf8();
        }
}

// Where the canvas puts each disc's code (or number) and diameter, on a
// 960-pixel picture shown at half size: inside the canvas, over no disc,
// across no ring's line (its own or a neighbour's), none over another, and
// beside its own disc; after a ring is dragged through the canvas's mouse
// events, the texts move off its new line.
TEST_F(Canevas, DiscTextsKeepOffDiscsAndRingLinesAtTheEdgesBesideNeighboursAndAfterADrag)
{
    struct Disque {
        int x, y;
        double rayon_zone;  // image pixels
    };
    struct Cas {
        const char* quoi;
        std::vector<Disque> disques;
        // The ring's drag (client points: press, moves, release), if any.
        std::vector<QPoint> glisse;
        double rayon_apres = 0;
    };
    const Cas cas[] = {
        {"disc at the top edge", {{480, 40, 70}, {480, 480, 90}}, {}},
        {"disc at the bottom edge", {{480, 925, 70}, {480, 480, 90}}, {}},
        {"disc at the left edge", {{38, 480, 70}, {480, 480, 90}}, {}},
        {"disc at the right edge", {{925, 480, 70}, {480, 480, 90}}, {}},
        {"disc in the top-left corner", {{40, 40, 60}, {480, 480, 90}}, {}},
        {"neighbouring rings", {{300, 480, 120}, {560, 480, 200}}, {}},
        {"small zone: texts on its line", {{480, 480, 60}}, {}},
        {"ring dragged out", {{480, 480, 80}}, {{280, 240}, {290, 240}, {296, 240}}, 112},
        {"ring dragged in", {{480, 480, 130}}, {{305, 240}, {290, 240}, {282, 240}}, 84},
    };
    canevas.m_environnement.droit_edition = [] { return true; };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.quoi);
        image = CSimple_image_DIB(960, 960, 24);
        image.remplit(120);
        CDisque_antibiotique d[NOMBRE_ANTIBIOTIQUES_MAX];
        const int n = static_cast<int>(c.disques.size());
        for (int i = 0; i < n; ++i) {
            d[i].x = c.disques[static_cast<size_t>(i)].x;
            d[i].y = c.disques[static_cast<size_t>(i)].y;
            d[i].rayon_zone = c.disques[static_cast<size_t>(i)].rayon_zone;
            d[i].categorie = 2;
            d[i].drapeaux[DISQUE_INTERPRETE] = 1;
            canevas.definit_textes_zone(i, i == 0 ? CString(u"AMC30") : CString(u"CIP5"), 10, 20, 0, 0, {}, {});
        }
        canevas.definit_nombre_antibiotiques(6);
        canevas.definit_disques(d, 32, 6);
        canevas.definit_image(&image, 88.9f, true, false);
        canevas.initialise_zoom(true);
        ASSERT_FLOAT_EQ(canevas.m_echelle, 0.5f);
        CMemoryDC avant(480, 480);
        canevas.OnPaint(avant, 480);
        if (!c.glisse.empty()) {
            QWidget* w = canevas.widget();
            QTest::mousePress(w, Qt::LeftButton, {}, c.glisse.front());
            ASSERT_EQ(canevas.m_etat, CImageAntibioWnd::ETAT_ZONE);
            for (size_t k = 1; k < c.glisse.size(); ++k)
                QTest::mouseMove(w, c.glisse[k]);
            QTest::mouseRelease(w, Qt::LeftButton, {}, c.glisse.back());
            EXPECT_NEAR(canevas.m_disques[0].rayon_zone, c.rayon_apres, 1);
        }
        const float s = canevas.m_echelle;
        const double police = canevas.taille_police_textes(s, false);
        const auto textes = canevas.textes_disques(s, canevas.m_decalage, 480, false);
        ASSERT_EQ(textes.size(), static_cast<size_t>(n));
        std::vector<CercleTexte> disques, anneaux;
        for (int i = 0; i < n; ++i) {
            const CDisque_antibiotique& e = canevas.m_disques[i];
            disques.push_back({e.x * double(s), e.y * double(s), 32 * double(s)});
            anneaux.push_back({e.x * double(s), e.y * double(s), e.rayon_zone * double(s)});
        }
        std::vector<RectangleTexte> places;
        for (const CImageAntibioWnd::TexteDisque& t : textes)
            for (const RectangleTexte& r : {t.place_libelle, t.place_diametre}) {
                SCOPED_TRACE(testing::Message() << (&r == &t.place_libelle ? t.libelle : t.diametre).ToUtf8()
                                                << " at " << r.gauche << ',' << r.haut);
                ASSERT_GT(r.largeur, 0);
                EXPECT_TRUE(r.gauche >= 0 && r.haut >= 0 && r.gauche + r.largeur <= 480 && r.haut + r.hauteur <= 480);
                for (size_t i = 0; i < disques.size(); ++i) {
                    EXPECT_FALSE(couvre_disque(r, disques[i], 1)) << "over disc " << i + 1;
                    EXPECT_FALSE(traverse_anneau(r, anneaux[i], 1)) << "across the ring of disc " << i + 1;
                }
                // Beside its own disc: inside its ring or within two letters
                // of it.
                const CercleTexte& propre = anneaux[static_cast<size_t>(t.disque)];
                const double dx = std::max({r.gauche - propre.x, 0.0, propre.x - (r.gauche + r.largeur)});
                const double dy = std::max({r.haut - propre.y, 0.0, propre.y - (r.haut + r.hauteur)});
                EXPECT_LE(std::hypot(dx, dy), propre.rayon + 2 * police);
                for (const RectangleTexte& autre : places)
                    EXPECT_FALSE(r.recouvre(autre));
                places.push_back(r);
            }
        CMemoryDC apres(480, 480);
        canevas.OnPaint(apres, 480);
        enregistre(apres.picture(), QString("antibio-canvas-texts-") + QString(c.quoi).replace(' ', '-').remove(':'));
    }
}

} // namespace

namespace {

// The pane in its frame: two splitters as the inhibition-zone frame has them.
TEST_F(VueImage, PaneIsMadeSquareAndItsSideKept)
{
    write_settings_file(hote.r);
    QWidget client;
    client.resize(900, 700);
    CFrameWnd cadre;
    cadre.Attach(&client);
    CSplitterWnd externe, interne;
    ASSERT_TRUE(externe.CreateStatic(&cadre, 2, 1));
    ASSERT_TRUE(interne.CreateStatic(&externe, 0, 0, 1, 2));
    auto* v = static_cast<CImageAntibioView*>(
        interne.CreateView(0, 0, std::make_unique<CImageAntibioView>(), CSize(300, 300), doc.get()));
    interne.CreateView(0, 1, std::make_unique<CView>(), CSize(0, 0), doc.get());
    externe.CreateView(1, 0, std::make_unique<CView>(), CSize(0, 0), doc.get());
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(CSplitterWnd::of_pane(v), &interne);
    EXPECT_EQ(CSplitterWnd::of_pane(&interne), &externe);
    v->definit_hauteur_ecran([] { return 1000; });
    v->OnInitialUpdate();
    // Not square: the column and the row are asked for the width.
    v->OnSize(0, 420, 300);
    EXPECT_EQ(v->fenetre().widget()->size(), QSize(420, 300));
    int cote = 0, minimum = 0;
    interne.GetColumnInfo(0, cote, minimum);
    EXPECT_EQ(cote, 420);
    externe.GetRowInfo(0, cote, minimum);
    EXPECT_EQ(cote, 420);
    // Asked again for the same width: the height wins (at least a tenth of the screen).
    v->OnSize(0, 420, 50);
    interne.GetColumnInfo(0, cote, minimum);
    EXPECT_EQ(cote, 100);
    EXPECT_EQ(hote.r.GetProfileInt(u"Antibio", u"FrameSizeAntibio", -1), -1);
    // Square by the layout: nobody's choice, nothing kept.
    v->OnSize(0, 380, 380);
    EXPECT_EQ(hote.r.GetProfileInt(u"Antibio", u"FrameSizeAntibio", -1), -1);
    // Square once the user sized the panes: its side is kept.
    externe.note_sized_by_user();
    v->OnSize(0, 380, 380);
    EXPECT_EQ(hote.r.GetProfileInt(u"Antibio", u"FrameSizeAntibio", -1), 380);
    cadre.Attach(nullptr);
    doc->RemoveView(v);
}

} // namespace
