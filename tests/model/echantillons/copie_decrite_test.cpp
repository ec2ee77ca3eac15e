// The record dialogs' edit of both modes, swept over every field of the
// record: a copy differing from the record in one field alone is kept with
// that field's line(s), worded as the history gives them, or refused with
// the record and the trail unchanged; never kept silently. Each case runs
// with the trail taking its lines and with it refused. Then the forged
// copies that carried several untold changes under one line.

#include "model/antibio/champs_fiche_antibio.h"
#include "model/antibio/fiche_antibio.h"
#include "model/antibio/liste_echantillons_antibio.h"
#include "model/compteur/champs_fiche_compteur.h"
#include "model/compteur/historique_compteur.h"
#include "model/compteur/session_compteur.h"
#include "model/echantillons/drapeaux_disque.h"
#include "model/echantillons/images_incluses.h"
#include "tests/model/antibio/fiche_quatre_disques.h"
#include "tests/support/fake_services.h"
#include "resource_ids.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

// ---- counter records

const std::vector<CString> k_noms_classes = {u"Red", u"Blue"};

// An automatic count of 58 in two colour classes, on a circle of 400
// pixels over a picture of 1000 rows imaging 90 mm.
CEchantillon_compteur fiche_compteur()
{
    // The values are chosen to agree with each other, because the expected lines in the case table
    // are computed from them. Changing one here means reworking each line that quotes it, such as
    // the 58 CFU, the 30 for Red or the 72.0 mm.
    CEchantillon_compteur e;
    e.m_numero = u"12";
    e.m_nombre_ufc = 58;
    e.m_compte_automatique = true;
    e.m_nombre_classes = 2;
    // The three slots add up to the total: 8 + 30 + 20 = 58. Slot 1 is the class named Red, as the
    // line expected for m_automatique_classe[1] shows, so class counts sit one slot above the
    // names in k_noms_classes.
    e.m_ufc_classe[0] = 8, e.m_ufc_classe[1] = 30, e.m_ufc_classe[2] = 20;
    for (bool& a : e.m_automatique_classe)
        a = true;
    e.m_concentration = 58.0f;
    e.m_volume = 1.0f;
    e.m_commentaire = u"OK";
    // With 1000 rows this gives 90 / 1000 = 0.09 mm per pixel. The circle of radius 400 is then
    // 800 x 0.09 = 72.0 mm across, and the case that sets 410 expects 820 x 0.09 = 73.8 mm.
    e.m_champ_mm = 90.0f;
    e.m_hauteur_image = e.m_largeur_image = 1000;
    e.m_images[0] = {u"/data/e_12_A.png", 1234};
    e.m_mire.m_type = MIRE_CERCLE;
    e.m_mire.m_centre = CPoint(500, 500);
    e.m_mire.m_rayon = 400;
    e.m_parametre.m_classes[0] = {true, RGB(255, 0, 0), u"Red"};
    e.m_parametre.m_classes[1] = {true, RGB(0, 0, 255), u"Blue"};
    e.m_parametre.m_nombre_classes_definies = 2;
    e.m_parametre.m_indices_classes[1] = 1;
    return e;
}

// Builds a new closed zone on each call and hands its ownership to the caller. The case that adds
// it runs twice, on two separate copies, so one shared zone could not serve both.
std::unique_ptr<CExclusion> triangle()
{
    auto p = std::make_unique<CExclusion>();
    for (CPoint q : {CPoint(50, 50), CPoint(60, 50), CPoint(60, 60)})
        p->Add(q);
    p->m_fermee = true;
    return p;
}

// A copy differing in one field alone, and the lines that keep it.
template <class E>
struct Cas {
    // For the cases of the two main tables this must match the model's own name exactly, since the
    // tests compare both sets of names. For the cases outside the list it only labels a failure.
    std::string champ;  // as the model lists it
    // Called once per pass, each time on a fresh copy, so it must not rely on state left by an
    // earlier call. It has to give the field a value the record does not already hold; otherwise
    // the copy equals the record and a case expecting a refusal shows nothing.
    std::function<void(E&)> change;
    // The order counts: line i is compared with the i-th entry added to the history and with the
    // i-th entry of the trail. An empty list makes both passes expect an unchanged record.
    std::vector<CString> lignes;  // none: refused
};
using CasCompteur = Cas<CEchantillon_compteur>;

// Both counts are 58 because the cases using this line alter the parameter set alone and leave the
// colony count of the copy as it was.
const CString k_parametre = u"Some parameter changed : 58 CFU before / 58 CFU after";

