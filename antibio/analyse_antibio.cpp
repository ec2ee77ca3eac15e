// ANALYSE: the discs and zones of the plate measured, interpreted against the
// set's rules and recorded as a new sample of the session.

#include "antibio/reglages_antibio_view.h"

#include "analysis/antibio/analyse_antibiogramme.h"
#include "analysis/boite/detection_boite.h"
#include "analysis/image/regles_fichiers_image.h"
#include "antibio/antibio_doc.h"
#include "antibio/image_antibio_view.h"
#include "model/antibio/interpretation_antibio.h"
#include "model/echantillons/images_incluses.h"
#include "model/reglages/fichiers_parametres.h"
#include "platform/core/horodatage.h"
#include "platform/core/message_box.h"
#include "platform/core/message_format.h"
#include "platform/core/paths.h"
#include "platform/core/resources.h"
#include "platform/core/trace.h"
#include "resource_ids.h"

#include <QLineEdit>

#include <algorithm>
#include <array>

namespace {

// Controls of the report view ANALYSE reads and marks.
constexpr int ID_NUMERO_ECHANTILLON = 113;
constexpr int ID_COMMENTAIRE = 115;

QWidget* controle_des_vues(const CAntibioDoc& doc, int id)
{
    for (CView* v : doc.views())
        if (QWidget* w = v->control(id))
            return w;
    return nullptr;
}

// The rule row of a set's antibiotic code: 1-based, 0 when absent.
int ligne_regle(const CString& code, const std::vector<CRegle_antibiotique>& regles)
{
    if (code.IsEmpty())
        return 0;
    for (size_t j = 0; j < regles.size(); ++j)
        if (regles[j].m_code == code)
            return static_cast<int>(j) + 1;
    return 0;
}

} // namespace

void CReglagesAntibioView::sur_analyse()
{
    const std::int64_t debut = compteur_performance();
    CAntibioDoc* doc = document();
    CSimple_image_DIB* image = doc ? doc->image_courante() : nullptr;
    if (doc && doc->m_parametre && image && !image->est_vide() && !doc->m_occupe) {
        ui_services().wait_cursor(true);
        CEchantillon_antibio& e = doc->m_echantillon;
        e.m_numero = doc->m_numero_echantillon.m_numero_complet;
        CString commentaire;
        if (QWidget* w = controle_des_vues(*doc, ID_COMMENTAIRE))
            if (auto* edit = qobject_cast<QLineEdit*>(w))
                commentaire = CString::FromUtf8(edit->text().toStdString());
        e.m_commentaire = commentaire.IsEmpty() ? load_string(IDS_SANS_COMMENTAIRE) : commentaire;
        bool continuer = true;
        if (e.m_numero.IsEmpty()) {
            ui_services().wait_cursor(false);
            if (message_box(IDS_NUMERO_NON_DEFINI, MB_OKCANCEL | MB_ICONEXCLAMATION) == IDOK) {
                e.m_numero = u"???";
            } else {
                if (auto* edit = qobject_cast<QLineEdit*>(controle_des_vues(*doc, ID_NUMERO_ECHANTILLON))) {
                    edit->setFocus();
                    edit->setText(QStringLiteral("??????"));
                    edit->selectAll();
                }
                continuer = false;
            }
        }
        if (continuer) {
            const int W = image->largeur(), H = image->hauteur();
            if (!doc->m_image_travail || doc->m_image_travail->largeur() != W || doc->m_image_travail->hauteur() != H)
                doc->m_image_travail = std::make_unique<CSimple_image_DIB>(W, H, 24);
            doc->prepare_image_analyse(*doc->m_image_travail);
            const int n = std::clamp(doc->m_parametre->m_nombre_antibiotiques, 0, NOMBRE_ANTIBIOTIQUES_MAX);
            // The whole table cleared: nothing of an earlier plate survives.
            std::array<CDisque_antibiotique, NOMBRE_ANTIBIOTIQUES_MAX> disques {};
            int trouves = 0, rayon = 0;
            analyse_disques(W, H, e, disques.data(), n, trouves, rayon);
            HoteAntibio& hote = doc->hote();
            bool garde = true;
            if (hote.reglages().m_sauvegarde_automatique && doc->echantillons().empty() &&
                hote.nom_fichier_libre() && doc->GetPathName().IsEmpty()) {
                // The session's file: its first full save replaces it whole,
                // so nothing is deleted here.
                FileChoice choix;
                choix.open = false;
                choix.default_extension = u".bio";
                choix.folder = hote.dossier_session();
                std::vector<CString> choisis;
                if (ui_services().choose_file(choix, choisis) && !choisis.empty())
                    doc->SetPathName(choisis.front(), false);
                else
                    garde = false;
            }
            if (garde) {
                if (doc->echantillons().empty()) {
                    const CHorodatage maintenant;
                    doc->m_date_creation = maintenant.date_texte();
                    doc->m_heure_creation = maintenant.heure_texte();
                    doc->m_utilisateur_creation = hote.reglages().m_nom_utilisateur;
                    doc->m_commentaire_creation = load_string(IDS_CREATION_SESSION);
                }
                interprete_resultats(W, H, e, disques.data(), n, trouves, rayon);
                doc->definit_origine_disques({});
                doc->enregistre_apres_analyse();
                if (hote.reglages().m_bdd_antibio_valide && !doc->echantillons().empty()) {
                    doc->ecrit_lims(*doc->echantillons().back());
                    doc->copie_image_resultat();
                }
                doc->definit_occupe(true);
            }
        }
        ui_services().wait_cursor(false);
    }
    trace_duree(u"durée analyse", debut);
}

