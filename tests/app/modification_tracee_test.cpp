// One traced edit, as a property over the commands that change a recorded
// sample or a session file, each driven through the user's own route (the
// command, the key, the button), in each state of the audit trail: usable;
// its lock held by another process and the wait given up; its lock a
// folder; its append failing on a full disk. After each, the record, its
// history, the saved session and the trail agree: a change kept has its
// line, a line has its change, and a session file on disk reopens with the
// figures the program shows.

#include "tests/app/clic_formulaire.h"
#include "tests/app/jeu_du_labo_antibio.h"
#include "tests/app/machine.h"
#include "tests/app/menus_attente.h"
#include "tests/app/scene_trail_compteur.h"
#include "tests/app/souris_canevas_antibio.h"

#include "antibio/antibio_doc.h"
#include "antibio/image_antibio_view.h"
#include "app/main_window.h"
#include "antibio/rapport_antibio_view.h"
#include "antibio/reglages_antibio_view.h"
#include "counter/compteur_doc.h"
#include "counter/rapport_compteur_view.h"
#include "counter/reglages_compteur_view.h"
#include "model/antibio/session_antibio.h"
#include "model/compteur/session_compteur.h"
#include "model/echantillons/session_non_lue.h"
#include "records/antibio/dialog_echantillon_antibio.h"
#include "model/reglages/editeur_antibio.h"
#include "model/reglages/fichiers_parametres.h"
#include "platform/core/identity.h"
#include "platform/core/paths.h"
#include "security/comptes/droits.h"
#include "platform/ui/cmd_target.h"
#include "platform/ui/controls.h"
#include "platform/ui/doc.h"
#include "platform/ui/qt_convert.h"
#include "reports/publication_classeur.h"
#include "resource_ids.h"
#include "security/audit/audit_trail.h"
#include "tests/support/files.h"
#include "tests/support/held_lock.h"
#include "tests/support/outside_files.h"
#include "tests/support/photographies.h"
#include "tests/support/resource_root.h"
#include "tests/support/results_list.h"
#include "tests/support/window/shown_windows.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QAction>
#include <QComboBox>
#include <QMainWindow>
#include <QTest>
#include <QTreeWidget>

#include <algorithm>
#include <cerrno>
#include <functional>
#include <map>
#include <optional>
#include <span>

namespace fs = std::filesystem;
using namespace scene_trail;

namespace {

// A command of the counter mode: what it needs first (trail usable), then
// the user's route to it; `fragment` is in the line it writes.
struct CommandeCompteur {
    const char* nom;
    bool change_fiches;  // a record changes (else: a file)
    std::function<void(SceneCompteur&)> prepare;
    std::function<void(SceneCompteur&, const TrailDansEtat&)> envoie;
    const char* fragment;
    // In no line the command writes (a change dropped by a Cancel).
    const char* absent;
};

// A button of the results list pressed on the first sample, selected; a
// signature is confirmed as a user of a machine without accounts does, once
// the trail passed the check made before asking.
void revise_premier(SceneCompteur& s, const TrailDansEtat& t, int bouton, bool signee)
{
    s.selectionne(0);
    if (signee && !t.refuse_au_controle())
        s.m.hote.expect_box(IDS_CONFIRME_SIGNATURE, IDYES);
    t.attend_refus();
    EXPECT_TRUE(press(s.liste(), bouton));
}

// The review signed first (trail usable), then the user made an approver
// (a member of the approvers' group, without the right to edit).
void signe_revision_puis_approbateur(SceneCompteur& s)
{
    s.selectionne(0);
    s.m.hote.expect_box(IDS_CONFIRME_SIGNATURE, IDYES);
    EXPECT_TRUE(press(s.liste(), IDC_SIGNER_REVISION));
    s.m.identite.groups.push_back(unix_group_name(k_groupe_approbateur));
    s.app->calcule_droits();
}

// The approval or rejection by its button in the record dialog.
void signe_dans_fiche(SceneCompteur& s, const TrailDansEtat& t, int bouton)
{
    ouvre_fiche(s, [&](CDialog& d) {
        if (!t.refuse_au_controle())
            s.m.hote.expect_box(IDS_CONFIRME_SIGNATURE, IDYES);
        t.attend_refus();
        EXPECT_TRUE(press(d, bouton));
        // Refused: the dialog stays open.
        if (t.refuse())
            d.OnCmdMsg(IDCANCEL, 0, nullptr);
    });
}

// Saves of the session and of new samples.
const CommandeCompteur k_compteur_enregistrements[] = {
    {"Ctrl+S (Save session)", false, {},
     [](SceneCompteur& s, const TrailDansEtat& t) {
         t.attend_refus();
         execute_command(*s.app->cadre_principal(), ID_ENREGISTRER_SESSION);
     },
     "Save session file", nullptr},
    {"Save session as", false, {},
     [](SceneCompteur& s, const TrailDansEtat& t) {
         s.fichier = s.m.racine() / "copie.sca";
         s.m.hote.expect_file({from_fs_path(s.fichier)});
         t.attend_refus();
         execute_command(*s.app->cadre_principal(), ID_ENREGISTRER_SESSION_SOUS);
     },
     "Save session file", nullptr},
    {"SAVE of a second plate", true, {},
     [](SceneCompteur& s, const TrailDansEtat& t) {
         clique(*s.plaque.vue, IDC_COMPTER);
         t.attend_refus();
         s.plaque.vue->item<CButton>(IDC_ENREGISTRER_ECHANTILLON)->SetFocus();
         press(*s.plaque.vue, IDC_ENREGISTRER_ECHANTILLON);
     },
     "Number of colonies", nullptr},
    {"the F5 key (forced count) on a second plate", true, {},
     [](SceneCompteur& s, const TrailDansEtat& t) {
         // The trail is checked before the count is asked; a full disk is
         // met by the line, once the count is typed.
         if (!t.refuse_au_controle()) {
             s.m.hote.expect_dialog(IDD_FORCE_COMPTE, [&](CDialog& d) {
                 EXPECT_TRUE(type_into(d, IDC_EDIT_TOTAL, u"12"));
                 t.attend_refus();
                 EXPECT_TRUE(press(d, IDOK));
             });
         } else
             t.attend_refus();
         // The key itself, through the main window's accelerators.
         appuie_fenetre_principale(*s.app, Qt::Key_F5);
     },
     "Forced count", nullptr},
};

// Delete and Restore, by the results list and the record dialog.
const CommandeCompteur k_compteur_suppressions[] = {
    {"Delete key on the recorded sample", true, {},
     [](SceneCompteur& s, const TrailDansEtat& t) {
         t.attend_refus();
         s.supprime_premier();
     },
     "Record deleted", nullptr},
    {"record dialog: Restore, then Cancel", true, [](SceneCompteur& s) { s.supprime_premier(); },
     [](SceneCompteur& s, const TrailDansEtat& t) {
         ouvre_fiche(s, [&](CDialog& d) {
             t.attend_refus();
             EXPECT_TRUE(press(d, IDC_EC_RESTAURE));
             d.OnCmdMsg(IDCANCEL, 0, nullptr);
         });
     },
     "Record restored", nullptr},
    {"record dialog: Restore kept, a forced count, then Cancel", true,
     [](SceneCompteur& s) { s.supprime_premier(); },
     [](SceneCompteur& s, const TrailDansEtat& t) {
         ouvre_fiche(s, [&](CDialog& d) {
             t.attend_refus();
             EXPECT_TRUE(press(d, IDC_EC_RESTAURE));
             // A record still deleted takes no count.
             EXPECT_EQ(press(d, IDC_EC_FORCE_ZERO), !t.refuse());
             d.OnCmdMsg(IDCANCEL, 0, nullptr);
         });
     },
     "Record restored", "manual (forced)"},
};

// One edit made in the record dialog, then OK or Cancel. Refused at OK, the
// dialog stays, and Cancel leaves the record.
void edite_fiche_compteur(SceneCompteur& s, const TrailDansEtat& t, const std::function<void(CDialog&)>& edite,
                          int fin)
{
    ouvre_fiche(s, [&](CDialog& d) {
        edite(d);
        if (fin == IDOK)
            t.attend_refus();
        d.OnCmdMsg(fin, 0, nullptr);
        if (fin == IDOK && t.refuse())
            d.OnCmdMsg(IDCANCEL, 0, nullptr);
    });
}

void force_zero(CDialog& d) { EXPECT_TRUE(press(d, IDC_EC_FORCE_ZERO)); }
void tape_compte(CDialog& d) { EXPECT_TRUE(type_into(d, IDC_EC_NOMBRE, u"12")); }
void tape_dilution(CDialog& d) { EXPECT_TRUE(type_into(d, IDC_EC_DILUTION, u"1/100")); }
void augmente_debris(CDialog& d) { EXPECT_TRUE(press(d, IDC_EC_DEBRIS_PLUS)); }
void renumerote(CDialog& d) { EXPECT_TRUE(type_into(d, IDC_EC_NUMERO, u"S-77")); }
// The same, the change justified when the record is kept.
void justifie_changement(ScriptedHost& hote)
{
    hote.expect_dialog(IDD_AJOUT_COMMENTAIRE, [](CDialog& c) {
        EXPECT_TRUE(type_into(c, IDC_EDIT_COMMENTAIRE, u"label misread"));
        EXPECT_TRUE(press(c, IDOK));
    });
}

// The edits of the record dialog's fields, each with OK and with Cancel:
// the count.
const CommandeCompteur k_compteur_comptes_fiche[] = {
    {"record dialog: a forced count, then OK", true, {},
     [](SceneCompteur& s, const TrailDansEtat& t) { edite_fiche_compteur(s, t, force_zero, IDOK); },
     "manual (forced)", nullptr},
    {"record dialog: a forced count, then Cancel", false, {},
     [](SceneCompteur& s, const TrailDansEtat& t) { edite_fiche_compteur(s, t, force_zero, IDCANCEL); }, nullptr,
     nullptr},
    {"record dialog: a count typed, then OK", true, {},
     [](SceneCompteur& s, const TrailDansEtat& t) { edite_fiche_compteur(s, t, tape_compte, IDOK); },
     "manual (forced)", nullptr},
    {"record dialog: a count typed, then Cancel", false, {},
     [](SceneCompteur& s, const TrailDansEtat& t) { edite_fiche_compteur(s, t, tape_compte, IDCANCEL); }, nullptr,
     nullptr},
};

// The dilution, the debris size and the sample number.
const CommandeCompteur k_compteur_champs_fiche[] = {
    {"record dialog: a dilution typed, then OK", true, {},
     [](SceneCompteur& s, const TrailDansEtat& t) { edite_fiche_compteur(s, t, tape_dilution, IDOK); },
     "Dilution rate changed", nullptr},
    {"record dialog: a dilution typed, then Cancel", false, {},
     [](SceneCompteur& s, const TrailDansEtat& t) { edite_fiche_compteur(s, t, tape_dilution, IDCANCEL); }, nullptr,
     nullptr},
    {"record dialog: the debris size raised by its button, then OK", true, {},
     [](SceneCompteur& s, const TrailDansEtat& t) { edite_fiche_compteur(s, t, augmente_debris, IDOK); },
     "Some parameter changed", nullptr},
    {"record dialog: the debris size raised by its button, then Cancel", false, {},
     [](SceneCompteur& s, const TrailDansEtat& t) { edite_fiche_compteur(s, t, augmente_debris, IDCANCEL); },
     nullptr, nullptr},
    {"record dialog: the sample number typed, then OK", true, {},
     [](SceneCompteur& s, const TrailDansEtat& t) {
         edite_fiche_compteur(
             s, t,
             [&](CDialog& d) {
                 renumerote(d);
                 justifie_changement(s.m.hote);
             },
             IDOK);
     },
     "Sample number changed", nullptr},
    {"record dialog: the sample number typed, then Cancel", false, {},
     [](SceneCompteur& s, const TrailDansEtat& t) { edite_fiche_compteur(s, t, renumerote, IDCANCEL); }, nullptr,
     nullptr},
};

// The review and the signatures, by the buttons of the results list.
const CommandeCompteur k_compteur_revisions[] = {
    {"REVIEW", true, {},
     [](SceneCompteur& s, const TrailDansEtat& t) { revise_premier(s, t, IDC_REVISER, false); }, "sample review",
     nullptr},
    {"SIGN REVIEW", true, {},
     [](SceneCompteur& s, const TrailDansEtat& t) { revise_premier(s, t, IDC_SIGNER_REVISION, true); },
     "Signed review", nullptr},
    {"record dialog: SIGN APPROVAL", true, signe_revision_puis_approbateur,
     [](SceneCompteur& s, const TrailDansEtat& t) { signe_dans_fiche(s, t, IDC_EC_SIGNE_APPROBATION); },
     "Signed approval", nullptr},
    {"record dialog: SIGN REJECTION", true, signe_revision_puis_approbateur,
     [](SceneCompteur& s, const TrailDansEtat& t) { signe_dans_fiche(s, t, IDC_EC_SIGNE_REJET); },
     "Signed rejection", nullptr},
};

// The record's own set changed by its Parameters button: the editor beside
// the record, a volume typed in it, then the record dialog's OK or Cancel.
void change_volume_dans_fiche(SceneCompteur& s, const TrailDansEtat& t, int fin)
{
    ouvre_fiche(s, [&](CDialog& d) {
        ASSERT_TRUE(press(d, IDC_EC_PARAMETRES));
        QWidget* fenetre = shown_dialog(IDD_DIALOG_PARAMETRE);
        ASSERT_NE(fenetre, nullptr);
        CWnd editeur(fenetre);
        EXPECT_TRUE(type_into(editeur, IDC_VOLUME_INOCULE, u"9"));
        if (fin == IDOK)
            t.attend_refus();
        d.OnCmdMsg(fin, 0, nullptr);
        // Refused: the dialog stays, and Cancel leaves the record.
        if (fin == IDOK && t.refuse())
            d.OnCmdMsg(IDCANCEL, 0, nullptr);
    });
}

// A change of the record's parameter set.
const CommandeCompteur k_compteur_parametres[] = {
    {"record dialog: Parameters, a volume typed, then OK", true, {},
     [](SceneCompteur& s, const TrailDansEtat& t) { change_volume_dans_fiche(s, t, IDOK); },
     "Dispensed volume changed", nullptr},
    {"record dialog: Parameters, a volume typed, then Cancel", false, {},
     [](SceneCompteur& s, const TrailDansEtat& t) { change_volume_dans_fiche(s, t, IDCANCEL); }, nullptr, nullptr},
};

// What a batch on a folder whose picture is `image` asks, in each state of
// the trail, up to its sample: the lock is checked before the folder is
// asked (refused there, the batch asks nothing and imports nothing); on a
// full disk the import's own line is told failing, as for a picture
// imported by hand, then the record is refused.
void attend_lot(Machine& m, const TrailDansEtat& t, const fs::path& image)
{
    if (t.refuse_au_controle()) {
        t.attend_refus();
        return;
    }
    m.hote.expect_file({from_fs_path(image)});
    if (t.refuse())
        m.hote.expect_box(0, IDOK);
    t.attend_refus();
}

// The batch: Ctrl+Shift+F11 through the main window's keys, on a folder
// named after the set, holding one plate; it records the plate and ends by
// asking the session's name, as Save as does. A refused plate ends it
// there, with nothing asked after.
void compte_lot(SceneCompteur& s, const TrailDansEtat& t)
{
    const fs::path dossier = s.m.racine() / "lot" / s.plaque.doc->parametre_courant()->m_nom.ToUtf8();
    fs::create_directories(dossier);
    const fs::path image = dossier / "lot_0.tif";
    fs::copy_file(fs::path(ZENT_TESTDATA_DIR) / "plates" / "plate-A.tif", image);
    attend_lot(s.m, t, image);
    // Refused, the batch ends at its plate: nothing is asked after.
    if (!t.refuse())
        s.m.hote.expect_file({from_fs_path(s.fichier)});
    appuie_fenetre_principale(*s.app, Qt::Key_F11, Qt::ControlModifier | Qt::ShiftModifier);
}

const CommandeCompteur k_compteur_lot[] = {
    {"Ctrl+Shift+F11 on a folder of one plate", true, {}, compte_lot, "Number of colonies", nullptr},
};

bool contient(const std::vector<std::string>& lignes, const char* fragment)
{
    return std::any_of(lignes.begin(), lignes.end(),
                       [&](const std::string& l) { return l.find(fragment) != std::string::npos; });
}

} // namespace

