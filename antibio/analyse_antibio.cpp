// ANALYSE: the discs and zones of the plate measured, interpreted against the
// set's rules and recorded as a new sample of the session.

#include "antibio/reglages_antibio_view.h"

#include "analysis/antibio/analyse_antibiogramme.h"
#include "analysis/boite/detection_boite.h"
#include "analysis/image/regles_fichiers_image.h"
#include "antibio/antibio_doc.h"
#include "antibio/image_antibio_view.h"
#include "model/antibio/analyse_echantillon_antibio.h"
#include "model/echantillons/images_incluses.h"
#include "model/echantillons/nom_image_echantillon.h"
#include "model/reglages/fichiers_parametres.h"
#include "platform/core/timestamp.h"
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

} // namespace

void CReglagesAntibioView::sur_analyse()
{
    const std::int64_t debut = compteur_performance();
    CAntibioDoc* doc = document();
    CSimple_image_DIB* image = doc ? doc->image_courante() : nullptr;
    if (doc && doc->parametre() && image && !image->est_vide() && !doc->occupe()) {
        ui_services().wait_cursor(true);
        CEchantillon_antibio& e = doc->echantillon_travail();
        if (prend_numero_et_commentaire(e)) {
            const int W = image->largeur(), H = image->hauteur();
            if (!doc->image_travail() || doc->image_travail()->largeur() != W || doc->image_travail()->hauteur() != H)
                doc->image_travail() = std::make_unique<CSimple_image_DIB>(W, H, 24);
            doc->prepare_image_analyse(*doc->image_travail());
            const int n = std::clamp(doc->parametre()->m_nombre_antibiotiques, 0, NOMBRE_ANTIBIOTIQUES_MAX);
            // The whole table cleared: nothing of an earlier plate survives.
            std::array<CDisque_antibiotique, NOMBRE_ANTIBIOTIQUES_MAX> disques {};
            int trouves = 0, rayon = 0;
            analyse_disques(W, H, e, disques.data(), n, trouves, rayon);
            if (choisit_fichier_session())
                enregistre_analyse(W, H, e, disques.data(), n, trouves, rayon);
        }
        ui_services().wait_cursor(false);
    }
    trace_duree(u"durée analyse", debut);
}

// The report view's number and comment become the sample's; without a
// number the user may go on with "???" or type one (false).
bool CReglagesAntibioView::prend_numero_et_commentaire(CEchantillon_antibio& e)
{
    CAntibioDoc* doc = document();
    e.m_numero = doc->numero_echantillon().m_numero_complet;
    CString commentaire;
    if (auto* edit = qobject_cast<QLineEdit*>(controle_des_vues(*doc, ID_COMMENTAIRE)))
        commentaire = CString::FromUtf8(edit->text().toStdString());
    e.m_commentaire = commentaire.IsEmpty() ? load_string(IDS_SANS_COMMENTAIRE) : commentaire;
    if (!e.m_numero.IsEmpty())
        return true;
    ui_services().wait_cursor(false);
    if (message_box(IDS_NUMERO_NON_DEFINI, MB_OKCANCEL | MB_ICONEXCLAMATION) == IDOK) {
        e.m_numero = u"???";
        return true;
    }
    if (auto* edit = qobject_cast<QLineEdit*>(controle_des_vues(*doc, ID_NUMERO_ECHANTILLON))) {
        edit->setFocus();
        edit->setText(QStringLiteral("??????"));
        edit->selectAll();
    }
    return false;
}

// The first sample of a new session with "Automatic save" asks for the
// session's file; a cancel records nothing. Its first full save replaces the
// file whole, so nothing is deleted here.
bool CReglagesAntibioView::choisit_fichier_session()
{
    CAntibioDoc* doc = document();
    HoteAntibio& hote = doc->hote();
    if (!hote.reglages().sauvegarde_automatique() || !doc->echantillons().empty() || !hote.nom_fichier_libre() ||
        !doc->GetPathName().IsEmpty())
        return true;
    FileChoice choix;
    choix.open = false;
    choix.default_extension = u".bio";
    choix.folder = hote.dossier_session();
    std::vector<CString> choisis;
    if (!ui_services().choose_file(choix, choisis) || choisis.empty())
        return false;
    doc->SetPathName(choisis.front(), false);
    return true;
}

// The analysed plate recorded: the session's creation stamp for its first
// sample, the interpretation, the session saved, the LIMS row and result
// picture, and the document busy until the next plate.
void CReglagesAntibioView::enregistre_analyse(int largeur, int hauteur, CEchantillon_antibio& e,
                                              CDisque_antibiotique* disques, int n, int trouves, int rayon)
{
    CAntibioDoc* doc = document();
    HoteAntibio& hote = doc->hote();
    if (doc->echantillons().empty()) {
        const CHorodatage maintenant;
        doc->note_creation(maintenant.date_texte(), maintenant.heure_texte(), hote.reglages().nom_utilisateur(),
                           load_string(IDS_CREATION_SESSION));
    }
    interprete_resultats(largeur, hauteur, e, disques, n, trouves, rayon);
    doc->definit_origine_disques({});
    doc->enregistre_apres_analyse();
    if (hote.reglages().bdd_antibio_valide() && !doc->echantillons().empty()) {
        doc->ecrit_lims(*doc->echantillons().back());
        doc->copie_image_resultat();
    }
    doc->definit_occupe(true);
}

