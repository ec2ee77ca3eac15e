// The settings view's side of the current set's rules: the antibiotic codes
// upgraded from stored indexes, the rule rows and bacterium index, what an
// edit of the current set changes in the sample under review, and the set a
// LIMS row names.

#include "antibio/reglages_antibio_view.h"

#include "antibio/antibio_doc.h"
#include "antibio/image_antibio_view.h"
#include "model/antibio/indexe_regles.h"
#include "model/antibio/interpretation_antibio.h"
#include "model/antibio/modification_parametre_antibio.h"
#include "model/antibio/parametre_lims_antibio.h"
#include "model/reglages/capture_video.h"
#include "model/reglages/fichiers_parametres.h"
#include "platform/core/message_box.h"
#include "platform/core/resources.h"
#include "resource_ids.h"

void CReglagesAntibioView::codes_antibiotiques_depuis_index()
{
    if (CAntibioDoc* doc = document(); doc && doc->parametre())
        ::codes_antibiotiques_depuis_index(*doc->parametre());
}

void CReglagesAntibioView::indexe_antibiotiques()
{
    if (CAntibioDoc* doc = document(); doc && doc->parametre())
        ::indexe_antibiotiques(*doc->parametre(), doc->regles_antibiotiques());
}

void CReglagesAntibioView::indexe_bacterie()
{
    if (CAntibioDoc* doc = document(); doc && doc->parametre())
        ::indexe_bacterie(*doc->parametre(), liste_bacteries);
}

void CReglagesAntibioView::applique_modification_parametre(int nature)
{
    CAntibioDoc* doc = document();
    Cparametre_antibio* p = doc ? doc->parametre() : nullptr;
    if (!p)
        return;
    CEchantillon_antibio* dernier =
        doc->occupe() && !doc->echantillons().empty() ? doc->echantillons().back().get() : nullptr;
    switch (nature) {
    case MODIF_ANTIBIOTIQUES:
        applique_regles_modifiees(*doc, *p, dernier);
        break;
    case MODIF_BACTERIE:
        if (dernier && change_bacterie(*dernier, p->m_indice_bacterie, liste_bacteries))
            maj_vue_rapport(NotificationAntibio(MAJ_BACTERIE));
        break;
    case MODIF_DISPOSITION:
    case MODIF_DIAMETRE_DISQUE:
        applique_plaque_modifiee(*doc, *p, nature);
        break;
    case MODIF_NORME:
        if (dernier) {
            applique_norme(*dernier, *p);
            if (doc->vue_image())
                doc->vue_image()->fenetre().definit_standard(p->m_norme);
            maj_vue_rapport(NotificationAntibio(MAJ_NORME));
        }
        break;
    default:
        break;
    }
    doc->echantillon_travail().m_parametre.copie(*p);
}

// The canvas shows each position's rule; the sample under review (when one
// is) takes them, position by position, and its report rows follow.
void CReglagesAntibioView::applique_regles_modifiees(CAntibioDoc& doc, Cparametre_antibio& p,
                                                     CEchantillon_antibio* dernier)
{
    CImageAntibioWnd* canevas = doc.vue_image() ? &doc.vue_image()->fenetre() : nullptr;
    const int n = positions_antibiotiques(p);
    efface_antibiotiques_sans_regle(p, doc.regles_antibiotiques());
    for (int i = 0; canevas && i < n; ++i)
        if (const CRegle_antibiotique* g = regle_position(p, i, doc.regles_antibiotiques()))
            canevas->definit_textes_zone(i, g->m_code, g->m_seuil_r, g->m_seuil_s, g->m_atu_bas, g->m_atu_haut,
                                         g->m_non_interpretation, g->m_marque);
    if (dernier) {
        for (int i = 0; i < n; ++i)
            maj_vue_rapport(NotificationAntibio::de_zone(
                applique_regle_position(*dernier, i, regle_position(p, i, doc.regles_antibiotiques()))
                    ? MAJ_ANTIBIOTIQUE_CHANGE
                    : MAJ_REGLE_PERDUE,
                i));
        if (canevas) {
            canevas->copie_indicateurs_disques(dernier->m_disques, n);
            canevas->definit_disques(dernier->m_disques, dernier->m_rayon_disques, n);
        }
    }
    if (doc.vue_image())
        doc.vue_image()->Invalidate();
}

// A new plate layout or disc size: the live picture is set up again and the
// sample under review measured again under the changed set.
void CReglagesAntibioView::applique_plaque_modifiee(CAntibioDoc& doc, const Cparametre_antibio& p, int nature)
{
    doc.adapte_images_direct();
    if (const CSimple_image_DIB* trame = doc.camera().image_courante(); trame && !trame->est_vide())
        doc.configure_camera();
    // Only when its plate layout or disc size really changed: a Cancel
    // restoring them leaves it, its values and the trail as they were.
    const bool plaque_identique = !doc.echantillons().empty() && meme_plaque(*doc.echantillons().back(), p);
    if (doc.occupe() && !plaque_identique) {
        doc.definit_occupe(false);
        if (nature == MODIF_DISPOSITION)
            doc.echantillon_travail().m_parametre.m_nombre_antibiotiques = p.m_nombre_antibiotiques;
        else
            doc.echantillon_travail().m_parametre.m_diametre_disque = p.m_diametre_disque;
        // The sample goes and is measured again under the changed set;
        // the next save writes the session whole.
        if (!doc.echantillons().empty())
            doc.retire_echantillon(doc.echantillons().size() - 1);
        if (!doc.image_direct() || doc.camera().image_prete())
            sur_analyse();
    }
    if (doc.vue_image()) {
        doc.vue_image()->fenetre().definit_nombre_antibiotiques(p.m_nombre_antibiotiques);
        doc.vue_image()->OnUpdate(nullptr, MAJ_NOUVELLE_IMAGE, nullptr);
    }
}

void CReglagesAntibioView::parametre_depuis_lims()
{
    CAntibioDoc* doc = document();
    if (!doc)
        return;
    const CSimple_image_DIB* image = doc->image_courante();
    if (!image || image->est_vide())
        return;
    doc->definit_erreur_bdd(false);
    CReglages_application& r = doc->hote().reglages();
    CBDDCommunicationAntibio* lien = r.lien_bdd_antibio();
    if (!lien)
        return;
    // The working sample's number: the report view has just stored it there
    // (a restored number already without its "X" marks).
    const ParametreLimsAntibio lu =
        lit_parametre_lims_antibio(*lien, doc->echantillon_travail().m_numero, liste_parametres_antibio());
    doc->definit_erreur_bdd(lu.erreur_bdd);
    if (lu.bdd_valide)
        r.definit_bdd_antibio_valide(*lu.bdd_valide);
    if (lu.message)
        ui_services().message_box(lu.message->texte, MB_OK | lu.message->icone, lu.message->titre,
                                  lu.legende ? load_string(lu.message->titre) : CString());
    if (lu.indice_parametre >= 0)
        choisit_parametre(lu.indice_parametre);
}