namespace {

// The table's commands on a session saved by Save session, or by each SAVE
// with `sauvegarde_auto`.
void verifie_commandes(std::span<const CommandeCompteur> commandes, bool sauvegarde_auto = false)
{
    for (const CommandeCompteur& c : commandes) {
        for (const Etat& e : k_etats) {
            SCOPED_TRACE(std::string(c.nom) + ", " + e.nom);
            const BorneAttenteNulle borne;
            SceneCompteur s;
            s.demarre(sauvegarde_auto);
            ASSERT_FALSE(testing::Test::HasFatalFailure());
            if (c.prepare)
                c.prepare(s);
            ASSERT_TRUE(s.m.hote.done());
            const std::vector<Figures> avant = figures(s.plaque.doc->session().echantillons());
            const std::string trail_avant = read_file(s.m.trail());
            const size_t lignes_avant = s.m.entrees().size();
            const fs::path fichier_avant = s.fichier;
            const std::optional<std::string> session_avant = contenu(s.fichier);
            {
                TrailDansEtat trail(s.m, e.etat);
                c.envoie(s, trail);
                EXPECT_TRUE(s.m.hote.done());
                const std::vector<Figures> apres = figures(s.plaque.doc->session().echantillons());
                EXPECT_TRUE(s.m.trail_intact());
                if (trail.refuse()) {
                    // Nothing kept, nothing traced; the file as it was.
                    EXPECT_EQ(apres, avant);
                    EXPECT_EQ(read_file(s.m.trail()), trail_avant);
                    EXPECT_EQ(contenu(s.fichier), s.fichier == fichier_avant ? session_avant : std::nullopt);
                    EXPECT_FALSE(s.app->fin_systeme_demandee());
                    if (c.fragment) {
                        ASSERT_FALSE(s.m.hote.boxes.empty());
                        EXPECT_EQ(s.m.hote.boxes.back().string_id, IDS_TRACE_IMPOSSIBLE);
                    }
                } else {
                    const std::vector<std::string> lignes = s.m.entrees();
                    if (c.fragment) {
                        if (c.change_fiches) {
                            EXPECT_NE(apres, avant);
                        } else {
                            EXPECT_TRUE(fs::exists(s.fichier));
                        }
                        EXPECT_GT(lignes.size(), lignes_avant);
                        if (lignes.size() > lignes_avant) {
                            const std::vector<std::string> ecrites(lignes.begin() + static_cast<long>(lignes_avant),
                                                                   lignes.end());
                            EXPECT_TRUE(contient(ecrites, c.fragment)) << testing::PrintToString(ecrites);
                            if (c.absent) {
                                EXPECT_FALSE(contient(ecrites, c.absent)) << testing::PrintToString(ecrites);
                            }
                        }
                    } else {
                        // A Cancel: nothing changed, nothing traced.
                        EXPECT_EQ(apres, avant);
                        EXPECT_EQ(lignes.size(), lignes_avant);
                    }
                }
                trail.retablit();
            }
            // What is on disk reopens with the figures the program shows
            // once the session is saved (by SAVE itself with automatic
            // save, which offers no Save as).
            if (sauvegarde_auto) {
                if (!s.plaque.doc->IsModified()) {
                    EXPECT_EQ(relit(s.fichier), figures(s.plaque.doc->session().echantillons()));
                }
            } else {
                s.m.hote.expect_file({from_fs_path(s.m.racine() / "final.sca")});
                execute_command(*s.app->cadre_principal(), ID_ENREGISTRER_SESSION_SOUS);
                EXPECT_TRUE(s.m.hote.done());
                EXPECT_EQ(relit(s.m.racine() / "final.sca"), figures(s.plaque.doc->session().echantillons()));
            }
            s.ferme();
        }
    }
}

} // namespace

namespace {

// The trail's appends after the first `n` fail as on a full disk.
int s_ecritures_permises = 0;
int coupe_apres(int etape)
{
    if (etape != 3)
        return 0;
    return s_ecritures_permises-- > 0 ? 0 : ENOSPC;
}

size_t compte(const std::vector<std::string>& lignes, const char* fragment)
{
    return static_cast<size_t>(std::count_if(lignes.begin(), lignes.end(), [&](const std::string& l) {
        return l.find(fragment) != std::string::npos;
    }));
}

} // namespace

