// The settings view's side of the current set's rules: the antibiotic codes
// upgraded from stored indexes, the rule rows and bacterium index, what an
// edit of the current set changes in the sample under review, and the set a
// LIMS row names.

#include "antibio/reglages_antibio_view.h"

#include "antibio/antibio_doc.h"
#include "antibio/image_antibio_view.h"
#include "antibio/rapport_antibio_view.h"
#include "model/antibio/changement_zone_rapport.h"
#include "model/antibio/indexe_regles.h"
#include "model/antibio/jeux_antibio.h"
#include "model/antibio/interpretation_antibio.h"
#include "model/antibio/modification_parametre_antibio.h"
#include "model/antibio/parametre_lims_antibio.h"
#include "model/camera/capture_video.h"
#include "model/reglages/fichiers_parametres.h"
#include "platform/core/message_box.h"
#include "platform/core/message_format.h"
#include "platform/core/resources.h"
#include "resource_ids.h"

#include <utility>

const Cparametre_antibio* CReglagesAntibioView::parametre_courant() const
{
    // The document reads its set, the run's list holds it: the set's
    // model changes it.
    CAntibioDoc* doc = document();
    return doc && m_liste && m_liste->indice(doc->parametre()) >= 0 ? doc->parametre() : nullptr;
}

void CReglagesAntibioView::indexe_antibiotiques()
{
    if (const Cparametre_antibio* p = parametre_courant())
        jeux_parametres_antibio().indexe_antibiotiques(p, document()->regles_antibiotiques());
}

void CReglagesAntibioView::indexe_bacterie()
{
    if (const Cparametre_antibio* p = parametre_courant())
        jeux_parametres_antibio().indexe_bacterie(p, liste_bacteries);
}

const CEchantillon_antibio* CReglagesAntibioView::echantillon_en_revue() const
{
    CAntibioDoc* doc = document();
    return doc && doc->occupe() && !doc->echantillons().empty() ? doc->echantillons().back() : nullptr;
}

void CReglagesAntibioView::applique_modification_parametre(int nature)
{
    CAntibioDoc* doc = document();
    const Cparametre_antibio* p = parametre_courant();
    if (!p)
        return;
    if (const CEchantillon_antibio* dernier = echantillon_en_revue()) {
        // The sample under review is a record: an edit of the set being made
        // (or a set being created) never reaches it. The change waits for
        // Save, and only when the sample was analysed with this set; the
        // canvas and the working copy of the set stay on the record's.
        switch (nature) {
        case MODIF_ANTIBIOTIQUES:
            jeux_parametres_antibio().efface_sans_regle(p, doc->regles_antibiotiques());
            [[fallthrough]];
        case MODIF_BACTERIE:
        case MODIF_NORME:
        case MODIF_DISPOSITION:
        case MODIF_DIAMETRE_DISQUE:
            if (dernier->m_parametre.m_nom == p->m_nom) {
                m_natures_en_attente |= 1u << nature;
                m_echantillon_en_attente = dernier;
            }
            break;
        default:
            break;
        }
        return;
    }
    switch (nature) {
    case MODIF_ANTIBIOTIQUES:
        applique_regles_modifiees(*doc, *p, nullptr, {});
        break;
    case MODIF_DISPOSITION:
    case MODIF_DIAMETRE_DISQUE:
        applique_plaque_modifiee(*doc, *p, nature);
        break;
    default:
        break;
    }
    doc->echantillon_travail().m_parametre.copie(*p);
}

void CReglagesAntibioView::fin_edition_parametre(bool confirme)
{
    const unsigned natures = std::exchange(m_natures_en_attente, 0u);
    const CEchantillon_antibio* vise = std::exchange(m_echantillon_en_attente, nullptr);
    CAntibioDoc* doc = document();
    const Cparametre_antibio* p = parametre_courant();
    const CEchantillon_antibio* dernier = echantillon_en_revue();
    if (!confirme || !p)
        return;
    if (dernier && natures != 0 && dernier == vise)
        applique_modifications_confirmees(*doc, *p, *dernier, natures);
    // A set saved that is not the one the working sample holds (a set
    // created, or another set than the sample's edited), during a review or
    // not: the session takes it as it takes a set chosen from the list, so
    // the canvas, the lighting and the next ANALYSE are the set's.
    if (!p->est_egal(doc->echantillon_travail().m_parametre))
        applique_parametre_courant();
}

