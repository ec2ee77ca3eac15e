// A gesture writes the same lines whatever window it is made in: a ring
// dragged, a disc moved, a disc added, made on the session's canvas during
// the review (each traced when made) and on the record dialog's canvas
// (traced at OK, from the difference), give the record the same history
// entries and the trail the same lines. A disc added then removed is two
// gestures on the canvas, and no change of the record in the dialog.

#include "tests/app/scene_zones.h"

#include "records/antibio/dialog_echantillon_antibio.h"

#include <functional>

namespace fs = std::filesystem;

namespace {

// A gesture on a canvas, whose window tells its corrections by `sur_zone`
// and `sur_disques` as the mouse's end of a gesture does.
using Geste = std::function<void(CImageAntibioWnd&)>;

// The ring of the first disc whose ring the canvas can grab, sent as the
// end of its drag sends it: 1.25 times its radius, around its disc.
void tire_anneau(CImageAntibioWnd& c)
{
    const int i = SourisCanevasAntibio{c}.anneau_saisissable();
    ASSERT_GE(i, 0);
    const CDisque_antibiotique d = c.m_disques[i];
    c.environnement().sur_zone({static_cast<UINT>(c.GetDlgCtrlID()), NOTIF_ZONE_DIAMETRE, i, d.rayon_zone * 1.25, d.x, d.y});
}

void deplace_disque(CImageAntibioWnd& c)
{
    const CDisque_antibiotique d = c.m_disques[0];
    c.environnement().sur_zone({static_cast<UINT>(c.GetDlgCtrlID()), NOTIF_DISQUE_DEPLACE, 0, 0.0, d.x + 12, d.y});
}

void ajoute_disque(CImageAntibioWnd& c) { SourisCanevasAntibio{c}.ajoute_un_disque(); }

// The disc just added, removed by a right click on it.
void ajoute_puis_retire(CImageAntibioWnd& c)
{
    ajoute_disque(c);
    const int i = c.m_index_modifie;
    ASSERT_GE(i, 0);
    const CDisque_antibiotique d = c.m_disques[i];
    SourisCanevasAntibio{c}.clic_droit(d.x, d.y);
}

struct CasGeste {
    const char* nom;
    Geste geste;
    const char* fragment;  // in one of the lines written
    // The record dialog tells the record against the copy it keeps: a
    // gesture undone before OK leaves nothing to tell there, where the
    // canvas traced each gesture when it was made.
    bool defait_avant_ok = false;
};

const CasGeste k_gestes[] = {
    {"a ring dragged", tire_anneau, "manually changed"},
    {"a disc moved", deplace_disque, "moved"},
    {"a disc added by a right click", ajoute_disque, "manually added"},
    {"a disc added, then removed by a right click", ajoute_puis_retire, "manually removed", true},
};

// The history the gesture gives the analysed record, and the trail's lines
// about it, made on the session's canvas during the review, or in the
// record dialog then OK.
struct Ecrit {
    std::vector<std::string> historique, lignes;
};

Ecrit fait_geste(const Geste& geste, bool dans_la_fiche)
{
    SceneZones s;
    // The discs carry antibiotics: their codes and names are in the lines.
    s.avec_regles = true;
    s.demarre();
    if (testing::Test::HasFatalFailure())
        return {};
    const CEchantillon_antibio& e = *s.doc->echantillons()[0];
    const size_t entrees = e.m_historique.size();
    const size_t lignes = lignes_echantillon(s.m, e.m_numero).size();
    if (dans_la_fiche) {
        s.m.hote.expect_dialog(IDD_ECHANTILLON_ANTIBIO, [&](CDialog& d) {
            auto& fiche = dynamic_cast<CDialog_echantillon_antibio&>(d);
            geste(dynamic_cast<CImageAntibioWnd&>(fiche.m_fenetre_image));
            EXPECT_EQ(e.m_historique.size(), entrees) << "the dialog corrects its copy, not the record";
            d.OnCmdMsg(IDOK, 0, nullptr);
        });
        s.ouvre_fiche();
    } else {
        geste(s.doc->vue_image()->fenetre());
    }
    EXPECT_TRUE(s.m.hote.done());
    Ecrit ecrit;
    for (size_t i = entrees; i < e.m_historique.size(); ++i)
        ecrit.historique.push_back(e.m_historique[i].m_texte.ToUtf8());
    const std::vector<std::string> toutes = lignes_echantillon(s.m, e.m_numero);
    ecrit.lignes.assign(toutes.begin() + static_cast<std::ptrdiff_t>(lignes), toutes.end());
    s.ferme();
    return ecrit;
}

} // namespace

TEST(GestesAntibio, EachGestureWritesTheSameLinesOnTheCanvasAndInTheRecordDialog)
{
    if (!fs::exists(photo_zones("box-8.jpg")))
        GTEST_SKIP() << "no test photographs at " << photo_zones("");
    for (const CasGeste& g : k_gestes) {
        SCOPED_TRACE(g.nom);
        const Ecrit canevas = fait_geste(g.geste, false);
        const Ecrit fiche = fait_geste(g.geste, true);
        ASSERT_FALSE(testing::Test::HasFatalFailure());
        EXPECT_EQ(canevas.historique, canevas.lignes);
        EXPECT_EQ(fiche.historique, fiche.lignes);
        if (g.defait_avant_ok)
            EXPECT_TRUE(fiche.lignes.empty()) << testing::PrintToString(fiche.lignes);
        else
            EXPECT_EQ(fiche.lignes, canevas.lignes);
        EXPECT_TRUE(std::any_of(canevas.lignes.begin(), canevas.lignes.end(),
                                [&](const std::string& l) { return l.find(g.fragment) != std::string::npos; }))
            << testing::PrintToString(canevas.lignes);
    }
}
