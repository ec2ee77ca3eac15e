// The sample-number field of the counter settings form as a bar-code and
// spiral-plater input, and the sample's settings read from the LIMS.

#include "counter/reglages_compteur_view.h"

#include "model/compteur/choix_parametre_compteur.h"
#include "model/compteur/enregistrement.h"
#include "model/compteur/message_ensemenceur.h"
#include "model/compteur/reglage_lims.h"
#include "model/compteur/regles_reglages_compteur.h"
#include "model/liens/liens_externes.h"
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
    doc->numero_echantillon().decompose(texte);
    doc->note_numero_code_barre(lit_code_barre(texte));
}

void CReglagesCompteurView::sur_numero_quitte()
{
    CCompteurDoc* doc = GetDocument();
    if (!doc)
        return;
    const CString texte = GetDlgItemText(IDC_NUMERO_ECHANTILLON);
    if (texte == doc->echantillon().m_numero)
        return;
    doc->definit_numero(texte);
    if (mode_fonctionnement() == MODE_SEMI_AUTOMATIQUE && !texte.IsEmpty())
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
        doc->definit_dilution(CTauxDilution(1, denominateur));
        if (CComboBox* liste = combo(IDC_LISTE_DILUTIONS))
            liste->SetCurSel(liste->FindStringExact(-1, doc->echantillon().m_taux_dilution.texte(separateur_decimal())));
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
    JeuxCompteur& jeux = hote().jeux();
    const ParametreSpecial special = jeux.assure_special(contexte_parametres());
    if (special.indice < 0) {
        // Its creation refused (told): nothing of the message is taken, the
        // sample is counted with nothing the plater asked for.
        SetDlgItemText(IDC_NUMERO_ECHANTILLON, CString());
        return;
    }
    if (special.ajoute)
        signale_parametre_special_ajoute();
    const Cparametre* gyrello = jeux.liste().element(special.indice);
    doc->choisit_indice_parametre(special.indice);
    m_presets.SetCurSel(special.indice + 1);

    const ChampsEnsemenceur champs = champs_ensemenceur(contenu_ensemenceur(texte, utf8));
    const CTauxDilution dilution(champs[2], false, separateur_decimal());
    doc->definit_dilution(dilution);
    SetDlgItemText(IDC_NUMERO_ECHANTILLON, champs[0]);

    if (const std::optional<EffetEnsemenceur> effet = jeux.prepare_special(special.indice, champs, dilution)) {
        applique_effet_ensemenceur(gyrello, *effet, champs[1]);
    } else {
        message_box(IDS_PARAMETRE_INCONNU, MB_OK | MB_ICONEXCLAMATION, {champs[1]});
        // The combo shows the special set: the document counts with it, as it was.
        recompte_apercu(selectionne_parametre(gyrello));
    }
    if (QWidget* compter = control(IDC_COMPTER))
        compter->setFocus();
}

// The plater's special set has just been added first in the list (and to
// its file, with its line).
void CReglagesCompteurView::signale_parametre_special_ajoute()
{
    if (NotificationsCompteur* n = notifications_compteur())
        n->signale_ajout_parametre();
    else
        maj_parametres({MAJ_PARAMETRE_AJOUTE});
}

// The special set the plater's message prepared becomes the current set.
void CReglagesCompteurView::applique_effet_ensemenceur(const Cparametre* gyrello, const EffetEnsemenceur& effet,
                                                       const CString& nom_demande)
{
    CCompteurDoc* doc = GetDocument();
    doc->definit_dilution(effet.dilution);
    if (effet.type_mire != 0)
        doc->mire().m_type = effet.type_mire;
    // The prepared values are this sample's: the file keeps the set as its
    // traced changes left it.
    selectionne_parametre(gyrello);
    doc->UpdateAllViews(nullptr, HINT_COMPTEUR_IMAGE);
    montre_dilution(effet.dilution.texte(separateur_decimal()));
    if (nom_demande != doc->nom_parametre_precedent())
        rappel_eclairage_parametre(gyrello);
    doc->note_nom_parametre_precedent(nom_demande);
}

