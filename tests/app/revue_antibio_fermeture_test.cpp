// One traced edit, over the routes that write a zone session while its last
// sample is under review or while its record dialog holds changes not kept:
// the close button's "Save changes?" answered Yes, the switch to the
// counter mode answered Yes, and the recovery copy of the timer and of the
// system's end (as a signal asks it). Each row is driven through the user's
// route in each state of the audit trail. After each, the session file, the
// recovery copy and the program hold the records as last traced, and each
// record's history there is what the trail says of it; refused, the file
// and the trail are as they were.

#include "tests/app/scene_zones.h"
#include "tests/app/trail_dans_etat.h"

#include "app/zent_app.h"
#include "model/recuperation/recuperation.h"
#include "platform/ui/doc_template.h"
#include "records/antibio/dialog_echantillon_antibio.h"

#include <QMainWindow>

#include <functional>
#include <span>

namespace fs = std::filesystem;

namespace {

// A correction made on the main canvas during the review, in the trail's
// state `t`: kept with its lines, or refused and told.
void corrige_en_revue(SceneZones& s, const TrailDansEtat& t,
                      const std::function<void(const SourisCanevasAntibio&)>& geste)
{
    ASSERT_TRUE(s.doc->occupe());
    const std::vector<FicheZones> avant = fiches_zones(s.doc->echantillons());
    t.attend_refus();
    geste(s.souris());
    EXPECT_EQ(fiches_zones(s.doc->echantillons()) != avant, !t.refuse());
}

// What a row leaves to check once it ran: the session file, and the
// program's records and recovery copy while the zone session is open.
struct Etape {
    std::vector<FicheZones> avant;
    std::string fichier_avant;
    std::string trail_avant;
};

struct RouteRevue {
    const char* nom;
    // Made first, the trail usable.
    std::function<void(SceneZones&)> prepare;
    std::function<void(SceneZones&, const TrailDansEtat&, const Etape&)> envoie;
};

// The session open in the program (not closed by the row).
bool session_ouverte(const SceneZones& s)
{
    if (!s.app)
        return false;
    const auto& documents = s.app->modele_antibio()->documents();
    return std::any_of(documents.begin(), documents.end(), [&](const auto& d) { return d.get() == s.doc; });
}

void verifie_routes(std::span<const RouteRevue> routes)
{
    if (!fs::exists(photo_zones("box-8.jpg")))
        GTEST_SKIP() << "no test photographs at " << photo_zones("");
    for (const RouteRevue& r : routes) {
        for (const Etat& e : k_etats) {
            SCOPED_TRACE(std::string(r.nom) + ", " + e.nom);
            const BorneAttenteNulle borne;
            SceneZones s;
            ASSERT_NO_FATAL_FAILURE(s.demarre());
            if (r.prepare)
                r.prepare(s);
            ASSERT_FALSE(testing::Test::HasFatalFailure());
            ASSERT_TRUE(s.m.hote.done());
            const Etape etape{fiches_zones(s.doc->echantillons()), read_file(s.fichier), read_file(s.m.trail())};
            {
                TrailDansEtat trail(s.m, e.etat);
                r.envoie(s, trail, etape);
                EXPECT_TRUE(s.m.hote.done());
                EXPECT_TRUE(s.m.trail_intact());
                if (trail.refuse()) {
                    EXPECT_TRUE(read_file(s.fichier) == etape.fichier_avant) << "the session file was written";
                    EXPECT_TRUE(read_file(s.m.trail()) == etape.trail_avant) << "the trail was written";
                }
                trail.retablit();
            }
            // Whatever holds the records holds what the trail says of them.
            verifie_historiques_trail(s.m, relit_fiches_zones(s.fichier), "the session file", session_ouverte(s));
            if (session_ouverte(s)) {
                verifie_historiques_trail(s.m, fiches_zones(s.doc->echantillons()), "the program");
                if (const CString copie = s.app->copie_recuperation(s.doc); !copie.IsEmpty()) {
                    verifie_historiques_trail(s.m, relit_fiches_zones(to_fs_path(copie)), "the recovery copy");
                }
            }
            s.ferme();
        }
    }
}

// ---- The close button's "Save changes?" answered Yes, and the switch to
// the counter mode by the Mode menu, its "Save changes?" answered Yes. Kept,
// the file holds the corrections with their history and the session goes
// (the program ends, or the counter mode opens); refused, the session stays
// open as it was, the file as it was.

// `route` taken on the session holding what it holds; `ligne` when the
// route writes a line of its own once the session is saved or unchanged.
// `controle`: the route checks the trail before it asks anything (the mode
// switch, made only with its line): a lock in the way is told at once.
void enregistre_par_oui(SceneZones& s, const TrailDansEtat& t, const std::function<void()>& route, bool ligne,
                        bool controle = false)
{
    const std::vector<FicheZones> tenues = fiches_zones(s.doc->echantillons());
    const bool modifiee = s.doc->IsModified();
    if (controle && t.refuse_au_controle()) {
        t.attend_refus();
    } else if (modifiee) {
        s.m.hote.expect_box(AFX_IDP_ASK_TO_SAVE, IDYES);
        t.attend_refus();
    } else if (ligne) {
        t.attend_ligne_refusee();
    }
    route();
    traite_evenements();
    // A switch whose line the trail refuses is not made either.
    if ((modifiee || controle) && t.refuse()) {
        ASSERT_TRUE(session_ouverte(s)) << "the session went without its save";
        EXPECT_EQ(s.app->document_actif(), s.doc);
        EXPECT_EQ(fiches_zones(s.doc->echantillons()), tenues);
        EXPECT_EQ(s.doc->IsModified(), modifiee);
        return;
    }
    EXPECT_FALSE(session_ouverte(s));
    EXPECT_EQ(relit_fiches_zones(s.fichier), tenues);
}

void ferme_par_oui(SceneZones& s, const TrailDansEtat& t, const Etape&)
{
    enregistre_par_oui(s, t, [&] { s.app->cadre_principal()->main_window()->close(); }, false);
}

void change_de_mode_par_oui(SceneZones& s, const TrailDansEtat& t, const Etape&)
{
    enregistre_par_oui(
        s, t, [&] { EXPECT_TRUE(execute_command(*s.app->cadre_principal(), ID_MODE_COMPTEUR)); }, true, true);
    if (!session_ouverte(s)) {
        EXPECT_TRUE(s.app->mode_compteur());
    }
}

const RouteRevue k_fermetures[] = {
    {"a ring dragged (traced), then the close's Yes",
     [](SceneZones& s) { s.souris().tire_un_anneau(); }, ferme_par_oui},
    {"during the review: a disc added, then the close's Yes", {},
     [](SceneZones& s, const TrailDansEtat& t, const Etape& e) {
         corrige_en_revue(s, t, [](const SourisCanevasAntibio& souris) { souris.ajoute_un_disque(); });
         ferme_par_oui(s, t, e);
     }},
    {"a ring dragged (traced), then the Mode menu's counter mode and Yes",
     [](SceneZones& s) { s.souris().tire_un_anneau(); }, change_de_mode_par_oui},
    {"during the review: a ring dragged, then the Mode menu's counter mode and Yes", {},
     [](SceneZones& s, const TrailDansEtat& t, const Etape& e) {
         corrige_en_revue(s, t, [](const SourisCanevasAntibio& souris) { souris.tire_un_anneau(); });
         change_de_mode_par_oui(s, t, e);
     }},
};

} // namespace

