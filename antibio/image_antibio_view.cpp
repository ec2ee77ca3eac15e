/*
 * Ties the picture canvas to the document in both directions. The first update registers the view,
 * fills the canvas's environment with callbacks into the document and its host, and only then
 * creates the canvas window. Later updates push the current, live or analysed picture into it.
 * Edits made on the canvas come back through those callbacks, go to the document as corrections,
 * and the resulting record is given back to the canvas. Resizing is a separate path that moves the
 * splitters until the pane is square and remembers the side it chose.
 */
#include "antibio/image_antibio_view.h"
#include "platform/ui/screen.h"

#include "antibio/antibio_doc.h"
#include "analysis/boite/detection_boite.h"
#include "model/antibio/fiche_antibio.h"
#include "model/antibio/revue_antibio.h"
#include "model/camera/capture_video.h"
#include "platform/ui/frame.h"

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>
#include <cstdint>

CImageAntibioView::CImageAntibioView() : m_hauteur_ecran(primary_screen_height) {}

CImageAntibioView::~CImageAntibioView()
{
    // Detaches only while the document still points at this view, so destroying an older view does
    // not unhook a newer one.
    if (CAntibioDoc* doc = document(); doc && doc->vue_image() == this)
        doc->attache_vue_image(nullptr);
}

CAntibioDoc* CImageAntibioView::document() const { return dynamic_cast<CAntibioDoc*>(GetDocument()); }

void CImageAntibioView::OnInitialUpdate()
{
    CAntibioDoc* doc = document();
    if (doc) {
        doc->attache_vue_image(this);
        // Filled before Create below, because the canvas accepts dropped files only if depot is
        // set by then. The lambdas hold the document, its host and this view by address, so all
        // three must outlive their use.
        EnvironnementCanevasAntibio& e = m_fenetre.m_environnement;
        HoteAntibio& hote = doc->hote();
        e.lien_instrument = [&hote] { return hote.reglages().lien_instrument(); };
        e.modele_k40 = [doc] { return doc->modele_k40(); };
        e.editeur_antibio_ouvert = [&hote] { return hote.editeur_parametres_ouvert(false); };
        e.editeur_compteur_ouvert = [&hote] { return hote.editeur_parametres_ouvert(true); };
        e.droit_eclairage = [&hote] { return hote.droit_eclairage(); };
        e.etalon_carre = [doc] { return doc->analyse_etalon_carree(); };
        e.attente_camera = [doc] { return !doc->camera().image_prete(); };
        // A dropped picture goes to this canvas's own document.
        e.depot = [doc](const CString& chemin) { doc->importe_fichier_image(chemin); };
        e.droit_edition = [&hote] { return hote.droit_edition(); };
        e.boite = [doc] { return boite_de_detection(doc->detection_boite()); };
        e.sur_zone = [this](const CNotif_zone& n) {
            if (n.code == NOTIF_ZONE_DIAMETRE)
                sur_diametre_zone(n);
            else
                sur_disque_deplace(n);
        };
        e.sur_disques = [this](const CNotif_disques& n) { sur_disques_modifies(n); };
        m_fenetre.definit_image(doc->image_courante(), doc->echantillon_travail().m_champ_mm, false, doc->image_direct());
    }
    // Runs without a document too: the canvas then has no callbacks and no picture.
    CRect client;
    GetClientRect(&client);
    m_fenetre.Create(this, client, CImageAntibioWnd::ID_CANEVAS);
    CView::OnInitialUpdate();
}

void CImageAntibioView::OnUpdate(CView*, LPARAM hint, CObject*)
{
    CAntibioDoc* doc = document();
    if (!doc)
        return;
    if (hint == MAJ_NOUVELLE_IMAGE) {
        const CSimple_image_DIB* image = doc->image_courante();
        // The analysed picture is taken only while the document is busy and has one. The flag
        // matters to the canvas beyond the picture: definit_image clears its discs when it is
        // false.
        bool analyse = false;
        if (doc->occupe() && doc->image_analysee()) {
            image = doc->image_analysee();
            analyse = true;
        } else if (doc->image_direct() && !image->est_vide() && !doc->camera().image_brute()) {
            // The live frame is shown in relief.
            image = doc->relief_direct(*image);
        }
        m_fenetre.definit_image(image, doc->echantillon_travail().m_champ_mm, analyse, doc->image_direct());
        m_fenetre.Invalidate(false);
    } else if (hint == MAJ_DROITS && doc->image_direct()) {
        m_fenetre.actualise_boutons_instrument();
        m_fenetre.Invalidate(false);
    }
}

void CImageAntibioView::OnDraw(CDC*)
{
    if (m_fenetre.IsWindow())
        m_fenetre.Invalidate(false);
}

void CImageAntibioView::OnSize(UINT type, int cx, int cy)
{
    if (type != 0)
        return;
    if (m_fenetre.IsWindow())
        m_fenetre.MoveWindow(0, 0, cx, cy);
    // Squaring applies to a splitter of exactly two panes; in another layout the canvas just fills
    // its pane.
    CSplitterWnd* interne = CSplitterWnd::of_pane(this);
    if (!interne || interne->GetRowCount() * interne->GetColumnCount() != 2)
        return;
    // A resize brought about by the RecalcLayout calls below stops here once the pane is square.
    if (cx == cy) {
        // Only a size the user gave is kept for the next frames (see the
        // counter's image pane).
        if (CSplitterWnd::sized_by_user(this))
            enregistre_taille_cadre(cx);
        m_dernier_cote = cx;
        return;
    }
    // The smallest side is a tenth of the screen's height, 108 on a screen of 1080.
    const int a = m_hauteur_ecran() / 10;
    const int b = std::max(cx, a);
    CSplitterWnd* externe = CSplitterWnd::of_pane(interne);
    int dessous = 0, minimum = 0;
    if (externe && externe->GetRowCount() > 1)
        externe->GetRowInfo(1, dessous, minimum);
    // The width gives the side unless the height must. It must when nothing is open below and the
    // pane is lower than wide, or when the width still equals the last side, so that only the
    // height can have changed. With a row open below and a last side of 600, 600 by 500 gives 500,
    // and 700 by 600 gives 700.
    int cote = b;
    if ((dessous == 0 && std::max(cy, a) < b) || b == m_dernier_cote)
        cote = std::max(cy, a);
    m_dernier_cote = cote;
    interne->SetColumnInfo(0, cote, a);
    if (externe) {
        // Row 0 is read first so that its own minimum is written back; until here minimum held
        // that of row 1.
        int courant = 0;
        externe->GetRowInfo(0, courant, minimum);
        externe->SetRowInfo(0, cote, minimum);
    }
    interne->RecalcLayout();
    if (externe)
        externe->RecalcLayout();
}

