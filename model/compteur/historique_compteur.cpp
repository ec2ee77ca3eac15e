/*
 * Turns the difference between two states of a counter record into history texts and writes them
 * with the change itself. lignes_echantillon compares the states and gives lines tagged with a
 * kind of change; garde_copie_fiche builds those lines inside a traced edit of the session and
 * lets prend_copie_decrite decide from them whether the copy is taken. ajoute_entrees_historique
 * writes texts that are already made, through the same kind of edit. Apart from this,
 * concentrations_forcees works out the figures of a record whose count was typed.
 */
#include "model/compteur/historique_compteur.h"
#include "model/modification_tracee.h"

#include "model/compteur/champs_fiche_compteur.h"
#include "model/echantillons/copie_decrite.h"

#include "model/adaptateurs_moteur/resultats_comptage.h"
#include "model/compteur/enregistrement.h"
#include "model/compteur/session_compteur.h"
#include "model/echelle.h"
#include "model/spirale.h"
#include "platform/core/message_format.h"
#include "platform/core/resources.h"
#include "platform/core/services.h"
#include "resource_ids.h"

#include <algorithm>
#include <cstdlib>

namespace {

CString texte(int id, std::initializer_list<FormatArg> valeurs) { return format_message(load_string(id), valeurs); }

CString entier(int n) { return CString::Formatted(u"%d", n); }

// Size of the counting area in mm: its diameter, or a rectangle's width
// and height; 0 for an old record without scale.
CString taille_zone(const CEchantillon_compteur& e)
{
    // The scale is the record's own field and picture height, so the same size in pixels can read
    // differently in mm for two records.
    const auto mm = [&e](int pixels) {
        return pixels_en_mm(static_cast<double>(pixels), e.m_champ_mm, e.m_hauteur_image);
    };
    if (e.m_mire.m_type == MIRE_RECTANGLE)
        return CString::Formatted(u"%.1f x %.1f", mm(e.m_mire.m_rectangle.Width()), mm(e.m_mire.m_rectangle.Height()));
    return CString::Formatted(u"%.1f", 2 * mm(e.m_mire.m_rayon));
}

// An index outside the table reads as 0, which lets callers pass a running class number without
// checking it first.
int compte_classe(const CEchantillon_compteur& e, int classe)
{
    return classe >= 0 && classe < NOMBRE_CATEGORIES_MAX ? e.m_ufc_classe[classe] : 0;
}

// " Previous count : a New count : b" with the given separator between.
CString detail_comptes(int avant, int apres, const char16_t* separateur)
{
    return u" " + load_string(IDS_COMPTE_PRECEDENT) + u" " + entier(avant) + separateur +
           load_string(IDS_NOUVEAU_COMPTE) + u" " + entier(apres);
}

// Counts the slots in use; they need not be adjacent, which is why class numbers are found by
// walking the slots.
int classes_presentes(const Cparametre& p)
{
    int n = 0;
    for (const CClasse_couleur& c : p.m_classes)
        n += c.m_presente ? 1 : 0;
    return n;
}

// Compares the colour classes of r, the new state, with those of c, the reference. A changed
// number of present classes gives one line with the counts joined to it; changed colours give one
// line per slot.
void classes_de_couleur(const CEchantillon_compteur& r, const CEchantillon_compteur& c,
                        std::vector<LigneDecrite>& lignes)
{
    const Cparametre& pr = r.m_parametre;
    const Cparametre& pc = c.m_parametre;
    const int d = classes_presentes(pr) - classes_presentes(pc);
    if (d != 0) {
        CString detail;
        // Counts are stored by class number, from 1, while presence is stored by slot, so each
        // side advances its own number. With slots 0 and 2 present in c (counts 5, 7) and slots 0,
        // 1 and 2 in r (counts 5, 3, 6), d is 1 and the pairs are 5 to 5, 0 to 3 and 7 to 6: slot
        // 2 is class 2 in c but class 3 in r.
        int ic = 0, ir = 0;  // classes met so far in each record's present slots
        for (int s = 0; s < NOMBRE_ENTREES_CLASSES; ++s) {
            const bool dans_c = pc.m_classes[s].m_presente, dans_r = pr.m_classes[s].m_presente;
            const int avant = dans_c ? compte_classe(c, ++ic) : 0;
            const int apres = dans_r ? compte_classe(r, ++ir) : 0;
            if (dans_c && dans_r)
                detail += detail_comptes(avant, apres, u" ");
            else if (d > 0 && dans_r)
                detail += detail_comptes(0, apres, u" ");
            else if (d < 0 && dans_c)
                detail += detail_comptes(avant, 0, u" ");
        }
        // The sign of d chooses the text and the number shown is its absolute value: going from 3
        // classes to 1 gives d = -2 and the "removed" text with 2.
        lignes.push_back({texte(d > 0 ? IDS_MODIF_CLASSES_AJOUTEES : IDS_MODIF_CLASSES_RETIREES, {std::abs(d)}) +
                              detail,
                          ligne_compteur::classes});
    }
    int k = 0;
    for (int s = 0; s < NOMBRE_ENTREES_CLASSES; ++s) {
        if (pr.m_classes[s].m_couleur == pc.m_classes[s].m_couleur)
            continue;
        ++k;
        lignes.push_back({texte(IDS_MODIF_COULEUR, {pr.m_classes[s].m_nom}) +
                              detail_comptes(compte_classe(c, k), compte_classe(r, k), u" - "),
                          ligne_compteur::couleurs});
    }
}

} // namespace

