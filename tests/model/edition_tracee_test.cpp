// Every typed edit of a recorded sample, in both modes, through the model's
// one edit: the record after, its new history entries and the trail's lines
// tell the same change, and a change that no line tells is refused (nothing
// of it kept).

// The model's generic edit is reached here, to show that it refuses a
// change without a line in both modes.
#define ZENT_MODELE_INTERNE

#include "model/antibio/fiche_antibio.h"
#include "model/antibio/liste_echantillons_antibio.h"
#include "model/antibio/modifications_antibio.h"
#include "model/antibio/revue_antibio.h"
#include "model/compteur/historique_compteur.h"
#include "model/compteur/ligne_validation_lims.h"
#include "model/compteur/revision_compteur.h"
#include "model/compteur/session_compteur.h"
#include "model/echantillons/drapeaux_disque.h"
#include "platform/core/resources.h"
#include "tests/model/compteur/session_un_echantillon.h"
#include "tests/support/fake_services.h"
#include "resource_ids.h"

#include "tests/model/antibio/fiche_quatre_disques.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

// Same user, date and time as modele(), for the edits that take an author rather than a history
// entry to fill.
const AuteurModification k_auteur{u"alice", u"05/14/2024", u"12:00:00"};

// The text stays unset: this entry only says who made the edit and when, and the model's functions
// supply the words.
CEntree_historique modele()
{
    CEntree_historique m;
    m.m_date = u"05/14/2024";
    m.m_heure = u"12:00:00";
    m.m_utilisateur = u"alice";
    return m;
}

// The starting point of the counter cases, which change these very values: the automatic count of
// 58 becomes a forced 77, number 12 becomes 13, the comment "OK" is rewritten and the triangle is
// moved.
CEchantillon_compteur compteur_enregistre()
{
    CEchantillon_compteur e;
    e.m_numero = u"12";
    e.m_nombre_ufc = 58;
    e.m_compte_automatique = true;
    e.m_commentaire = u"OK";
    auto polygone = std::make_unique<CExclusion>();
    for (CPoint p : {CPoint(10, 10), CPoint(40, 10), CPoint(40, 40)})
        polygone->Add(p);
    polygone->m_fermee = true;
    // The list takes the polygon over; the local pointer is empty after this line.
    e.m_exclusions.AddTail(std::move(polygone));
    return e;
}

// What the record, the trail and the history say of one edit.
template <class Echantillon>
void verifie(const Echantillon& avant, const Echantillon& apres, const RecordingAudit& audit, bool decrite,
             bool trace)
{
    // The sizes are unsigned, so the minimum keeps a shortened history from wrapping to a huge
    // count. With 2 entries before and 1 after, this gives 1 - 1 = 0, and a kept edit then fails
    // at the first assertion below.
    const size_t nouvelles = apres.m_historique.size() - std::min(apres.m_historique.size(), avant.m_historique.size());
    if (!decrite || !trace) {
        // Refused: the record whole as it was, nothing on the trail.
        EXPECT_TRUE(apres.est_egal(avant));
        // The history and the modification count are compared by themselves too, so that a refusal
        // is fully checked whatever est_egal takes into account.
        EXPECT_EQ(apres.m_historique.size(), avant.m_historique.size());
        EXPECT_EQ(apres.m_nombre_modifications, avant.m_nombre_modifications);
        EXPECT_TRUE(audit.entries.empty());
        return;
    }
    // Kept: one entry per line, in order, each line telling its entry.
    ASSERT_GT(nouvelles, 0u);
    // An assertion that stops here, since the loop reads the trail at every index below
    // `nouvelles`. It leaves only this function: the caller goes on to its next case.
    ASSERT_EQ(audit.entries.size(), nouvelles);
    EXPECT_EQ(apres.m_nombre_modifications - avant.m_nombre_modifications, static_cast<int>(nouvelles));
    for (size_t i = 0; i < nouvelles; ++i) {
        // New entries stand after the old ones. In a restore case the history already holds the
        // entry of the earlier deletion, so reading starts past it.
        const CEntree_historique& entree = apres.m_historique[avant.m_historique.size() + i];
        const auto& [utilisateur, ligne] = audit.entries[i];
        EXPECT_EQ(utilisateur, entree.m_utilisateur);
        // "Sample N° <number>. <text>", or the text alone (a review).
        EXPECT_EQ(ligne.Right(entree.m_texte.GetLength()), entree.m_texte);
    }
}

