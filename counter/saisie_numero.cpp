// The sample-number field of the counter settings form as a bar-code and
// spiral-plater input, and the sample's settings read from the LIMS.

#include "counter/reglages_compteur_view.h"

#include "model/compteur/choix_parametre_compteur.h"
#include "model/compteur/enregistrement.h"
#include "model/compteur/regles_reglages_compteur.h"
#include "model/reglages/liens_externes.h"
#include "model/reglages/liste_parametre.h"
#include "model/reglages/notifications_parametres.h"
#include "model/reglages/reglages_application.h"
#include "platform/core/locale_info.h"
#include "platform/core/message_box.h"
#include "platform/core/message_format.h"
#include "platform/core/resources.h"
#include "platform/core/services.h"
#include "platform/core/trace.h"
#include "platform/ui/controls.h"
#include "platform/ui/qt_convert.h"
#include "resource_ids.h"

#include <QComboBox>
#include <QLineEdit>

namespace {

constexpr int LONGUEUR_SANS_LIMITE = 32767;

} // namespace

void CReglagesCompteurView::sur_numero_modifie()
{
    CCompteurDoc* doc = GetDocument();
    auto* champ = qobject_cast<QLineEdit*>(control(IDC_NUMERO_ECHANTILLON));
    if (!doc || !champ)
        return;
    const CString texte = GetDlgItemText(IDC_NUMERO_ECHANTILLON);
    const int longueur = texte.GetLength();
    const CString debut = texte.Left(2);
    if (longueur < LONGUEUR_NUMERO_MAX) {
        champ->setMaxLength(LONGUEUR_SANS_LIMITE);
    } else if (debut != u"#*" && debut != u"#$") {
        // Typing stops at 50 characters; a longer text pasted at once keeps
        // its length but takes no more.
        champ->setMaxLength(std::max(LONGUEUR_NUMERO_MAX, longueur));
        message_box(IDS_LONGUEUR_NUMERO, MB_OK | MB_ICONEXCLAMATION);
    }
    switch (cadre_ensemenceur(texte)) {
    case CadreEnsemenceur::utf8: lit_message_ensemenceur(texte, true); return;
    case CadreEnsemenceur::texte: lit_message_ensemenceur(texte, false); return;
    case CadreEnsemenceur::aucun: break;
    }
    doc->m_numero_echantillon.decompose(texte);
    doc->m_numero_code_barre = lit_code_barre(texte);
}

void CReglagesCompteurView::sur_numero_quitte()
{
    CCompteurDoc* doc = GetDocument();
    if (!doc)
        return;
    const CString texte = GetDlgItemText(IDC_NUMERO_ECHANTILLON);
    if (texte == doc->m_echantillon.m_numero)
        return;
    doc->m_echantillon.m_numero = texte;
    if (mode_fonctionnement() == 2 && !texte.IsEmpty())
        reglage_depuis_bdd();
}

bool CReglagesCompteurView::lit_code_barre(const CString& texte)
{
    CCompteurDoc* doc = GetDocument();
    if (!doc)
        return false;
    if (const std::optional<int> exposant = lit_code_barre_a(texte)) {
        int denominateur = 1;
        for (int i = 0; i < *exposant; ++i)
            denominateur *= 10;
        doc->m_echantillon.m_taux_dilution = CTauxDilution(1, denominateur);
        if (CComboBox* liste = combo(IDC_LISTE_DILUTIONS))
            liste->SetCurSel(liste->FindStringExact(-1, doc->m_echantillon.m_taux_dilution.texte(separateur_decimal())));
        definit_bouton_defaut(IDC_ENREGISTRER_ECHANTILLON);
        return true;
    }
    if (est_code_barre_b(texte)) {
        definit_bouton_defaut(IDC_ENREGISTRER_ECHANTILLON);
        return true;
    }
    return false;
}

