/*
 * Turns one counter record into a list of named texts: first the titles, then the values, then the
 * file fields shared with other pages. The conditions worked out at the top decide both whether a
 * title appears and whether its value does, so a change to one usually needs the same change to
 * the other. Nothing is drawn here: the picture flag and the list of omitted drawings are only set
 * for whoever lays out the page.
 */
#include "model/rapports/rapport_compteur.h"

#include "analysis/codes/codes_analyse.h"
#include "model/compteur/enregistrement.h"
#include "model/compteur/marque_concentration.h"
#include "model/compteur/table_resultats.h"
#include "model/echantillons/echantillon_compteur.h"
#include "platform/core/number_text.h"
#include "platform/core/resources.h"
#include "resource_ids.h"

#include <algorithm>
#include <cmath>

namespace {

CString titre(int id) { return load_string(id) + u" :"; }

CString numero(const char16_t* format, int n) { return CString::Formatted(format, n); }

} // namespace

RapportEchantillon remplit_rapport(const CEchantillon_compteur& e, const ContexteRapport& contexte)
{
    RapportEchantillon r;
    const Cparametre& p = e.m_parametre;
    const bool automatique = e.est_compte_automatique();
    const bool spirale = p.m_type_ensemencement == ENSEMENCEMENT_SPIRALE;
    // The counted share of the plate, and the pro-rata count drawn from it, are shown only for an
    // automatic count that is not spiral.
    const bool surface = automatique && !spirale;
    const bool sensibilite = automatique && (p.m_milieu == MILIEU_PERSONNALISE || p.m_milieu == MILIEU_YM);
    // Bounds the count taken from the record before it indexes the per-class arrays, which are
    // read from 1. A zero or negative count gives no class rows at all.
    const int classes = std::clamp(e.m_nombre_classes, 0, NOMBRE_CLASSES_MAX);
    // One class set by hand is enough to turn this on; every class then gets its automatic or
    // forced mark, so that the reader can tell them apart.
    bool classe_forcee = false;
    for (int c = 1; c <= classes; ++c)
        classe_forcee = classe_forcee || !e.m_automatique_classe[c];
    // Calling back() on an empty history would be undefined, so null stands for "no entry" and is
    // tested at each use below.
    const CEntree_historique* derniere = e.m_historique.empty() ? nullptr : &e.m_historique.back();

    r.ajoute(u"Titre Num Echantillon", titre(IDS_NUMERO_ECHANTILLON));
    r.ajoute(u"Titre Nb UFC", titre(IDS_COLONNE_NOMBRE));
    r.ajoute(u"Titre Taux Dilution", titre(IDS_COLONNE_DILUTION));
    r.ajoute(u"Titre Volume", titre(IDS_COLONNE_VOLUME));
    r.ajoute(u"Titre Concentration", titre(IDS_COLONNE_UFC_ML));
    // Any status other than STATUT_REVISE gives the signed title here. The choice between reviewer
    // and counter must match the one made for "Nom" and "Date et Heure" below.
    if (!e.m_reviseur.IsEmpty())
        r.ajoute(u"Titre Nom",
                 titre(e.m_statut_revision == STATUT_REVISE ? IDS_REVISION_EFFECTUEE : IDS_REVISION_SIGNEE));
    else
        r.ajoute(u"Titre Nom", titre(IDS_COLONNE_COMPTE_PAR));
    if (!e.m_approbateur.IsEmpty())
        r.ajoute(u"Titre Nom Valideur",
                 titre(e.m_statut_revision == STATUT_APPROUVE ? IDS_APPROBATION_SIGNEE : IDS_REJET_SIGNE));
    if (surface) {
        r.ajoute(u"Titre Surface %", titre(IDS_COLONNE_SURFACE));
        if (e.m_prorata)
            r.ajoute(u"Titre Nb UFC Prorata", titre(IDS_COLONNE_PRORATA));
    }
    if (sensibilite)
        r.ajoute(u"Titre Sensibilite", titre(IDS_COLONNE_SENSIBILITE));
    r.ajoute(u"Titre Reglages", titre(IDS_COLONNE_PARAMETRES));
    r.ajoute(u"Titre Commentaires", titre(IDS_COLONNE_COMMENTAIRE));
    // Built by hand because titre() would put the colon after a single word; the same text serves
    // the approval date.
    const CString titre_date = load_string(IDS_COLONNE_DATE) + u" " + load_string(IDS_COLONNE_HEURE) + u" :";
    r.ajoute(u"Titre Date et Heure", titre_date);
    if (!e.m_approbateur.IsEmpty())
        r.ajoute(u"Titre Date et Heure Validation", titre_date);
    r.ajoute(u"Titre Image 1", load_string(IDS_RAPPORT_TITRE_ECHANTILLON));
    if (automatique)
        r.ajoute(u"Titre Image 2", titre_analyse(contexte));
    for (int c = 1; c <= classes; ++c)
        r.ajoute(numero(u"Titre Couleur %d", c), nom_classe(e, c) + u" :");
    r.ajoute(u"Titre Page", texte_page_rapport(contexte.page, contexte.pages));

    r.ajoute(u"Num Echantillon", e.m_numero);
    r.ajoute(u"Nb UFC", CString::Formatted(u"%d", e.m_nombre_ufc));
    r.ajoute(u"Taux Dilution", e.m_taux_dilution.texte(current_locale().decimal_char()));
    // A spiral plate takes its volume from the record, the others from the parameter set.
    r.ajoute(u"Volume", show_number(u"%f", static_cast<double>(spirale ? e.m_volume : p.m_volume_inocule)));
    r.ajoute(u"Concentration", texte_concentration(e.m_concentration, current_locale()));
    if (!e.m_reviseur.IsEmpty())
        r.ajoute(u"Nom", e.m_reviseur);
    else
        r.ajoute(u"Nom", derniere ? derniere->m_utilisateur : CString());
    r.ajoute(u"Nom Valideur", e.m_approbateur);
    if (surface) {
        // The counted share of the plate; a set without plated volume has
        // none, and then no pro-rata count either.
        const double pourcentage = surface_comptee(e);
        r.ajoute(u"Surface %", show_number(u"%f", pourcentage));
        if (e.m_prorata) {
            // Scales the count up to the whole plate: 33 colonies on 40 % give 82.5, shown as 83.
            // A zero share divides to infinity, or to NaN when the count is zero too; both fail
            // isfinite and leave the field empty. The 2e9 bound keeps the cast within the range of
            // an int.
            const double prorata = e.m_nombre_ufc * 100.0 / pourcentage;
            r.ajoute(u"Nb UFC Prorata", std::isfinite(prorata) && std::fabs(prorata) < 2e9
                                            ? CString::Formatted(u"%d", static_cast<int>(std::floor(prorata + 0.5)))
                                            : CString());
        }
    }
    if (sensibilite)
        r.ajoute(u"Sensibilite", CString::Formatted(u"%d", p.m_sensibilite));
    if (!automatique)
        r.ajoute(u"Compte force", load_string(IDS_COMPTE_FORCE_AUDIT));
    r.ajoute(u"Reglages", p.m_nom);
    r.ajoute(u"Commentaires", e.m_commentaire);
    // Follows the same choice as "Nom", so that the name and the date shown come from the same
    // event.
    if (!e.m_reviseur.IsEmpty())
        r.ajoute(u"Date et Heure", e.m_date_revision + u" " + e.m_heure_revision);
    else
        r.ajoute(u"Date et Heure", derniere ? derniere->m_date + u" " + derniere->m_heure : CString());
    r.ajoute(u"Date et Heure Validation", e.m_date_approbation + u" " + e.m_heure_approbation);
    for (int c = 1; c <= classes; ++c) {
        r.ajoute(numero(u"Compte %d", c), CString::Formatted(u"%d %s", e.m_ufc_classe[c], load_string(IDS_UFC)));
        if (classe_forcee)
            r.ajoute(numero(u"Si_force %d", c),
                     load_string(e.m_automatique_classe[c] ? IDS_COMPTE_AUTOMATIQUE : IDS_COMPTE_FORCE));
        r.ajoute(numero(u"Concentr %d", c),
                 texte_concentration(e.m_concentration_classe[c], current_locale()) + u" " + load_string(IDS_COLONNE_UFC_ML));
    }
    if (classe_forcee)
        r.ajoute(u"Categorie forcee", load_string(IDS_RAPPORT_LEGENDE_FORCE));
    ajoute_champs_fichier(r, contexte);
    // The flag starts out true, so a manual count has to clear it; the condition is that of "Titre
    // Image 2", which keeps picture and title together.
    r.image_avec = automatique;
    // The template holds this line already, so it has to be named here to disappear.
    if (classes < 5)
        r.objets_omis.push_back(OBJET_SEPARATEUR_CLASSES);
    return r;
}