// r is the changed state and c the reference; where a text takes both values, c's comes first. The
// order of the tests is the order of the entries, and the kind given with each line is what later
// tells which fields the lines account for, so a new test needs the right kind.
std::vector<LigneDecrite> lignes_echantillon(const CEchantillon_compteur& r, const CEchantillon_compteur& c,
                                             const std::vector<CString>& noms_classes, const CString& justification)
{
    namespace L = ligne_compteur;
    std::vector<LigneDecrite> t;
    const auto ajoute = [&t](CString texte, std::uint64_t genre) { t.push_back({std::move(texte), genre}); };
    // 1. The number; a record restored from deletion changes it without trace.
    if (r.m_numero != c.m_numero && !c.m_supprime) {
        // A new number gives two lines of the same kind, the change and then its justification, so
        // they stay next to each other in the history.
        ajoute(texte(ID_NUMERO_ECHANTILLON_CHANGE, {c.m_numero, r.m_numero}), L::numero);
        ajoute(justification, L::numero);
    }
    // Dilution, sensitivity, the zone's size and place, exclusions.
    if (!r.m_taux_dilution.est_egal(c.m_taux_dilution))
        ajoute(texte(IDS_MODIF_DILUTION, {c.m_taux_dilution.texte(), r.m_taux_dilution.texte()}), L::dilution);
    if (r.m_parametre.m_sensibilite != c.m_parametre.m_sensibilite)
        ajoute(texte(IDS_MODIF_SENSIBILITE, {entier(c.m_parametre.m_sensibilite), entier(r.m_parametre.m_sensibilite)}),
               L::sensibilite);
    // A rectangle's size and centre are its outline's.
    const bool rectangle = r.m_mire.m_type == MIRE_RECTANGLE || c.m_mire.m_type == MIRE_RECTANGLE;
    const CRect& rr = r.m_mire.m_rectangle;
    const CRect& rc = c.m_mire.m_rectangle;
    const bool taille_rectangle = rectangle && (rr.Width() != rc.Width() || rr.Height() != rc.Height());
    // The comparison is made in pixels and the text in mm, so a change of a pixel or so can show
    // the same rounded size twice.
    if (r.m_mire.m_rayon != c.m_mire.m_rayon || taille_rectangle)
        ajoute(texte(IDS_MODIF_TAILLE_ZONE, {taille_zone(c), taille_zone(r)}), L::taille_zone);
    if (r.m_mire.m_centre != c.m_mire.m_centre || (rectangle && rr.CenterPoint() != rc.CenterPoint()))
        ajoute(texte(IDS_MODIF_ZONE_DEPLACEE, {entier(c.m_nombre_ufc), entier(r.m_nombre_ufc)}), L::zone_deplacee);
    // Only the number of zones is compared here. With 1 zone in c and 3 in r, d is 2 and the
    // "added" text is used with both totals.
    if (const int d = r.m_exclusions.GetCount() - c.m_exclusions.GetCount(); d != 0)
        ajoute(texte(d > 0 ? IDS_MODIF_EXCLUSIONS_AJOUTEES : IDS_MODIF_EXCLUSIONS_RETIREES,
                     {entier(std::abs(d)), entier(c.m_nombre_ufc), entier(r.m_nombre_ufc)}),
               L::exclusions);
    // 7. The record's count.
    const bool a = c.m_compte_automatique, b = r.m_compte_automatique;
    // The state of the count comes before its value: going from forced to automatic or back gives
    // a line even with equal totals. Two forced counts give one only when the totals differ, and
    // two automatic counts give none.
    if (!a && b)
        ajoute(texte(IDS_MODIF_FORCE_ANNULE, {entier(c.m_nombre_ufc)}), L::compte);
    else if (a && !b)
        ajoute(texte(IDS_MODIF_AUTOMATIQUE_VERS_FORCE, {entier(c.m_nombre_ufc)}), L::compte);
    else if (!a && !b && r.m_nombre_ufc != c.m_nombre_ufc)
        ajoute(texte(IDS_MODIF_COMPTE_FORCE, {entier(c.m_nombre_ufc)}), L::compte);
    // 8. The classes' counts.
    const int n = std::min(r.m_nombre_classes, NOMBRE_CLASSES_MAX);
    // Class i of one record matches class i of the other only while both have the same number of
    // classes; when the numbers differ, no per-class line is written.
    if (n >= 1 && r.m_nombre_classes == c.m_nombre_classes) {
        for (int i = 1; i <= n; ++i) {
            // Classes run from 1 and the names from 0; a class beyond the end of the names gets an
            // empty one instead of reading past the vector.
            const CString nom = i - 1 < static_cast<int>(noms_classes.size()) ? noms_classes[static_cast<size_t>(i - 1)]
                                                                              : CString();
            const bool ca = c.m_automatique_classe[i], ra = r.m_automatique_classe[i];
            const CString avant = entier(c.m_ufc_classe[i]);
            if (!ca && ra)
                ajoute(texte(IDS_MODIF_FORCE_ANNULE_CLASSE, {nom, avant}), L::compte_classe);
            else if (ca && !ra)
                ajoute(texte(IDS_MODIF_AUTOMATIQUE_VERS_FORCE_CLASSE, {nom, avant}), L::compte_classe);
            else if (!ca && !ra && r.m_ufc_classe[i] != c.m_ufc_classe[i])
                ajoute(texte(IDS_MODIF_COMPTE_FORCE_CLASSE, {nom, avant}), L::compte_classe);
        }
    }
    // 9. and 10. Marks made by hand.
    if (const int d = r.m_colonies_ajoutees.GetCount() - c.m_colonies_ajoutees.GetCount(); d != 0 && b)
        ajoute(texte(d > 0 ? IDS_MODIF_COLONIES_AJOUTEES : IDS_MODIF_COLONIES_RETIREES, {entier(std::abs(d))}),
               L::marques);
    // The texts are the other way round from those of the added marks: more deleted marks mean
    // fewer colonies. From 2 marks in c to 5 in r, the line says 3 removed; from 5 to 2, it says 3
    // restored.
    if (const int d = r.m_colonies_supprimees.GetCount() - c.m_colonies_supprimees.GetCount(); d != 0)
        ajoute(texte(d > 0 ? IDS_MODIF_COLONIES_RETIREES : IDS_MODIF_COLONIES_RESTAUREES, {entier(std::abs(d))}),
               L::marques);
    // 11. to 14. The record's own set: each field without a line of its own
    // is one of "some parameter".
    const Cparametre& pr = r.m_parametre;
    const Cparametre& pc = c.m_parametre;
    if (difference_de_genre(std::span(champs_parametre_compteur()), pr, pc, L::parametres))
        ajoute(texte(IDS_MODIF_PARAMETRE, {entier(c.m_nombre_ufc), entier(r.m_nombre_ufc)}), L::parametres);
    // The values are compared exactly but written with %g, six significant digits, so a very small
    // change can show two equal figures.
    if (pr.m_diametre_boite != pc.m_diametre_boite)
        ajoute(texte(IDS_MODIF_DIAMETRE_BOITE, {CString::Formatted(u"%g", static_cast<double>(pc.m_diametre_boite)),
                                                CString::Formatted(u"%g", static_cast<double>(pr.m_diametre_boite))}),
               L::diametre_boite);
    if (pr.m_volume_inocule != pc.m_volume_inocule)
        ajoute(texte(IDS_MODIF_VOLUME, {CString::Formatted(u"%g", static_cast<double>(pc.m_volume_inocule)),
                                        CString::Formatted(u"%g", static_cast<double>(pr.m_volume_inocule))}),
               L::volume);
    if (pr.m_sensibilite_couleur != pc.m_sensibilite_couleur)
        ajoute(texte(IDS_MODIF_SENSIBILITE_COULEUR, {entier(pc.m_sensibilite_couleur), entier(pr.m_sensibilite_couleur)}),
               L::sensibilite_couleur);
    // 15. and 16. Colour classes.
    classes_de_couleur(r, c, t);
    return t;
}