void CReglagesCompteurView::lit_message_ensemenceur(const CString& texte, bool utf8)
{
    CCompteurDoc* doc = GetDocument();
    if (!doc)
        return;
    doc->set_preview(false);
    Cliste_parametre& liste = hote().parametres();
    int special = liste.cherche_nom(NOM_PARAMETRE_GYRELLO);
    if (special < 0) {
        auto nouveau = std::make_unique<Cparametre>();
        nouveau->m_nom = NOM_PARAMETRE_GYRELLO;
        liste.ajoute(std::move(nouveau));
        liste.deplace(liste.GetCount() - 1, 0);
        special = 0;
        if (NotificationsCompteur* n = notifications_compteur()) {
            n->signale_ajout_parametre();
        } else {
            OnUpdate(nullptr, MAJ_PARAMETRE_AJOUTE, nullptr);
            enregistre_liste_parametres();
        }
    }
    Cparametre* gyrello = liste.element(special);
    doc->m_index_parametre = special;
    m_presets.SetCurSel(special + 1);

    const ChampsEnsemenceur champs = champs_ensemenceur(contenu_ensemenceur(texte, utf8));
    const CTauxDilution dilution(champs[2], false, separateur_decimal());
    doc->m_echantillon.m_taux_dilution = dilution;
    SetDlgItemText(IDC_NUMERO_ECHANTILLON, champs[0]);

    const int nomme = liste.cherche_nom(champs[1]);
    if (nomme < 0) {
        message_box(IDS_PARAMETRE_INCONNU, MB_OK | MB_ICONEXCLAMATION, {champs[1]});
        // The combo shows the special set: the document counts with it, as it was.
        recompte_apercu(selectionne_parametre(gyrello));
    } else {
        if (nomme != special)
            gyrello->copie(*liste.element(nomme));
        gyrello->m_nom = NOM_PARAMETRE_GYRELLO;
        const EffetEnsemenceur effet = applique_ensemenceur(*gyrello, champs, dilution);
        doc->m_echantillon.m_taux_dilution = effet.dilution;
        if (effet.type_mire != 0)
            doc->m_mire.m_type = effet.type_mire;
        selectionne_parametre(gyrello);
        enregistre_liste_parametres();
        doc->UpdateAllViews(nullptr, HINT_COMPTEUR_IMAGE);
        if (auto* box = qobject_cast<QComboBox*>(control(IDC_LISTE_DILUTIONS))) {
            CComboBox* liste_dilutions = combo(IDC_LISTE_DILUTIONS);
            const CString rate = effet.dilution.texte(separateur_decimal());
            const int item = liste_dilutions->FindStringExact(-1, rate);
            if (item >= 0)
                liste_dilutions->SetCurSel(item);
            else
                box->setEditText(to_qt(rate));
        }
        if (champs[1] != doc->m_nom_parametre_precedent)
            rappel_eclairage_parametre(gyrello);
        doc->m_nom_parametre_precedent = champs[1];
    }
    if (QWidget* compter = control(IDC_COMPTER))
        compter->setFocus();
}

void CReglagesCompteurView::signale_bdd(int titre, const CString& texte, unsigned icone)
{
    CReglages_application& reglages = hote().reglages();
    if (reglages.m_mode_fonctionnement == 1) {
        if (titre)
            ecrit_journal(reglages.m_chemin_sca, load_string(titre));
        ecrit_journal(reglages.m_chemin_sca, texte);
        return;
    }
    ui_services().message_box(texte, MB_OK | icone, titre, titre ? load_string(titre) : CString());
}