void CReglagesAntibioView::analyse_disques(int, int, CEchantillon_antibio& echantillon, CDisque_antibiotique* disques,
                                           int nombre_antibiotiques, int& trouves, int& rayon_disque)
{
    CAntibioDoc* doc = document();
    trouves = 0;
    rayon_disque = 0;
    if (!doc || !doc->m_image_travail || !doc->m_parametre)
        return;
    const Cparametre_antibio& p = *doc->m_parametre;
    parametres_antibiogramme a;
    a.type_disque = p.m_type_disque;
    a.code_diametre = p.m_diametre_disque;
    a.nb_antibiotiques = nombre_antibiotiques;
    a.echelle = echantillon.m_champ_mm;
    a.modele_K40 = doc->modele_k40();
    a.mueller_hinton = p.m_gelose == 1;
    const resultat_antibiogramme r =
        analyse_antibiogramme(*doc->m_image_travail, a, boite_de_detection(doc->m_detection_boite), disques);
    trouves = r.nombre;
    rayon_disque = r.rayon;
}

void CReglagesAntibioView::interprete_resultats(int largeur, int hauteur, CEchantillon_antibio& e,
                                                CDisque_antibiotique* disques, int n, int trouves, int rayon_disque)
{
    CAntibioDoc* doc = document();
    if (!doc || !doc->m_parametre || hauteur <= 0)
        return;
    HoteAntibio& hote = doc->hote();
    const Cparametre_antibio& p = *doc->m_parametre;
    const CString utilisateur = hote.reglages().m_nom_utilisateur;
    CImageAntibioWnd* canevas = doc->m_vue_image ? &doc->m_vue_image->fenetre() : nullptr;

    // 1. Sizes and zones.
    e.m_largeur_image = largeur;
    e.m_hauteur_image = hauteur;
    for (int i = 0; i < NOMBRE_ANTIBIOTIQUES_MAX; ++i) {
        const CDisque_antibiotique& d = disques[i];
        e.m_rayons_zones[i] = i < n ? static_cast<float>(double(e.m_champ_mm) * d.rayon_zone / hauteur) : 0.0f;
        CDisque_antibiotique copie = d;
        copie.drapeaux[3] = copie.drapeaux[4] = 0;
        e.m_disques[i] = i < n ? copie : CDisque_antibiotique();
    }
    e.m_nombre_zones = trouves;
    e.m_rayon_disques = rayon_disque;

    // 2. History and audit of the analysis.
    const auto entree = [&](const CString& texte) {
        const CHorodatage maintenant;
        CEntree_historique h;
        h.m_date = maintenant.date_texte();
        h.m_heure = maintenant.heure_texte();
        h.m_utilisateur = utilisateur;
        h.m_texte = texte;
        return h;
    };
    const CString message = format_message(load_string(IDS_ANALYSE_AUTOMATIQUE), {e.m_numero, p.m_nom});
    e.m_historique.assign(1, entree(message));
    hote.audit().ajoute_audit_trail(utilisateur, message);

    // 3. Diameter lines: one of up to 8 items, else 6, 6 and the rest.
    const auto ligne = [&](int premier, int dernier) {
        CString texte;
        for (int k = premier; k <= dernier; ++k)
            texte += format_message(load_string(IDS_DIAMETRE_ZONE),
                                    {k, CString::Formatted(u"%.1f", 2.0 * e.m_rayons_zones[k - 1])}) +
                     u". ";
        e.m_historique.front() = entree(texte);
        hote.audit().ajoute_audit_trail(utilisateur, texte);
    };
    if (trouves <= 8) {
        ligne(1, trouves);
    } else {
        ligne(1, 6);
        ligne(7, 12);
        if (trouves > 12)
            ligne(13, trouves);
    }

    // 4. Lighting note.
    if (doc->m_image_direct && !doc->m_eclairage_conforme)
        e.m_historique.push_back(entree(load_string(IDS_ECLAIRAGE_NON_CONFORME)));

    // 5-8. Interpretation.
    for (int i = 0; i < n; ++i) {
        CDisque_antibiotique& d = disques[i];
        const float diametre = 2 * e.m_rayons_zones[i];
        const int entier = diametre_entier(diametre);
        if (doc->m_analyse_etalon) {
            const ResultatZone r = interprete_etalon(entier);
            e.m_interpretations[i] = r.texte;
            d.categorie = r.code;
            e.m_codes_antibiotiques[i].Empty();
            e.m_remarques[i].Empty();
            e.m_seuils_bas[i] = e.m_seuils_haut[i] = e.m_seuils_bas_2[i] = e.m_seuils_haut_2[i] = 0;
            if (canevas) {
                canevas->definit_textes_zone(i, {}, 0, 0, 0, 0, {}, {});
                canevas->definit_standard(p.m_norme);
            }
            d.drapeaux[0] = 1;
            continue;
        }
        const int r = ligne_regle(p.m_antibiotiques[i], doc->m_regles);
        if (r <= 0) {
            e.m_codes_antibiotiques[i].Empty();
            e.m_remarques[i].Empty();
            e.m_notes_regles[i].Empty();
            e.m_noms_antibiotiques[i].Empty();
            e.m_interpretations[i].Empty();
            e.m_seuils_bas[i] = e.m_seuils_haut[i] = e.m_seuils_bas_2[i] = e.m_seuils_haut_2[i] = 0;
            d.categorie = CATEGORIE_NON_INTERPRETEE;
            d.drapeaux[0] = 0;
            if (canevas)
                canevas->definit_textes_zone(i, {}, 0, 0, 0, 0, {}, {});
            continue;
        }
        const CRegle_antibiotique& regle = doc->m_regles[static_cast<size_t>(r - 1)];
        e.m_codes_antibiotiques[i] = regle.m_code;
        e.m_noms_antibiotiques[i] = regle.m_code + u" " + regle.m_nom;
        e.m_seuils_bas[i] = regle.m_seuil_r;
        e.m_seuils_haut[i] = regle.m_seuil_s;
        e.m_remarques[i] = regle.m_marque;
        e.m_seuils_bas_2[i] = regle.m_atu_bas;
        e.m_seuils_haut_2[i] = regle.m_atu_haut;
        e.m_notes_regles[i] = regle.m_non_interpretation;
        const ResultatZone resultat =
            interprete_zone(entier, SeuilsZone::de_regle(regle), p.m_norme, VarianteInterpretation::analyse);
        e.m_interpretations[i] = resultat.texte;
        d.categorie = resultat.code;
        if (canevas) {
            canevas->definit_textes_zone(i, regle.m_code, regle.m_seuil_r, regle.m_seuil_s, regle.m_atu_bas,
                                         regle.m_atu_haut, regle.m_non_interpretation, regle.m_marque);
            canevas->definit_standard(p.m_norme);
        }
        d.drapeaux[0] = 1;
    }
    // The sample keeps each disc's category and whether it was interpreted.
    for (int i = 0; i < n; ++i) {
        e.m_disques[i].categorie = disques[i].categorie;
        e.m_disques[i].drapeaux[0] = disques[i].drapeaux[0];
    }
    if (const CString mot = mot_norme_echantillon(p.m_norme); !mot.IsEmpty())
        e.m_norme = mot;
    e.m_libelle_regles = p.m_version_regles;

    // 11. Canvas.
    if (canevas) {
        // The legend speaks the set's standard even when no disc has a rule.
        canevas->definit_standard(p.m_norme);
        canevas->definit_nombre_antibiotiques(n);
        canevas->definit_disques(disques, rayon_disque, n);
        canevas->copie_indicateurs_disques(disques, n);
        canevas->definit_image(doc->m_image_travail.get(), e.m_champ_mm, true, doc->m_image_direct);
    }

    // 12. Result picture.
    if (hote.enregistre_images() && doc->m_image_travail) {
        const CString nom = u"ea_" + nettoie_nom_fichier(utilisateur) +
                            CString::Formatted(u"_%d_", doc->m_numero_document) + nettoie_nom_fichier(e.m_numero) +
                            CString::Formatted(u"_%d.png", static_cast<int>(doc->echantillons().size()) + 1);
        e.m_chemin_image = join_path(hote.reglages().m_dossier_donnees, nom);
        // The size written tells the session file to embed the picture.
        e.m_taille_image = doc->m_image_travail->enregistre_image(e.m_chemin_image, FORMAT_IMAGE_PNG);
        if (e.m_taille_image != 0)
            doc->note_image_propre(e.m_chemin_image);
    } else {
        e.m_chemin_image.Empty();
        e.m_taille_image = 0;
        doc->m_dossier_donnees_valide = false;
    }

    // The file stores the history's length in this count.
    e.m_nombre_modifications = static_cast<int>(e.m_historique.size());

    // 13. Recording.
    auto copie = std::make_unique<CEchantillon_antibio>(e);
    const CHorodatage maintenant;
    copie->m_date_analyse = maintenant.date_texte();
    copie->m_heure_analyse = maintenant.heure_texte();
    doc->ajoute_echantillon(std::move(copie));
    doc->SetModifiedFlag(true);
    doc->UpdateAllViews(nullptr, MAJ_ECHANTILLON_ENREGISTRE);
}