// With automatic save, SAVE appends the sample to the session file, with
// its own "Save session file" line. When that line cannot be written (the
// record's own lines were), the file is cut back to the bytes it had, the
// session stays modified, and the next SAVE writes it whole.
TEST(ModificationTracee, TheSampleAppendedAtSaveStaysInTheFileOnlyWithItsLine)
{
    ZENT_NEEDS_PHOTOGRAPHS();
    SceneCompteur s;
    s.demarre(true);
    ASSERT_FALSE(testing::Test::HasFatalFailure());
    ASSERT_TRUE(fs::exists(s.fichier));

    // Appended, with its line.
    size_t sauvegardes = compte(s.m.entrees(), "Save session file");
    clique(*s.plaque.vue, IDC_COMPTER);
    clique(*s.plaque.vue, IDC_ENREGISTRER_ECHANTILLON);
    ASSERT_TRUE(s.m.hote.done());
    ASSERT_EQ(s.plaque.doc->nombre_echantillons(), 2);
    EXPECT_EQ(compte(s.m.entrees(), "Save session file"), sauvegardes + 1);
    EXPECT_FALSE(s.plaque.doc->IsModified());
    EXPECT_EQ(relit(s.fichier), figures(s.plaque.doc->session().echantillons()));

    // The record's lines written, the append's line not.
    const std::string avant = read_file(s.fichier);
    sauvegardes = compte(s.m.entrees(), "Save session file");
    const size_t enregistrements = compte(s.m.entrees(), "Number of colonies");
    clique(*s.plaque.vue, IDC_COMPTER);
    s_ecritures_permises = 1;
    CAuditTrail::s_coupure = coupe_apres;
    s.m.hote.expect_box(IDS_TRACE_IMPOSSIBLE, IDOK);
    clique(*s.plaque.vue, IDC_ENREGISTRER_ECHANTILLON);
    CAuditTrail::s_coupure = nullptr;
    EXPECT_TRUE(s.m.hote.done());
    EXPECT_TRUE(s.m.trail_intact());
    ASSERT_EQ(s.plaque.doc->nombre_echantillons(), 3);
    EXPECT_EQ(compte(s.m.entrees(), "Number of colonies"), enregistrements + 1);
    EXPECT_EQ(compte(s.m.entrees(), "Save session file"), sauvegardes);
    EXPECT_TRUE(read_file(s.fichier) == avant) << "the file is not as it was";
    EXPECT_TRUE(s.plaque.doc->IsModified());

    // The next SAVE (Save session is off with automatic save) writes the
    // session whole, with its line.
    clique(*s.plaque.vue, IDC_COMPTER);
    clique(*s.plaque.vue, IDC_ENREGISTRER_ECHANTILLON);
    EXPECT_TRUE(s.m.hote.done());
    ASSERT_EQ(s.plaque.doc->nombre_echantillons(), 4);
    EXPECT_FALSE(s.plaque.doc->IsModified());
    EXPECT_EQ(compte(s.m.entrees(), "Save session file"), sauvegardes + 1);
    EXPECT_EQ(relit(s.fichier), figures(s.plaque.doc->session().echantillons()));
    s.ferme();
}

TEST(ModificationTracee, CounterSavesKeepTheirChangeOnlyWithTheirLine)
{
    ZENT_NEEDS_PHOTOGRAPHS();
    verifie_commandes(k_compteur_enregistrements);
}

TEST(ModificationTracee, CounterDeleteAndRestoreKeepTheirChangeOnlyWithTheirLine)
{
    ZENT_NEEDS_PHOTOGRAPHS();
    verifie_commandes(k_compteur_suppressions);
}

TEST(ModificationTracee, CounterRecordDialogCountsKeepTheirChangeOnlyWithTheirLine)
{
    ZENT_NEEDS_PHOTOGRAPHS();
    verifie_commandes(k_compteur_comptes_fiche);
}

TEST(ModificationTracee, CounterRecordDialogFieldsKeepTheirChangeOnlyWithTheirLine)
{
    ZENT_NEEDS_PHOTOGRAPHS();
    verifie_commandes(k_compteur_champs_fiche);
}

TEST(ModificationTracee, CounterReviewAndSignaturesKeepTheirChangeOnlyWithTheirLine)
{
    ZENT_NEEDS_PHOTOGRAPHS();
    verifie_commandes(k_compteur_revisions);
}

TEST(ModificationTracee, CounterRecordParameterSetKeepsItsChangeOnlyWithItsLine)
{
    ZENT_NEEDS_PHOTOGRAPHS();
    verifie_commandes(k_compteur_parametres);
}

TEST(ModificationTracee, CounterBatchKeepsItsSampleOnlyWithItsLine)
{
    ZENT_NEEDS_PHOTOGRAPHS();
    verifie_commandes(k_compteur_lot);
}

// The trail's lock taken by another process after the batch's check, while
// the user chooses the folder, and the wait given up: the batch alone is
// refused, as a command is, never the program; nothing is recorded or saved
// without its line.
TEST(ModificationTracee, ALockTakenDuringTheBatchRefusesTheBatchNotTheProgram)
{
    ZENT_NEEDS_PHOTOGRAPHS();
    const BorneAttenteNulle borne;
    SceneCompteur s;
    s.demarre();
    ASSERT_FALSE(testing::Test::HasFatalFailure());
    const std::vector<Figures> avant = figures(s.plaque.doc->session().echantillons());
    const std::string trail_avant = read_file(s.m.trail());
    const std::optional<std::string> session_avant = contenu(s.fichier);

    const fs::path dossier = s.m.racine() / "lot" / s.plaque.doc->parametre_courant()->m_nom.ToUtf8();
    fs::create_directories(dossier);
    const fs::path image = dossier / "lot_0.tif";
    fs::copy_file(fs::path(ZENT_TESTDATA_DIR) / "plates" / "plate-A.tif", image);
    std::optional<HeldLock> tenu;
    s.m.hote.expect_file({from_fs_path(image)}, [&] { tenu.emplace(s.m.commun() / ".zent_audit_trail.lock"); });
    // Each wait given up: the import's line told failing, as for a picture
    // imported by hand; the record refused, which ends the batch: no save
    // is asked behind it.
    s.m.hote.expect_box(IDS_VERROU_OCCUPE, IDCANCEL).expect_box(0, IDOK);
    s.m.hote.expect_box(IDS_VERROU_OCCUPE, IDCANCEL).expect_box(IDS_TRACE_IMPOSSIBLE, IDOK);
    appuie_fenetre_principale(*s.app, Qt::Key_F11, Qt::ControlModifier | Qt::ShiftModifier);
    traite_evenements();
    EXPECT_FALSE(s.app->fin_systeme_demandee());
    EXPECT_EQ(figures(s.plaque.doc->session().echantillons()), avant);
    EXPECT_EQ(read_file(s.m.trail()), trail_avant);
    EXPECT_EQ(contenu(s.fichier), session_avant);
    EXPECT_TRUE(s.m.hote.done());
    tenu.reset();
    s.ferme();
}

namespace {

// The bytes of a picture, to tell whether the one shown changed.
std::string octets_image(const CSimple_image_DIB& image)
{
    if (image.est_vide())
        return {};
    const auto* debut = image.ligne(0);
    return {reinterpret_cast<const char*>(debut),
            static_cast<size_t>(image.largeur()) * static_cast<size_t>(image.hauteur()) *
                static_cast<size_t>(image.octets_par_pixel())};
}

} // namespace

// Outside any command of a record, a picture imported by hand (Session >
// Import image, the menu opened from the bar) and a picture written by the
// record dialog's Image button, in each state of the trail: where the line
// cannot be written (a full disk included: the import's line comes first)
// the action is refused and told, the program goes on, the picture shown,
// the trail and the files stay as they were; else each is taken with its
// line.
TEST(ModificationTracee, APictureImportedOrExportedByHandIsTakenOnlyWithItsLine)
{
    ZENT_NEEDS_PHOTOGRAPHS();
    for (const Etat& etat : k_etats) {
        SCOPED_TRACE(etat.nom);
        const BorneAttenteNulle borne;
        SceneCompteur s;
        s.demarre();
        ASSERT_FALSE(testing::Test::HasFatalFailure());
        auto* fenetre = qobject_cast<QMainWindow*>(s.app->cadre_principal()->main_window());
        ASSERT_NE(fenetre, nullptr);
        const fs::path importee = fs::path(ZENT_TESTDATA_DIR) / "plates" / "plate-E.tif";
        const fs::path exportee = s.m.racine() / "exportee.png";
        const std::string image_avant = octets_image(*s.plaque.doc->image_affichee());
        const std::string trail_avant = read_file(s.m.trail());
        {
            TrailDansEtat t(s.m, etat.etat);
            s.m.hote.expect_file({from_fs_path(importee)});
            t.attend_refus();
            QMenu* menu = ouvre_menu_session(fenetre);
            ASSERT_NE(menu, nullptr);
            QAction* importer = nullptr;
            for (QAction* a : menu->actions())
                if (a->property("zent_command").toInt() == ID_IMPORTER_IMAGE)
                    importer = a;
            ASSERT_NE(importer, nullptr);
            importer->trigger();
            menu->hide();
            traite_evenements();
            EXPECT_EQ(octets_image(*s.plaque.doc->image_affichee()) == image_avant, t.refuse());

            ouvre_fiche(s, [&](CDialog& d) {
                s.m.hote.expect_file({from_fs_path(exportee)}, 2);  // as Portable Network Graphics
                t.attend_refus();
                EXPECT_TRUE(press(d, IDC_EC_EXPORTE_IMAGE));
                d.OnCmdMsg(IDCANCEL, 0, nullptr);
            });
            traite_evenements();
            EXPECT_TRUE(s.m.hote.done());
            EXPECT_FALSE(s.app->fin_systeme_demandee());
            EXPECT_EQ(fs::exists(exportee), !t.refuse());
            if (t.refuse()) {
                EXPECT_EQ(read_file(s.m.trail()), trail_avant);
            }
        }
        const std::vector<std::string> messages = s.m.messages();
        const auto contient = [&](const std::string& motif) {
            return std::any_of(messages.begin(), messages.end(),
                               [&](const std::string& l) { return l.find(motif) != std::string::npos; });
        };
        EXPECT_EQ(contient(importee.string()), etat.etat == EtatTrail::utilisable) << testing::PrintToString(messages);
        EXPECT_EQ(contient(exportee.string()), etat.etat == EtatTrail::utilisable) << testing::PrintToString(messages);
        s.ferme();
    }
}