void CReglagesCompteurView::reglage_depuis_bdd()
{
    CCompteurDoc* doc = GetDocument();
    if (!doc)
        return;
    CReglages_application& reglages = hote().reglages();
    doc->m_erreur_bdd = false;
    const bool robot = reglages.m_mode_robot >= ROBOT_HOTE;
    if (robot)
        journal_robot(u"On entre dans la fonction de reglage");
    const int mode = reglages.m_mode_fonctionnement;
    if (doc->image_affichee()->est_vide() || (mode != 1 && mode != 2))
        return;
    const CString numero = mode == 1 ? (reglages.m_robot ? reglages.m_robot->numero_echantillon() : CString())
                                     : doc->m_echantillon.m_numero;
    const auto sortie = [&] {
        if (robot)
            journal_robot(u"On sort de la fonction de reglage");
    };
    CBDDCommunication* lien = reglages.m_lien_bdd.get();
    if (!lien) {
        doc->m_erreur_bdd = true;
        sortie();
        return;
    }
    if (!reglages.m_bdd_valide) {
        bool ouvert = false;
        try {
            ouvert = lien->ouvre();
        } catch (const CDBException& e) {
            signale_bdd(IDS_CONNEXION_BDD_ECHOUEE, e.m_strError, MB_ICONSTOP);
        }
        reglages.m_bdd_valide = ouvert;
        if (!ouvert) {
            doc->m_erreur_bdd = true;
            reglages.m_bdd_valide = lien->IsOpen();
            sortie();
            return;
        }
    }
    long lignes = 0;
    try {
        lignes = lien->lit_echantillon(numero);
    } catch (const CDBException& e) {
        signale_bdd(IDS_ERREUR_LECTURE_BDD, e.m_strError, MB_ICONEXCLAMATION);
        doc->m_erreur_bdd = true;
        reglages.m_bdd_valide = lien->IsOpen();
        sortie();
        return;
    }

    CString erreur;
    if (lignes <= 0) {
        erreur = load_string(IDS_ERREUR_LECTURE_BDD) + u" : " + lien->m_nom_champs_CodeDataMatrix + u" = " + numero;
        doc->m_erreur_bdd = true;
    } else {
        Cliste_parametre& liste = hote().parametres();
        int indice = -1;
        CString colonne, valeur;
        if (!lien->m_nom_champs_CodeMilieu.IsEmpty()) {
            colonne = lien->m_nom_champs_CodeMilieu;
            valeur = lien->m_code_milieu;
            valeur.TrimRight();
            indice = liste.cherche_nom(valeur);
        }
        if (indice < 0 && !lien->m_nom_champs_CodeGerme.IsEmpty()) {
            colonne = lien->m_nom_champs_CodeGerme;
            valeur = lien->m_code_germe;
            indice = liste.cherche_nom(valeur);
        }
        if (indice < 0) {
            erreur = load_string(IDS_AUCUN_PARAMETRE_BDD) + u" : " + colonne + u" = " + valeur;
        } else {
            doc->m_index_parametre = indice;
            m_presets.SetCurSel(indice + 1);
            Cparametre* parametre = liste.element(indice);
            selectionne_parametre(parametre);
            CEchantillon_compteur& echantillon = doc->m_echantillon;
            if (!lien->m_nom_champs_Volume.IsEmpty() && parametre->m_type_ensemencement != ENSEMENCEMENT_SPIRALE)
                echantillon.m_parametre.m_volume_inocule = lien->m_volume;
            echantillon.m_taux_dilution = CTauxDilution(1, 1);
            if (!lien->m_nom_champs_TauxDilution.IsEmpty()) {
                if (!lien->m_taux_dilution.IsEmpty()) {
                    echantillon.m_taux_dilution = CTauxDilution(lien->m_taux_dilution, true);
                    lien->m_taux_dilution = echantillon.m_taux_dilution.texte(separateur_decimal());
                    CComboBox* dilutions = combo(IDC_LISTE_DILUTIONS);
                    auto* box = qobject_cast<QComboBox*>(control(IDC_LISTE_DILUTIONS));
                    if (dilutions && box) {
                        const int item = dilutions->FindStringExact(-1, lien->m_taux_dilution);
                        if (item >= 0)
                            dilutions->SetCurSel(item);
                        else
                            box->setEditText(to_qt(lien->m_taux_dilution));
                    }
                } else {
                    erreur = format_message(load_string(IDS_ERREUR_DILUTION_BDD),
                                            {lien->m_nom_champs_CodeDataMatrix + u" = " + numero});
                }
            }
        }
    }
    if (!erreur.IsEmpty()) {
        if (mode == 1)
            ecrit_journal(reglages.m_chemin_sca, erreur);
        else
            ui_services().message_box(erreur, MB_OK | MB_ICONEXCLAMATION);
    }
    sortie();
}
