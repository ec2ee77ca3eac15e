#include "antibio/image_antibio_view.h"

#include "antibio/antibio_doc.h"
#include "model/reglages/capture_video.h"
#include "platform/ui/frame.h"

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>

namespace {

int hauteur_ecran_principal()
{
    const QScreen* ecran = QGuiApplication::primaryScreen();
    return ecran ? ecran->geometry().height() : 768;
}

} // namespace

CImageAntibioView::CImageAntibioView() : hauteur_ecran(hauteur_ecran_principal) {}

CImageAntibioView::~CImageAntibioView()
{
    if (CAntibioDoc* doc = document(); doc && doc->m_vue_image == this)
        doc->m_vue_image = nullptr;
}

CAntibioDoc* CImageAntibioView::document() const { return dynamic_cast<CAntibioDoc*>(GetDocument()); }

void CImageAntibioView::OnInitialUpdate()
{
    CAntibioDoc* doc = document();
    if (doc) {
        doc->m_vue_image = this;
        EnvironnementCanevasAntibio& e = m_fenetre.m_environnement;
        HoteAntibio& hote = doc->hote();
        e.lien_instrument = [&hote] { return hote.reglages().m_lien_instrument.get(); };
        e.modele_k40 = [doc] { return doc->modele_k40(); };
        e.editeur_antibio_ouvert = [&hote] { return hote.editeur_parametres_ouvert(false); };
        e.editeur_compteur_ouvert = [&hote] { return hote.editeur_parametres_ouvert(true); };
        e.droit_eclairage = [&hote] { return hote.droit_eclairage(); };
        e.etalon_carre = [doc] { return doc->m_analyse_etalon_carree; };
        e.attente_camera = [doc] { return !doc->camera().image_prete(); };
        // A dropped picture goes to this canvas's own document.
        e.depot = [doc](const CString& chemin) { doc->importe_fichier_image(chemin); };
        m_fenetre.definit_image(doc->image_courante(), doc->m_echantillon.m_champ_mm, false, doc->m_image_direct);
    }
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
        bool analyse = false;
        if (doc->m_occupe && doc->m_image_travail) {
            image = doc->m_image_travail.get();
            analyse = true;
        } else if (doc->m_image_direct && !image->est_vide() && !doc->camera().image_brute()) {
            // The live frame is shown in relief.
            if (!doc->m_image_relief || doc->m_image_relief->largeur() != image->largeur() ||
                doc->m_image_relief->hauteur() != image->hauteur())
                doc->m_image_relief = std::make_unique<CSimple_image_DIB>(image->largeur(), image->hauteur(), 24);
            image->applique_relief(*doc->m_image_relief);
            image = doc->m_image_relief.get();
        }
        m_fenetre.definit_image(image, doc->m_echantillon.m_champ_mm, analyse, doc->m_image_direct);
        m_fenetre.Invalidate(false);
    } else if (hint == MAJ_DROITS && doc->m_image_direct) {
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
    CSplitterWnd* interne = CSplitterWnd::of_pane(this);
    if (!interne || interne->GetRowCount() * interne->GetColumnCount() != 2)
        return;
    if (cx == cy) {
        enregistre_taille_cadre(cx);
        m_dernier_cote = cx;
        return;
    }
    const int a = hauteur_ecran() / 10;
    const int b = std::max(cx, a);
    CSplitterWnd* externe = CSplitterWnd::of_pane(interne);
    int dessous = 0, minimum = 0;
    if (externe && externe->GetRowCount() > 1)
        externe->GetRowInfo(1, dessous, minimum);
    int cote = b;
    if ((dessous == 0 && std::max(cy, a) < b) || b == m_dernier_cote)
        cote = std::max(cy, a);
    m_dernier_cote = cote;
    interne->SetColumnInfo(0, cote, a);
    if (externe) {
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
