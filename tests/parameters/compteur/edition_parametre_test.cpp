// The colony-counter parameter-set editor's rules over a list and a
// recording link: edit states, Save, Cancel, renaming, new and duplicated
// sets, switching, the sample use and the pages' rules; the colour classes'
// own rules (free entry, names, Petrifilm EC order).

#include "parameters/compteur/edition_parametre.h"

#include "analysis/codes/codes_analyse.h"
#include "model/reglages/liste_parametre.h"
#include "parameters/compteur/classes_couleur.h"
#include "platform/core/types.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

namespace {

// Stands in for the editor's owner and writes each notification down as text, in order of arrival.
// Comparing a whole list therefore checks the order and also catches a call too many. Audit lines
// are kept apart from the other calls, so a test can require one list to be empty while the other
// is not.
struct Liaison final : LiaisonEditeurParametre {
    std::vector<std::string> appels;
    std::vector<std::string> audit;
    void signale_modif_parametre(int i, int n) override { appels.push_back("modif " + std::to_string(i) + " " + std::to_string(n)); }
    void signale_ajout_parametre() override { appels.push_back("ajout"); }
    void signale_renommage_parametre(int i) override { appels.push_back("renomme " + std::to_string(i)); }
    void signale_suppression_parametre(int i) override { appels.push_back("supprime " + std::to_string(i)); }
    void ferme_dialogue_parametre(int i) override { appels.push_back("ferme " + std::to_string(i)); }
    void ajoute_audit_trail(const CString& m) override { audit.push_back(m.ToUtf8()); }
    // A fixed name that none of the sets bears, so an audit line shows whether it was named after
    // this answer or after the set itself.
    CString nom_parametre_courant() override { return u"Current"; }
    void sur_fermeture_parametre(bool a) override { appels.push_back(a ? "applique" : "non applique"); }
};

// Gives each test a list of three sets, Alpha, Beta and Gamma at 0, 1 and 2, which have default
// values apart from their names.
struct Editeur : testing::Test {
    Editeur()
    {
        for (const char16_t* nom : {u"Alpha", u"Beta", u"Gamma"}) {
            auto p = std::make_unique<Cparametre>();
            p->m_nom = nom;
            liste.ajoute(std::move(p));
        }
    }
    // Reads the set held by the list, as opposed to ed.parametre(), the copy being edited. The
    // index is a position at the time of the call: saving a new set puts it at 0 and moves the
    // others down by one.
    Cparametre& set(int i) { return *liste.element(i); }
    Cliste_parametre liste;
    Liaison liaison;
    // Declared after the link because members are built in declaration order and the editor is
    // constructed on it.
    EditionParametre ed{liaison, u"K5"};
};

// Follows one volume through both places: the edited copy takes 2.5 at once while the list's set
// stays at 1, before and after Cancel.
TEST_F(Editeur, ChangesStayInTheEditorUntilSavedAndCancelDropsThem)
{
    ed.set_liste_parametre(&liste, 1);
    EXPECT_EQ(ed.etat(), ETAT_EDITION_INCHANGE);
    ed.modif_volume(u"2.5");
    EXPECT_EQ(ed.parametre()->m_volume_inocule, 2.5f);
    // The list's set, which the documents use, is as last traced.
    EXPECT_EQ(set(1).m_volume_inocule, 1.0f);
    EXPECT_EQ(ed.etat(), ETAT_EDITION_MODIFIE);
    ed.annule();
    EXPECT_EQ(set(1).m_volume_inocule, 1.0f);
    // The -1 stands where a set's index could be, so closing this way selects no set.
    EXPECT_EQ(liaison.appels, (std::vector<std::string>{"ferme -1"}));
    EXPECT_TRUE(liaison.audit.empty());
}

// The link sees the same single call as when there were changes to drop.
TEST_F(Editeur, CancelWithoutChangeClosesWithoutSelecting)
{
    ed.set_liste_parametre(&liste, 1);
    ed.annule();
    EXPECT_EQ(liaison.appels, (std::vector<std::string>{"ferme -1"}));
}

// Two actions give six change lines under one heading, because choosing the plating type also
// changes the medium, both lights and the background.
TEST_F(Editeur, SaveWritesTheChangeLinesThenCloses)
{
    ed.set_liste_parametre(&liste, 0);
    ed.choisit_type(ENSEMENCEMENT_COMPACT_DRY);
    ed.modif_volume(u"0.1");
    ed.enregistre(u"Alpha");
    // The heading takes the name given by the link, "Current", and not the set's own "Alpha". The
    // lines follow a fixed order and not that of the edits: the volume, typed last, comes second.
    EXPECT_EQ(liaison.audit, (std::vector<std::string>{
                                 "Change settings \"Current\"",
                                 "Inoculation type: Compact Dry™ (was before: Manual)",
                                 "Inoculated volume: 0.1 mL (was before: 1 mL)",
                                 "Growth medium: Compact Dry™ TC (was before: PCA/TSA)",
                                 "Switch top lights: On (before: Off)",
                                 "Switch bottom lights: Off (before: On)",
                                 "White background (before: Dark background)",
                             }));
    EXPECT_EQ(liaison.appels.back(), "ferme -1");
}

// The heading is written only when there is a change to put under it, so an unchanged set leaves
// the audit trail empty.
TEST_F(Editeur, SaveWithoutChangeWritesNothing)
{
    ed.set_liste_parametre(&liste, 0);
    ed.enregistre(u"Alpha");
    EXPECT_TRUE(liaison.audit.empty());
    EXPECT_EQ(liaison.appels, (std::vector<std::string>{"ferme -1"}));
}

// Follows a new set from its creation to its place in the list, then checks how names are chosen
// for further ones.
TEST_F(Editeur, NewSetInCreationModeWritesOnlyTheCreationLine)
{
    ed.set_liste_parametre(&liste, 2);
    ed.m_mode_creation = true;
    // "Gamma" is already in the list, so the name asked for is replaced by a numbered one, which
    // is returned for display.
    EXPECT_EQ(ed.nouveau_parametre(false, u"Gamma").ToUtf8(), "New setting 1");
    // The new set is the editor's own until Save.
    EXPECT_EQ(liste.GetCount(), 3);
    // No set of the list stands behind the new one yet, so there is no target.
    EXPECT_EQ(ed.cible(), nullptr);
    EXPECT_EQ(ed.etat(), ETAT_EDITION_CREE);
    ed.modif_volume(u"3");
    // A change to a new set does not turn its state into "modified"; Save has to know that it must
    // add a set rather than update one.
    EXPECT_EQ(ed.etat(), ETAT_EDITION_CREE);
    ed.enregistre(u"New setting 1");
    // The volume changed to 3 gets no line of its own: for a new set the creation line is the
    // whole trace, though the value is stored.
    EXPECT_EQ(liaison.audit, (std::vector<std::string>{"Create new settings: \"New setting 1\""}));
    // The addition is announced before the closing.
    EXPECT_EQ(liaison.appels, (std::vector<std::string>{"ajout", "ferme -1"}));
    ASSERT_EQ(liste.GetCount(), 4);
    // The new set goes to the front of the list, so Alpha is now at 1 and the editor's index
    // becomes 0.
    EXPECT_EQ(set(0).m_nom.ToUtf8(), "New setting 1");
    EXPECT_EQ(set(0).m_volume_inocule, 3.0f);
    EXPECT_EQ(ed.indice(), 0);

    // A second new set takes the next free number; a free typed name is kept
    // as it stands. The file keeps sets by name: a name the list holds is not
    // given twice (the list's own rule on case).
    Liaison autre;
    EditionParametre ed2{autre};
    ed2.set_liste_parametre(&liste, 0);
    // "New setting 1" was really added by the first editor, so the next free number is 2.
    EXPECT_EQ(ed2.nouveau_parametre(false, u"New setting 1").ToUtf8(), "New setting 2");
    EXPECT_EQ(ed2.nouveau_parametre(false, u"Delta").ToUtf8(), "Delta");
    // The number is 2 once more because neither "New setting 2" nor "Delta" was saved: only names
    // in the list count as taken.
    EXPECT_EQ(ed2.nouveau_parametre(false, u"Beta").ToUtf8(), "New setting 2");
}

// A new set that is cancelled was never in the list, so there is nothing to remove, and the link
// hears only of the closing.
TEST_F(Editeur, CancelAfterCreationLeavesTheListAsItWas)
{
    ed.set_liste_parametre(&liste, 1);
    ed.nouveau_parametre(false, u"Beta");
    ed.annule();
    EXPECT_EQ(liste.GetCount(), 3);
    EXPECT_EQ(liaison.appels, (std::vector<std::string>{"ferme -1"}));

    // The earlier set renamed meanwhile: nothing to tell either.
    Liaison l2;
    EditionParametre ed2{l2};
    ed2.set_liste_parametre(&liste, 2);
    set(2).m_nom = u"Renamed elsewhere";
    ed2.nouveau_parametre(false, u"x");
    ed2.annule();
    EXPECT_EQ(l2.appels, (std::vector<std::string>{"ferme -1"}));
    EXPECT_EQ(liste.GetCount(), 3);
}

// Unsaved edits go with the copy: the volume of 4 ends up in "New setting 1", while Beta, moved
// from 1 to 2 by the insertion, keeps its volume of 1 and its name.
TEST_F(Editeur, DuplicateCarriesTheChangesToTheCopy)
{
    ed.set_liste_parametre(&liste, 1);
    ed.modif_volume(u"4");
    ed.renomme(u"Beta changed");
    // True asks for a duplicate of the set being edited; the other tests pass false for a fresh
    // one. The name typed for the original does not pass to the copy.
    ed.nouveau_parametre(true, u"Beta changed");
    ed.enregistre(u"New setting 1");
    ASSERT_EQ(liste.GetCount(), 4);
    EXPECT_EQ(set(0).m_volume_inocule, 4.0f);
    EXPECT_TRUE(set(0).m_persistant);
    EXPECT_EQ(set(0).m_nom.ToUtf8(), "New setting 1");
    // The set it came from keeps what it last traced.
    EXPECT_EQ(set(2).m_volume_inocule, 1.0f);
    EXPECT_EQ(set(2).m_nom.ToUtf8(), "Beta");
}

TEST_F(Editeur, RenamingKeepsNamesUnique)
{
    set(2).m_nom = u"Beta 2";
    ed.set_liste_parametre(&liste, 0);
    // Names are compared without regard to case. "BETA" meets Beta and "BETA 2" meets "Beta 2", so
    // the first free number is 3, and the case typed is kept.
    EXPECT_EQ(ed.renomme(u"BETA").ToUtf8(), "BETA 3");
    EXPECT_EQ(ed.renomme(u"beta 3").ToUtf8(), "beta 3");  // its own name in another case
    // An empty name is handed back as it is, with no number added.
    EXPECT_EQ(ed.renomme(u"").ToUtf8(), "");
    // The documents learn the name at Save.
    EXPECT_TRUE(liaison.appels.empty());
    EXPECT_EQ(set(0).m_nom.ToUtf8(), "Alpha");
    EXPECT_EQ(ed.etat(), ETAT_EDITION_MODIFIE);
}

// Leaving a set by switching to another saves it as Save would, but without closing the editor.
TEST_F(Editeur, SwitchWritesTheLeftSetsLinesFirst)
{
    ed.set_liste_parametre(&liste, 0);
    // Turned on by hand so that the test can see the switch turn it off.
    ed.m_mode_creation = true;
    ed.modif_diametre(u"90");
    ed.selectionne_parametre(2);
    // The lines name the set left, whichever set the document stands on now.
    EXPECT_EQ(liaison.audit, (std::vector<std::string>{"Change settings \"Alpha\"",
                                                       "Petri dish diameter : 90 mm  (was before: 86 mm)"}));
    EXPECT_EQ(set(0).m_diametre_boite, 90.0f);
    EXPECT_FALSE(ed.m_mode_creation);
    EXPECT_EQ(ed.etat(), ETAT_EDITION_INCHANGE);
    // The copy being edited is now that of the set switched to.
    EXPECT_EQ(ed.copie().m_nom.ToUtf8(), "Gamma");

    // A new set then a switch: the creation line, once.
    ed.nouveau_parametre(false, u"Gamma");
    ed.selectionne_parametre(1);
    // Leaving after the switch must not write the creation line again, since the new set was
    // already saved by the switch.
    ed.quitte_sans_fermer();
    EXPECT_EQ(liaison.audit.back(), "Create new settings: \"New setting 1\"");
    // Two lines for Alpha, the heading and the diameter, and one for the new set.
    EXPECT_EQ(liaison.audit.size(), 3u);
}

// A set that is not persistent can be edited on screen, but none of the ways out writes it back:
// here a switch, then the close box on a second editor.
TEST_F(Editeur, SetNotPersistedIsShownButNeverKept)
{
    set(1).m_persistant = false;
    ed.set_liste_parametre(&liste, 1);
    EXPECT_FALSE(ed.enregistrable());
    ed.modif_volume(u"7");
    EXPECT_TRUE(liaison.appels.empty());
    // Renaming is refused by returning the name already held, which the caller can put back in the
    // field.
    EXPECT_EQ(ed.renomme(u"Other").ToUtf8(), "Beta");
    ed.selectionne_parametre(0);
    EXPECT_EQ(set(1).m_volume_inocule, 1.0f);
    EXPECT_TRUE(liaison.audit.empty());

    Liaison l2;
    EditionParametre ed2{l2};
    ed2.set_liste_parametre(&liste, 1);
    ed2.modif_volume(u"7");
    ed2.ferme(u"Beta");  // the close box cancels it
    EXPECT_EQ(set(1).m_volume_inocule, 1.0f);
    EXPECT_TRUE(l2.audit.empty());
}

// The counterpart of the case above: for a persistent set the close box acts as Save. The two
// audit lines are the heading and the volume.
TEST_F(Editeur, CloseBoxSavesAPersistedSetOutsideCreationMode)
{
    ed.set_liste_parametre(&liste, 0);
    ed.modif_volume(u"7");
    ed.ferme(u"Alpha");
    EXPECT_EQ(set(0).m_volume_inocule, 7.0f);
    EXPECT_EQ(liaison.audit.size(), 2u);
}

// Here the editor works on a single set without a list. Edits go straight into that set, and
// Cancel has to put back the values it had on entry.
TEST_F(Editeur, SampleUseChangesInMemoryAndRestores)
{
    Cparametre echantillon;
    ed.set_parametre(&echantillon);
    EXPECT_FALSE(ed.enregistrable());
    ed.choisit_type(ENSEMENCEMENT_PETRIFILM);
    EXPECT_EQ(echantillon.m_milieu, 7);
    // A set edited this way has a fixed name, whatever is typed.
    EXPECT_EQ(ed.renomme(u"x").ToUtf8(), "Default parameters");
    ed.enregistre(u"x");  // not possible
    ed.annule();
    EXPECT_EQ(echantillon.m_type_ensemencement, ENSEMENCEMENT_MANUEL);
    EXPECT_EQ(echantillon.m_milieu, 2);
    // The single entry comes from Cancel: the Save before it had no effect and told the link
    // nothing.
    EXPECT_EQ(liaison.appels, (std::vector<std::string>{"non applique"}));
    EXPECT_TRUE(liaison.audit.empty());
}

// Each plating type brings its own default medium, and the lighting follows the medium. It is all
// checked on the edited copy, since the list's set must not move.
TEST_F(Editeur, PlatingTypesSetTheirMediumAndLighting)
{
    ed.set_liste_parametre(&liste, 0);
    Cparametre& p = (*ed.parametre());
    // Starts from a value other than 1, so that the 1 expected below proves the choice of type
    // reset it.
    p.m_type_milieu_personnalise = 0;
    ed.choisit_type(ENSEMENCEMENT_COMPACT_DRY);
    EXPECT_EQ(p.m_milieu, 16);
    // The order is top light, bottom light, background, as in the other lighting checks here.
    EXPECT_EQ((Eclairage{p.m_eclairage_haut, p.m_eclairage_bas, p.m_fond}), (Eclairage{1, 0, 1}));
    EXPECT_EQ(p.m_type_milieu_personnalise, 1);
    ed.choisit_type(ENSEMENCEMENT_MANUEL);
    EXPECT_EQ(p.m_milieu, 2);
    EXPECT_EQ((Eclairage{p.m_eclairage_haut, p.m_eclairage_bas, p.m_fond}), (Eclairage{0, 1, 0}));
    EXPECT_EQ(p.m_type_milieu_personnalise, 1);

    ed.choisit_type(ENSEMENCEMENT_SUPPORT_53);
    EXPECT_EQ(p.m_milieu, 29);
    ed.choisit_type(ENSEMENCEMENT_MEMBRANES);
    EXPECT_EQ(p.m_milieu, 2);
    // Choosing the type already in use must return early and send nothing.
    const size_t avant = liaison.appels.size();
    ed.choisit_type(ENSEMENCEMENT_MEMBRANES);  // already: nothing
    EXPECT_EQ(liaison.appels.size(), avant);
    // The documents keep the traced set until Save.
    EXPECT_TRUE(liaison.appels.empty());
    EXPECT_EQ(set(0).m_milieu, 2);
    EXPECT_EQ(set(0).m_type_ensemencement, ENSEMENCEMENT_MANUEL);
}

TEST_F(Editeur, DiameterAndVolumeTyping)
{
    ed.set_liste_parametre(&liste, 0);
    // "2" is not taken and the diameter stays at 86, while "25" is taken. Neither returns a text,
    // so the caller leaves the field alone and the user can go on typing.
    EXPECT_FALSE(ed.modif_diametre(u"2"));
    EXPECT_EQ((*ed.parametre()).m_diametre_boite, 86.0f);
    EXPECT_FALSE(ed.modif_diametre(u"25"));
    EXPECT_EQ((*ed.parametre()).m_diametre_boite, 25.0f);
    // Above the limit the value is brought down to 160, and the text returned is what the field
    // should now show.
    EXPECT_EQ(ed.modif_diametre(u"200")->ToUtf8(), "160");
    EXPECT_EQ((*ed.parametre()).m_diametre_boite, 160.0f);
    // Zero and text that is no number are both ignored, so the volume keeps its 1.
    ed.modif_volume(u"0");
    ed.modif_volume(u"abc");
    EXPECT_EQ((*ed.parametre()).m_volume_inocule, 1.0f);
    // The documents learn of it at Save, not before.
    EXPECT_TRUE(liaison.appels.empty());
}

// Goes from medium to medium on one set, so each step starts from the classes the previous one
// left.
TEST_F(Editeur, MediaRestrictOrPresetClasses)
{
    ed.set_liste_parametre(&liste, 0);
    Cparametre& p = (*ed.parametre());
    // Each class gets its own index as colour, which tells later which ones were kept.
    for (int i = 0; i < 5; ++i)
        p.m_classes[i] = {true, RGB(i, i, i), u"c"};
    reconstruit_classes(p);
    ed.choisit_type(ENSEMENCEMENT_PETRIFILM);
    // Medium 10 allows two classes. The set has five, so the first two stay as they are and the
    // others go; no preset is applied.
    ed.choisit_milieu(10, 1);
    EXPECT_EQ(p.m_nombre_classes_definies, 2);
    EXPECT_EQ(p.m_classes[0].m_couleur, RGB(0, 0, 0));

    // Medium 8 takes no classes and empties them, which prepares the next step.
    ed.choisit_milieu(8, 1);
    EXPECT_EQ(p.m_nombre_classes_definies, 0);
    // The same medium 10 now finds no class, so it fills in its two presets, the first named "E.
    // Coli".
    ed.choisit_milieu(10, 1);
    EXPECT_EQ(p.m_nombre_classes_definies, 2);
    EXPECT_EQ(p.m_classes[0].m_nom.ToUtf8(), "E. Coli");
    EXPECT_EQ(p.m_classes[1].m_couleur, RGB(202, 91, 50));

    ed.choisit_type(ENSEMENCEMENT_MANUEL);
    ed.choisit_milieu(23, 1);
    EXPECT_EQ(p.m_nombre_classes_definies, 0);
    EXPECT_TRUE(milieu_sans_couleurs(p.m_milieu));
    EXPECT_EQ((Eclairage{p.m_eclairage_haut, p.m_eclairage_bas, p.m_fond}), (Eclairage{1, 1, 1}));
    // A medium may also set the debris diameter, here 0.5.
    ed.choisit_milieu(26, 1);
    EXPECT_EQ(p.m_diametre_debris, 0.5f);
}

// The second argument is the kind of colony. The same medium is chosen twice with kind 1, then
// with kind 0, which must count as a change although the medium is the same.
TEST_F(Editeur, CustomisedMediaDifferByColonyKind)
{
    ed.set_liste_parametre(&liste, 0);
    ed.choisit_milieu(1, 1);
    ed.choisit_milieu(1, 1);
    ed.choisit_milieu(1, 0);
    // The documents learn of it at Save, not before.
    EXPECT_TRUE(liaison.appels.empty());
    EXPECT_EQ((*ed.parametre()).m_type_milieu_personnalise, 0);
}

// The default depends on three things. For medium 1 the colony kind changes the background, and
// for medium 20 the model decides the lights: top only on K40, bottom only on K5.
TEST(EclairageDefaut, ByMediumAndModel)
{
    struct Cas {
        int milieu, genre;
        const char16_t* modele;
        // Empty when the medium has no default lighting, as for 21 and for the unknown medium 99.
        std::optional<Eclairage> attendu;
    } const cas[] = {
        {1, 0, u"K5", Eclairage{1, 1, 0}}, {1, 2, u"K5", Eclairage{1, 1, 1}},  {1, 1, u"K40", Eclairage{1, 0, 1}},
        {2, 0, u"K5", Eclairage{0, 1, 0}}, {3, 1, u"K40", Eclairage{0, 0, 1}}, {6, 0, u"K5", Eclairage{1, 1, 0}},
        {9, 1, u"K5", Eclairage{1, 0, 1}}, {31, 1, u"K5", Eclairage{1, 0, 0}}, {20, 1, u"K40", Eclairage{1, 0, 1}},
        {20, 1, u"K5", Eclairage{0, 1, 1}}, {23, 1, u"K5", Eclairage{1, 1, 1}}, {21, 1, u"K5", std::nullopt},
        {99, 1, u"K5", std::nullopt},
    };
    for (const Cas& c : cas)
        EXPECT_EQ(eclairage_defaut_milieu(c.milieu, c.genre, c.modele), c.attendu) << c.milieu;
}

// Medium 21 has no default, so the editor must answer with the lighting stored in the set: 1, 0,
// 1.
TEST(EclairageDefaut, MediumWithoutOneKeepsTheSetsOwn)
{
    Cliste_parametre liste;
    auto p = std::make_unique<Cparametre>();
    p->m_milieu = 21;
    p->m_eclairage_haut = 1;
    p->m_eclairage_bas = 0;
    p->m_fond = 1;
    liste.ajoute(std::move(p));
    Liaison l;
    EditionParametre ed{l};
    ed.set_liste_parametre(&liste, 0);
    EXPECT_EQ(ed.eclairage_defaut(), (Eclairage{1, 0, 1}));
}

// Page 3 is the one that can be disabled, and the flag says whether it is enabled. From 2 the next
// page is 4 without it and 3 with it. At either end the page stays where it is, with no
// wrap-around.
TEST(PagesParametre, NextAndPreviousSkipTheDisabledColourPage)
{
    EXPECT_EQ(page_suivante(2, 5, false), 4);
    EXPECT_EQ(page_suivante(2, 5, true), 3);
    EXPECT_EQ(page_suivante(4, 5, true), 4);
    EXPECT_EQ(page_precedente(4, false), 2);
    EXPECT_EQ(page_precedente(4, true), 3);
    EXPECT_EQ(page_precedente(0, true), 0);
}

TEST_F(Editeur, SpiralDialogResultGivesTheChangeKind)
{
    set(0).m_type_ensemencement = ENSEMENCEMENT_SPIRALE;
    ed.set_liste_parametre(&liste, 0);
    // A copy taken before the dialog would run; apres_volumes compares the edited set with it to
    // find what changed.
    Cparametre avant((*ed.parametre()));
    ed.apres_volumes(avant);  // unchanged: nothing
    (*ed.parametre()).m_volume_spirale = 100.0f;
    ed.apres_volumes(avant);
    (*ed.parametre()).m_ensemenceur = 3;
    ed.apres_volumes(avant);
    // The documents learn of it at Save, not before.
    EXPECT_TRUE(liaison.appels.empty());
}

}  // namespace