void CReglagesAntibioView::analyse_disques(int, int, CEchantillon_antibio& echantillon, CDisque_antibiotique* disques,
                                           int nombre_antibiotiques, int& trouves, int& rayon_disque)
{
    CAntibioDoc* doc = document();
    trouves = 0;
    rayon_disque = 0;
    if (!doc || !doc->image_travail() || !doc->parametre())
        return;
    const Cparametre_antibio& p = *doc->parametre();
    ParametresAntibiogramme a;
    a.type_disque = p.m_type_disque;
    a.code_diametre = p.m_diametre_disque;
    a.nb_antibiotiques = nombre_antibiotiques;
    a.echelle = echantillon.m_champ_mm;
    a.modele_K40 = doc->modele_k40();
    a.mueller_hinton = p.m_gelose == 1;
    const ResultatAntibiogramme r =
        analyse_antibiogramme(*doc->image_travail(), a, boite_de_detection(doc->detection_boite()), disques);
    trouves = r.nombre;
    rayon_disque = r.rayon;
}

void CReglagesAntibioView::interprete_resultats(int largeur, int hauteur, CEchantillon_antibio& e,
                                                CDisque_antibiotique* disques, int n, int trouves, int rayon_disque)
{
    CAntibioDoc* doc = document();
    if (!doc || !doc->parametre() || hauteur <= 0)
        return;
    HoteAntibio& hote = doc->hote();
    const Cparametre_antibio& p = *doc->parametre();
    AnalyseAntibiogramme analyse;
    analyse.largeur = largeur;
    analyse.hauteur = hauteur;
    analyse.nombre = n;
    analyse.trouves = trouves;
    analyse.rayon_disque = rayon_disque;
    analyse.etalon = doc->analyse_etalon();
    analyse.eclairage_non_conforme = doc->image_direct() && !doc->eclairage_conforme();
    analyse.utilisateur = hote.reglages().nom_utilisateur();
    const InterpretationAnalyse resultat = interprete_analyse(e, disques, analyse, p, doc->regles_antibiotiques());
    for (const CString& ligne : resultat.audit)
        hote.audit().ajoute_audit_trail(analyse.utilisateur, ligne);
    montre_analyse(resultat, e.m_champ_mm, disques, n, rayon_disque);
    enregistre_image_analyse(e);
    // The file stores the history's length in this count.
    e.m_nombre_modifications = static_cast<int>(e.m_historique.size());

    auto copie = std::make_unique<CEchantillon_antibio>(e);
    const CHorodatage maintenant;
    copie->m_date_analyse = maintenant.date_texte();
    copie->m_heure_analyse = maintenant.heure_texte();
    doc->ajoute_echantillon(std::move(copie));
    doc->SetModifiedFlag(true);
    doc->UpdateAllViews(nullptr, MAJ_ECHANTILLON_ENREGISTRE);
}

// The canvas shows the discs, their rules' texts and the standard's legend
// (even when no disc has a rule).
void CReglagesAntibioView::montre_analyse(const InterpretationAnalyse& resultat, float champ_mm,
                                          CDisque_antibiotique* disques, int n, int rayon_disque)
{
    CAntibioDoc* doc = document();
    if (!doc->vue_image())
        return;
    CImageAntibioWnd& canevas = doc->vue_image()->fenetre();
    for (int i = 0; i < n; ++i) {
        const TextesZone& z = resultat.zones[static_cast<size_t>(i)];
        canevas.definit_textes_zone(i, z.code, z.seuil_r, z.seuil_s, z.atu_bas, z.atu_haut, z.non_interpretation,
                                    z.marque);
    }
    canevas.definit_standard(doc->parametre()->m_norme);
    canevas.definit_nombre_antibiotiques(n);
    canevas.definit_disques(disques, rayon_disque, n);
    canevas.copie_indicateurs_disques(disques, n);
    canevas.definit_image(doc->image_travail().get(), champ_mm, true, doc->image_direct());
}

// The analysed picture kept in the data folder when "Record image option" is
// on; the size written tells the session file to embed it.
void CReglagesAntibioView::enregistre_image_analyse(CEchantillon_antibio& e)
{
    CAntibioDoc* doc = document();
    HoteAntibio& hote = doc->hote();
    if (!hote.enregistre_images() || !doc->image_travail()) {
        e.m_chemin_image.Empty();
        e.m_taille_image = 0;
        doc->invalide_dossier_donnees();
        return;
    }
    const CString nom = nom_image_antibio(hote.reglages().nom_utilisateur(), doc->numero_document(),
                                          static_cast<int>(doc->echantillons().size()) + 1)
                            .nom(e.m_numero);
    e.m_chemin_image = join_path(hote.reglages().dossier_donnees(), nom);
    e.m_taille_image = doc->image_travail()->enregistre_image(e.m_chemin_image, FORMAT_IMAGE_PNG);
    if (e.m_taille_image != 0)
        doc->note_image_propre(e.m_chemin_image);
}