namespace {

fs::path photo(const char* nom) { return fs::path(ZENT_TESTDATA_DIR) / "antibiograms" / nom; }

struct FiguresZone {
    CString numero;
    bool supprime = false;
    int modifications = 0;
    size_t historique = 0;
    CString commentaire;
    std::vector<float> rayons;
    std::vector<std::pair<int, int>> centres;
    std::vector<CString> antibiotiques;
    friend bool operator==(const FiguresZone&, const FiguresZone&) = default;
};

std::ostream& operator<<(std::ostream& o, const FiguresZone& f)
{
    o << f.numero.ToUtf8() << " supprime=" << f.supprime << " modifications=" << f.modifications
      << " historique=" << f.historique << " commentaire=\"" << f.commentaire.ToUtf8() << "\" rayons=";
    for (float r : f.rayons)
        o << r << ' ';
    o << "centres=";
    for (const auto& [x, y] : f.centres)
        o << x << ',' << y << ' ';
    o << "antibiotiques=";
    for (const CString& a : f.antibiotiques)
        o << a.ToUtf8() << ' ';
    return o;
}

template <class Echantillons>
std::vector<FiguresZone> figures_zones(const Echantillons& echantillons)
{
    std::vector<FiguresZone> f;
    for (const auto& e : echantillons) {
        FiguresZone z{e->m_numero, e->m_supprime, e->m_nombre_modifications, e->m_historique.size(),
                      e->m_commentaire, {}, {}, {}};
        for (int i = 0; i < e->m_nombre_zones && i < NOMBRE_ANTIBIOTIQUES_MAX; ++i) {
            z.rayons.push_back(e->m_rayons_zones[i]);
            z.centres.emplace_back(e->m_disques[i].x, e->m_disques[i].y);
            z.antibiotiques.push_back(e->m_codes_antibiotiques[i]);
        }
        f.push_back(std::move(z));
    }
    return f;
}

std::vector<FiguresZone> relit_zones(const fs::path& chemin)
{
    const std::string octets = read_file(chemin);
    try {
        return figures_zones(
            lit_session_antibio(std::span(reinterpret_cast<const std::uint8_t*>(octets.data()), octets.size()), false)
                .echantillons);
    } catch (...) {
        ADD_FAILURE() << chemin << " does not reopen";
        return {};
    }
}

// The zone mode on a fresh machine, with one plate analysed.
struct SceneZones {
    Machine m;
    std::unique_ptr<CZentApp> app;
    CAntibioDoc* doc = nullptr;
    fs::path fichier;

    CReglagesAntibioView* reglages = nullptr;
    // Set before demarre: the program installed with the lab's own rules
    // table of four antibiotics, and the lab's set of them chosen before the
    // first ANALYSE (a set can then be applied to a sample).
    bool avec_regles = false;

    // Saved by Save session (or by each ANALYSE, with `sauvegarde_auto`),
    // under a name the user chooses.
    void demarre(bool sauvegarde_auto = false)
    {
        if (sauvegarde_auto) {
            std::filesystem::create_directories(m.ini().parent_path());
            write_file(m.ini(), "[ColonyCounter]\nAutomatic save option=1\nFreeFileName=1\n");
        }
        m.hote.expect_box(IDS_AUDIT_TRAIL_EFFACE, IDOK).expect_box(IDS_ASTUCE, IDOK);
        {
            std::optional<ResourceRootOverride> installation;
            if (avec_regles) {
                installe_regles();
                installation.emplace(m.racine());
            }
            app = std::make_unique<CZentApp>(m.services());
        }
        ASSERT_TRUE(app->InitInstance());
        if (avec_regles)
            cree_jeu_du_labo();
        m.hote.expect_box(IDS_REGLES_NON_INSTALLEES, IDOK);
        execute_command(*app->cadre_principal(), ID_CHANGER_MODE);
        traite_evenements();
        doc = dynamic_cast<CAntibioDoc*>(app->document_actif());
        ASSERT_NE(doc, nullptr);
        for (CView* v : doc->views())
            if (auto* r = dynamic_cast<CReglagesAntibioView*>(v))
                reglages = r;
        ASSERT_NE(reglages, nullptr);
        if (avec_regles)
            choisit_jeu_du_labo();
        ASSERT_FALSE(testing::Test::HasFatalFailure());
        fichier = m.racine() / "zones.bio";
        analyse([this] { m.hote.expect_file({from_fs_path(fichier)}); });
        ASSERT_EQ(doc->echantillons().size(), 1u);
        // The session has its file.
        if (!sauvegarde_auto)
            execute_command(*app->cadre_principal(), ID_ENREGISTRER_SESSION);
        ASSERT_TRUE(fs::exists(fichier));
        ASSERT_TRUE(m.hote.done());
    }
    // The test plate imported and analysed; `attentes` expects what the
    // ANALYSE shows.
    void analyse(const std::function<void()>& attentes = {})
    {
        m.hote.expect_box(IDS_IMAGE_NON_CARREE, IDOK);
        doc->importe_fichier_image(from_fs_path(photo("box-8.jpg")));
        if (attentes)
            attentes();
        reglages->OnCmdMsg(IDC_ANALYSE, BN_CLICKED, nullptr);
    }
    void ferme()
    {
        for (const auto& d : app->modele_antibio()->documents())
            d->SetModifiedFlag(false);
        app->ferme_programme();
        app->ExitInstance();
    }
    const CResultats_antibio& grille() const { return CRapportAntibioView::de_document(doc)->resultats(); }
    void selectionne(int rang) const
    {
        QTreeWidget* arbre = grille().arbre();
        arbre->clearSelection();
        arbre->topLevelItem(grille().table().ligne_echantillon(rang))->setSelected(true);
    }
    void supprime_premier() const
    {
        selectionne(0);
        QTest::keyClick(grille().arbre(), Qt::Key_Delete);
    }
    void ouvre_fiche() const { double_click_row(*grille().arbre(), grille().table().ligne_echantillon(0)); }

    static constexpr const char16_t* k_jeu_du_labo = jeu_du_labo::k_nom;
    void installe_regles() const { jeu_du_labo::installe_regles(m); }
    void cree_jeu_du_labo() const { jeu_du_labo::cree(*app); }
    void choisit_jeu_du_labo() const
    {
        ASSERT_NE(reglages, nullptr);
        ASSERT_NE(doc, nullptr);
        jeu_du_labo::choisit(*reglages, *doc);
    }
};

// The first disc dragged 12 pixels to the right on the record's canvas.
void deplace_premier_disque(SceneZones& s, CDialog& d)
{
    auto& fiche = dynamic_cast<CDialog_echantillon_antibio&>(d);
    const CDisque_antibiotique& disque = s.doc->echantillons()[0]->m_disques[0];
    fiche.m_fenetre_image.environnement().sur_zone(
        {IDC_FA_IMAGE, NOTIF_DISQUE_DEPLACE, 0, 0.0, disque.x + 12, disque.y});
}

struct CommandeZones {
    const char* nom;
    std::function<void(SceneZones&)> prepare;
    std::function<void(SceneZones&, const TrailDansEtat&)> envoie;
    const char* fragment;
};

// ---- A set change applied to the recorded sample under review: the form's
// Change button, a place of the set given another antibiotic, the editor's
// Save; with the review's corrections made before it, and the review's end.

void verifie_commandes(std::span<const CommandeZones> commandes, bool avec_regles = false);

// The first zone as the analysis measured it, noted before the review's
// corrections.
float s_rayon_analyse = 0;

void note_analyse(const SceneZones& s) { s_rayon_analyse = s.doc->echantillons()[0]->m_rayons_zones[0]; }

// The boxes of the editor's own lines (of the set, not of a sample) when the
// trail refuses them: each line's wait given up, the failing write told once.
void attend_lignes_jeu_refusees(SceneZones& s, const TrailDansEtat& t, int lignes)
{
    if (!t.refuse())
        return;
    if (t.etat() != EtatTrail::verrou_tenu) {
        s.m.hote.expect_box(0, IDOK);
        return;
    }
    for (int i = 0; i < lignes; ++i) {
        s.m.hote.expect_box(IDS_VERROU_OCCUPE, IDCANCEL);
        if (i == 0)
            s.m.hote.expect_box(0, IDOK);
    }
}

// The set's first place given Vancomycin (the table's fourth rule), then
// Save; `t` in force for the editor's Save and what it applies.
void change_premiere_place(SceneZones& s, const TrailDansEtat* t)
{
    ASSERT_TRUE(press(*s.reglages, IDC_CHANGE_ANTIBIOTIQUES));
    auto* editeur = dynamic_cast<CDialog*>(editeur_antibio());
    ASSERT_NE(editeur, nullptr);
    auto* place = qobject_cast<QComboBox*>(editeur->control(IDC_ANTIBIOTIQUE_1));
    ASSERT_NE(place, nullptr);
    ASSERT_GT(place->count(), 4);
    place->setCurrentIndex(4);
    emit place->activated(4);
    traite_evenements();
    // Refused, the set's lines are written as one: the set is given back
    // and told, and nothing reaches the sample.
    if (t && t->refuse()) {
        attend_lignes_jeu_refusees(s, *t, 1);
        s.m.hote.expect_box(IDS_PARAMETRE_NON_GARDE, IDOK);
    }
    ASSERT_TRUE(press(*editeur, IDC_ENREGISTRER_ANTIBIO));
    traite_evenements();
    EXPECT_EQ(editeur_antibio(), nullptr);
}

// The first ring dragged out on the session's canvas while the sample is
// reviewed: a traced edit when made, kept only with its line (`t`, the
// trail's state then; none: usable).
void tire_premier_anneau(SceneZones& s, const TrailDansEtat* t = nullptr)
{
    const CEchantillon_antibio& e = *s.doc->echantillons()[0];
    if (t)
        t->attend_refus();
    s.doc->vue_image()->fenetre().environnement().sur_zone({CImageAntibioWnd::ID_CANEVAS, NOTIF_ZONE_DIAMETRE, 0,
                                                            e.m_disques[0].rayon_zone * 1.25, e.m_disques[0].x,
                                                            e.m_disques[0].y});
    EXPECT_EQ(e.m_rayons_zones[0] != s_rayon_analyse, !t || !t->refuse());
}

// Another set chosen in the form's list: the review ends; `t`, when the
// end has corrections to tell.
void termine_revue(SceneZones& s, const TrailDansEtat* t)
{
    QComboBox* jeux = s.reglages->combo().combo();
    ASSERT_NE(jeux, nullptr);
    int autre = 1;
    while (autre < jeux->count() && jeux->itemText(autre) == QString::fromStdU16String(SceneZones::k_jeu_du_labo))
        ++autre;
    ASSERT_LT(autre, jeux->count());
    if (t)
        t->attend_refus();
    jeux->setCurrentIndex(autre);
    emit jeux->activated(autre);
    traite_evenements();
    EXPECT_FALSE(s.doc->occupe());
}

// Lines of the trail about sample `e` holding `fragment`.
size_t lignes_de(const SceneZones& s, const CEchantillon_antibio& e, const char* fragment)
{
    const std::string echantillon = "Sample N° " + e.m_numero.ToUtf8() + ". ";
    const std::vector<std::string> lignes = s.m.entrees();
    return static_cast<size_t>(std::count_if(lignes.begin(), lignes.end(), [&](const std::string& l) {
        return l.find(echantillon) != std::string::npos && l.find(fragment) != std::string::npos;
    }));
}

size_t entrees_de(const CEchantillon_antibio& e, const char* fragment)
{
    return static_cast<size_t>(std::count_if(e.m_historique.begin(), e.m_historique.end(), [&](const auto& h) {
        return h.m_texte.ToUtf8().find(fragment) != std::string::npos;
    }));
}

// The record's ring and set agree with its history and the trail: the ring
// kept dragged only with one entry and one line telling it, the set's
// antibiotic only with its entry and line.
void verifie_revue_tracee(const SceneZones& s)
{
    const CEchantillon_antibio& e = *s.doc->echantillons()[0];
    const size_t anneaux = entrees_de(e, "manually changed");
    EXPECT_EQ(anneaux, e.m_rayons_zones[0] != s_rayon_analyse ? 1u : 0u);
    EXPECT_EQ(lignes_de(s, e, "manually changed"), anneaux);
    const size_t jeux = entrees_de(e, "Change settings");
    EXPECT_EQ(jeux, e.m_codes_antibiotiques[0] == u"VA" ? 1u : 0u);
    EXPECT_EQ(lignes_de(s, e, "Change settings"), jeux);
}

const CommandeZones k_zones_jeu[] = {
    {"during the review: the set's first place changed, then Save", {},
     [](SceneZones& s, const TrailDansEtat& t) {
         note_analyse(s);
         change_premiere_place(s, &t);
         verifie_revue_tracee(s);
     },
     "Change settings"},
    {"during the review: a ring dragged, the set's first place changed, then the review ended", {},
     [](SceneZones& s, const TrailDansEtat& t) {
         note_analyse(s);
         tire_premier_anneau(s, &t);
         change_premiere_place(s, &t);
         termine_revue(s, nullptr);
         verifie_revue_tracee(s);
     },
     "manually changed"},
    // The set change traced (trail usable), then the review's end, whose
    // lines the trail may refuse: the ring dragged before the set change
    // stays, with the line it was given with it, and the end has nothing
    // left to tell (nothing written, nothing refused).
    {"a ring dragged and the set changed (traced), then the review ended",
     [](SceneZones& s) {
         note_analyse(s);
         tire_premier_anneau(s);
         change_premiere_place(s, nullptr);
         verifie_revue_tracee(s);
     },
     [](SceneZones& s, const TrailDansEtat&) {
         termine_revue(s, nullptr);
         verifie_revue_tracee(s);
     },
     nullptr},
};

} // namespace

