// The working sample's operations: each change the form, the canvas, a link
// or a workflow makes to the sample being counted, named, so that nothing
// else holds it writable.

#include "counter/compteur_doc.h"

#include "counter/image_wnd.h"
#include "counter/liens_flux_doc.h"
#include "model/compteur/choix_parametre_compteur.h"
#include "model/compteur/dilution_refusee.h"
#include "model/compteur/echantillon_travail.h"
#include "model/compteur/flux_comptage.h"
#include "model/compteur/flux_enregistrement.h"
#include "model/parametre.h"
#include "model/reglages/reglages_application.h"

#include <optional>

// The setters here pass the working sample to model functions instead of assigning fields, and
// none of them calls SetModifiedFlag: the document is flagged when ajoute_echantillon puts a copy
// of the sample in the session.
void CCompteurDoc::definit_numero(const CString& numero) { numerote_echantillon_travail(m_echantillon, numero); }

void CCompteurDoc::definit_dilution(const CTauxDilution& dilution) { dilue_echantillon_travail(m_echantillon, dilution); }

// The rates are compared at each call, so the text goes blank while another rate is set and comes
// back if the noted one is restored, until ajoute_echantillon empties it.
CString CCompteurDoc::dilution_remplacee() const
{
    // A rate chosen since then is the user's own; the same rate shown in its
    // own form (1/100 as 1e-2) is not.
    return meme_taux(m_echantillon.m_taux_dilution, m_taux_dilution_note) ? m_dilution_remplacee : CString();
}

void CCompteurDoc::definit_volume_inocule(float volume) { definit_volume_travail(m_echantillon, volume); }

void CCompteurDoc::definit_nom_parametre(const CString& nom) { nomme_parametre_travail(m_echantillon, nom); }

void CCompteurDoc::prend_limites_parametre(const Cparametre& parametre)
{
    prend_limites(m_echantillon.m_parametre, parametre);
}

void CCompteurDoc::copie_parametre(const Cparametre& parametre) { m_echantillon.m_parametre.copie(parametre); }

void CCompteurDoc::evalue_limites_ufc() { m_echantillon.evalue_limites_ufc(); }

void CCompteurDoc::reapplique_corrections()
{
    m_echantillon.applique_corrections_manuelles(CEchantillon_compteur::RepriseCorrections::apercu);
}

// The leading :: is needed: without it the name would resolve to this member, which takes no
// argument.
void CCompteurDoc::remet_total_detecte() { ::remet_total_detecte(m_echantillon); }

void CCompteurDoc::ajoute_colonie_manuelle(int classe, bool compte, bool halo)
{
    m_echantillon.compte_colonie_manuelle(classe, 1, compte, halo);
}

// Counterpart of ajoute_colonie_manuelle: the same call with -1 instead of 1, and halo always
// false.
void CCompteurDoc::retire_colonie_manuelle(int classe, bool compte)
{
    m_echantillon.compte_colonie_manuelle(classe, -1, compte, false);
}

// Empties the list alone; the counts are changed through retire_colonie_manuelle.
void CCompteurDoc::oublie_colonies_ajoutees() { m_echantillon.m_colonies_ajoutees.RemoveAll(); }

// The canvas receives the addresses of the sample's own lists, so a canvas that keeps them must
// not use them after the document is gone.
void CCompteurDoc::montre_colonies(CImageWnd& canvas)
{
    canvas.definit_listes(&m_echantillon.m_colonies_detectees, &m_echantillon.m_colonies_ajoutees,
                          &m_echantillon.m_colonies_supprimees);
}

ResultatCalcul CCompteurDoc::calcule_resultats(int largeur, const CZones_exclues* exclusions, bool prorata)
{
    return calcule_resultats_echantillon(m_comptage, m_echantillon, largeur, exclusions, prorata);
}

ResultatComptage CCompteurDoc::compte(FluxComptage& flux, const EntreeComptage& entree, bool complet)
{
    return complet ? flux.compte_et_affiche(m_echantillon, entree) : flux.compte(m_echantillon, entree);
}

ResultatEnregistrement CCompteurDoc::enregistre(FluxEnregistrement& flux, const EntreeEnregistrement& entree,
                                                const FormulaireEnregistrement& formulaire)
{
    return flux.enregistre(m_echantillon, entree, formulaire);
}

ResultatEnregistrement CCompteurDoc::sauvegarde_travail(const CString& numero, const CString& commentaire,
                                                        bool spirale_refusee, const FormulaireEnregistrement& formulaire)
{
    CReglages_application& reglages = m_hote.reglages();
    EntreeEnregistrement entree;
    const int mode = reglages.mode_fonctionnement();
    // MODE_SANS_ROBOT goes into the entry as MODE_AUTONOME; the other modes pass unchanged.
    entree.mode = mode == MODE_SANS_ROBOT ? MODE_AUTONOME : mode;
    entree.numero = numero;
    entree.commentaire = commentaire;
    entree.apercu = image_comptee();
    entree.prorata = m_hote.concentration_surface();
    entree.spirale_refusee = spirale_refusee;
    entree.erreur_bdd = erreur_bdd();
    // Read before the flow runs, because ajoute_echantillon, handed to the store below as a
    // callback, empties this text while stamping the record.
    entree.dilution_remplacee = dilution_remplacee();
    entree.reglages = reglages_enregistrement(reglages, *this);

    // The callback stamps the sample and adds it to the session but, unlike
    // enregistre_echantillon, neither asks for a session file nor saves.
    MagasinDoc magasin(*this, reglages, ajout_sans_sauvegarde());
    LimsDoc lims(*this, reglages.lien_bdd());
    RobotDoc robot(reglages.robot(), m_hote);
    // Declared outside the test so that the adapter, built only when there is a camera, lives
    // until the flow has finished.
    std::optional<CameraDoc> camera;
    if (reglages.camera())
        camera.emplace(*reglages.camera());
    // The flow is given pointers to the locals above, so they must be declared before it and
    // outlive it; without a camera the last pointer is null.
    FluxEnregistrement flux(magasin, m_hote.audit(), &lims, &robot, camera ? &*camera : nullptr);
    return enregistre(flux, entree, formulaire);
}
