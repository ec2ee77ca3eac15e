// The session history over real documents of both modes: sessions written to
// files on a temporary machine, opened in the application, listed.

#include "tests/app/machine.h"

#include "app/cadres.h"
#include "app/historique_session_application.h"
#include "model/antibio/session_antibio.h"
#include "model/compteur/session_compteur.h"
#include "platform/ui/controls.h"
#include "resource_ids.h"

namespace {

// Date and text are the only parts a caller picks; the hour and user are fixed, so each row
// expected from such an entry holds "10:00:00|marie" between them.
CEntree_historique entree(const char16_t* date, const char16_t* texte)
{
    CEntree_historique e;
    e.m_date = date;
    e.m_heure = u"10:00:00";
    e.m_utilisateur = u"marie";
    e.m_texte = texte;
    return e;
}

// Works for the records of both modes, since it only touches the number, the modification count
// and the history, which both types have under the same names.
template <class Echantillon>
std::unique_ptr<Echantillon> echantillon(const char16_t* numero, std::vector<CEntree_historique> historique)
{
    auto e = std::make_unique<Echantillon>();
    e->m_numero = numero;
    // Counted before the move on the next line, which may leave the vector empty: two entries must
    // give 2, not 0.
    e->m_nombre_modifications = static_cast<int>(historique.size());
    e->m_historique = std::move(historique);
    return e;
}

// The rows of the session history as shown, texts joined by "|".
std::vector<std::string> rangees_affichees(Machine& m, CZentApp& app)
{
    std::vector<std::string> out;
    // The handler is set before the command that opens the dialog, and it fills `out` by reference
    // while the dialog is up, so the rows are there when the command returns.
    m.hote.expect_dialog(IDD_HISTO_SESSION_MODIF, [&](CDialog& d) {
        CListCtrl& liste = *d.item<CListCtrl>(IDC_LISTE_HISTORIQUE_SESSION);
        for (int i = 0; i < liste.GetItemCount(); ++i) {
            std::string r;
            // The separator goes before each column but the first, so a row whose sample column is
            // empty starts with "|", as the creation line does.
            for (int c = 0; c < liste.GetColumnCount(); ++c)
                r += (c ? "|" : "") + liste.GetItemText(i, c).ToUtf8();
            out.push_back(r);
        }
        press(d, IDOK);
    });
    affiche_historique_session(app);
    return out;
}

} // namespace

TEST(HistoriqueSessionApplication, ListsTheActiveSessionOfEitherMode)
{
    Machine m;
    m.hote.expect_box(IDS_AUDIT_TRAIL_EFFACE, IDOK).expect_box(IDS_ASTUCE, IDOK);
    CZentApp app(m.services());
    ASSERT_TRUE(app.InitInstance());

    // The start-up's new session holds no sample: an empty list.
    EXPECT_TRUE(rangees_affichees(m, app).empty());

    const CString compteur = CString::FromUtf8((m.racine() / "run.sca").string());
    {
        // The session lives in this block only: what is listed afterwards comes from the file, not
        // from these objects.
        CSession_compteur session;
        session.m_date_creation = u"12/01/2026";
        session.m_heure_creation = u"08:00:00";
        session.m_utilisateur_creation = u"admin";
        session.m_commentaire_creation = u"Creation of the session";
        session.ajoute_a_la_liste(echantillon<CEchantillon_compteur>(
            u"C1", {entree(u"12/02/2026", u"Count corrected"), entree(u"12/03/2026", u"Reviewed")}));
        // No history, so no row: the expected list goes from C1 straight to C3.
        session.ajoute_a_la_liste(echantillon<CEchantillon_compteur>(u"C2", {}));
        // The semicolon checks that a text holding one comes back whole, in a single column.
        session.ajoute_a_la_liste(echantillon<CEchantillon_compteur>(u"C3", {entree(u"12/04/2026", u"a;b")}));
        session.enregistre(compteur, u"", 0);
    }
    ASSERT_NE(app.OpenDocumentFile(compteur), nullptr);
    // The creation line first, then the samples in the order they were added, each with its
    // entries in their own order: 1 + 2 + 0 + 1 gives four rows.
    EXPECT_EQ(rangees_affichees(m, app),
              (std::vector<std::string>{"|12/01/2026|08:00:00|admin|Creation of the session",
                                        "C1|12/02/2026|10:00:00|marie|Count corrected",
                                        "C1|12/03/2026|10:00:00|marie|Reviewed",
                                        "C3|12/04/2026|10:00:00|marie|a;b"}));

    const CString zones = CString::FromUtf8((m.racine() / "zones.bio").string());
    {
        EnteteSessionAntibio entete;
        entete.date_creation = u"12/05/2026";
        entete.heure_creation = u"07:00:00";
        entete.utilisateur_creation = u"paul";
        entete.commentaire_creation = u"Creation of the session";
        const auto z1 = echantillon<CEchantillon_antibio>(u"Z1", {});
        const auto z2 = echantillon<CEchantillon_antibio>(u"Z2", {});
        CDocument_echantillons contexte;
        // The samples are passed as raw pointers still owned by `z1` and `z2`, which must outlive
        // this call.
        enregistre_session_antibio(zones, entete, {z1.get(), z2.get()}, contexte);
    }
    m.hote.expect_box(IDS_REGLES_NON_INSTALLEES, IDOK);  // no rules file on this machine
    // The counter session was not closed by the test, so the rows below also show that the list
    // follows the document opened last.
    ASSERT_NE(app.OpenDocumentFile(zones), nullptr);
    // Samples whose histories are all empty: the creation line alone.
    EXPECT_EQ(rangees_affichees(m, app),
              std::vector<std::string>{"|12/05/2026|07:00:00|paul|Creation of the session"});
    EXPECT_TRUE(m.hote.done());

    app.ferme_programme();
    app.ExitInstance();
}