TEST(ModificationTracee, ZoneParameterSetAppliedKeepsItsChangeOnlyWithItsLine)
{
    verifie_commandes(k_zones_jeu, true);
}

namespace {

// Saves of the session, and the Delete key of the results list.
const CommandeZones k_zones_enregistrements[] = {
    {"Ctrl+S (Save session)", {},
     [](SceneZones& s, const TrailDansEtat& t) {
         t.attend_refus();
         execute_command(*s.app->cadre_principal(), ID_ENREGISTRER_SESSION);
     },
     "Save session file"},
    {"Save session as", {},
     [](SceneZones& s, const TrailDansEtat& t) {
         s.fichier = s.m.racine() / "copie.bio";
         s.m.hote.expect_file({from_fs_path(s.fichier)});
         t.attend_refus();
         execute_command(*s.app->cadre_principal(), ID_ENREGISTRER_SESSION_SOUS);
     },
     "Save session file"},
    {"Delete key on the recorded sample", {},
     [](SceneZones& s, const TrailDansEtat& t) {
         t.attend_refus();
         s.supprime_premier();
     },
     "Record deleted"},
};

// The record dialog.
const CommandeZones k_zones_fiche[] = {
    {"record dialog: Restore, then Cancel", [](SceneZones& s) { s.supprime_premier(); },
     [](SceneZones& s, const TrailDansEtat& t) {
         s.m.hote.expect_dialog(IDD_ECHANTILLON_ANTIBIO, [&](CDialog& d) {
             t.attend_refus();
             EXPECT_TRUE(press(d, IDC_FA_RESTAURE));
             // Cancel is hidden while the record is deleted; the close button.
             d.OnCmdMsg(IDCANCEL, 0, nullptr);
         });
         s.ouvre_fiche();
     },
     "Record restored"},
    {"record dialog: a ring dragged, then OK", {},
     [](SceneZones& s, const TrailDansEtat& t) {
         s.m.hote.expect_dialog(IDD_ECHANTILLON_ANTIBIO, [&](CDialog& d) {
             auto& fiche = dynamic_cast<CDialog_echantillon_antibio&>(d);
             const CEchantillon_antibio& e = *s.doc->echantillons()[0];
             fiche.m_fenetre_image.environnement().sur_zone({IDC_FA_IMAGE, NOTIF_ZONE_DIAMETRE, 0,
                                                            e.m_disques[0].rayon_zone * 1.25, e.m_disques[0].x,
                                                            e.m_disques[0].y});
             t.attend_refus();
             d.OnCmdMsg(IDOK, 0, nullptr);
             if (t.refuse())
                 d.OnCmdMsg(IDCANCEL, 0, nullptr);
         });
         s.ouvre_fiche();
     },
     "manually changed"},
    {"record dialog: a ring dragged, then Cancel", {},
     [](SceneZones& s, const TrailDansEtat&) {
         s.m.hote.expect_dialog(IDD_ECHANTILLON_ANTIBIO, [&](CDialog& d) {
             auto& fiche = dynamic_cast<CDialog_echantillon_antibio&>(d);
             const CEchantillon_antibio& e = *s.doc->echantillons()[0];
             fiche.m_fenetre_image.environnement().sur_zone({IDC_FA_IMAGE, NOTIF_ZONE_DIAMETRE, 0,
                                                            e.m_disques[0].rayon_zone * 1.25, e.m_disques[0].x,
                                                            e.m_disques[0].y});
             d.OnCmdMsg(IDCANCEL, 0, nullptr);
         });
         s.ouvre_fiche();
     },
     nullptr},
};

// Discs added and removed by right clicks and a ring dragged, on the main
// canvas during the review of the analysed sample (each traced when made;
// the review's end, here the record opened and closed with Cancel, has
// nothing left to tell), and in the record dialog's canvas, which corrects
// a working copy (traced at OK).

// The review ended by the record opened from its row and closed with
// Cancel.
void termine_revue_par_la_fiche(SceneZones& s)
{
    s.m.hote.expect_dialog(IDD_ECHANTILLON_ANTIBIO, [](CDialog& d) { d.OnCmdMsg(IDCANCEL, 0, nullptr); });
    s.ouvre_fiche();
    EXPECT_FALSE(s.doc->occupe());
}

// `geste` made with the mouse on the main canvas during the review; it
// reaches the record at once.
void corrige_canevas_principal(SceneZones& s, const TrailDansEtat& t,
                               const std::function<void(const SourisCanevasAntibio&)>& geste)
{
    ASSERT_TRUE(s.doc->occupe());
    const std::vector<FiguresZone> avant = figures_zones(s.doc->echantillons());
    t.attend_refus();
    geste(SourisCanevasAntibio{s.doc->vue_image()->fenetre()});
    EXPECT_EQ(figures_zones(s.doc->echantillons()) != avant, !t.refuse())
        << "the correction reaches the record when made, and only with its line";
    termine_revue_par_la_fiche(s);
}

// `geste` made with the mouse on the record dialog's canvas, then OK (and
// Cancel when OK is refused) or Cancel.
void corrige_canevas_fiche(SceneZones& s, const TrailDansEtat& t,
                           const std::function<void(const SourisCanevasAntibio&)>& geste, bool ok)
{
    s.m.hote.expect_dialog(IDD_ECHANTILLON_ANTIBIO, [&](CDialog& d) {
        const std::vector<FiguresZone> avant = figures_zones(s.doc->echantillons());
        auto& canevas = dynamic_cast<CImageAntibioWnd&>(dynamic_cast<CDialog_echantillon_antibio&>(d).m_fenetre_image);
        geste(SourisCanevasAntibio{canevas});
        EXPECT_EQ(figures_zones(s.doc->echantillons()), avant) << "the dialog corrects its copy, not the record";
        if (ok) {
            t.attend_refus();
            d.OnCmdMsg(IDOK, 0, nullptr);
            if (!t.refuse())
                return;
        }
        d.OnCmdMsg(IDCANCEL, 0, nullptr);
    });
    s.ouvre_fiche();
}

void tire_un_anneau(const SourisCanevasAntibio& souris)
{
    const int i = souris.anneau_saisissable();
    ASSERT_GE(i, 0);
    souris.tire_anneau(i, 1.25);
}

void ajoute_un_disque(const SourisCanevasAntibio& souris)
{
    const CPoint p = souris.libre(200);
    souris.clic_droit(p.x, p.y);
}

void retire_le_premier_disque(const SourisCanevasAntibio& souris)
{
    const CDisque_antibiotique d = souris.canevas.m_disques[0];
    souris.clic_droit(d.x, d.y);
}

const CommandeZones k_zones_canevas[] = {
    {"main canvas: a ring dragged, then the review ended", {},
     [](SceneZones& s, const TrailDansEtat& t) { corrige_canevas_principal(s, t, tire_un_anneau); },
     "manually changed"},
    {"main canvas: a disc added by right click, then the review ended", {},
     [](SceneZones& s, const TrailDansEtat& t) { corrige_canevas_principal(s, t, ajoute_un_disque); },
     "manually added"},
    {"main canvas: a disc removed by right click, then the review ended", {},
     [](SceneZones& s, const TrailDansEtat& t) { corrige_canevas_principal(s, t, retire_le_premier_disque); },
     "manually removed"},
    {"record dialog: a disc added by right click, then OK", {},
     [](SceneZones& s, const TrailDansEtat& t) { corrige_canevas_fiche(s, t, ajoute_un_disque, true); },
     "manually added"},
    {"record dialog: a disc removed by right click, then OK", {},
     [](SceneZones& s, const TrailDansEtat& t) { corrige_canevas_fiche(s, t, retire_le_premier_disque, true); },
     "manually removed"},
    {"record dialog: a disc removed by right click, then Cancel", {},
     [](SceneZones& s, const TrailDansEtat& t) { corrige_canevas_fiche(s, t, retire_le_premier_disque, false); },
     nullptr},
};

} // namespace

TEST(ModificationTracee, ZoneCanvasDiscsKeepTheirChangeOnlyWithTheirLine) { verifie_commandes(k_zones_canevas); }