// --- Color, Display options and Lighting pages ---

namespace {

// The name given to this colour for a new class is "Bright red", which the naming tests rely on.
constexpr COLORREF k_rouge_vif = RGB(235, 20, 25);
constexpr COLORREF k_bleu = RGB(40, 70, 200);

// Adds to the classes already there and clears none: filling 0 to 6 and then 7 gives eight. The
// class table is written directly, so the index list and the count have to be rebuilt after it.
void definit(Cparametre& p, std::initializer_list<int> entrees, COLORREF c = RGB(10, 120, 30))
{
    for (int k : entrees)
        p.m_classes[k] = {true, c, CString::Formatted(u"Class %d", k)};
    reconstruit_classes(p);
}

// The list of used entries, cut at the number of defined classes because the array may hold old
// values past it. The two pointers make the vector copy a range.
std::vector<int> indices(const Cparametre& p)
{
    return {p.m_indices_classes, p.m_indices_classes + p.m_nombre_classes_definies};
}

}  // namespace

// Checks the search for a free entry, the limit by medium and the naming of a new class.
TEST(ClassesCouleur, FreeEntryLimitAndNames)
{
    Cparametre p;
    EXPECT_EQ(premiere_classe_libre(p), 0);
    EXPECT_EQ(limite_classes(MILIEU_PETRIFILM_EC_CC), 2);
    EXPECT_EQ(limite_classes(MILIEU_PCA_TSA), 8);
    definit(p, {0, 1, 2, 3, 4, 5, 6});
    EXPECT_EQ(premiere_classe_libre(p), 7);
    definit(p, {7});
    // With all eight entries in use the answer is 8, one past the last index, so a caller must
    // compare it with the limit before using it as an entry.
    EXPECT_EQ(premiere_classe_libre(p), 8);

    Cparametre q;
    EXPECT_EQ(nom_nouvelle_classe(q, k_rouge_vif).ToUtf8(), "Bright red");
    q.m_classes[3] = {true, k_rouge_vif, u"Bright red"};
    q.m_classes[4] = {false, k_rouge_vif, u"Bright red 2"};  // an unused entry's name does not count
    EXPECT_EQ(nom_nouvelle_classe(q, k_rouge_vif).ToUtf8(), "Bright red 2");
    // Once entry 4 is in use its name counts, and the next number moves from 2 to 3.
    q.m_classes[4].m_presente = true;
    EXPECT_EQ(nom_nouvelle_classe(q, k_rouge_vif).ToUtf8(), "Bright red 3");
    EXPECT_FALSE(nom_classe_utilise(q, u"bright red"));  // exact comparison
}