// Pairs each listed field of a counter record with the lines that must accompany it. A field with
// a line of its own is kept when changed alone; results and states such as the count, the
// concentration or the review status have none, so their cases expect a refusal.
std::vector<CasCompteur> cas_compteur()
{
    using E = CEchantillon_compteur;
    // Several "before" values quoted here are not set by fiche_compteur: sensitivity 50, colour
    // sensitivity 50, dish 86 mm, dispensed volume 1 mL and dilution 1 come from the defaults of
    // the model's types, so a changed default shows up as a failed wording. The number change is
    // the one case with two lines, the second being the reason that the bench passes in.
    std::vector<CasCompteur> t = {
        {"m_numero", [](E& e) { e.m_numero = u"13"; }, {u"Sample number changed from 12 to 13", u"typing error"}},
        {"m_valide", [](E& e) { e.m_valide = true; }, {}},
        {"m_statut_revision", [](E& e) { e.m_statut_revision = STATUT_APPROUVE; }, {}},
        {"m_reviseur", [](E& e) { e.m_reviseur = u"bob"; }, {}},
        {"m_approbateur", [](E& e) { e.m_approbateur = u"mallory"; }, {}},
        {"m_nombre_ufc", [](E& e) { e.m_nombre_ufc = 1058; }, {}},
        {"m_compte_automatique", [](E& e) { e.m_compte_automatique = false; },
         {u"Automatic count replaced by manual (forced) : 58 CFU before"}},
        {"m_taux_dilution", [](E& e) { e.m_taux_dilution = CTauxDilution(1, 10); },
         {u"Dilution rate changed from 1 to 1e-1"}},
        {"m_concentration", [](E& e) { e.m_concentration = 5.8f; }, {}},
        {"m_nombre_classes", [](E& e) { e.m_nombre_classes = 3; }, {}},
        {"m_ufc_classe", [](E& e) { e.m_ufc_classe[1] = 31; }, {}},
        {"m_concentration_classe", [](E& e) { e.m_concentration_classe[1] = 3.0f; }, {}},
        {"m_automatique_classe", [](E& e) { e.m_automatique_classe[1] = false; },
         {u"Automatic count replaced by manual (forced) for category 'Red' : 30 CFU before"}},
        {"m_diametres_classe", [](E& e) { e.m_diametres_classe[1].moyen = 1.5; }, {}},
        {"m_volume", [](E& e) { e.m_volume = 2.0f; }, {}},
        {"m_champ_mm", [](E& e) { e.m_champ_mm = 80.0f; }, {}},
        {"m_heure_comptage", [](E& e) { e.m_heure_comptage = u"10:00:00"; }, {}},
        {"m_date_comptage", [](E& e) { e.m_date_comptage = u"05/14/2024"; }, {}},
        {"m_heure_revision", [](E& e) { e.m_heure_revision = u"10:00:00"; }, {}},
        {"m_date_revision", [](E& e) { e.m_date_revision = u"05/14/2024"; }, {}},
        {"m_heure_approbation", [](E& e) { e.m_heure_approbation = u"10:00:00"; }, {}},
        {"m_date_approbation", [](E& e) { e.m_date_approbation = u"05/14/2024"; }, {}},
        {"m_statut_limite_total", [](E& e) { e.m_statut_limite_total = LIMITE_DEPASSEE; }, {}},
        {"m_statut_limite_caracteristique", [](E& e) { e.m_statut_limite_caracteristique = LIMITE_DEPASSEE; }, {}},
        {"m_relief", [](E& e) { e.m_relief = false; }, {}},
        {"m_commentaire", [](E& e) { e.m_commentaire = u"checked"; }, {u"Comment changed from \"OK\" to \"checked\""}},
        {"m_diametres", [](E& e) { e.m_diametres.max = 2.0; }, {}},
        {"m_images.chemin", [](E& e) { e.m_images[1].chemin = u"/data/other.png"; }, {}},
        {"m_images.taille", [](E& e) { e.m_images[0].taille = 99; }, {}},
        {"m_images.en_memoire", [](E& e) { e.m_images[0].en_memoire = std::make_shared<const ImageEnMemoire>(); }, {}},
        {"m_hauteur_image", [](E& e) { e.m_hauteur_image = 900; }, {}},
        {"m_largeur_image", [](E& e) { e.m_largeur_image = 900; }, {}},
        {"m_mire.m_type", [](E& e) { e.m_mire.m_type = MIRE_SPIRALE_ENTIERE; }, {}},
        {"m_mire.m_centre", [](E& e) { e.m_mire.m_centre.x = 505; },
         {u"Target region moved : 58 CFU before / 58 CFU after"}},
        {"m_mire.m_rayon", [](E& e) { e.m_mire.m_rayon = 410; },
         {u"Size of target region changed from 72.0 mm to 73.8 mm"}},
        {"m_mire.m_rayons", [](E& e) { e.m_mire.m_rayons[3] = 120; }, {}},
        // A circle's outline has no rectangle that counts.
        {"m_mire.m_rectangle", [](E& e) { e.m_mire.m_rectangle = CRect(0, 0, 10, 10); }, {}},
        {"m_mire.m_drapeau", [](E& e) { e.m_mire.m_drapeau = false; }, {}},
        {"m_exclusions", [](E& e) { e.m_exclusions.AddTail(triangle()); },
         {u"1 exclusion zone(s) added : 58 CFU before / 58 CFU after"}},
        {"m_colonies_ajoutees", [](E& e) { e.m_colonies_ajoutees.AddTail({100, 100, 1}); },
         {u"1 colony(ies) manually added"}},
        {"m_colonies_supprimees", [](E& e) { e.m_colonies_supprimees.AddTail({100, 100, 1}); },
         {u"1 colony(ies) manually removed"}},
        {"m_supprime", [](E& e) { e.m_supprime = true; }, {}},
        {"m_prorata", [](E& e) { e.m_prorata = false; }, {}},
        // The set of the record.
        {"m_parametre.m_sensibilite", [](E& e) { e.m_parametre.m_sensibilite = 60; },
         {u"Sensitivity level changed from 50 to 60"}},
        {"m_parametre.m_diametre_boite", [](E& e) { e.m_parametre.m_diametre_boite = 90.0f; },
         {u"Petri dish diameter changed from 86 mm to 90 mm"}},
        {"m_parametre.m_volume_inocule", [](E& e) { e.m_parametre.m_volume_inocule = 2.0f; },
         {u"Dispensed volume changed from 1 mL to 2 mL"}},
        {"m_parametre.m_sensibilite_couleur", [](E& e) { e.m_parametre.m_sensibilite_couleur = 60; },
         {u"Color sensitivity level changed from 50 to 60"}},
        {"m_parametre.m_classes.m_presente", [](E& e) { e.m_parametre.m_classes[2].m_presente = true; },
         {u"1 color class(es) added Previous count : 30 New count : 30 Previous count : 20 New count : 20 "
          u"Previous count : 0 New count : 0"}},
        {"m_parametre.m_classes.m_couleur", [](E& e) { e.m_parametre.m_classes[0].m_couleur = RGB(0, 255, 0); },
         {u"Color Red changed : Previous count : 30 - New count : 30"}},
        {"m_parametre.m_nombre_classes_definies", [](E& e) { e.m_parametre.m_nombre_classes_definies = 3; }, {}},
        {"m_parametre.m_indices_classes", [](E& e) { e.m_parametre.m_indices_classes[2] = 2; }, {}},
    };
    // Every other field of the set: "some parameter changed".
    const std::vector<std::pair<std::string, std::function<void(Cparametre&)>>> autres = {
        {"m_version", [](Cparametre& p) { p.m_version = 11; }},
        {"m_nom", [](Cparametre& p) { p.m_nom = u"Urine"; }},
        {"m_type_ensemencement", [](Cparametre& p) { p.m_type_ensemencement = ENSEMENCEMENT_SPIRALE; }},
        {"m_surface", [](Cparametre& p) { p.m_surface = 5.0f; }},
        {"m_volumes_secteurs", [](Cparametre& p) { p.m_volumes_secteurs[12] = 3.0f; }},
        {"m_volume_spirale", [](Cparametre& p) { p.m_volume_spirale = 49.0f; }},
        {"m_ensemenceur", [](Cparametre& p) { p.m_ensemenceur = ENSEMENCEUR_AUTRE; }},
        {"m_mode_depot", [](Cparametre& p) { p.m_mode_depot += 1; }},
        {"m_grille_standard", [](Cparametre& p) { p.m_grille_standard = false; }},
        {"m_ufc_min", [](Cparametre& p) { p.m_ufc_min = 31; }},
        {"m_ufc_max", [](Cparametre& p) { p.m_ufc_max = 301; }},
        {"m_ufc_caracteristiques_min", [](Cparametre& p) { p.m_ufc_caracteristiques_min = 16; }},
        {"m_ufc_caracteristiques_max", [](Cparametre& p) { p.m_ufc_caracteristiques_max = 151; }},
        {"m_limites", [](Cparametre& p) { p.m_limites = 1; }},
        {"m_diametre_debris", [](Cparametre& p) { p.m_diametre_debris = 0.5f; }},
        {"m_type_milieu_personnalise", [](Cparametre& p) { p.m_type_milieu_personnalise = 1; }},
        {"m_fond", [](Cparametre& p) { p.m_fond = 1; }},
        {"m_eclairage_haut", [](Cparametre& p) { p.m_eclairage_haut = 1; }},
        {"m_eclairage_bas", [](Cparametre& p) { p.m_eclairage_bas = 0; }},
        {"m_reserve_2", [](Cparametre& p) { p.m_reserve_2 = 0; }},
        {"m_couleur_marquage", [](Cparametre& p) { p.m_couleur_marquage += 1; }},
        {"m_type_marquage", [](Cparametre& p) { p.m_type_marquage += 1; }},
        {"m_classes.m_nom", [](Cparametre& p) { p.m_classes[1].m_nom = u"Navy"; }},
        {"m_couleur_exclue", [](Cparametre& p) { p.m_couleur_exclue = true; }},
        {"m_milieu", [](Cparametre& p) { p.m_milieu = MILIEU_BAIRD_PARKER; }},
    };
    // The lambda captures change by value because autres is a local that is gone once the table is
    // returned; a reference would dangle when the test later runs the case. The prefix turns a
    // name of the set, such as m_surface, into the listed name m_parametre.m_surface.
    for (const auto& [nom, change] : autres)
        t.push_back({"m_parametre." + nom, [change](E& e) { change(e.m_parametre); }, {k_parametre}});
    return t;
}