namespace {

// A disc dragged in the record dialog.
const CommandeZones k_zones_disques[] = {
    {"record dialog: a disc dragged, then OK", {},
     [](SceneZones& s, const TrailDansEtat& t) {
         s.m.hote.expect_dialog(IDD_ECHANTILLON_ANTIBIO, [&](CDialog& d) {
             deplace_premier_disque(s, d);
             t.attend_refus();
             d.OnCmdMsg(IDOK, 0, nullptr);
             if (t.refuse())
                 d.OnCmdMsg(IDCANCEL, 0, nullptr);
         });
         s.ouvre_fiche();
     },
     "moved"},
    {"record dialog: a disc dragged, then Cancel", {},
     [](SceneZones& s, const TrailDansEtat&) {
         s.m.hote.expect_dialog(IDD_ECHANTILLON_ANTIBIO, [&](CDialog& d) {
             deplace_premier_disque(s, d);
             d.OnCmdMsg(IDCANCEL, 0, nullptr);
         });
         s.ouvre_fiche();
     },
     nullptr},
};

} // namespace

namespace {

void verifie_commandes(std::span<const CommandeZones> commandes, bool avec_regles)
{
    if (!fs::exists(photo("box-8.jpg")))
        GTEST_SKIP() << "no test photographs at " << photo("");
    for (const CommandeZones& c : commandes) {
        for (const Etat& e : k_etats) {
            SCOPED_TRACE(std::string(c.nom) + ", " + e.nom);
            const BorneAttenteNulle borne;
            SceneZones s;
            s.avec_regles = avec_regles;
            s.demarre();
            ASSERT_FALSE(testing::Test::HasFatalFailure());
            if (c.prepare)
                c.prepare(s);
            ASSERT_TRUE(s.m.hote.done());
            const std::vector<FiguresZone> avant = figures_zones(s.doc->echantillons());
            const std::string trail_avant = read_file(s.m.trail());
            const size_t lignes_avant = s.m.entrees().size();
            const fs::path fichier_avant = s.fichier;
            const std::optional<std::string> session_avant = contenu(s.fichier);
            {
                TrailDansEtat trail(s.m, e.etat);
                c.envoie(s, trail);
                EXPECT_TRUE(s.m.hote.done());
                const std::vector<FiguresZone> apres = figures_zones(s.doc->echantillons());
                EXPECT_TRUE(s.m.trail_intact());
                if (trail.refuse()) {
                    EXPECT_EQ(apres, avant);
                    EXPECT_EQ(read_file(s.m.trail()), trail_avant);
                    EXPECT_EQ(contenu(s.fichier), s.fichier == fichier_avant ? session_avant : std::nullopt);
                    EXPECT_FALSE(s.app->fin_systeme_demandee());
                } else {
                    const std::vector<std::string> lignes = s.m.entrees();
                    if (c.fragment) {
                        EXPECT_GT(lignes.size(), lignes_avant);
                        if (lignes.size() > lignes_avant) {
                            EXPECT_TRUE(contient({lignes.begin() + static_cast<long>(lignes_avant), lignes.end()},
                                                 c.fragment));
                        }
                    } else {
                        EXPECT_EQ(apres, avant);
                        EXPECT_EQ(lignes.size(), lignes_avant);
                    }
                }
                trail.retablit();
            }
            s.m.hote.expect_file({from_fs_path(s.m.racine() / "final.bio")});
            execute_command(*s.app->cadre_principal(), ID_ENREGISTRER_SESSION_SOUS);
            EXPECT_TRUE(s.m.hote.done());
            EXPECT_EQ(relit_zones(s.m.racine() / "final.bio"), figures_zones(s.doc->echantillons()));
            s.ferme();
        }
    }
}

} // namespace

TEST(ModificationTracee, ZoneSavesAndDeleteKeepTheirChangeOnlyWithTheirLine)
{
    verifie_commandes(k_zones_enregistrements);
}

TEST(ModificationTracee, ZoneRecordDialogKeepsItsChangeOnlyWithItsLine) { verifie_commandes(k_zones_fiche); }

TEST(ModificationTracee, ZoneDiscDraggedKeepsItsChangeOnlyWithItsLine) { verifie_commandes(k_zones_disques); }