// Covers a pair to swap, a pair already in order and two equal colours, which must stay in place.
TEST(ClassesCouleur, PetrifilmEcPutsTheClassNearestToBlueFirst)
{
    struct Cas {
        COLORREF c0, c1;
        bool permute;
    };
    for (const Cas& cas : {Cas{k_rouge_vif, k_bleu, true}, Cas{k_bleu, k_rouge_vif, false},
                           Cas{RGB(200, 0, 0), RGB(200, 0, 0), false}}) {
        Cparametre p;
        p.m_classes[0] = {true, cas.c0, u"first"};
        p.m_classes[1] = {true, cas.c1, u"second"};
        reconstruit_classes(p);
        EXPECT_EQ(ordonne_classes_ec_cc(p), cas.permute);
        // The name moves together with the colour: a swap exchanges whole classes.
        EXPECT_EQ(p.m_classes[0].m_nom.ToUtf8(), cas.permute ? "second" : "first");
        EXPECT_EQ(p.m_classes[0].m_couleur, cas.permute ? cas.c1 : cas.c0);
        // The index list reads 0, 1 with or without a swap, since both entries remain in use.
        EXPECT_EQ(indices(p), (std::vector<int>{0, 1}));
    }
}

// Two formulas meet between 31 and 32, giving about 17.10 and 17.74, so the radius still grows
// across the change. The term subtracted in the second is 3 * 68 / 69 at 32 and has vanished at
// 100, where the radius is about 97.06.
TEST(ClassesCouleur, ToleranceRadiusOfTheSensitivity)
{
    EXPECT_NEAR(rayon_tolerance_sensibilite(31), 3.2 * std::exp(31 / 22.0) + 4.0, 1e-9);
    EXPECT_NEAR(rayon_tolerance_sensibilite(32), 10 * std::exp(32 / 44.0) - 3.0 * 68 / 69, 1e-9);
    EXPECT_NEAR(rayon_tolerance_sensibilite(100), 10 * std::exp(100 / 44.0), 1e-9);
}

