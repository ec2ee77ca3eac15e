// One traced edit, as a property over the commands that change a recorded
// sample or a session file, each driven through the user's own route (the
// command, the key, the button), in each state of the audit trail: usable;
// its lock held by another process and the wait given up; its lock a
// folder; its append failing on a full disk. After each, the record, its
// history, the saved session and the trail agree: a change kept has its
// line, a line has its change, and a session file on disk reopens with the
// figures the program shows.

#include "tests/app/clic_formulaire.h"
#include "tests/app/machine.h"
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
#include "records/antibio/dialog_echantillon_antibio.h"
#include "platform/core/identity.h"
#include "platform/core/paths.h"
#include "security/comptes/droits.h"
#include "platform/ui/cmd_target.h"
#include "platform/ui/controls.h"
#include "platform/ui/doc.h"
#include "resource_ids.h"
#include "security/audit/audit_trail.h"
#include "tests/support/files.h"
#include "tests/support/held_lock.h"
#include "tests/support/outside_files.h"
#include "tests/support/results_list.h"
#include "tests/support/window/shown_windows.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMainWindow>
#include <QTest>
#include <QTreeWidget>

#include <algorithm>
#include <cerrno>
#include <functional>
#include <optional>
#include <span>

namespace fs = std::filesystem;

namespace {

// The states of the trail a command meets.
enum class EtatTrail { utilisable, verrou_tenu, verrou_dossier, disque_plein };

struct Etat {
    const char* nom;
    EtatTrail etat;
};

const Etat k_etats[] = {
    {"trail usable", EtatTrail::utilisable},
    {"lock held by another process, wait given up", EtatTrail::verrou_tenu},
    {"lock a folder", EtatTrail::verrou_dossier},
    {"append fails, disk full", EtatTrail::disque_plein},
};

// Puts the trail in `etat` for as long as it lives, and expects the boxes a
// refused command shows there.
class TrailDansEtat {
public:
    TrailDansEtat(Machine& m, EtatTrail etat) : m_m(m), m_etat(etat)
    {
        const fs::path verrou = m.commun() / ".zent_audit_trail.lock";
        switch (etat) {
        case EtatTrail::utilisable: break;
        case EtatTrail::verrou_tenu:
            m_tenu.emplace(verrou);
            EXPECT_TRUE(m_tenu->held());
            break;
        case EtatTrail::verrou_dossier: {
            fs::remove(verrou);
            std::string pourquoi;
            EXPECT_TRUE(make_outside_name(OutsideKind::folder, verrou, "lock", pourquoi)) << pourquoi;
            break;
        }
        case EtatTrail::disque_plein:
            // The entry's write fails as on a full disk.
            CAuditTrail::s_coupure = [](int e) { return e == 3 ? ENOSPC : 0; };
            break;
        }
    }
    ~TrailDansEtat() { retablit(); }
    bool refuse() const { return m_etat != EtatTrail::utilisable; }
    // Refused by the check a command makes before asking anything (a
    // signature, a count): the lock. A full disk is met by the line itself.
    bool refuse_au_controle() const
    {
        return m_etat == EtatTrail::verrou_tenu || m_etat == EtatTrail::verrou_dossier;
    }
    // The boxes of one refused command.
    void attend_refus() const
    {
        if (m_etat == EtatTrail::verrou_tenu)
            m_m.hote.expect_box(IDS_VERROU_OCCUPE, IDCANCEL);
        if (refuse())
            m_m.hote.expect_box(IDS_TRACE_IMPOSSIBLE, IDOK);
    }
    // The trail usable again.
    void retablit()
    {
        CAuditTrail::s_coupure = nullptr;
        if (m_tenu)
            m_tenu->release();
        m_tenu.reset();
        if (m_etat == EtatTrail::verrou_dossier) {
            std::error_code ec;
            fs::remove_all(m_m.commun() / ".zent_audit_trail.lock", ec);
        }
    }

private:
    Machine& m_m;
    EtatTrail m_etat;
    std::optional<HeldLock> m_tenu;
};

// What is compared of a record: its figures, state and history.
struct Figures {
    CString numero;
    int ufc = 0;
    bool supprime = false;
    int statut = 0;
    int modifications = 0;
    size_t historique = 0;
    CString commentaire;
    float volume = 0;
    friend bool operator==(const Figures&, const Figures&) = default;
};

std::ostream& operator<<(std::ostream& o, const Figures& f)
{
    return o << f.numero.ToUtf8() << " ufc=" << f.ufc << " supprime=" << f.supprime << " statut=" << f.statut
             << " modifications=" << f.modifications << " historique=" << f.historique << " commentaire=\""
             << f.commentaire.ToUtf8() << "\" volume=" << f.volume;
}

Figures figures(const CEchantillon_compteur& e)
{
    return {e.m_numero, e.m_nombre_ufc, e.m_supprime, e.m_statut_revision, e.m_nombre_modifications,
            e.m_historique.size(), e.m_commentaire, e.m_parametre.m_volume_inocule};
}

std::vector<Figures> figures(const std::vector<std::unique_ptr<CEchantillon_compteur>>& echantillons)
{
    std::vector<Figures> f;
    for (const auto& e : echantillons)
        f.push_back(figures(*e));
    return f;
}

// The samples of the session file at `chemin`, read as opening it does.
std::vector<Figures> relit(const fs::path& chemin)
{
    const std::string octets = read_file(chemin);
    CSession_compteur session;
    try {
        lit_session_compteur(std::span(reinterpret_cast<const std::uint8_t*>(octets.data()), octets.size()), session);
    } catch (...) {
        ADD_FAILURE() << chemin << " does not reopen";
        return {};
    }
    return figures(session.m_echantillons);
}

// A file's bytes, or nothing when absent.
std::optional<std::string> contenu(const fs::path& chemin)
{
    if (!fs::exists(chemin))
        return std::nullopt;
    return read_file(chemin);
}

// The counter mode on a fresh machine, with one plate counted and
// recorded (saved sample by sample into essai.sca).
struct SceneCompteur {
    Machine m;
    std::unique_ptr<CZentApp> app;
    CompteurImporte plaque;
    fs::path fichier;