// One row of the counter table. `decrite` is the expected outcome, true when the edit must give at
// least one line; `supprime_avant` has the sample deleted first, which the restore case needs.
struct EditionCompteur {
    const char* nom;
    std::function<void(CSession_compteur&, AuditSink&)> edite;
    bool decrite;
    bool supprime_avant = false;
};

// Same as the counter's row, except that the edit names its sample by reference where the
// counter's edits use the index 0.
struct EditionAntibio {
    const char* nom;
    std::function<void(ListeEchantillonsAntibio&, const CEchantillon_antibio&, AuditSink&)> edite;
    bool decrite;
    bool supprime_avant = false;
};

// The record dialog's Save: the model keeps the copy with the entries it
// reads from the difference.
std::function<void(CSession_compteur&, AuditSink&)> garde_compteur(std::function<void(CEchantillon_compteur&)> change,
                                                                   bool tape = false)
{
    // Both values are captured by copy because the returned function runs later, from the table,
    // when this call's parameters are gone.
    return [change, tape](CSession_compteur& s, AuditSink& a) {
        // The change is made on a copy, as the dialog does, and the recorded sample is touched
        // only by garde_copie_fiche. `tape` tells it whether the comment was typed: the same kind
        // of comment change is expected to give a line with true and none with false.
        CEchantillon_compteur copie = *s.echantillons()[0];
        change(copie);
        garde_copie_fiche(s, 0, copie, {}, u"typing error", tape, {}, u"alice", a);
    };
}

std::function<void(ListeEchantillonsAntibio&, const CEchantillon_antibio&, AuditSink&)>
garde_antibio(std::function<void(CEchantillon_antibio&)> change, bool tape = false)
{
    return [change, tape](ListeEchantillonsAntibio& l, const CEchantillon_antibio& e, AuditSink& a) {
        // The sample `e` must stay as recorded until the call below, which finds the change by
        // comparing it with this copy.
        CEchantillon_antibio copie = e;
        change(copie);
        garde_copie_fiche(l, e, copie, u"typing error", tape, modele(), a);
    };
}

// A correction as the canvas hands it to the model.
std::function<void(ListeEchantillonsAntibio&, const CEchantillon_antibio&, AuditSink&)>
canevas(CorrectionCanevas correction)
{
    // The correction is kept by value, so one table row can be run twice, once with the trail
    // accepting and once with it refusing.
    return [correction](ListeEchantillonsAntibio& l, const CEchantillon_antibio& e, AuditSink& a) {
        corrige_revue(l, e, correction, InterpretationRevue{}, modele(), a);
    };
}

// The canvas's table after a disc added by hand in the fifth place.
DisquesChanges cinquieme_disque_ajoute()
{
    // The table starts from the same record as the one the test puts in the list, so the fifth
    // place is the only difference the model can find.
    const CEchantillon_antibio e = fiche_quatre_disques(u"20");
    DisquesChanges c;
    std::copy(std::begin(e.m_disques), std::end(e.m_disques), c.disques.begin());
    // Index 4 is the fifth place, the first one free after the four discs of the record.
    c.disques[4].x = 600, c.disques[4].y = 300, c.disques[4].rayon_zone = 80.0;
    c.disques[4].drapeaux[DISQUE_AJOUTE] = 1;
    c.changement = 0;
    return c;
}

} // namespace