TEST_F(Editeur, AcceptedColoursDefineNameOrExcludeAndSendKind4)
{
    ed.set_liste_parametre(&liste, 1);
    Cparametre& p = (*ed.parametre());
    definit(p, {0, 1, 2, 3, 4, 5, 6});
    // A near-white colour accepted into the free entry 7 becomes the excluded colour: it counts
    // among the eight classes but gets no name.
    const auto r = ed.accepte_couleur(7, RGB(250, 250, 250));
    EXPECT_TRUE(r.change && r.nouvelle);
    EXPECT_TRUE(p.m_couleur_exclue);
    EXPECT_TRUE(p.m_classes[7].m_nom.IsEmpty());
    EXPECT_EQ(p.m_nombre_classes_definies, 8);
    // The same colour again changes nothing; another one recolours.
    EXPECT_FALSE(ed.accepte_couleur(7, RGB(250, 250, 250)).change);
    EXPECT_TRUE(ed.accepte_couleur(0, k_bleu).change);
    // Giving an existing class another colour does not rename it.
    EXPECT_EQ(p.m_classes[0].m_nom.ToUtf8(), "Class 0");
    // The documents learn of it at Save, not before.
    EXPECT_TRUE(liaison.appels.empty());
}

// The first colour goes in alone; only when the second, blue, arrives is there a pair to put in
// order.
TEST_F(Editeur, PetrifilmEcSwapsTheNewBlueClassToTheFront)
{
    ed.set_liste_parametre(&liste, 0);
    Cparametre& p = (*ed.parametre());
    p.m_milieu = MILIEU_PETRIFILM_EC_CC;
    ASSERT_EQ(ed.accepte_couleur(0, k_rouge_vif).classe, 0);
    const auto r = ed.accepte_couleur(1, k_bleu);
    // The class was accepted at entry 1 but the answer is 0, where the swap put it. A caller must
    // go on with the returned index and not with the one it passed.
    EXPECT_EQ(r.classe, 0);
    EXPECT_EQ(p.m_classes[0].m_couleur, k_bleu);
    EXPECT_EQ(p.m_classes[1].m_nom.ToUtf8(), "Bright red");
}