void CImageAntibioView::enregistre_taille_cadre(int cote)
{
    if (CAntibioDoc* doc = document())
        doc->hote().reglages().WriteProfileInt(u"Antibio", u"FrameSizeAntibio", cote);
}

// ---- the canvas's edits
// Each is a correction of the sample under review, handed to the document
// as what the user did (CAntibioDoc::corrige_revue): the model traces it
// when made, the record changing with its lines or not at all, and the
// canvas then shows the record as it stands.

const CEchantillon_antibio* CImageAntibioView::dernier_echantillon() const
{
    // Null without a document or without samples, which is how the handlers below know to ignore
    // an edit.
    CAntibioDoc* doc = document();
    return doc && !doc->echantillons().empty() ? doc->echantillons().back() : nullptr;
}

void CImageAntibioView::redonne_disques(const CEchantillon_antibio& e, bool textes)
{
    m_fenetre.definit_disques(e.m_disques, e.m_rayon_disques, e.m_parametre.m_nombre_antibiotiques);
    if (textes)
        redonne_textes(e);
    m_fenetre.Invalidate(false);
}

void CImageAntibioView::redonne_textes(const CEchantillon_antibio& e)
{
    // The canvas's labels are the places' antibiotics.
    const int nombre = nombre_antibiotiques_fiche(e);
    for (int i = 0; i < nombre; ++i) {
        const bool antibiotique = !e.m_codes_antibiotiques[i].IsEmpty();
        m_fenetre.definit_textes_zone(i, antibiotique ? e.m_codes_antibiotiques[i] : CString(), e.m_seuils_bas[i],
                                      e.m_seuils_haut[i], e.m_seuils_bas_2[i], e.m_seuils_haut_2[i],
                                      e.m_notes_regles[i], e.m_remarques[i]);
    }
    m_fenetre.copie_indicateurs_disques(e.m_disques, nombre);
}

void CImageAntibioView::sur_diametre_zone(const CNotif_zone& n)
{
    CAntibioDoc* doc = document();
    if (!dernier_echantillon())
        return;
    // An accepted edit needs only the discs given back; a refused one restores the labels as well.
    // The sample is looked up again afterwards, so no pointer is carried across the correction.
    const bool fait = doc->corrige_revue(AnneauTire{n.index, n.x, n.y, n.rayon});
    if (const CEchantillon_antibio* e = dernier_echantillon())
        redonne_disques(*e, !fait);
}

void CImageAntibioView::sur_disque_deplace(const CNotif_zone& n)
{
    // A sample found here implies a document, hence the unchecked document() below.
    if (!dernier_echantillon())
        return;
    const bool fait = document()->corrige_revue(DisqueDeplace{n.index, n.x, n.y});
    if (const CEchantillon_antibio* e = dernier_echantillon())
        redonne_disques(*e, !fait);
}

void CImageAntibioView::sur_disques_modifies(const CNotif_disques& n)
{
    CAntibioDoc* doc = document();
    if (!dernier_echantillon())
        return;
    DisquesChanges change;
    std::copy(std::begin(n.disques), std::end(n.disques), change.disques.begin());
    change.changement = n.changement;
    std::vector<int> categories;
    const bool fait = doc->corrige_revue(change, &categories);
    const CEchantillon_antibio* e = dernier_echantillon();
    if (!e)
        return;
    // Not kept: the canvas goes back to the record's discs.
    if (!fait) {
        redonne_disques(*e, true);
        return;
    }
    // When the change is kept, the canvas already holds the discs in their new order and takes
    // only categories and texts.
    for (size_t z = 0; z < categories.size(); ++z)
        m_fenetre.definit_categorie_disque(static_cast<int>(z), categories[z]);
    redonne_textes(*e);
    m_fenetre.Invalidate(false);
}

void CImageAntibioView::sur_fin_action()
{
    CAntibioDoc* doc = document();
    if (!doc)
        return;
    // The next thing to do: ANALYSE when a number is ready, else the number.
    const int cible = doc->numero_echantillon().m_numero_complet.IsEmpty() ? ID_NUMERO_ECHANTILLON : ID_ANALYSE;
    // The wanted control may sit in another pane, so the document's views are asked in turn and
    // the first that has it gets the focus.
    for (CView* v : doc->views())
        if (QWidget* w = v->control(cible)) {
            w->setFocus();
            return;
        }
}

bool CImageAntibioView::OnCmdMsg(UINT id, int code, CCmdUI* ui)
{
    // A null ui marks a real command and not a state query. Other canvas codes, the double click
    // among them, go on to CView.
    if (!ui && id == CImageAntibioWnd::ID_CANEVAS && code == CMD_FIN_ACTION) {
        sur_fin_action();
        return true;
    }
    return CView::OnCmdMsg(id, code, ui);
}