// Runs both tables twice, first with a trail that accepts and then with one that refuses. Each
// case gets its own session or list and its own trail, so no case sees the entries of another, and
// verifie() compares the sample with a copy taken just before the edit.
TEST(EditionTracee, EveryTypedEditOfBothModesKeepsItsRecordEntriesAndLinesTogether)
{
    // Rows marked false are changes the record could hold but no entry would tell, so they must be
    // refused even when the trail accepts. Adding a polygon is told, for example, while moving the
    // one already there is not.
    const EditionCompteur compteur[] = {
        {"count forced", garde_compteur([](auto& e) {
             e.m_compte_automatique = false;
             e.m_nombre_ufc = 77;
         }),
         true},
        {"dilution changed", garde_compteur([](auto& e) { e.m_taux_dilution = CTauxDilution(1, 1000); }), true},
        {"number changed, with its justification", garde_compteur([](auto& e) { e.m_numero = u"13"; }), true},
        {"comment typed", garde_compteur([](auto& e) { e.m_commentaire = u"checked"; }, true), true},
        {"counting area moved", garde_compteur([](auto& e) { e.m_mire.m_centre.x += 5; }), true},
        {"an exclusion polygon added", garde_compteur([](auto& e) {
             auto p = std::make_unique<CExclusion>();
             p->Add({50, 50});
             p->Add({60, 50});
             p->Add({60, 60});
             p->m_fermee = true;
             e.m_exclusions.AddTail(std::move(p));
         }),
         true},
        {"nothing changed", garde_compteur([](auto&) {}), false},
        {"comment rewritten, not typed: no entry tells it", garde_compteur([](auto& e) { e.m_commentaire = u"x"; }),
         false},
        {"a polygon moved: no entry tells it", garde_compteur([](auto& e) {
             (*e.m_exclusions.begin())->deplace(3, 3);
         }),
         false},
        {"history comment",
         [](auto& s, auto& a) { ajoute_entrees_historique(s, 0, {u"seen again"}, {}, u"alice", a); }, true},
        {"no history text", [](auto& s, auto& a) { ajoute_entrees_historique(s, 0, {}, {}, u"alice", a); }, false},
        {"review", [](auto& s, auto& a) { applique_revision(BOUTON_REVISER, s, 0, k_auteur, a); }, true},
        {"delete", [](auto& s, auto& a) { supprime_echantillon(s, 0, k_auteur, a); }, true},
        {"restore", [](auto& s, auto& a) { restaure_echantillon(s, 0, k_auteur, a); }, true, true},
        {"validated with the LIMS row", [](auto& s, auto& a) { note_validation_lims(s, 0, {}, u"alice", a); }, true},
    };
    // Several rows set a told change beside an untold neighbour: disc 1 moved to x = 310 gives a
    // line, the same disc dropped at 300, where it stood, gives none. A radius that stays within
    // its tenth of a millimetre gives none either.
    const EditionAntibio antibio[] = {
        {"ring dragged on the canvas", canevas(AnneauTire{0, 200, 300, 150.0}), true},
        {"ring dragged within its tenth of a millimetre", canevas(AnneauTire{0, 200, 300, 90.04}), false},
        {"disc moved", canevas(DisqueDeplace{1, 310, 300}), true},
        {"disc put back where it stood", canevas(DisqueDeplace{1, 300, 300}), false},
        {"disc added", canevas(cinquieme_disque_ajoute()), true},
        {"set change confirmed", [](auto& l, const auto& e, auto& a) {
             ChangementParametreRevue c;
             c.parametre.m_nom = u"Urine";
             c.parametre.m_norme = NORME_CLSI;
             c.norme = true;
             change_parametre_revue(l, e, c, modele(), a);
         },
         true},
        {"record dialog: ring dragged in the copy", garde_antibio([](auto& e) {
             applique_rayon_zone(e, 0, 99.0);
         }),
         true},
        {"record dialog: number changed", garde_antibio([](auto& e) { e.m_numero = u"21"; }), true},
        {"record dialog: comment typed", garde_antibio([](auto& e) { e.m_commentaire = u"checked"; }, true), true},
        {"record dialog: nothing changed", garde_antibio([](auto&) {}), false},
        {"record dialog: radius within its tenth", garde_antibio([](auto& e) { e.m_rayons_zones[0] += 0.01f; }),
         false},
        {"record dialog: comment rewritten, not typed", garde_antibio([](auto& e) { e.m_commentaire = u"x"; }),
         false},
        {"history comment",
         [](auto& l, const auto& e, auto& a) { ajoute_commentaire_fiche(l, e, u"seen again", modele(), a); }, true},
        {"delete", [](auto& l, const auto& e, auto& a) { supprime_echantillon_antibio(l, e, k_auteur, a); }, true},
        {"restore", [](auto& l, const auto& e, auto& a) { restaure_echantillon_antibio(l, e, k_auteur, a); }, true,
         true},
    };
    for (const bool trace : {true, false}) {
        for (const EditionCompteur& c : compteur) {
            // Names the case and the trail's state in a failure message, which would otherwise
            // point at the same lines of verifie() for all of them.
            SCOPED_TRACE(std::string("counter: ") + c.nom + (trace ? "" : ", trail refused"));
            CSession_compteur session;
            // Must succeed before the next line, which reads the session's first sample.
            ASSERT_TRUE(prepare_session_un_echantillon(session, compteur_enregistre(), c.supprime_avant, k_auteur));
            const CEchantillon_compteur& e = *session.echantillons()[0];
            // `e` refers to the sample inside the session and shows it after the edit; this is a
            // copy from before. It is taken after any earlier deletion, so that the deletion's
            // entry does not count as new.
            const CEchantillon_compteur avant = e;
            RecordingAudit audit;
            // Set before the edit runs: with a refusing trail, even a change that has its line
            // must leave the record as it was.
            audit.refused = !trace;
            c.edite(session, audit);
            verifie(avant, e, audit, c.decrite, trace);
        }
        for (const EditionAntibio& c : antibio) {
            SCOPED_TRACE(std::string("zones: ") + c.nom + (trace ? "" : ", trail refused"));
            ListeEchantillonsAntibio liste;
            liste.ajoute(std::make_unique<CEchantillon_antibio>(fiche_quatre_disques(u"20")));
            const CEchantillon_antibio& e = liste.back();
            if (c.supprime_avant) {
                // The preparatory deletion has a trail of its own that accepts. It therefore
                // succeeds in the refusing round as well, and its line does not mix with those of
                // the edit under test.
                RecordingAudit libre;
                ASSERT_TRUE(supprime_echantillon_antibio(liste, e, k_auteur, libre));
            }
            // Taken after the deletion, for the same reason as in the counter loop.
            const CEchantillon_antibio avant = e;
            RecordingAudit audit;
            audit.refused = !trace;
            c.edite(liste, e, audit);
            verifie(avant, e, audit, c.decrite, trace);
        }
    }
}