// What no copy carries, or what the record keeps as its own: a copy that
// differs there alone keeps nothing.
std::vector<CasCompteur> cas_compteur_hors_liste()
{
    using E = CEchantillon_compteur;
    // These stay out of cas_compteur because the test requires the names of that table to equal
    // the model's list exactly; one of these added there would break the equality. They go through
    // the same verifie, with no line expected.
    return {
        {"m_colonies_detectees", [](E& e) { e.m_colonies_detectees.AddTail({7, 7, 1}); }, {}},
        {"m_historique", [](E& e) {
             // The forged entry comes with a matching step of the modification counter, so the
             // copy's history and counter agree with each other. The record must still show its
             // former size and its former counter afterwards.
             CEntree_historique h;
             h.m_texte = u"forged";
             e.m_historique.push_back(h);
             ++e.m_nombre_modifications;
         },
         {}},
        {"m_parametre.m_persistant", [](E& e) { e.m_parametre.m_persistant = false; }, {}},
        {"m_parametre.m_reserve_1", [](E& e) { e.m_parametre.m_reserve_1 = 5; }, {}},
    };
}

// The record as before, by every field the model lists.
template <class T>
void sans_changement(std::span<const ChampDecrit<T>> champs, const T& avant, const T& apres)
{
    // With no line given as told, any listed field that differs is returned by name, so an empty
    // result means that both records agree on the whole list, and a failure prints the fields at
    // fault.
    EXPECT_EQ(changements_non_dits(champs, avant, apres, {}), std::vector<std::string>{});
    // History and counter are checked apart from the field list: a forged history is one of the
    // cases outside that list, so the comparison above would not notice it.
    EXPECT_EQ(apres.m_historique.size(), avant.m_historique.size());
    EXPECT_EQ(apres.m_nombre_modifications, avant.m_nombre_modifications);
}