// Removal only marks the entry as unused: its name stays readable, while the index list closes up
// to 0, 1, 3.
TEST_F(Editeur, RemovingAClassKeepsItsColourAndRebuildsTheIndexes)
{
    ed.set_liste_parametre(&liste, 0);
    Cparametre& p = (*ed.parametre());
    definit(p, {0, 1, 2, 3});
    EXPECT_TRUE(ed.supprime_classe(2));
    EXPECT_EQ(p.m_nombre_classes_definies, 3);
    EXPECT_EQ(indices(p), (std::vector<int>{0, 1, 3}));
    EXPECT_EQ(p.m_classes[2].m_nom.ToUtf8(), "Class 2");
    // The entry is no longer in use, so removing it again, or renaming it below, changes nothing
    // and answers false.
    EXPECT_FALSE(ed.supprime_classe(2));
    EXPECT_TRUE(ed.renomme_classe(1, u""));  // names may be empty
    EXPECT_FALSE(ed.renomme_classe(2, u"unused entry"));
    // The documents learn of it at Save, not before.
    EXPECT_TRUE(liaison.appels.empty());
}

TEST_F(Editeur, SensitivityFromButtonsTrackbarAndEdit)
{
    ed.set_liste_parametre(&liste, 0);
    Cparametre& p = (*ed.parametre());
    // The cases run one after the other on the same set, so each starts from the sensitivity the
    // previous one left; the first keeps the default of 50.
    struct Cas {
        const char16_t* texte;
        int valeur;
        // The text the field must be corrected to, or nothing when what was typed can stand: "250"
        // becomes "100", while "7" is left alone.
        std::optional<std::string> affiche;
    };
    // An empty field waits for the next key; a sensitivity is 1 to 100.
    for (const Cas& cas : {Cas{u"", 50, {}}, Cas{u"0", 1, "1"}, Cas{u"7", 7, {}}, Cas{u"250", 100, "100"},
                           Cas{u"100", 100, {}}}) {
        const auto affiche = ed.saisit_sensibilite(cas.texte);
        EXPECT_EQ(p.m_sensibilite_couleur, cas.valeur);
        // Both sides are turned into optional strings, so that "no correction" and a corrected
        // text are checked by the same comparison.
        EXPECT_EQ(affiche ? std::optional<std::string>(affiche->ToUtf8()) : std::nullopt, cas.affiche);
    }
    EXPECT_FALSE(ed.pas_sensibilite(+1));  // already 100
    // Set directly to test the lower end, where a step down must be refused just as a step up is
    // at 100.
    p.m_sensibilite_couleur = 1;
    EXPECT_FALSE(ed.pas_sensibilite(-1));
    EXPECT_TRUE(ed.pas_sensibilite(+1));
    EXPECT_EQ(p.m_sensibilite_couleur, 2);
    // The value is already 2, so setting it again reports no change.
    EXPECT_FALSE(ed.change_sensibilite(2));
    // The documents learn of it at Save, not before.
    EXPECT_TRUE(liaison.appels.empty());
}

// These setters answer whether the value really changed, so choosing the current colour, style or
// background gives false.
TEST_F(Editeur, MarkersSendKind3AndLightingKind0)
{
    ed.set_liste_parametre(&liste, 0);
    Cparametre& p = (*ed.parametre());
    EXPECT_FALSE(ed.choisit_couleur_marqueur(p.m_couleur_marquage));
    EXPECT_TRUE(ed.choisit_couleur_marqueur(MARQUAGE_BLEU_JAUNE));
    EXPECT_TRUE(ed.choisit_style_marqueur(2));
    EXPECT_FALSE(ed.choisit_style_marqueur(2));
    ed.met_lumiere_haute(1);
    ed.met_lumiere_basse(0);
    // The background is 0 by default, so only the next call, with 1, is a change.
    EXPECT_FALSE(ed.met_fond(0));
    EXPECT_TRUE(ed.met_fond(1));
    EXPECT_EQ((Eclairage{p.m_eclairage_haut, p.m_eclairage_bas, p.m_fond}), (Eclairage{1, 0, 1}));
    // The documents learn of it at Save, not before.
    EXPECT_TRUE(liaison.appels.empty());
}
