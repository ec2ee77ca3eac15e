// The review workflow of the counter record dialog driven offscreen: the
// buttons each user sees, REVIEW, SIGN REVIEW, SIGN APPROVAL and SIGN
// REJECTION with their confirmation, and the renumbering's justification.

#include "tests/records/session_echantillons.h"

#include "model/reglages/reglages_application.h"
#include "platform/ui/controls.h"
#include "security/comptes/droits.h"

#include <QDir>
#include <QWidget>

namespace {

// Walks a counter record through its review steps by opening the dialog on it again and again,
// with a lambda playing the user. Each test first sets the host's account count, level and rights
// and the record's status, because the dialog fixes its buttons from them when it opens, then
// reads the record back once the dialog has closed. The records live in the shared document, so a
// block starts from the status, number and history the previous one left, and blocks cannot be
// reordered freely. Boxes and sub-dialogs must be queued on `ui` before the click that raises
// them; the base's TearDown checks that none is left over.
class RevisionEchantillon : public SessionEchantillons {
protected:
    RevisionEchantillon() : SessionEchantillons("zenrev")
    {
        // One account counts as working without accounts: the edition and approval rights decide.
        // Tests that set 2 or 3 switch the dialog to the user's level instead.
        hote.reglages().definit_nb_comptes(1);
        hote.approbation = true;
        // The order gives the index used by `echantillon` and `ouvre`: S1 is 0, X5X is 1. X5X has
        // the form of a deleted record's number, which restoring turns into 5.
        echantillons({u"S1", u"X5X"});
    }
    // isVisibleTo answers for the control relative to the dialog, so the result does not depend on
    // the dialog's own window being shown on a screen.
    static bool visible(CWnd& d, int id) { return d.control(id)->isVisibleTo(d.widget()); }
    static bool actif(CWnd& d, int id) { return d.GetDlgItem(id)->IsWindowEnabled(); }
};

TEST_F(RevisionEchantillon, ButtonsVisibleAndEnabled)
{
    struct Cas {
        int comptes, niveau;
        bool edition, approbation, supprime;
        // In the rows below, review is active at 0, 1 and 4 and greyed at 2 and 3; where approval
        // is shown, it is active at 2 and greyed at 1 and 4.
        int statut;
        // One pair of values serves both review buttons, the other both approval buttons. A hidden
        // button is expected to be disabled as well.
        bool revise_vu, revise_actif, approbation_vue, approbation_active;
    };
    // The rows with 3 accounts also show which source wins: the reader and the administrator have
    // both rights set to true and still see none of the four buttons.
    const Cas cas[] = {
        // Without accounts: the rights.
        {1, NIVEAU_AUCUN, true, false, false, 0, true, true, false, false},
        {1, NIVEAU_AUCUN, true, false, false, 2, true, false, false, false},
        {1, NIVEAU_AUCUN, false, true, false, 2, false, false, true, true},
        {1, NIVEAU_AUCUN, false, true, false, 1, false, false, true, false},
        {1, NIVEAU_AUCUN, true, true, false, 4, true, true, true, false},
        {1, NIVEAU_AUCUN, true, true, true, 0, false, false, false, false},
        // With accounts: the level.
        {3, NIVEAU_MANAGER_ADMIN, false, false, false, 1, true, true, false, false},
        {3, NIVEAU_ANALYSTE, false, false, false, 3, true, false, false, false},
        {3, NIVEAU_MANAGER, false, false, false, 4, true, true, false, false},
        {3, NIVEAU_APPROBATEUR, false, false, false, 2, false, false, true, true},
        {3, NIVEAU_LECTEUR, true, true, false, 2, false, false, false, false},
        {3, NIVEAU_ADMINISTRATEUR, true, true, false, 0, false, false, false, false},
    };
    for (const Cas& c : cas) {
        // All rows fail on the same source lines inside the lambda, so this names the row at
        // fault.
        SCOPED_TRACE(testing::Message() << "accounts " << c.comptes << " level " << c.niveau << " R " << c.edition
                                        << " A " << c.approbation << " deleted " << c.supprime << " status " << c.statut);
        hote.reglages().definit_nb_comptes(c.comptes);
        hote.niveau = c.niveau;
        hote.edition = c.edition;
        hote.approbation = c.approbation;
        // The record is shared by all rows: each row sets both the deleted flag and the status, or
        // it would inherit the previous row's.
        echantillon(0).m_supprime = c.supprime;
        echantillon(0).m_statut_revision = c.statut;
        ouvre(0, [&](CDialog_echantillon_compteur& d) {
            EXPECT_EQ(visible(d, IDC_EC_REVISE), c.revise_vu);
            EXPECT_EQ(visible(d, IDC_EC_SIGNE_REVISION), c.revise_vu);
            EXPECT_EQ(actif(d, IDC_EC_REVISE), c.revise_actif);
            EXPECT_EQ(actif(d, IDC_EC_SIGNE_REVISION), c.revise_actif);
            EXPECT_EQ(visible(d, IDC_EC_SIGNE_APPROBATION), c.approbation_vue);
            EXPECT_EQ(visible(d, IDC_EC_SIGNE_REJET), c.approbation_vue);
            EXPECT_EQ(actif(d, IDC_EC_SIGNE_APPROBATION), c.approbation_active);
            EXPECT_EQ(actif(d, IDC_EC_SIGNE_REJET), c.approbation_active);
            EXPECT_FALSE(visible(d, IDOK));
            close_window(d);
        });
    }
    // A robot configured, not stand-alone: "Validate" only, until validated.
    echantillon(0).m_supprime = false;
    // The accounts, level and status are still those of the last row (3, administrator, 0); from
    // here the mode and the validated flag are what vary.
    hote.reglages().definit_mode_robot(ROBOT_HOTE);
    for (ModeFonctionnement mode : {MODE_CHAINE_ROBOT, MODE_SEMI_AUTOMATIQUE}) {
        hote.reglages().definit_mode_fonctionnement(mode);
        for (bool valide : {false, true}) {
            echantillon(0).m_valide = valide;
            hote.edition = true;
            ouvre(0, [&](CDialog_echantillon_compteur& d) {
                EXPECT_TRUE(visible(d, IDOK));
                EXPECT_EQ(d.GetDlgItemText(IDOK), CString(u"Validate"));
                EXPECT_EQ(actif(d, IDOK), !valide);
                EXPECT_FALSE(visible(d, IDC_EC_REVISE));
                EXPECT_FALSE(visible(d, IDC_EC_SIGNE_APPROBATION));
                if (mode == 1 && !valide) {
                    // Saving an image does not create missing folders, so the directory is made
                    // first.
                    QDir().mkpath(ZENT_SCREENSHOT_DIR);
                    EXPECT_TRUE(screenshot(d).save(QString(ZENT_SCREENSHOT_DIR "/echantillon_compteur_validation.png")));
                }
                close_window(d);
            });
        }
    }
}

// One record goes from not reviewed to reviewed, review signed, rejected and reviewed again; each
// block needs the status the one before it left.
TEST_F(RevisionEchantillon, Transitions)
{
    hote.edition = true;
    hote.approbation = true;
    CEchantillon_compteur& e = echantillon(0);

    // REVIEW: status 1, the reviewer, the entry and its audit line.
    EXPECT_EQ(ouvre(0, [&](CDialog_echantillon_compteur& d) {
                  // The picture is taken before the click, since REVIEW ends the dialog.
                  QDir().mkpath(ZENT_SCREENSHOT_DIR);
                  EXPECT_TRUE(screenshot(d).save(QString(ZENT_SCREENSHOT_DIR "/echantillon_compteur_revision.png")));
                  EXPECT_TRUE(press(d, IDC_EC_REVISE));
              }),
              IDOK);
    EXPECT_EQ(e.m_statut_revision, STATUT_REVISE);
    EXPECT_EQ(e.m_reviseur, CString(u"ana"));
    EXPECT_FALSE(e.m_date_revision.IsEmpty());
    // Stops the test here on an empty history, because back() on an empty vector is undefined.
    ASSERT_FALSE(e.m_historique.empty());
    EXPECT_EQ(e.m_historique.back().m_texte, CString(u"\"S1\" sample review."));
    EXPECT_TRUE(hote.trace(u"\"S1\" sample review."));

    // SIGN REVIEW: "No" changes nothing, "Yes" signs.
    ouvre(0, [&](CDialog_echantillon_compteur& d) {
        ui.expect_box(IDS_CONFIRME_SIGNATURE, IDNO);
        EXPECT_TRUE(press(d, IDC_EC_SIGNE_REVISION));
        // Answering "No" keeps the dialog open, so the user has to close it; after "Yes" the
        // signature ends it and no close follows.
        EXPECT_FALSE(d.ended());
        close_window(d);
    });
    EXPECT_EQ(e.m_statut_revision, STATUT_REVISE);
    ouvre(0, [&](CDialog_echantillon_compteur& d) {
        ui.expect_box(IDS_CONFIRME_SIGNATURE, IDYES);
        press(d, IDC_EC_SIGNE_REVISION);
    });
    EXPECT_EQ(e.m_statut_revision, STATUT_REVISION_SIGNEE);
    EXPECT_EQ(e.m_historique.back().m_texte, CString(u"Signed review of \"S1\" sample."));

    // With accounts: the signature login; refused, then accepted.
    hote.reglages().definit_nb_comptes(2);
    // Rejection belongs to the approver's level once accounts exist; the edition and approval
    // rights set above no longer count.
    hote.niveau = NIVEAU_APPROBATEUR;
    hote.signature_acceptee = false;
    ouvre(0, [&](CDialog_echantillon_compteur& d) {
        // The click itself goes through, hence true. No box is queued: with accounts the login
        // takes the place of the Yes/No confirmation.
        EXPECT_TRUE(press(d, IDC_EC_SIGNE_REJET));
        EXPECT_FALSE(d.ended());
        close_window(d);
    });
    EXPECT_EQ(e.m_statut_revision, STATUT_REVISION_SIGNEE);
    hote.signature_acceptee = true;
    ouvre(0, [&](CDialog_echantillon_compteur& d) { press(d, IDC_EC_SIGNE_REJET); });
    EXPECT_EQ(e.m_statut_revision, STATUT_REJETE);
    EXPECT_EQ(e.m_approbateur, CString(u"ana"));
    EXPECT_EQ(e.m_historique.back().m_texte, CString(u"Signed rejection of \"S1\" sample."));

    // A rejected record is reviewed again.
    hote.niveau = NIVEAU_ANALYSTE;
    ouvre(0, [&](CDialog_echantillon_compteur& d) { press(d, IDC_EC_REVISE); });
    EXPECT_EQ(e.m_statut_revision, STATUT_REVISE);
    // Matches the two rejection attempts, the refused login included; the last REVIEW asks for no
    // signature.
    EXPECT_EQ(hote.signatures, 2);
}

// The buttons follow the record's step; a record that left its step after
// they were set (the record is edited in place) is refused at the click with
// the message, before any confirmation or password, and is left as it was.
TEST_F(RevisionEchantillon, ARecordNotInItsStepIsRefusedBeforeAnyConfirmation)
{
    hote.edition = true;
    hote.approbation = true;
    CEchantillon_compteur& e = echantillon(0);
    // `statut_ouvert` is a status at which the button is active, `statut_change` one at which it
    // is not.
    struct Cas {
        int bouton, statut_ouvert, statut_change, message;
    };
    const Cas cas[] = {
        {IDC_EC_SIGNE_APPROBATION, STATUT_REVISION_SIGNEE, STATUT_REVISE, IDS_SIGNATURE_IMPOSSIBLE},
        {IDC_EC_SIGNE_REJET, STATUT_REVISION_SIGNEE, STATUT_APPROUVE, IDS_SIGNATURE_IMPOSSIBLE},
        {IDC_EC_SIGNE_REVISION, STATUT_REVISE, STATUT_REVISION_SIGNEE, IDS_SIGNATURE_IMPOSSIBLE},
        {IDC_EC_REVISE, STATUT_NON_REVISE, STATUT_APPROUVE, IDS_REVISION_IMPOSSIBLE},
    };
    // 1 covers the path that would ask for a confirmation box, 3 the one that would ask for a
    // login; the refusal must come before either.
    for (const int comptes : {1, 3}) {
        hote.reglages().definit_nb_comptes(comptes);
        for (const Cas& c : cas) {
            SCOPED_TRACE(testing::Message() << "accounts " << comptes << " button " << c.bouton);
            // With 3 accounts the button is only shown to the right level: approver for approval
            // and rejection, analyst for the two review buttons. With 1 the level plays no part.
            hote.niveau = c.bouton == IDC_EC_SIGNE_APPROBATION || c.bouton == IDC_EC_SIGNE_REJET ? NIVEAU_APPROBATEUR
                                                                                                 : NIVEAU_ANALYSTE;
            // Not in its step when opened: the button cannot be clicked.
            e.m_statut_revision = c.statut_change;
            ouvre(0, [&](CDialog_echantillon_compteur& d) {
                EXPECT_FALSE(press(d, c.bouton));
                close_window(d);
            });
            // In its step when opened, out of it at the click.
            e.m_statut_revision = c.statut_ouvert;
            // Both counts are taken after the first opening and just before the second, so the
            // comparisons isolate the refused click.
            const size_t historique = e.m_historique.size();
            const int signatures = hote.signatures;
            ouvre(0, [&](CDialog_echantillon_compteur& d) {
                // Changed behind the open dialog: the button stays enabled from the opening, so
                // only a check made at the click can refuse.
                e.m_statut_revision = c.statut_change;
                ui.expect_box(c.message, IDOK);
                EXPECT_TRUE(press(d, c.bouton));
                // Checked while the dialog is still open, which proves the message came from this
                // click.
                EXPECT_TRUE(ui.done());
                EXPECT_FALSE(d.ended());
                // The refusal must keep the new status, not put back the one the dialog opened
                // with.
                EXPECT_EQ(e.m_statut_revision, c.statut_change);
                EXPECT_EQ(e.m_historique.size(), historique);
                close_window(d);
            });
            EXPECT_EQ(hote.signatures, signatures);
        }
    }
}

// The number goes from S1 to S9 to S10 on record 0, then from X5X to 5 on record 1; the expected
// texts and history positions rely on that order.
TEST_F(RevisionEchantillon, JustifiedRenumbering)
{
    // A record holds what its count gave: only the number changes.
    compte_de_la_fiche(0);
    CEchantillon_compteur& e = echantillon(0);
    // REVIEW after an unjustified renumbering: the justification is asked;
    // cancelled, the number comes back and the status stays.
    ouvre(0, [&](CDialog_echantillon_compteur& d) {
        ui.expect_dialog(IDD_AJOUT_COMMENTAIRE, [](CDialog& c) { press(c, IDCANCEL); });
        d.SetDlgItemText(IDC_EC_NUMERO, u"S9");
        EXPECT_TRUE(press(d, IDC_EC_REVISE));
        EXPECT_FALSE(d.ended());
        EXPECT_EQ(d.GetDlgItemText(IDC_EC_NUMERO), CString(u"S1"));
        close_window(d);
    });
    EXPECT_EQ(e.m_numero, CString(u"S1"));
    EXPECT_EQ(e.m_statut_revision, STATUT_NON_REVISE);

    // Justified: the number changes with its two entries, then the review.
    ouvre(0, [&](CDialog_echantillon_compteur& d) {
        ui.expect_dialog(IDD_AJOUT_COMMENTAIRE, [](CDialog& c) {
            // The spaces around the text are deliberate: the history entry is expected without
            // them.
            type_into(c, IDC_EDIT_COMMENTAIRE, u" label misread ");
            press(c, IDOK);
        });
        d.SetDlgItemText(IDC_EC_NUMERO, u"S9");
        press(d, IDC_EC_REVISE);
    });
    EXPECT_EQ(e.m_numero, CString(u"S9"));
    // Guards the indexing below and shows that the cancelled attempt left no entry. The review
    // entry already names S9, so the renumbering is applied before the review.
    ASSERT_EQ(e.m_historique.size(), 3u);
    EXPECT_EQ(e.m_historique[0].m_texte, CString(u"Sample number changed from S1 to S9"));
    EXPECT_EQ(e.m_historique[1].m_texte, CString(u"label misread"));
    EXPECT_EQ(e.m_historique[2].m_texte, CString(u"\"S9\" sample review."));

    // Leaving the number edit with a new number asks the justification at once.
    ouvre(0, [&](CDialog_echantillon_compteur& d) {
        ui.expect_dialog(IDD_AJOUT_COMMENTAIRE, [](CDialog& c) { press(c, IDCANCEL); });
        d.SetDlgItemText(IDC_EC_NUMERO, u" S10 ");
        // The test sends the focus notification itself, standing for the user leaving the field;
        // REVIEW is not involved here.
        d.OnCmdMsg(IDC_EC_NUMERO, EN_KILLFOCUS, nullptr);
        EXPECT_EQ(d.GetDlgItemText(IDC_EC_NUMERO), CString(u"S9"));
        ui.expect_dialog(IDD_AJOUT_COMMENTAIRE, [](CDialog& c) {
            type_into(c, IDC_EDIT_COMMENTAIRE, u"second label");
            press(c, IDOK);
        });
        d.SetDlgItemText(IDC_EC_NUMERO, u"S10");
        d.OnCmdMsg(IDC_EC_NUMERO, EN_KILLFOCUS, nullptr);
        EXPECT_EQ(d.echantillon()->m_numero, CString(u"S10"));
        // The number as it stands asks nothing more.
        d.OnCmdMsg(IDC_EC_NUMERO, EN_KILLFOCUS, nullptr);
        close_window(d);
    });

    // A live sample numbered X5X is no deleted record: the justification is asked.
    ouvre(1, [&](CDialog_echantillon_compteur& d) {
        ui.expect_dialog(IDD_AJOUT_COMMENTAIRE, [](CDialog& c) { press(c, IDCANCEL); });
        // 5 is the very number a restoration would give, yet the question still comes: the deleted
        // flag decides, not the shape of the number.
        d.SetDlgItemText(IDC_EC_NUMERO, u"5");
        press(d, IDC_EC_REVISE);
        close_window(d);
    });
    EXPECT_EQ(echantillon(1).m_numero, CString(u"X5X"));

    // Deleted, then restored in the dialog: reviewed without justification.
    echantillon(1).m_supprime = true;
    // No justification dialog is queued, so this path must ask for none.
    ouvre(1, [&](CDialog_echantillon_compteur& d) {
        EXPECT_TRUE(press(d, IDC_EC_RESTAURE));
        EXPECT_EQ(d.GetDlgItemText(IDC_EC_NUMERO), CString(u"5"));
        EXPECT_TRUE(press(d, IDC_EC_REVISE));
    });
    EXPECT_EQ(echantillon(1).m_numero, CString(u"5"));
    EXPECT_EQ(echantillon(1).m_statut_revision, STATUT_REVISE);
    // Find gives -1 when the text is absent: the restoration must not be recorded as a renumbering
    // in any entry.
    for (const CEntree_historique& h : echantillon(1).m_historique)
        EXPECT_EQ(h.m_texte.Find(u"Sample number changed"), -1);
}

} // namespace