    // Saved by Save session (or by each SAVE, with `sauvegarde_auto`), under
    // a name the user chooses.
    void demarre(bool sauvegarde_auto = false)
    {
        std::filesystem::create_directories(m.ini().parent_path());
        write_file(m.ini(), std::string("[ColonyCounter]\nAutomatic save option=") + (sauvegarde_auto ? "1" : "0") +
                                "\nFreeFileName=1\nRecord image option=1\n");
        m.hote.expect_box(IDS_AUDIT_TRAIL_EFFACE, IDOK).expect_box(IDS_ASTUCE, IDOK);
        app = std::make_unique<CZentApp>(m.services());
        ASSERT_TRUE(app->InitInstance());
        plaque = importe_plaque(m, *app, "plate-A.tif");
        ASSERT_NE(plaque.vue, nullptr);
        choisit_milieu_des_plaques(*plaque.doc);
        fichier = m.racine() / "essai.sca";
        clique(*plaque.vue, IDC_COMPTER);
        m.hote.expect_file({from_fs_path(fichier)});
        if (sauvegarde_auto)
            clique(*plaque.vue, IDC_ENREGISTRER_ECHANTILLON);
        else {
            clique(*plaque.vue, IDC_ENREGISTRER_ECHANTILLON);
            execute_command(*app->cadre_principal(), ID_ENREGISTRER_SESSION);
        }
        ASSERT_EQ(plaque.doc->nombre_echantillons(), 1);
        ASSERT_TRUE(fs::exists(fichier));
        ASSERT_TRUE(m.hote.done());
    }
    void ferme()
    {
        for (const auto& d : app->modele_compteur()->documents())
            d->SetModifiedFlag(false);
        app->ferme_programme();
        app->ExitInstance();
    }
    CRapportCompteurView& liste() const { return *CRapportCompteurView::de_document(plaque.doc); }
    void selectionne(int rang) const
    {
        QTreeWidget* arbre = liste().resultats().arbre();
        arbre->clearSelection();
        arbre->topLevelItem(liste().resultats().table().ligne_echantillon(rang))->setSelected(true);
    }
    // Deletes the first sample by the Delete key of its row.
    void supprime_premier() const
    {
        selectionne(0);
        QTest::keyClick(liste().resultats().arbre(), Qt::Key_Delete);
    }
};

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

// The rows of a record dialog opened on the first sample by a double click.
void ouvre_fiche(SceneCompteur& s, ScriptedHost::Driver conduite)
{
    s.m.hote.expect_dialog(IDD_ECHANTILLON_COMPTEUR, std::move(conduite));
    double_click_row(*s.liste().resultats().arbre(), s.liste().resultats().table().ligne_echantillon(0));
}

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
    {"forced count (F5) of a second plate", true, {},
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
         execute_command(*s.app->cadre_principal(), ID_FORCER_COMPTE);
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

// A count forced in the record dialog.
const CommandeCompteur k_compteur_comptes_fiche[] = {
    {"record dialog: a forced count, then OK", true, {},
     [](SceneCompteur& s, const TrailDansEtat& t) {
         ouvre_fiche(s, [&](CDialog& d) {
             EXPECT_TRUE(press(d, IDC_EC_FORCE_ZERO));
             t.attend_refus();
             d.OnCmdMsg(IDOK, 0, nullptr);
             // Refused: the dialog stays, and Cancel leaves the record.
             if (t.refuse())
                 d.OnCmdMsg(IDCANCEL, 0, nullptr);
         });
     },
     "manual (forced)", nullptr},
    {"record dialog: a forced count, then Cancel", false, {},
     [](SceneCompteur& s, const TrailDansEtat&) {
         ouvre_fiche(s, [&](CDialog& d) {
             EXPECT_TRUE(press(d, IDC_EC_FORCE_ZERO));
             d.OnCmdMsg(IDCANCEL, 0, nullptr);
         });
     },
     nullptr, nullptr},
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

// The batch: Ctrl+Shift+F11 through the main window's keys, on a folder
// named after the set, holding one plate; it records the plate and ends by
// asking the session's name, as Save as does.
void compte_lot(SceneCompteur& s, const TrailDansEtat& t)
{
    const fs::path dossier = s.m.racine() / "lot" / s.plaque.doc->parametre_courant()->m_nom.ToUtf8();
    fs::create_directories(dossier);
    const fs::path image = dossier / "lot_0.tif";
    fs::copy_file(fs::path(ZENT_TESTDATA_DIR) / "plates" / "plate-A.tif", image);
    // The lock is checked before the folder is asked: refused there, the
    // batch asks nothing and imports nothing.
    if (t.refuse_au_controle()) {
        t.attend_refus();
    } else {
        s.m.hote.expect_file({from_fs_path(image)});
        // On a full disk the import's own line is told failing, as for a
        // picture imported by hand, then the record is refused.
        if (t.refuse())
            s.m.hote.expect_box(0, IDOK);
        t.attend_refus();
        s.m.hote.expect_file({from_fs_path(s.fichier)});
        // The session's save that ends the batch is refused too.
        if (t.refuse())
            s.m.hote.expect_box(IDS_TRACE_IMPOSSIBLE, IDOK);
    }
    QMainWindow* fenetre = s.app->cadre_principal()->main_window();
    fenetre->activateWindow();
    QApplication::setActiveWindow(fenetre);
    appuie(QApplication::focusWidget() ? QApplication::focusWidget() : fenetre, Qt::Key_F11,
           Qt::ControlModifier | Qt::ShiftModifier);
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

void verifie_commandes(std::span<const CommandeCompteur> commandes)
{
    for (const CommandeCompteur& c : commandes) {
        for (const Etat& e : k_etats) {
            SCOPED_TRACE(std::string(c.nom) + ", " + e.nom);
            const BorneAttenteNulle borne;
            SceneCompteur s;
            s.demarre();
            ASSERT_FALSE(testing::Test::HasFatalFailure());
            if (c.prepare)
                c.prepare(s);
            ASSERT_TRUE(s.m.hote.done());
            const std::vector<Figures> avant = figures(s.plaque.doc->session().m_echantillons);
            const std::string trail_avant = read_file(s.m.trail());
            const size_t lignes_avant = s.m.entrees().size();
            const fs::path fichier_avant = s.fichier;
            const std::optional<std::string> session_avant = contenu(s.fichier);
            {
                TrailDansEtat trail(s.m, e.etat);
                c.envoie(s, trail);
                EXPECT_TRUE(s.m.hote.done());
                const std::vector<Figures> apres = figures(s.plaque.doc->session().m_echantillons);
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
            // once the session is saved.
            s.m.hote.expect_file({from_fs_path(s.m.racine() / "final.sca")});
            execute_command(*s.app->cadre_principal(), ID_ENREGISTRER_SESSION_SOUS);
            EXPECT_TRUE(s.m.hote.done());
            EXPECT_EQ(relit(s.m.racine() / "final.sca"), figures(s.plaque.doc->session().m_echantillons));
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
    EXPECT_EQ(relit(s.fichier), figures(s.plaque.doc->session().m_echantillons));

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
    EXPECT_EQ(relit(s.fichier), figures(s.plaque.doc->session().m_echantillons));
    s.ferme();
}

TEST(ModificationTracee, CounterSavesKeepTheirChangeOnlyWithTheirLine) { verifie_commandes(k_compteur_enregistrements); }

TEST(ModificationTracee, CounterDeleteAndRestoreKeepTheirChangeOnlyWithTheirLine)
{
    verifie_commandes(k_compteur_suppressions);
}

TEST(ModificationTracee, CounterRecordDialogCountsKeepTheirChangeOnlyWithTheirLine)
{
    verifie_commandes(k_compteur_comptes_fiche);
}

TEST(ModificationTracee, CounterReviewAndSignaturesKeepTheirChangeOnlyWithTheirLine)
{
    verifie_commandes(k_compteur_revisions);
}

TEST(ModificationTracee, CounterRecordParameterSetKeepsItsChangeOnlyWithItsLine)
{
    verifie_commandes(k_compteur_parametres);
}

TEST(ModificationTracee, CounterBatchKeepsItsSampleOnlyWithItsLine) { verifie_commandes(k_compteur_lot); }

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
    return o;
}

std::vector<FiguresZone> figures_zones(const std::vector<std::unique_ptr<CEchantillon_antibio>>& echantillons)
{
    std::vector<FiguresZone> f;
    for (const auto& e : echantillons) {
        FiguresZone z{e->m_numero, e->m_supprime, e->m_nombre_modifications, e->m_historique.size(),
                      e->m_commentaire, {}, {}};
        for (int i = 0; i < e->m_nombre_zones && i < NOMBRE_ANTIBIOTIQUES_MAX; ++i) {
            z.rayons.push_back(e->m_rayons_zones[i]);
            z.centres.emplace_back(e->m_disques[i].x, e->m_disques[i].y);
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

    // Saved by Save session (or by each ANALYSE, with `sauvegarde_auto`),
    // under a name the user chooses.
    void demarre(bool sauvegarde_auto = false)
    {
        if (sauvegarde_auto) {
            std::filesystem::create_directories(m.ini().parent_path());
            write_file(m.ini(), "[ColonyCounter]\nAutomatic save option=1\nFreeFileName=1\n");
        }
        m.hote.expect_box(IDS_AUDIT_TRAIL_EFFACE, IDOK).expect_box(IDS_ASTUCE, IDOK);
        app = std::make_unique<CZentApp>(m.services());
        ASSERT_TRUE(app->InitInstance());
        m.hote.expect_box(IDS_REGLES_NON_INSTALLEES, IDOK);
        execute_command(*app->cadre_principal(), ID_CHANGER_MODE);
        traite_evenements();
        doc = dynamic_cast<CAntibioDoc*>(app->document_actif());
        ASSERT_NE(doc, nullptr);
        for (CView* v : doc->views())
            if (auto* r = dynamic_cast<CReglagesAntibioView*>(v))
                reglages = r;
        ASSERT_NE(reglages, nullptr);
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
// canvas during the review of the analysed sample (its corrections are
// traced when the review ends: here when the user opens the record and
// closes it with Cancel), and in the record dialog's canvas (traced at OK).

// The review ended by the record opened from its row and closed with
// Cancel; the boxes of a refused line come first.
void termine_revue_par_la_fiche(SceneZones& s, const TrailDansEtat& t)
{
    t.attend_refus();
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
    geste(SourisCanevasAntibio{s.doc->vue_image()->fenetre()});
    ASSERT_NE(figures_zones(s.doc->echantillons()), avant) << "the correction did not reach the record";
    termine_revue_par_la_fiche(s, t);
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
        EXPECT_NE(figures_zones(s.doc->echantillons()), avant) << "the correction did not reach the record";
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

void verifie_commandes(std::span<const CommandeZones> commandes);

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

void verifie_commandes(std::span<const CommandeZones> commandes)
{
    if (!fs::exists(photo("box-8.jpg")))
        GTEST_SKIP() << "no test photographs at " << photo("");
    for (const CommandeZones& c : commandes) {
        for (const Etat& e : k_etats) {
            SCOPED_TRACE(std::string(c.nom) + ", " + e.nom);
            const BorneAttenteNulle borne;
            SceneZones s;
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