namespace {

// The batch: Ctrl+Shift+F11 through the main window's keys, on a folder
// named after the set in force, holding one photograph. The trail is
// checked before the folder is asked; the photograph is recorded under its
// name, with its lines, and the batch ends by asking the session's name, as
// Save as does. Refused, the batch ends with one refusal told, nothing of it
// recorded or saved, and the program running.
void analyse_lot(SceneZones& s, const TrailDansEtat& t)
{
    const fs::path dossier = s.m.racine() / "lot" / s.doc->parametre()->m_nom.ToUtf8();
    fs::create_directories(dossier);
    const fs::path image = dossier / "L7.jpg";
    fs::copy_file(photo("box-8.jpg"), image);
    const size_t echantillons = s.doc->echantillons().size();
    const size_t lignes = s.m.entrees().size();
    const size_t boites = s.m.hote.boxes.size();
    attend_lot(s.m, t, image);
    // Refused, the batch ends at its sample, without its save.
    if (!t.refuse())
        s.m.hote.expect_file({from_fs_path(s.fichier)});
    appuie_fenetre_principale(*s.app, Qt::Key_F11, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_FALSE(s.app->fin_systeme_demandee());
    if (t.refuse()) {
        EXPECT_EQ(s.doc->echantillons().size(), echantillons);
        const long refus = std::count_if(s.m.hote.boxes.begin() + static_cast<long>(boites), s.m.hote.boxes.end(),
                                         [](const auto& b) { return b.string_id == IDS_TRACE_IMPOSSIBLE; });
        EXPECT_EQ(refus, 1);
        return;
    }
    // The new sample, its lines and the session saved with it.
    ASSERT_EQ(s.doc->echantillons().size(), echantillons + 1);
    EXPECT_EQ(s.doc->echantillons().back()->m_numero, CString(u"L7"));
    const std::vector<std::string> toutes = s.m.entrees();
    const std::vector<std::string> ecrites(toutes.begin() + static_cast<long>(lignes), toutes.end());
    EXPECT_TRUE(contient(ecrites, "Importing image")) << testing::PrintToString(ecrites);
    EXPECT_TRUE(contient(ecrites, "L7 with settings")) << testing::PrintToString(ecrites);
    EXPECT_TRUE(contient(ecrites, "Save session file")) << testing::PrintToString(ecrites);
    EXPECT_EQ(relit_zones(s.fichier), figures_zones(s.doc->echantillons()));
}

const CommandeZones k_zones_lot[] = {
    {"Ctrl+Shift+F11 on a folder of one photograph", {}, analyse_lot, "Automatic analysis"},
};

} // namespace

TEST(ModificationTracee, ZoneBatchKeepsItsSamplesOnlyWithTheirLines) { verifie_commandes(k_zones_lot); }

// With automatic save, ANALYSE appends the sample to the session file with
// its own "Save session file" line; when that line cannot be written, the
// file keeps the bytes it had and the session stays modified.
TEST(ModificationTracee, TheZoneSampleAppendedAtAnalyseStaysInTheFileOnlyWithItsLine)
{
    if (!fs::exists(photo("box-8.jpg")))
        GTEST_SKIP() << "no test photographs at " << photo("");
    SceneZones s;
    s.demarre(true);
    ASSERT_FALSE(testing::Test::HasFatalFailure());
    ASSERT_TRUE(fs::exists(s.fichier));

    size_t sauvegardes = compte(s.m.entrees(), "Save session file");
    s.analyse();
    ASSERT_TRUE(s.m.hote.done());
    ASSERT_EQ(s.doc->echantillons().size(), 2u);
    EXPECT_EQ(compte(s.m.entrees(), "Save session file"), sauvegardes + 1);
    EXPECT_FALSE(s.doc->IsModified());
    EXPECT_EQ(relit_zones(s.fichier), figures_zones(s.doc->echantillons()));

    const std::string avant = read_file(s.fichier);
    sauvegardes = compte(s.m.entrees(), "Save session file");
    const size_t lignes = s.m.entrees().size();
    // The analysis's own lines written, the append's not.
    s.analyse([&] {
        s_ecritures_permises = 1;
        CAuditTrail::s_coupure = coupe_apres;
        s.m.hote.expect_box(IDS_TRACE_IMPOSSIBLE, IDOK);
    });
    CAuditTrail::s_coupure = nullptr;
    EXPECT_TRUE(s.m.hote.done());
    EXPECT_TRUE(s.m.trail_intact());
    ASSERT_EQ(s.doc->echantillons().size(), 3u);
    EXPECT_GT(s.m.entrees().size(), lignes);
    EXPECT_EQ(compte(s.m.entrees(), "Save session file"), sauvegardes);
    EXPECT_TRUE(read_file(s.fichier) == avant) << "the file is not as it was";
    EXPECT_TRUE(s.doc->IsModified());
    EXPECT_EQ(relit_zones(s.fichier).size(), 2u);
    s.ferme();
}

// ---- A comment typed in a record dialog, in each mode (and the sample
// number in the zone one)

namespace {

// A comment typed in the counter record dialog, then OK or Cancel.
void commente_fiche_compteur(SceneCompteur& s, const TrailDansEtat& t, int fin)
{
    edite_fiche_compteur(
        s, t, [](CDialog& d) { EXPECT_TRUE(type_into(d, IDC_EC_COMMENTAIRE, u"plate dried at the edge")); }, fin);
}

const CommandeCompteur k_commentaires[] = {
    {"counter record dialog: a comment typed, then OK", true, {},
     [](SceneCompteur& s, const TrailDansEtat& t) { commente_fiche_compteur(s, t, IDOK); },
     "to \"plate dried at the edge\"", nullptr},
    {"counter record dialog: a comment typed, then Cancel", false, {},
     [](SceneCompteur& s, const TrailDansEtat& t) { commente_fiche_compteur(s, t, IDCANCEL); }, nullptr, nullptr},
};

// The same in the zone record dialog.
void commente_fiche_zones(SceneZones& s, const TrailDansEtat& t, int fin)
{
    s.m.hote.expect_dialog(IDD_ECHANTILLON_ANTIBIO, [&](CDialog& d) {
        EXPECT_TRUE(type_into(d, IDC_FA_COMMENTAIRE, u"halo around CN"));
        if (fin == IDOK)
            t.attend_refus();
        d.OnCmdMsg(fin, 0, nullptr);
        if (fin == IDOK && t.refuse())
            d.OnCmdMsg(IDCANCEL, 0, nullptr);
    });
    s.ouvre_fiche();
}

// A new sample number typed in the zone record dialog, justified when asked,
// then OK or Cancel.
void renumerote_fiche_zones(SceneZones& s, const TrailDansEtat& t, int fin)
{
    s.m.hote.expect_dialog(IDD_ECHANTILLON_ANTIBIO, [&](CDialog& d) {
        EXPECT_TRUE(type_into(d, IDC_FA_NUMERO, u"A-77"));
        if (fin == IDOK) {
            justifie_changement(s.m.hote);
            t.attend_refus();
        }
        d.OnCmdMsg(fin, 0, nullptr);
        if (fin == IDOK && t.refuse())
            d.OnCmdMsg(IDCANCEL, 0, nullptr);
    });
    s.ouvre_fiche();
}

const CommandeZones k_textes_fiche_zones[] = {
    {"zone record dialog: the sample number typed, then OK", {},
     [](SceneZones& s, const TrailDansEtat& t) { renumerote_fiche_zones(s, t, IDOK); }, "Sample number changed"},
    {"zone record dialog: the sample number typed, then Cancel", {},
     [](SceneZones& s, const TrailDansEtat& t) { renumerote_fiche_zones(s, t, IDCANCEL); }, nullptr},
    {"zone record dialog: a comment typed, then OK", {},
     [](SceneZones& s, const TrailDansEtat& t) { commente_fiche_zones(s, t, IDOK); }, "to \"halo around CN\""},
    {"zone record dialog: a comment typed, then Cancel", {},
     [](SceneZones& s, const TrailDansEtat& t) { commente_fiche_zones(s, t, IDCANCEL); }, nullptr},
};

} // namespace

TEST(ModificationTracee, RecordDialogCommentAndNumberKeepTheirChangeOnlyWithTheirLine)
{
    ZENT_NEEDS_PHOTOGRAPHS();
    verifie_commandes(k_commentaires);
    verifie_commandes(k_textes_fiche_zones);
}

namespace {

// ---- Saves during the review of the analysed sample. Each correction is a
// traced edit when made, so a file written while the review goes on holds
// the record as last traced: its history there tells what the trail tells.

// Entries of the first record of the session file at `chemin` holding
// `fragment`.
size_t entrees_fichier(const fs::path& chemin, const char* fragment)
{
    const std::string octets = read_file(chemin);
    try {
        SessionAntibioLue lu =
            lit_session_antibio(std::span(reinterpret_cast<const std::uint8_t*>(octets.data()), octets.size()), false);
        return lu.echantillons.empty() ? 0 : entrees_de(*lu.echantillons.front(), fragment);
    } catch (...) {
        ADD_FAILURE() << chemin << " does not reopen";
        return 0;
    }
}

// After a save: the record in memory, the file and the trail agree on the
// review's corrections (each kept one has one entry and one line; the file
// holds no correction without its line).
void verifie_enregistrement_revue(const SceneZones& s, const TrailDansEtat& t)
{
    const CEchantillon_antibio& e = *s.doc->echantillons()[0];
    for (const char* f : {"manually changed", "manually added"}) {
        SCOPED_TRACE(f);
        EXPECT_EQ(lignes_de(s, e, f), entrees_de(e, f));
        EXPECT_LE(entrees_fichier(s.fichier, f), lignes_de(s, e, f));
        if (!t.refuse()) {
            EXPECT_EQ(entrees_fichier(s.fichier, f), entrees_de(e, f));
        }
    }
    if (!t.refuse()) {
        EXPECT_EQ(relit_zones(s.fichier), figures_zones(s.doc->echantillons()));
    }
}

void enregistre_ctrl_s(SceneZones& s, const TrailDansEtat& t)
{
    ASSERT_TRUE(s.doc->occupe());
    t.attend_refus();
    execute_command(*s.app->cadre_principal(), ID_ENREGISTRER_SESSION);
    verifie_enregistrement_revue(s, t);
}

const CommandeZones k_zones_revue_enregistree[] = {
    {"during the review: a ring dragged, then Ctrl+S", {},
     [](SceneZones& s, const TrailDansEtat& t) {
         note_analyse(s);
         tire_premier_anneau(s, &t);
         enregistre_ctrl_s(s, t);
     },
     "manually changed"},
    {"during the review: a ring dragged (traced), then Ctrl+S",
     [](SceneZones& s) {
         note_analyse(s);
         tire_premier_anneau(s);
     },
     [](SceneZones& s, const TrailDansEtat& t) { enregistre_ctrl_s(s, t); }, "Save session file"},
    {"during the review: a disc added on the canvas, then Ctrl+S", {},
     [](SceneZones& s, const TrailDansEtat& t) {
         t.attend_refus();
         ajoute_un_disque(SourisCanevasAntibio{s.doc->vue_image()->fenetre()});
         enregistre_ctrl_s(s, t);
     },
     "manually added"},
};

} // namespace

TEST(ModificationTracee, ZoneSavesDuringTheReviewHoldTheRecordAsLastTraced)
{
    verifie_commandes(k_zones_revue_enregistree);
}

// A Save As that the trail refuses (its lock held by another process, the
// wait given up) leaves the zone session as it was: its title, its file,
// its modified state; the close then asks about the session by its own
// name, never by the name refused.
TEST(ModificationTracee, ARefusedZoneSaveAsKeepsTheSessionsNameAndState)
{
    if (!fs::exists(photo("box-8.jpg")))
        GTEST_SKIP() << "no test photographs at " << photo("");
    const BorneAttenteNulle borne;
    SceneZones s;
    s.demarre();
    ASSERT_FALSE(testing::Test::HasFatalFailure());
    s.analyse();
    ASSERT_TRUE(s.doc->IsModified());
    const CString titre = s.doc->GetTitle();
    const CString chemin = s.doc->GetPathName();
    const fs::path refuse = s.m.racine() / "zz.bio";
    {
        TrailDansEtat t(s.m, EtatTrail::verrou_tenu);
        s.m.hote.expect_file({from_fs_path(refuse)});
        t.attend_refus();
        execute_command(*s.app->cadre_principal(), ID_ENREGISTRER_SESSION_SOUS);
        EXPECT_TRUE(s.m.hote.done());
    }
    traite_evenements();
    EXPECT_FALSE(fs::exists(refuse));
    EXPECT_EQ(s.doc->GetTitle(), titre);
    EXPECT_EQ(s.doc->GetPathName(), chemin);
    EXPECT_TRUE(s.doc->IsModified());
    const CString fenetre = from_qt(s.app->cadre_principal()->main_window()->windowTitle());
    EXPECT_EQ(fenetre.Find(u"zz"), -1) << fenetre.ToUtf8();

    // The close asks about the session's own file; Cancel keeps it open.
    execute_command(*s.app->cadre_principal(), ID_APP_EXIT);
    s.m.hote.expect_box(AFX_IDP_ASK_TO_SAVE, IDCANCEL);
    traite_evenements();
    EXPECT_TRUE(s.m.hote.done());
    ASSERT_FALSE(s.m.hote.boxes.empty());
    const CString question = s.m.hote.boxes.back().text;
    EXPECT_GE(question.Find(chemin.Mid(chemin.ReverseFind(u'/') + 1)), 0) << question.ToUtf8();
    EXPECT_EQ(question.Find(u"zz"), -1) << question.ToUtf8();
    s.ferme();
}

namespace {

// ---- Nothing inside the trail's unit but the write: a file the program
// writes for the user, and a save that asks or tells something, in each
// state of the trail. The window layer fails the test on any box opened
// while the unit is held; after each command the files on disk and the
// trail agree.

// A command that writes a file for the user: what it needs first, then the
// user's route to it, its file chooser answered with `fichier`, and the
// trail's refusal expected where it comes.
template <class Scene>
struct FichierUtilisateur {
    const char* nom;
    std::function<void(Scene&)> prepare;
    std::function<void(Scene&, const TrailDansEtat&, const fs::path&)> envoie;
    const char* fichier;   // under the machine's root: the file it writes, or the folder it writes one into
    const char* fragment;  // in its line
};

// A menu command of the main window.
template <class Scene>
std::function<void(Scene&, const TrailDansEtat&, const fs::path&)> par_menu(UINT commande)
{
    return [commande](Scene& s, const TrailDansEtat& t, const fs::path& fichier) {
        s.m.hote.expect_file({from_fs_path(fichier)});
        t.attend_refus();
        execute_command(*s.app->cadre_principal(), commande);
    };
}

// The session spreadsheet export with no spreadsheet application (and its
// notice turned off): a CSV file the user chooses.
template <class Scene>
void sans_tableur(Scene& s)
{
    s.app->avertissement_tableur() = false;
}

// With one: a workbook written in the user's private folder under the
// machine's "tmp", then opened on the desktop.
template <class Scene>
void avec_tableur(Scene& s)
{
    s.m.hote.default_applications[type_mime_xlsx] = u"libreoffice-calc.desktop";
    fs::create_directories(s.m.racine() / "tmp");
    fixe_racine_classeurs(s.m.racine() / "tmp");
}

template <class Scene>
void exporte_en_classeur(Scene& s, const TrailDansEtat& t, const fs::path&)
{
    t.attend_refus();
    execute_command(*s.app->cadre_principal(), ID_EXPORTER_EXCEL);
}

// The session history's Export button, with no spreadsheet application.
template <class Scene>
void exporte_historique(Scene& s, const TrailDansEtat& t, const fs::path& fichier)
{
    s.m.hote.expect_dialog(IDD_HISTO_SESSION_MODIF, [&s, &t, fichier](CDialog& d) {
        s.m.hote.expect_file({from_fs_path(fichier)});
        t.attend_refus();
        press(d, IDC_EXPORTE_HISTORIQUE);
        press(d, IDOK);
    });
    execute_command(*s.app->cadre_principal(), ID_HISTORIQUE_SESSION);
}

const FichierUtilisateur<SceneCompteur> k_fichiers_utilisateur[] = {
    {"Export session to PDF", {}, par_menu<SceneCompteur>(ID_EXPORTER_PDF), "exp.pdf", "Exporting PDF file"},
    {"Export session to PDF over a former export",
     [](SceneCompteur& s) { write_file(s.m.racine() / "exp.pdf", "former"); }, par_menu<SceneCompteur>(ID_EXPORTER_PDF),
     "exp.pdf", "Exporting PDF file"},
    {"Export audit trail in PDF format", {}, par_menu<SceneCompteur>(ID_EXPORTER_AUDIT_TRAIL), "trail.pdf",
     "Exporting PDF file"},
    {"Export current image", {}, par_menu<SceneCompteur>(ID_EXPORTER_IMAGE), "image.bmp", "Exporting image"},
    {"Export session to Excel, no spreadsheet application: CSV file", sans_tableur<SceneCompteur>,
     par_menu<SceneCompteur>(ID_EXPORTER_EXCEL), "session.csv", "Exporting CSV file"},
    {"Export session to Excel over a former CSV file",
     [](SceneCompteur& s) {
         sans_tableur(s);
         write_file(s.m.racine() / "session.csv", "former");
     },
     par_menu<SceneCompteur>(ID_EXPORTER_EXCEL), "session.csv", "Exporting CSV file"},
    {"Export session to Excel: workbook", avec_tableur<SceneCompteur>, exporte_en_classeur<SceneCompteur>, "tmp",
     "Exporting workbook"},
    {"Export of the session history: CSV file", sans_tableur<SceneCompteur>, exporte_historique<SceneCompteur>,
     "history.csv", "Exporting CSV file"},
};

// The regular files at `chemin`, or in the folder there and below.
std::map<fs::path, std::string> fichiers_sous(const fs::path& chemin)
{
    std::map<fs::path, std::string> out;
    std::error_code ec;
    if (fs::is_regular_file(chemin, ec))
        out[chemin] = read_file(chemin);
    else if (fs::is_directory(chemin, ec))
        for (const auto& e : fs::recursive_directory_iterator(chemin, ec))
            if (e.is_regular_file())
                out[e.path()] = read_file(e.path());
    return out;
}

template <class Scene>
void verifie_fichiers_utilisateur(std::span<const FichierUtilisateur<Scene>> commandes)
{
    for (const FichierUtilisateur<Scene>& c : commandes) {
        // One scene for the states in turn: a command refused leaves it as
        // it was, one done leaves its file and line, met again by the next.
        Scene s;
        s.demarre();
        ASSERT_FALSE(testing::Test::HasFatalFailure());
        for (const Etat& e : k_etats) {
            SCOPED_TRACE(std::string(c.nom) + ", " + e.nom);
            const BorneAttenteNulle borne;
            if (c.prepare)
                c.prepare(s);
            const std::string trail_avant = read_file(s.m.trail());
            const size_t lignes_avant = s.m.entrees().size();
            const fs::path fichier = s.m.racine() / c.fichier;
            const std::map<fs::path, std::string> avant = fichiers_sous(fichier);
            {
                TrailDansEtat t(s.m, e.etat);
                c.envoie(s, t, fichier);
                traite_evenements();
                EXPECT_TRUE(s.m.hote.done());
                EXPECT_TRUE(s.m.trail_intact());
                const std::map<fs::path, std::string> apres = fichiers_sous(fichier);
                if (t.refuse()) {
                    // No line: the files as they were before the command.
                    EXPECT_EQ(apres, avant);
                    EXPECT_EQ(read_file(s.m.trail()), trail_avant);
                    EXPECT_FALSE(s.app->fin_systeme_demandee());
                } else {
                    // The file written, and the line naming it.
                    const auto ecrit = std::find_if(apres.begin(), apres.end(), [&](const auto& f) {
                        const auto ancien = avant.find(f.first);
                        return ancien == avant.end() || ancien->second != f.second;
                    });
                    ASSERT_NE(ecrit, apres.end()) << "no file written";
                    const std::vector<std::string> lignes = s.m.entrees();
                    ASSERT_GT(lignes.size(), lignes_avant);
                    EXPECT_NE(lignes.back().find(c.fragment), std::string::npos) << lignes.back();
                    EXPECT_NE(lignes.back().find(ecrit->first.filename().string()), std::string::npos)
                        << lignes.back();
                }
                t.retablit();
            }
        }
        fixe_racine_classeurs(std::nullopt);
        s.ferme();
    }
}

const FichierUtilisateur<SceneZones> k_fichiers_utilisateur_zones[] = {
    {"zones: Export session to Excel, no spreadsheet application: CSV file", sans_tableur<SceneZones>,
     par_menu<SceneZones>(ID_EXPORTER_EXCEL), "zones.csv", "Exporting CSV file"},
    {"zones: Export session to Excel over a former CSV file",
     [](SceneZones& s) {
         sans_tableur(s);
         write_file(s.m.racine() / "zones.csv", "former");
     },
     par_menu<SceneZones>(ID_EXPORTER_EXCEL), "zones.csv", "Exporting CSV file"},
    {"zones: Export session to Excel: workbook", avec_tableur<SceneZones>, exporte_en_classeur<SceneZones>, "tmp",
     "Exporting workbook"},
};

} // namespace

TEST(ModificationTracee, AFileWrittenForTheUserIsLeftOnlyWithItsLine)
{
    ZENT_NEEDS_PHOTOGRAPHS();
    verifie_fichiers_utilisateur<SceneCompteur>(k_fichiers_utilisateur);
    verifie_fichiers_utilisateur<SceneZones>(k_fichiers_utilisateur_zones);
}

namespace {

// A save's question comes before the trail is held: SAVE with automatic
// save, on a modified session holding a picture while pictures are no
// longer recorded, asks whether they go into the file once the record's
// unit has let the trail go, then saves it with its own line.
const CommandeCompteur k_compteur_boites_sauvegarde[] = {
    {"SAVE on a modified session with pictures, pictures not recorded: Include pictures?", true,
     [](SceneCompteur& s) {
         execute_command(*s.app->cadre_principal(), ID_OPTION_IMAGES);
         s.plaque.doc->SetModifiedFlag(true);
     },
     [](SceneCompteur& s, const TrailDansEtat& t) {
         clique(*s.plaque.vue, IDC_COMPTER);
         if (!t.refuse())
             s.m.hote.expect_box(IDS_SESSION_AVEC_IMAGES, IDNO);
         t.attend_refus();
         clique(*s.plaque.vue, IDC_ENREGISTRER_ECHANTILLON);
     },
     "Save session file", nullptr},
};

} // namespace

TEST(ModificationTracee, ASavesQuestionComesAfterTheRecordsUnit)
{
    ZENT_NEEDS_PHOTOGRAPHS();
    verifie_commandes(k_compteur_boites_sauvegarde, true);
}

namespace {

// A save the session's file refuses tells it once the trail is let go:
// Save session on a session changed outside the program (the protected
// session's box), and on one whose name leaves no room for its former
// file's set-aside name (the set-aside failure's box). The file stays as it
// was, nothing is traced, the session keeps its changes.
void enregistre_refuse(SceneCompteur& s, const TrailDansEtat& t, int boite)
{
    if (t.refuse_au_controle())
        t.attend_refus();
    else
        s.m.hote.expect_box(boite, IDOK);
    execute_command(*s.app->cadre_principal(), ID_ENREGISTRER_SESSION);
    EXPECT_TRUE(s.plaque.doc->IsModified());
}

const CommandeCompteur k_compteur_boites_refus[] = {
    {"Save session on a session changed outside the program: the protected session's box", false,
     [](SceneCompteur& s) {
         std::string octets = read_file(s.fichier);
         octets.back() = static_cast<char>(octets.back() ^ 1);
         write_file(s.fichier, octets);
         // As opening it finds it, and tells it.
         s.m.hote.expect_box(IDS_SESSION_CHANGEE, IDOK);
         signale_session_changee(from_fs_path(s.fichier));
         s.plaque.doc->SetModifiedFlag(true);
     },
     [](SceneCompteur& s, const TrailDansEtat& t) { enregistre_refuse(s, t, IDS_SESSION_CHANGEE_PROTEGEE); },
     nullptr, nullptr},
    {"Save session whose former file cannot be set aside: the set-aside failure's box", false,
     [](SceneCompteur& s) {
         const fs::path longue = s.m.racine() / (std::string(240, 'n') + ".sca");
         s.m.hote.expect_file({from_fs_path(longue)});
         execute_command(*s.app->cadre_principal(), ID_ENREGISTRER_SESSION_SOUS);
         ASSERT_TRUE(fs::exists(longue));
         s.fichier = longue;
         s.plaque.doc->SetModifiedFlag(true);
     },
     [](SceneCompteur& s, const TrailDansEtat& t) { enregistre_refuse(s, t, IDS_FICHIER_NON_ECRIT); }, nullptr,
     nullptr},
};

} // namespace

TEST(ModificationTracee, ASavesFailureBoxesComeAfterTheUnit)
{
    ZENT_NEEDS_PHOTOGRAPHS();
    verifie_commandes(k_compteur_boites_refus);
}

namespace {

// The session's name, taken by a folder as the trail's append fails: the
// former file cannot be put back under it.
fs::path s_nom_pris;
int prend_le_nom(int etape)
{
    if (etape != 3)
        return 0;
    fs::remove(s_nom_pris);
    fs::create_directories(s_nom_pris / "in the way");
    return ENOSPC;
}

} // namespace

// A save whose line the full disk refuses, and whose former file cannot be
// put back under its name: the former file stays where it was set aside,
// and the user is told where once the trail is let go; nothing is traced.
TEST(ModificationTracee, AFormerSessionThatCannotBePutBackIsToldAfterTheUnit)
{
    ZENT_NEEDS_PHOTOGRAPHS();
    SceneCompteur s;
    s.demarre();
    ASSERT_FALSE(testing::Test::HasFatalFailure());
    const std::string octets_avant = read_file(s.fichier);
    const std::string trail_avant = read_file(s.m.trail());
    s.plaque.doc->SetModifiedFlag(true);
    {
        TrailDansEtat t(s.m, EtatTrail::disque_plein);
        s_nom_pris = s.fichier;
        CAuditTrail::s_coupure = prend_le_nom;
        s.m.hote.expect_box(0, IDOK).expect_box(0, IDOK);
        execute_command(*s.app->cadre_principal(), ID_ENREGISTRER_SESSION);
        EXPECT_TRUE(s.m.hote.done());
        t.retablit();
    }
    EXPECT_EQ(read_file(s.m.trail()), trail_avant);
    EXPECT_TRUE(s.plaque.doc->IsModified());
    std::vector<fs::path> de_cote;
    for (const auto& e : fs::directory_iterator(s.fichier.parent_path()))
        if (e.path().filename().string().rfind("." + s.fichier.filename().string() + ".before-save.", 0) == 0)
            de_cote.push_back(e.path());
    ASSERT_EQ(de_cote.size(), 1u);
    EXPECT_EQ(read_file(de_cote[0]), octets_avant);
    const auto boite = std::find_if(s.m.hote.boxes.begin(), s.m.hote.boxes.end(),
                                    [](const auto& b) { return b.string_id == IDS_FICHIER_NON_ECRIT; });
    ASSERT_NE(boite, s.m.hote.boxes.end());
    EXPECT_GE(boite->text.Find(from_fs_path(de_cote[0])), 0) << boite->text.ToUtf8();
    fs::remove_all(s.fichier);
    fs::rename(de_cote[0], s.fichier);
    s.ferme();
}