void CReglagesCompteurView::signale_bdd(int titre, const CString& texte, unsigned icone)
{
    CReglages_application& reglages = hote().reglages();
    if (reglages.mode_fonctionnement() == MODE_CHAINE_ROBOT) {
        if (titre)
            ecrit_journal_compte(reglages.chemin_sca(), load_string(titre));
        ecrit_journal_compte(reglages.chemin_sca(), texte);
        return;
    }
    ui_services().message_box(texte, MB_OK | icone, titre, titre ? load_string(titre) : CString());
}

void CReglagesCompteurView::reglage_depuis_bdd(bool du_robot)
{
    CCompteurDoc* doc = GetDocument();
    if (!doc)
        return;
    CReglages_application& reglages = hote().reglages();
    doc->note_erreur_bdd(false);
    doc->note_dilution_remplacee({});
    const int mode = reglages.mode_fonctionnement();
    // A robot's number takes these lines with it in the trace, in a robot
    // session or outside one: after the number's own, however late the
    // trace writes those; none for a number it only counts, so a flood of
    // numbers stays a count.
    CConnectionTCPIP* numero_robot = du_robot || mode == MODE_CHAINE_ROBOT ? reglages.robot() : nullptr;
    const auto trace = [&](const char16_t* ligne) {
        if (reglages.mode_robot() < ROBOT_HOTE)
            return;
        if (numero_robot)
            numero_robot->trace_numero(ligne);
        else
            journal_robot(ligne);
    };
    trace(u"On entre dans la fonction de reglage");
    if (doc->image_affichee()->est_vide() || (mode != MODE_CHAINE_ROBOT && mode != MODE_SEMI_AUTOMATIQUE)) {
        trace(u"On sort de la fonction de reglage");
        return;
    }
    const CString numero = mode != MODE_CHAINE_ROBOT ? doc->echantillon().m_numero
                           : reglages.robot()      ? reglages.robot()->numero_echantillon()
                                                   : CString();
    const ReglageLims reglage = lit_reglage_lims(reglages.lien_bdd(), reglages.bdd_valide(), numero,
                                                  hote().parametres(), separateur_decimal());
    for (const MessageLims& m : reglage.messages)
        signale_bdd(m.titre, m.texte, m.icone);
    doc->note_erreur_bdd(reglage.erreur_bdd);
    doc->note_dilution_remplacee(reglage.dilution_remplacee.IsEmpty() ? reglage.dilution_lue : reglage.dilution_remplacee,
                                 reglage.dilution);
    reglages.definit_bdd_valide(reglage.bdd_valide);
    if (reglage.indice_parametre >= 0)
        applique_reglage_lims(reglage);
    if (!reglage.erreur.IsEmpty()) {
        if (mode == MODE_CHAINE_ROBOT)
            ecrit_journal_compte(reglages.chemin_sca(), reglage.erreur);
        else
            ui_services().message_box(reglage.erreur, MB_OK | MB_ICONEXCLAMATION);
    }
    trace(u"On sort de la fonction de reglage");
}

// The set, volume and dilution the LIMS row gave become the form's.
void CReglagesCompteurView::applique_reglage_lims(const ReglageLims& reglage)
{
    CCompteurDoc* doc = GetDocument();
    doc->choisit_indice_parametre(reglage.indice_parametre);
    m_presets.SetCurSel(reglage.indice_parametre + 1);
    selectionne_parametre(hote().parametres().element(reglage.indice_parametre));
    if (reglage.volume)
        doc->definit_volume_inocule(*reglage.volume);
    doc->definit_dilution(reglage.dilution);
    if (!reglage.texte_dilution.IsEmpty())
        montre_dilution(reglage.texte_dilution);
}

// A rate of the list is selected; another one is shown in the combo's edit
// without joining the list.
void CReglagesCompteurView::montre_dilution(const CString& texte)
{
    CComboBox* dilutions = combo(IDC_LISTE_DILUTIONS);
    auto* box = qobject_cast<QComboBox*>(control(IDC_LISTE_DILUTIONS));
    if (!dilutions || !box)
        return;
    const int item = dilutions->FindStringExact(-1, texte);
    if (item >= 0)
        dilutions->SetCurSel(item);
    else
        box->setEditText(to_qt(texte));
}
