/*
 * Sets up a canvas legend from a parameter set. The marking colour index yields a colour pair,
 * then the growth medium selects the categories, which go to the canvas first, followed by their
 * names. Two media share one case, and a medium without a case of its own falls back on the set's
 * colour classes.
 */
#include "counter/legende_canvas.h"

#include "analysis/comptage/couleurs_marquage.h"
#include "model/echantillons/echantillon_compteur.h"
#include "platform/core/resources.h"
#include "resource_ids.h"

#include <algorithm>

void definit_legende_canvas(CImageWnd& canvas, const Cparametre& p)
{
    // Keeps an out-of-range setting usable: 7 is read as 4, and -1 as 0.
    const int indice = std::clamp(p.m_couleur_marquage, 0, 4);
    const COLORREF paire[2] = {premiere_couleur_marquage(indice), seconde_couleur_marquage(indice)};
    const bool style = p.m_type_marquage == 2;
    switch (p.m_milieu) {
    case MILIEU_PETRIFILM_ENTERO:
    case MILIEU_PETRIFILM_CC: {
        // The second category stays white whichever marking colour is chosen.
        const COLORREF paires[2][2] = {{paire[0], paire[1]}, {RGB(255, 255, 255), RGB(255, 255, 255)}};
        canvas.definit_categories_couleurs(2, paires, style, paire);
        const CString noms[2] = {load_string(IDS_AVEC_BULLE), load_string(IDS_SANS_BULLE)};
        canvas.definit_noms_categories(2, noms);
        break;
    }
    case MILIEU_PETRIFILM_EC_CC: {
        // Worked on as a copy because the set is const: the third class is forced present in a
        // fixed green, while the first two keep their own settings.
        CClasse_couleur classes[3] = {p.m_classes[0], p.m_classes[1], p.m_classes[2]};
        classes[2].m_presente = true;
        classes[2].m_couleur = RGB(128, 200, 128);
        canvas.definit_categories(3, classes, style, paire);
        const CString noms[3] = {load_string(IDS_E_COLI), load_string(IDS_COLIFORME_GAZ),
                                 load_string(IDS_COLIFORME_SANS_GAZ)};
        canvas.definit_noms_categories(3, noms);
        break;
    }
    case MILIEU_BAIRD_PARKER: {
        COLORREF legende[4];
        couleurs_legende_halo(indice, legende);
        const COLORREF paires[2][2] = {{legende[0], legende[1]}, {legende[2], legende[3]}};
        canvas.definit_categories_couleurs(2, paires, style, paire);
        const CString noms[2] = {load_string(IDS_AVEC_HALO), load_string(IDS_SANS_HALO)};
        canvas.definit_noms_categories(2, noms);
        break;
    }
    default: {
        canvas.definit_categories(NOMBRE_CLASSES_MAX, p.m_classes, style, paire);
        CString noms[NOMBRE_CLASSES_MAX];
        int n = 0;
        // The names are packed while the classes go whole: with only classes 0 and 2 present, n
        // ends at 2 and class 2's name sits in noms[1].
        for (int i = 0; i < NOMBRE_CLASSES_MAX; ++i)
            if (p.m_classes[i].m_presente)
                noms[n++] = p.m_classes[i].m_nom;
        canvas.definit_noms_categories(n, noms);
        break;
    }
    }
}


void CImageWnd::definit_legende(const Cparametre& p) { definit_legende_canvas(*this, p); }