// Kept: the history grew by the expected entries, the trail says each as
// "Sample N° <number>. <text>", and the record is the copy.
template <class T>
void gardee(std::span<const ChampDecrit<T>> champs, const T& copie, const T& avant, const T& apres,
            const RecordingAudit& audit, const std::vector<CString>& lignes)
{
    // Here the copy, not the former record, is the reference: after a kept edit the record must
    // have taken over each listed field of the copy, not just the one that produced the line.
    EXPECT_EQ(changements_non_dits(champs, copie, apres, {}), std::vector<std::string>{});
    // This and the check on the trail are ASSERTs because the loop below indexes both vectors;
    // with fewer entries than expected it would read past their end. A failure leaves gardee only,
    // and verifie goes on with its next pass.
    ASSERT_EQ(apres.m_historique.size(), avant.m_historique.size() + lignes.size());
    EXPECT_EQ(apres.m_nombre_modifications, avant.m_nombre_modifications + static_cast<int>(lignes.size()));
    ASSERT_EQ(audit.entries.size(), lignes.size());
    for (size_t i = 0; i < lignes.size(); ++i) {
        EXPECT_EQ(apres.m_historique[avant.m_historique.size() + i].m_texte, lignes[i]);
        // The prefix carries the number of the copy, not the former one. Renumbering 12 to 13
        // therefore expects "Sample N° 13. Sample number changed from 12 to 13", and the reason
        // that follows is also filed under 13.
        EXPECT_EQ(audit.entries[i].second, u"Sample N° " + copie.m_numero + u". " + lignes[i]);
    }
}

// Returning a set makes the comparison independent of order, so cases may be grouped differently
// from the model's list. A name that occurs twice counts once.
std::set<std::string> noms(const auto& champs)
{
    std::set<std::string> n;
    for (const auto& c : champs)
        n.insert(c.nom);
    return n;
}

