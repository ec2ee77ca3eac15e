// The settings view's side of the current set's rules: the antibiotic codes
// upgraded from stored indexes, the rule rows and bacterium index, what an
// edit of the current set changes in the sample under review, and the set a
// LIMS row names.

#include "antibio/reglages_antibio_view.h"

#include "antibio/antibio_doc.h"
#include "antibio/image_antibio_view.h"
#include "model/antibio/indexe_regles.h"
#include "model/antibio/interpretation_antibio.h"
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
    CImageAntibioWnd* canevas = doc->vue_image() ? &doc->vue_image()->fenetre() : nullptr;
    CEchantillon_antibio* dernier =
        doc->occupe() && !doc->echantillons().empty() ? doc->echantillons().back().get() : nullptr;
    const int n = positions_antibiotiques(*p);
    const auto regle_de = [&](int i) -> const CRegle_antibiotique* {
        const int r = p->m_codes_antibiotiques[i];
        return r > 0 && r <= static_cast<int>(doc->regles_antibiotiques().size()) ? &doc->regles_antibiotiques()[size_t(r - 1)] : nullptr;
    };

    switch (nature) {
    case MODIF_ANTIBIOTIQUES:
        for (int i = 0; i < n; ++i) {
            if (const CRegle_antibiotique* g = regle_de(i)) {
                if (canevas)
                    canevas->definit_textes_zone(i, g->m_code, g->m_seuil_r, g->m_seuil_s, g->m_atu_bas, g->m_atu_haut,
                                                 g->m_non_interpretation, g->m_marque);
            } else {
                p->m_antibiotiques[i].Empty();
            }
        }
        if (dernier) {
            for (int i = 0; i < n; ++i) {
                if (const CRegle_antibiotique* g = regle_de(i)) {
                    dernier->m_codes_antibiotiques[i] = g->m_code;
                    dernier->m_noms_antibiotiques[i] = g->m_code + u" " + g->m_nom;
                    dernier->m_seuils_bas[i] = g->m_seuil_r;
                    dernier->m_seuils_haut[i] = g->m_seuil_s;
                    dernier->m_remarques[i] = g->m_marque;
                    dernier->m_seuils_bas_2[i] = g->m_atu_bas;
                    dernier->m_seuils_haut_2[i] = g->m_atu_haut;
                    dernier->m_notes_regles[i] = g->m_non_interpretation;
                    dernier->m_disques[i].drapeaux[0] = 1;
                    maj_vue_rapport(MAJ_ANTIBIOTIQUE_CHANGE, i);
                } else {
                    dernier->m_codes_antibiotiques[i].Empty();
                    dernier->m_noms_antibiotiques[i].Empty();
                    dernier->m_remarques[i].Empty();
                    dernier->m_notes_regles[i].Empty();
                    dernier->m_interpretations[i].Empty();
                    dernier->m_seuils_bas[i] = dernier->m_seuils_haut[i] = 0;
                    dernier->m_seuils_bas_2[i] = dernier->m_seuils_haut_2[i] = 0;
                    dernier->m_disques[i].drapeaux[0] = 0;
                    maj_vue_rapport(MAJ_REGLE_PERDUE, i);
                }
            }
            if (canevas) {
                canevas->copie_indicateurs_disques(dernier->m_disques, n);
                canevas->definit_disques(dernier->m_disques, dernier->m_rayon_disques, n);
            }
        }
        if (doc->vue_image())
            doc->vue_image()->Invalidate();
        break;
    case MODIF_BACTERIE:
        if (dernier && dernier->m_parametre.m_indice_bacterie != p->m_indice_bacterie) {
            const int b = p->m_indice_bacterie;
            dernier->m_parametre.m_indice_bacterie = b;
            dernier->m_parametre.m_bacterie =
                b > 0 && b <= static_cast<int>(liste_bacteries.size()) ? liste_bacteries[size_t(b - 1)] : CString();
            maj_vue_rapport(MAJ_BACTERIE, 0);
        }
        break;
    case MODIF_DISPOSITION:
    case MODIF_DIAMETRE_DISQUE: {
        doc->adapte_images_direct();
        if (const CSimple_image_DIB* trame = doc->camera().image_courante(); trame && !trame->est_vide())
            doc->configure_camera();
        // The sample under review is measured again only when its plate
        // layout or disc size really changed: a Cancel restoring them leaves
        // it, its values and the trail as they were.
        const CEchantillon_antibio* revu = doc->echantillons().empty() ? nullptr : doc->echantillons().back().get();
        const bool meme_plaque = revu && revu->m_parametre.m_nombre_antibiotiques == p->m_nombre_antibiotiques &&
                                 revu->m_parametre.m_type_disque == p->m_type_disque &&
                                 revu->m_parametre.m_diametre_disque == p->m_diametre_disque;
        if (doc->occupe() && !meme_plaque) {
            doc->definit_occupe(false);
            if (nature == MODIF_DISPOSITION)
                doc->echantillon_travail().m_parametre.m_nombre_antibiotiques = p->m_nombre_antibiotiques;
            else
                doc->echantillon_travail().m_parametre.m_diametre_disque = p->m_diametre_disque;
            // The sample goes and is measured again under the changed set;
            // the next save writes the session whole.
            if (!doc->echantillons().empty())
                doc->retire_echantillon(doc->echantillons().size() - 1);
            if (!doc->image_direct() || doc->camera().image_prete())
                sur_analyse();
        }
        if (doc->vue_image()) {
            doc->vue_image()->fenetre().definit_nombre_antibiotiques(p->m_nombre_antibiotiques);
            doc->vue_image()->OnUpdate(nullptr, MAJ_NOUVELLE_IMAGE, nullptr);
        }
        break;
    }
    case MODIF_NORME:
        if (dernier) {
            dernier->m_norme = mot_norme_echantillon(p->m_norme);
            dernier->m_libelle_regles = p->m_version_regles;
            dernier->m_parametre.m_norme = p->m_norme;
            if (canevas)
                canevas->definit_standard(p->m_norme);
            maj_vue_rapport(MAJ_NORME, 0);
        }
        break;
    default:
        break;
    }
    doc->echantillon_travail().m_parametre.copie(*p);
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
    CBDDCommunicationAntibio* lien = r.m_lien_bdd_antibio.get();
    if (!lien)
        return;
    const auto boite = [](const CString& texte, int titre) {
        ui_services().message_box(texte, MB_OK | MB_ICONEXCLAMATION, titre, load_string(titre));
    };
    // The working sample's number: the report view has just stored it there
    // (a restored number already without its "X" marks).
    const CString numero = doc->echantillon_travail().m_numero;
    long lignes = 0;
    try {
        // The number goes to the driver as a bound parameter.
        lignes = lien->lit_echantillon(numero);
    } catch (const CDBException& e) {
        boite(e.m_strError, IDS_ERREUR_LECTURE_BDD);
        doc->definit_erreur_bdd(true);
        r.m_bdd_antibio_valide = lien->IsOpen();
        return;
    }
    if (lignes < 0) {
        doc->definit_erreur_bdd(true);
        r.m_bdd_antibio_valide = lien->IsOpen();
        return;
    }
    if (lignes == 0) {
        doc->definit_erreur_bdd(true);
        ui_services().message_box(load_string(IDS_ERREUR_LECTURE_BDD) + u" : " + lien->m_nom_champs_CodeDataMatrix +
                                      u" = " + numero,
                                  MB_OK | MB_ICONEXCLAMATION, IDS_ERREUR_LECTURE_BDD, {});
        return;
    }
    const int indice =
        lien->m_nom_champs_NomParametre.IsEmpty() ? -1 : liste_parametres_antibio().cherche_nom(lien->m_nom_parametre);
    if (indice >= 0) {
        choisit_parametre(indice);
        return;
    }
    CString texte = load_string(IDS_AUCUN_PARAMETRE_BDD) + u" : ";
    if (!lien->m_nom_champs_NomParametre.IsEmpty())
        texte += lien->m_nom_champs_NomParametre + u" = " + lien->m_nom_parametre;
    ui_services().message_box(texte, MB_OK | MB_ICONEXCLAMATION, IDS_AUCUN_PARAMETRE_BDD, {});
}