std::vector<CString> modifications_echantillon(const CEchantillon_compteur& r, const CEchantillon_compteur& c,
                                               const std::vector<CString>& noms_classes,
                                               const CString& justification)
{
    return textes_lignes(lignes_echantillon(r, c, noms_classes, justification));
}

bool ajoute_entrees_historique(CSession_compteur& session, int indice, const std::vector<CString>& textes,
                               std::chrono::system_clock::time_point moment, const CString& utilisateur,
                               AuditSink& audit)
{
    // No text is a success and opens no edit, so the record and the audit trail are left alone.
    if (textes.empty())
        return true;
    // Built once with an empty text and used for the whole list, which gives the entries the same
    // moment and user.
    const CEntree_historique modele = entree_historique(moment, utilisateur, CString());
    return session.echantillons().modifie(indice, audit, [&](CEchantillon_compteur& x, std::vector<AuditLine>& lignes) {
               note_entrees(x, textes, modele, lignes);
               return true;
           }) == IssueModification::faite;
}

// The lines are made inside the edit, with the copy as the new state and the session's record as
// the reference, so they describe what this edit replaces and not what the dialog first read.
bool garde_copie_fiche(CSession_compteur& session, int indice, const CEchantillon_compteur& copie,
                       const std::vector<CString>& noms_classes, const CString& justification, bool commentaire_tape,
                       std::chrono::system_clock::time_point moment, const CString& utilisateur, AuditSink& audit)
{
    if (indice < 0 || indice >= session.nombre())
        return false;
    const CEntree_historique modele = entree_historique(moment, utilisateur, CString());
    // Set inside the edit and read after it. Both a copy with nothing to tell and a copy with an
    // untold change make the edit return false; this value separates them, the first ending in
    // true and the second in false.
    CopieDecrite prise = CopieDecrite::sans_ligne;
    const IssueModification issue =
        session.echantillons().modifie(indice, audit, [&](CEchantillon_compteur& x, std::vector<AuditLine>& lignes) {
            // The lines tell the copy against the record as it stands.
            std::vector<LigneDecrite> decrites = lignes_echantillon(copie, x, noms_classes, justification);
            // Has to come before prend_copie_decrite, which reads decrites: a comment line added
            // later would not count among the changes told.
            ajoute_ligne_commentaire(decrites, x.m_commentaire, copie.m_commentaire, commentaire_tape,
                                     ligne_compteur::commentaire);
            prise = prend_copie_decrite(x, copie, std::span(champs_fiche_compteur()), decrites, modele, lignes);
            return prise == CopieDecrite::prise;
        });
    // Nothing to keep: the record as it was.
    return issue == IssueModification::faite ||
           (issue == IssueModification::refusee && prise == CopieDecrite::sans_ligne);
}