// Each mode's record in its list, and the record dialog's edit that keeps
// a copy of it (true: kept).
struct BancCompteur {
    using Fiche = CEchantillon_compteur;
    // BancCompteur and BancAntibio offer the same members (Fiche, fiche, garde, champs), which is
    // all that verifie uses. A bench for another kind of record needs the same four.
    CSession_compteur session;
    BancCompteur()
    {
        session.m_vignettes = false;
        session.ajoute_a_la_liste(std::make_unique<CEchantillon_compteur>(fiche_compteur()));
    }
    // Returns the record held by the session, not a copy, so a caller sees what garde did to it. A
    // caller that needs the former state has to copy it beforehand, as verifie does.
    const Fiche& fiche() const { return *session.echantillons()[0]; }
    bool garde(const Fiche& copie, AuditSink& audit)
    {
        // The reason "typing error" is passed for every case, yet the tables expect it as a line
        // only after a number change. The other kept cases therefore also check that the reason is
        // not written where it does not belong.
        return garde_copie_fiche(session, 0, copie, k_noms_classes, u"typing error", true, {}, u"alice", audit);
    }
    static std::span<const ChampDecrit<Fiche>> champs() { return champs_fiche_compteur(); }
};

struct BancAntibio {
    using Fiche = CEchantillon_antibio;
    ListeEchantillonsAntibio liste;
    BancAntibio() { liste.ajoute(std::make_unique<CEchantillon_antibio>(fiche_quatre_disques(u"20"))); }
    const Fiche& fiche() const { return liste.back(); }
    bool garde(const Fiche& copie, AuditSink& audit)
    {
        // The model entry carries the user alone. The text of each expected line comes from the
        // comparison of record and copy, not from here.
        CEntree_historique modele;
        modele.m_utilisateur = u"alice";
        // The outcome is reduced to kept or not kept: any result other than faite reads as false.
        // The record is passed as the list's own object, and the copy is a separate one.
        return garde_copie_fiche(liste, fiche(), copie, u"typing error", true, modele, audit) ==
               IssueModification::faite;
    }
    static std::span<const ChampDecrit<Fiche>> champs() { return champs_fiche_antibio(); }
};

// Runs one case twice, with the trail accepting lines and with it refusing them. Only a case that
// has lines, on an accepting trail, may change the record; the other combinations must leave the
// record and the trail as they were.
template <class Banc>
void verifie(const Cas<typename Banc::Fiche>& c)
{
    for (const bool trace : {true, false}) {
        SCOPED_TRACE(c.champ + (trace ? "" : ", trail refused"));
        // A new bench for each pass, because the first pass may keep the copy; the second would
        // otherwise start from a record that already has the change.
        Banc banc;
        const auto& e = banc.fiche();
        // Taken by value while e stays a reference into the list. After garde, e shows the new
        // state and avant the old one; were avant a reference too, the comparison would be of the
        // record with itself.
        const typename Banc::Fiche avant = e;
        typename Banc::Fiche copie = e;
        c.change(copie);
        RecordingAudit audit;
        audit.refused = !trace;
        const bool garde = banc.garde(copie, audit);
        // With the trail refused, a case that has lines falls through to the checks for an
        // unchanged record. So an edit whose line cannot be written must not be half applied.
        if (trace && !c.lignes.empty()) {
            EXPECT_TRUE(garde);
            gardee(Banc::champs(), copie, avant, e, audit, c.lignes);
            continue;
        }
        sans_changement(Banc::champs(), avant, e);
        EXPECT_TRUE(audit.entries.empty());
    }
}

// ---- inhibition-zone records

using CasAntibio = Cas<CEchantillon_antibio>;

// The readings of all four discs, written as the second line when a disc is flagged as added or
// removed. Both cases flag slot 1 and expect the same four values. The space at the end is part of
// the text compared.
const CString k_diametres = u"Ø1 : 18.0 mm. Ø2 : 20.0 mm. Ø3 : 22.0 mm. Ø4 : 24.0 mm. ";