TEST(RevueAntibioFermeture, TheCloseAndTheModeSwitchDuringAReviewSaveOnlyWhatTheTrailHolds)
{
    verifie_routes(k_fermetures);
}

namespace {

// ---- The recovery copy of the timer and of the system's end. It holds
// the records as last traced: what the record dialog holds unkept is not in
// it (a Cancel drops it), a correction of the review refused is not in it.

// The copy's own line, in a trail that refuses it, is told as any line of
// the program's is.
void attend_ligne_copie(const TrailDansEtat& t) { t.attend_ligne_refusee(); }

// The recovery interval passed: the copy written, read back.
std::vector<FicheZones> copie_du_minuteur(SceneZones& s, const TrailDansEtat& t)
{
    attend_ligne_copie(t);
    s.m.minuteries.advance(INTERVALLE_RECUPERATION_SANS_SAUVEGARDE_MS);
    const CString copie = s.app->copie_recuperation(s.doc);
    EXPECT_FALSE(copie.IsEmpty()) << "no recovery copy";
    if (copie.IsEmpty())
        return {};
    return relit_fiches_zones(to_fs_path(copie));
}

// The copy the system's end writes (as a signal does in the program's
// main), read back.
std::vector<FicheZones> copie_de_fin_systeme(SceneZones& s, const TrailDansEtat&)
{
    // The end asks nothing, whatever the trail does with its lines.
    s.app->fin_systeme();
    const CString copie = s.app->copie_recuperation(s.doc);
    EXPECT_FALSE(copie.IsEmpty()) << "no recovery copy";
    if (copie.IsEmpty())
        return {};
    return relit_fiches_zones(to_fs_path(copie));
}

void copie_pendant_la_fiche(SceneZones& s, const TrailDansEtat& t, const Etape&,
                            const std::function<std::vector<FicheZones>(SceneZones&, const TrailDansEtat&)>& copie_de)
{
    bool ouverte = false;
    s.m.hote.expect_dialog(IDD_ECHANTILLON_ANTIBIO, [&](CDialog& d) {
        ouverte = true;
        auto& fiche = dynamic_cast<CDialog_echantillon_antibio&>(d);
        const std::vector<FicheZones> tenues = fiches_zones(s.doc->echantillons());
        // A ring dragged and a comment typed: the dialog's copy only.
        SourisCanevasAntibio{dynamic_cast<CImageAntibioWnd&>(fiche.m_fenetre_image)}.tire_un_anneau();
        EXPECT_TRUE(type_into(d, IDC_FA_COMMENTAIRE, u"unkept comment"));
        ASSERT_FALSE(fiche.echantillon()->est_egal(*s.doc->echantillons()[0]));
        const std::vector<FicheZones> copie = copie_de(s, t);
        EXPECT_EQ(copie, tenues) << "the copy holds what the dialog holds unkept";
        verifie_historiques_trail(s.m, copie, "the copy written while the dialog is open");
        d.OnCmdMsg(IDCANCEL, 0, nullptr);
    });
    s.ouvre_fiche();
    EXPECT_TRUE(ouverte);
}

void copie_pendant_la_revue(SceneZones& s, const TrailDansEtat& t, const Etape&)
{
    corrige_en_revue(s, t, [](const SourisCanevasAntibio& souris) { souris.ajoute_un_disque(); });
    EXPECT_EQ(copie_du_minuteur(s, t), fiches_zones(s.doc->echantillons()));
}

const RouteRevue k_copies[] = {
    {"a ring dragged (traced); the record dialog with a ring dragged and a comment typed; the timer's copy",
     [](SceneZones& s) { s.souris().tire_un_anneau(); },
     [](SceneZones& s, const TrailDansEtat& t, const Etape& e) { copie_pendant_la_fiche(s, t, e, copie_du_minuteur); }},
    {"a ring dragged (traced); the record dialog with a ring dragged and a comment typed; the system's end",
     [](SceneZones& s) { s.souris().tire_un_anneau(); },
     [](SceneZones& s, const TrailDansEtat& t, const Etape& e) {
         copie_pendant_la_fiche(s, t, e, copie_de_fin_systeme);
     }},
    {"a ring dragged (traced); during the review a disc added; the timer's copy",
     [](SceneZones& s) { s.souris().tire_un_anneau(); }, copie_pendant_la_revue},
};

} // namespace

TEST(RevueAntibioFermeture, TheTimersRecoveryCopyHoldsTheRecordsAsLastTraced) { verifie_routes(k_copies); }