void concentrations_forcees(CEchantillon_compteur& e)
{
    const Cparametre& p = e.m_parametre;
    // The spiral volume is multiplied by 0.001 to bring it from microlitres to the mL used for the
    // inoculated volume: 50 becomes 0.05.
    const float volume = p.m_type_ensemencement == ENSEMENCEMENT_SPIRALE
                             ? volume_compte_spirale(p.m_diametre_boite, p.m_ensemenceur, p.m_mode_depot,
                                                     p.m_grille_standard, p.m_volumes_secteurs) * 0.001f
                             : p.m_volume_inocule;
    e.m_volume = volume;
    e.m_concentration = concentration_echantillon(e, e.m_nombre_ufc, volume);
    // A typed count measures no colony, so diameters left from an earlier automatic count are
    // cleared, here for the total and in the loop for the classes.
    e.m_diametres = CDiametres();
    const int n = std::min(e.m_nombre_classes, NOMBRE_CLASSES_MAX);
    // Starts at 0, unlike the class comparisons above, so entry 0 also gets its concentration; the
    // diameters are reset from class 1 on.
    for (int c = 0; c <= n; ++c) {
        e.m_concentration_classe[c] = concentration_echantillon(e, e.m_ufc_classe[c], volume);
        if (c >= 1)
            e.m_diametres_classe[c] = CDiametres();
    }
}