// Slot 1 (CN Gentamicin, 20.0 mm) stands for every slot of a disc on the
// plate.
std::vector<CasAntibio> cas_antibio()
{
    using E = CEchantillon_antibio;
    // Slots count from 0 and the lines from 1, so slot 1 reads as n°2. m_rayons_zones holds a
    // radius and the line a diameter: setting 12.0 expects 24.0 mm, against 20.0 mm before. A move
    // is told by a change of x or y; the moved flag set by itself has no line and is refused, as
    // is the zone edited flag.
    std::vector<CasAntibio> t = {
        {"m_numero", [](E& e) { e.m_numero = u"21"; }, {u"Sample number changed from 20 to 21", u"typing error"}},
        {"m_heure_analyse", [](E& e) { e.m_heure_analyse = u"10:00:00"; }, {}},
        {"m_date_analyse", [](E& e) { e.m_date_analyse = u"05/14/2024"; }, {}},
        {"m_commentaire", [](E& e) { e.m_commentaire = u"checked"; }, {u"Comment changed from \"\" to \"checked\""}},
        {"m_chemin_image", [](E& e) { e.m_chemin_image = u"/data/other.png"; }, {}},
        {"m_hauteur_image", [](E& e) { e.m_hauteur_image = 900; }, {}},
        {"m_largeur_image", [](E& e) { e.m_largeur_image = 900; }, {}},
        {"m_champ_mm", [](E& e) { e.m_champ_mm = 90.0f; }, {}},
        {"m_taille_image", [](E& e) { e.m_taille_image = 77; }, {}},
        {"m_image_en_memoire", [](E& e) { e.m_image_en_memoire = std::make_shared<const ImageEnMemoire>(); }, {}},
        {"m_nombre_zones", [](E& e) { e.m_nombre_zones = 3; }, {}},
        {"m_rayon_disques", [](E& e) { e.m_rayon_disques = 30; }, {}},
        {"m_rayons_zones", [](E& e) { e.m_rayons_zones[1] = 12.0f; },
         {u"Inhibition zone n°2 CN Gentamicin manually changed. Previous diameter : 20.0 mm. New diameter : 24.0 mm"}},
        {"m_noms_antibiotiques", [](E& e) { e.m_noms_antibiotiques[1] = u"AK Amikacin"; }, {}},
        {"m_codes_antibiotiques", [](E& e) { e.m_codes_antibiotiques[1] = u"AK"; }, {}},
        {"m_interpretations", [](E& e) { e.m_interpretations[1] = u"R"; }, {}},
        {"m_seuils_bas", [](E& e) { e.m_seuils_bas[1] = 15; }, {}},
        {"m_seuils_haut", [](E& e) { e.m_seuils_haut[1] = 25; }, {}},
        {"m_remarques", [](E& e) { e.m_remarques[1] = u"see note"; }, {}},
        {"m_disques.x", [](E& e) { e.m_disques[1].x = 310; }, {u"Disc/Well/Peni cylinder n°2 CN Gentamicin moved"}},
        {"m_disques.y", [](E& e) { e.m_disques[1].y = 310; }, {u"Disc/Well/Peni cylinder n°2 CN Gentamicin moved"}},
        {"m_disques.angle", [](E& e) { e.m_disques[1].angle = 1.0f; }, {}},
        {"m_disques.rayon_zone", [](E& e) { e.m_disques[1].rayon_zone = 30.0; }, {}},
        {"m_disques.categorie", [](E& e) { e.m_disques[1].categorie = 3; }, {}},
        {"m_disques.drapeaux[interpreted]", [](E& e) { e.m_disques[1].drapeaux[DISQUE_INTERPRETE] = 0; }, {}},
        {"m_disques.drapeaux[added]", [](E& e) { e.m_disques[1].drapeaux[DISQUE_AJOUTE] = 1; },
         {u"1 disc(s)/well(s)/peni cylinder manually added", k_diametres}},
        {"m_disques.drapeaux[removed]", [](E& e) { e.m_disques[1].drapeaux[DISQUE_SUPPRIME] = 1; },
         {u"1 disc(s)/well(s)/peni cylinder manually removed", k_diametres}},
        {"m_disques.drapeaux[zone edited]", [](E& e) { e.m_disques[1].drapeaux[DISQUE_ZONE_EDITEE] = 1; }, {}},
        {"m_disques.drapeaux[moved]", [](E& e) { e.m_disques[1].drapeaux[DISQUE_DEPLACE] = 1; }, {}},
        {"m_seuils_bas_2", [](E& e) { e.m_seuils_bas_2[1] = 15; }, {}},
        {"m_seuils_haut_2", [](E& e) { e.m_seuils_haut_2[1] = 25; }, {}},
        {"m_notes_regles", [](E& e) { e.m_notes_regles[1] = u"rule 3"; }, {}},
        {"m_supprime", [](E& e) { e.m_supprime = true; }, {}},
        {"m_norme", [](E& e) { e.m_norme = u"CLSI"; }, {}},
        {"m_libelle_regles", [](E& e) { e.m_libelle_regles = u"2024"; }, {}},
    };
    // The set a plate was analysed with changes by a command of its own.
    const std::vector<std::pair<std::string, std::function<void(Cparametre_antibio&)>>> parametre = {
        {"m_version", [](Cparametre_antibio& p) { p.m_version = 1; }},
        {"m_nom", [](Cparametre_antibio& p) { p.m_nom = u"Urine"; }},
        {"m_nombre_antibiotiques", [](Cparametre_antibio& p) { p.m_nombre_antibiotiques = 8; }},
        {"m_type_disque", [](Cparametre_antibio& p) { p.m_type_disque += 1; }},
        {"m_diametre_disque", [](Cparametre_antibio& p) { p.m_diametre_disque += 1; }},
        {"m_bacterie", [](Cparametre_antibio& p) { p.m_bacterie = u"E. coli"; }},
        {"m_indice_bacterie", [](Cparametre_antibio& p) { p.m_indice_bacterie = 4; }},
        {"m_codes_antibiotiques", [](Cparametre_antibio& p) { p.m_codes_antibiotiques[1] = 9; }},
        {"m_antibiotiques", [](Cparametre_antibio& p) { p.m_antibiotiques[1] = u"AK"; }},
        {"m_antibiotiques_par_nom", [](Cparametre_antibio& p) { p.m_antibiotiques_par_nom = false; }},
        {"m_fond", [](Cparametre_antibio& p) { p.m_fond = 1; }},
        {"m_eclairage_haut", [](Cparametre_antibio& p) { p.m_eclairage_haut = 0; }},
        {"m_eclairage_bas", [](Cparametre_antibio& p) { p.m_eclairage_bas = 0; }},
        {"m_eclairage_defini", [](Cparametre_antibio& p) { p.m_eclairage_defini = 1; }},
        {"m_norme", [](Cparametre_antibio& p) { p.m_norme = NORME_CLSI; }},
        {"m_gelose", [](Cparametre_antibio& p) { p.m_gelose = 2; }},
    };
    // Each case gets an empty list of lines, so a copy that alters the parameter set is refused,
    // unlike the counter's, where most fields of the set share one line. As there, change is
    // captured by value to outlive the local table.
    for (const auto& [nom, change] : parametre)
        t.push_back({"m_parametre." + nom, [change](E& e) { change(e.m_parametre); }, {}});
    return t;
}

} // namespace