// The model's own generic edit, the same code for both modes: a change that
// gives no line is refused and nothing of it is kept (a zone radius 12 ->
// 99, a count 58 -> 99), whatever the trail.
TEST(EditionTracee, BothModesRefuseAChangeWithoutALine)
{
    // This trail accepts, so the refusals below can come only from the missing line. Both modes
    // share it, and it must still be empty at the end.
    RecordingAudit audit;
    ListeEchantillonsAntibio liste;
    CEchantillon_antibio zone = fiche_quatre_disques(u"20");
    zone.m_rayons_zones[0] = 12.0f;
    liste.ajoute(std::make_unique<CEchantillon_antibio>(zone));
    const CEchantillon_antibio& e = liste.back();
    EXPECT_EQ(liste.modifie(e, audit,
                            [](CEchantillon_antibio& x, std::vector<AuditLine>&) {
                                // The edit changes the sample and returns true, as if it had
                                // succeeded, but leaves the vector of lines empty. The model has
                                // to undo the 99 itself.
                                x.m_rayons_zones[0] = 99.0f;
                                return true;
                            }),
              IssueModification::refusee);
    EXPECT_EQ(e.m_rayons_zones[0], 12.0f);

    CSession_compteur session;
    session.m_vignettes = false;
    session.ajoute_a_la_liste(std::make_unique<CEchantillon_compteur>(compteur_enregistre()));
    EXPECT_EQ(session.echantillons().modifie(0, audit,
                                             [](CEchantillon_compteur& x, std::vector<AuditLine>&) {
                                                 x.m_nombre_ufc = 99;
                                                 return true;
                                             }),
              IssueModification::refusee);
    // Read again through the session, to show that the stored sample has its 58 back and not just
    // that the call reported a refusal.
    EXPECT_EQ(session.echantillons()[0]->m_nombre_ufc, 58);
    EXPECT_TRUE(audit.entries.empty());
}
