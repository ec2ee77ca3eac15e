// ANALYSE: the number and comment gathered from the report view, the plate
// measured, interpreted and recorded by the zone model's workflow, and its
// answer shown on the canvas.

#include "antibio/reglages_antibio_view.h"

#include "antibio/antibio_doc.h"
#include "antibio/image_antibio_view.h"
#include "model/antibio/echantillon_travail_antibio.h"
#include "platform/core/message_box.h"
#include "platform/core/resources.h"
#include "platform/core/trace.h"
#include "resource_ids.h"

#include <QLineEdit>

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
    // An analysis records its sample: the right as the store gives it now.
    if (doc && doc->parametre() && image && !image->est_vide() && !doc->occupe() &&
        doc->hote().verifie_droit(DroitRequis::modification)) {
        ui_services().wait_cursor(true);
        if (prend_numero_et_commentaire(doc->echantillon_travail()))
            montre_analyse(doc->analyse_plaque());
        ui_services().wait_cursor(false);
    }
    trace_duree(u"durée analyse", debut);
}

// The report view's number and comment become the sample's; without a
// number the user may go on with "???" or type one (false).
bool CReglagesAntibioView::prend_numero_et_commentaire(CEchantillon_antibio& e)
{
    CAntibioDoc* doc = document();
    CString commentaire;
    if (auto* edit = qobject_cast<QLineEdit*>(controle_des_vues(*doc, ID_COMMENTAIRE)))
        commentaire = CString::FromUtf8(edit->text().toStdString());
    if (prend_numero_commentaire_travail(e, doc->numero_echantillon().m_numero_complet, commentaire))
        return true;
    ui_services().wait_cursor(false);
    if (message_box(IDS_NUMERO_NON_DEFINI, MB_OKCANCEL | MB_ICONEXCLAMATION) == IDOK) {
        numero_inconnu_travail(e);
        return true;
    }
    if (auto* edit = qobject_cast<QLineEdit*>(controle_des_vues(*doc, ID_NUMERO_ECHANTILLON))) {
        edit->setFocus();
        edit->setText(QStringLiteral("??????"));
        edit->selectAll();
    }
    return false;
}

// The canvas shows the discs, their rules' texts and the standard's legend
// (even when no disc has a rule).
void CReglagesAntibioView::montre_analyse(const ResultatAnalyseAntibio& r)
{
    CAntibioDoc* doc = document();
    if (!r.enregistre || !doc->vue_image())
        return;
    CImageAntibioWnd& canevas = doc->vue_image()->fenetre();
    for (int i = 0; i < r.nombre; ++i) {
        const TextesZone& z = r.interpretation.zones[static_cast<size_t>(i)];
        canevas.definit_textes_zone(i, z.code, z.seuil_r, z.seuil_s, z.atu_bas, z.atu_haut, z.non_interpretation,
                                    z.marque);
    }
    canevas.definit_standard(r.norme);
    canevas.definit_nombre_antibiotiques(r.nombre);
    canevas.definit_disques(r.disques.data(), r.rayon_disque, r.nombre);
    canevas.copie_indicateurs_disques(r.disques.data(), r.nombre);
    canevas.definit_image(r.image, r.champ_mm, true, doc->image_direct());
}