TEST(CopieDecrite, EveryFieldOfACounterRecordIsKeptWithItsLineOrRefused)
{
    const std::vector<CasCompteur> cas = cas_compteur();
    // The sweep names every field the model lists, and no other.
    std::set<std::string> essayes;
    for (const CasCompteur& c : cas)
        essayes.insert(c.champ);
    // Fails when the model lists a field that has no case, or when a case names a field no longer
    // listed. A new field of the record thus needs a decision here: its lines, or a refusal. Being
    // an EXPECT, it lets the sweep below run all the same.
    EXPECT_EQ(essayes, noms(champs_fiche_compteur()));
    for (const CasCompteur& c : cas)
        verifie<BancCompteur>(c);
    for (const CasCompteur& c : cas_compteur_hors_liste())
        verifie<BancCompteur>(c);
}

TEST(CopieDecrite, EveryFieldOfAZoneRecordIsKeptWithItsLineOrRefused)
{
    const std::vector<CasAntibio> cas = cas_antibio();
    std::set<std::string> essayes;
    for (const CasAntibio& c : cas)
        essayes.insert(c.champ);
    // The flags of a disc are listed one by one, so each flag needs its own case, such as
    // m_disques.drapeaux[moved], rather than one for the whole array.
    EXPECT_EQ(essayes, noms(champs_fiche_antibio()));
    for (const CasAntibio& c : cas)
        verifie<BancAntibio>(c);
}

// The copy that changed the dilution and, under that one line, the
// automatic count 58 -> 1058, the concentration, the review status, the
// approver, the deleted flag and the comment: refused whole.
TEST(CopieDecrite, ACounterCopyCarryingUntoldChangesUnderOneLineIsRefused)
{
    // The order matters: the selection of copies below goes by position, with the count first, the
    // concentration second and the comment last. A new entry belongs between the concentration and
    // the comment if it is to be tried alone as well.
    const std::vector<std::function<void(CEchantillon_compteur&)>> passagers = {
        [](auto& e) { e.m_nombre_ufc = 1058; },
        [](auto& e) { e.m_concentration = 1058.0f; },
        [](auto& e) { e.m_statut_revision = STATUT_APPROUVE; },
        [](auto& e) { e.m_approbateur = u"mallory"; },
        [](auto& e) { e.m_supprime = true; },
        [](auto& e) { e.m_commentaire = u"fine"; },
    };
    // Holds passagers by reference, so it may be used only while that vector lives; here both last
    // until the end of the test.
    const auto toutes = [&](CEchantillon_compteur& e) {
        for (const auto& p : passagers)
            p(e);
    };
    // Each alone too, but the concentration, which follows the dilution, and
    // the comment, which has its line when typed.
    std::vector<std::function<void(CEchantillon_compteur&)>> copies = {toutes, passagers[0]};
    // Skips index 1, the concentration, and the last entry, the comment. Five copies result: all
    // changes together, then the count, the review status, the approver and the deleted flag, each
    // alone.
    copies.insert(copies.end(), passagers.begin() + 2, passagers.end() - 1);
    for (size_t i = 0; i < copies.size(); ++i) {
        SCOPED_TRACE(i);
        BancCompteur banc;
        const CEchantillon_compteur avant = banc.fiche();
        CEchantillon_compteur copie = avant;
        // The sweep shows that this change alone is kept with its line. A refusal here is
        // therefore due to what the copy carries besides it.
        copie.m_taux_dilution = CTauxDilution(1, 10);
        copies[i](copie);
        RecordingAudit audit;
        EXPECT_FALSE(banc.garde(copie, audit));
        sans_changement(BancCompteur::champs(), avant, banc.fiche());
        EXPECT_TRUE(audit.entries.empty());
    }
}