void CReglagesAntibioView::applique_modifications_confirmees(CAntibioDoc& doc, const Cparametre_antibio& p,
                                                             const CEchantillon_antibio& dernier, unsigned natures)
{
    const auto nature = [natures](int n) { return (natures & (1u << n)) != 0; };
    if (nature(MODIF_DISPOSITION) || nature(MODIF_DIAMETRE_DISQUE)) {
        // Another plate: the record keeps what was measured on its own; the
        // review ends and the next ANALYSE measures the plate on the new one.
        doc.termine_revue();
        doc.echantillon_travail().m_parametre.copie(p);
        applique_plaque_modifiee(doc, p, nature(MODIF_DISPOSITION) ? MODIF_DISPOSITION : MODIF_DIAMETRE_DISQUE);
        return;
    }
    // One change of the record, with its entry in its history and the
    // trail: each place takes the set's antibiotic and rule (interpreted
    // again, or cleared without a rule), the bacterium and the standard.
    // Lines that cannot be written leave the record on its own set.
    ChangementParametreRevue changement{p, nature(MODIF_ANTIBIOTIQUES), nature(MODIF_BACTERIE), nature(MODIF_NORME),
                                        doc.regles_antibiotiques(), liste_bacteries};
    EffetParametreRevue effet;
    const bool fait = doc.change_parametre_en_revue(changement, &effet);
    std::vector<LPARAM> zones;
    for (const bool garde : effet.regles_gardees)
        zones.push_back(garde ? MAJ_ANTIBIOTIQUE_CHANGE : MAJ_REGLE_PERDUE);
    const bool bacterie = effet.bacterie;
    if (!fait)
        return;
    // The views show the record as the change left it: the list first, as
    // the zone updates below patch its cells.
    if (CRapportAntibioView* rapport = CRapportAntibioView::de_document(&doc))
        rapport->resultats().remplit(false);
    if (nature(MODIF_ANTIBIOTIQUES))
        applique_regles_modifiees(doc, p, &dernier, zones);
    if (bacterie)
        maj_vue_rapport(NotificationAntibio(MAJ_BACTERIE));
    if (nature(MODIF_NORME)) {
        if (doc.vue_image()) {
            doc.vue_image()->fenetre().definit_standard(p.m_norme);
            doc.vue_image()->fenetre().Invalidate(false);
        }
        maj_vue_rapport(NotificationAntibio(MAJ_NORME));
    }
    doc.SetModifiedFlag(true);
    doc.echantillon_travail().m_parametre.copie(p);
    // The sample's LIMS row, once for the whole change.
    doc.ecrit_lims_revue(dernier);
}

// The canvas shows each position's rule; the sample under review (when one
// is, already changed by its traced edit) shows its places, each told to the
// report view by `zones`' hint.
void CReglagesAntibioView::applique_regles_modifiees(CAntibioDoc& doc, const Cparametre_antibio& p,
                                                     const CEchantillon_antibio* dernier,
                                                     const std::vector<LPARAM>& zones)
{
    CImageAntibioWnd* canevas = doc.vue_image() ? &doc.vue_image()->fenetre() : nullptr;
    const int n = positions_antibiotiques(p);
    jeux_parametres_antibio().efface_sans_regle(&p, doc.regles_antibiotiques());
    for (int i = 0; canevas && i < n; ++i)
        if (const CRegle_antibiotique* g = regle_position(p, i, doc.regles_antibiotiques()))
            canevas->definit_textes_zone(i, g->m_code, g->m_seuil_r, g->m_seuil_s, g->m_atu_bas, g->m_atu_haut,
                                         g->m_non_interpretation, g->m_marque);
    if (dernier) {
        for (size_t i = 0; i < zones.size(); ++i)
            maj_vue_rapport(NotificationAntibio::de_zone(zones[i], static_cast<int>(i)));
        if (canevas) {
            canevas->copie_indicateurs_disques(dernier->m_disques, n);
            canevas->definit_disques(dernier->m_disques, dernier->m_rayon_disques, n);
        }
    }
    // The canvas window covers its view: it is the one painted again.
    if (canevas)
        canevas->Invalidate(false);
}

// A new plate layout or disc size: the live picture is set up again and the
// canvas takes the layout. A recorded sample is never measured again here.
void CReglagesAntibioView::applique_plaque_modifiee(CAntibioDoc& doc, const Cparametre_antibio& p, int nature)
{
    (void)nature;
    doc.adapte_images_direct();
    if (const CSimple_image_DIB* trame = doc.camera().trame_courante(); trame && !trame->est_vide())
        doc.configure_camera();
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
        lit_parametre_lims_antibio(*lien, doc->echantillon_travail().m_numero, jeux_parametres_antibio().liste());
    doc->definit_erreur_bdd(lu.erreur_bdd);
    if (lu.bdd_valide)
        r.definit_bdd_antibio_valide(*lu.bdd_valide);
    if (lu.message)
        ui_services().message_box(lu.message->texte, MB_OK | lu.message->icone, lu.message->titre,
                                  lu.legende ? load_string(lu.message->titre) : CString());
    if (lu.indice_parametre >= 0)
        choisit_parametre(lu.indice_parametre);
}