// A renumbering that carried a zone's radius 12 -> 3 pixels, its
// interpretation S -> R and the deleted flag; and a zone's radius changed on
// a slot past the discs found, where no line of the plate tells it.
TEST(CopieDecrite, AZoneCopyCarryingUntoldChangesUnderTheNumbersLineIsRefused)
{
    using E = CEchantillon_antibio;
    // The record has four discs, in slots 0 to 3, so slot 5 belongs to none of them. The same
    // field on slot 1 is kept with a line in the sweep; here it has to be refused.
    const std::vector<std::function<void(E&)>> copies = {
        [](E& e) {
            e.m_disques[0].rayon_zone = 3.0;
            e.m_interpretations[0] = u"R";
            e.m_supprime = true;
        },
        [](E& e) { e.m_disques[0].rayon_zone = 3.0; },
        [](E& e) { e.m_interpretations[0] = u"R"; },
        [](E& e) { e.m_supprime = true; },
        [](E& e) { e.m_rayons_zones[5] = 3.0f; },
    };
    for (size_t i = 0; i < copies.size(); ++i) {
        SCOPED_TRACE(i);
        ListeEchantillonsAntibio liste;
        CEchantillon_antibio fiche = fiche_quatre_disques(u"20");
        // Starting values for the changes above, set before the record enters the list so that
        // they belong to its former state. Radius 12.0 to 3.0 and S to R are then real
        // differences.
        fiche.m_disques[0].rayon_zone = 12.0;
        fiche.m_interpretations[0] = u"S";
        liste.ajoute(std::make_unique<CEchantillon_antibio>(fiche));
        const CEchantillon_antibio& e = liste.back();
        const CEchantillon_antibio avant = e;
        CEchantillon_antibio copie = e;
        copie.m_numero = u"21";
        copies[i](copie);
        RecordingAudit audit;
        // Compares with refusee itself rather than with "not kept" as the bench does, so any other
        // outcome fails the test too.
        EXPECT_EQ(garde_copie_fiche(liste, e, copie, u"typing error", false, {}, audit), IssueModification::refusee);
        // The explicit std::span is there for template deduction, which considers no conversion
        // from another container type when it works out T.
        sans_changement(std::span(champs_fiche_antibio()), avant, e);
        EXPECT_TRUE(audit.entries.empty());
    }
}

// A rectangle's outline is told by its size and its centre.
TEST(CopieDecrite, ARectangleOutlineIsToldBySizeAndPlace)
{
    // Hides the template Cas of the namespace inside this test; here a case is a new rectangle and
    // the lines it must give.
    struct Cas {
        CRect rectangle;
        std::vector<CString> lignes;
    };
    // Both start from a square of 500 pixels, 500 x 0.09 = 45.0 mm, centred on (500, 500). The
    // first is 480 wide, 43.2 mm, with its centre unchanged, so only the size is told. The second
    // keeps 500 x 500 and moves its centre to (510, 510), so only the move is told.
    const Cas cas[] = {
        {CRect(260, 250, 740, 750), {u"Size of target region changed from 45.0 x 45.0 mm to 43.2 x 45.0 mm"}},
        {CRect(260, 260, 760, 760), {u"Target region moved : 58 CFU before / 58 CFU after"}},
    };
    for (const Cas& c : cas) {
        CSession_compteur session;
        session.m_vignettes = false;
        CEchantillon_compteur fiche = fiche_compteur();
        fiche.m_mire.m_type = MIRE_RECTANGLE;
        fiche.m_mire.m_rectangle = CRect(250, 250, 750, 750);
        session.ajoute_a_la_liste(std::make_unique<CEchantillon_compteur>(fiche));
        // Taken from the local fiche, which the session does not own. It keeps the former state
        // after the edit and serves as the "before" side when the lines are worked out below.
        CEchantillon_compteur copie = fiche;
        copie.m_mire.m_rectangle = c.rectangle;
        RecordingAudit audit;
        EXPECT_TRUE(garde_copie_fiche(session, 0, copie, k_noms_classes, CString(), false, {}, u"alice", audit));
        // The new record comes first and the former one second. By now the session's record has
        // the new rectangle, so comparing with it instead of fiche would find no change to tell.
        EXPECT_EQ(textes_lignes(lignes_echantillon(copie, fiche, k_noms_classes, CString())), c.lignes);
        EXPECT_EQ(session.echantillons()[0]->m_mire.m_rectangle, c.rectangle);
    }
}
