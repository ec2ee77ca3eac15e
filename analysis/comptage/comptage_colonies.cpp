// The counting engine's state, its rebuild of the working pictures and seed
// detectors, and the fixed sequence of a count.

#include "analysis/comptage/comptage_colonies.h"

#include "analysis/comptage/masques.h"
#include "analysis/detecteur/detecteur_colonies.h"
#include "analysis/image/simple_image_dib.h"
#include "platform/core/trace.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

CSchema_detecteurs schema_detecteurs(int milieu, int hauteur)
{
    const int L = 30 * hauteur;
    const bool petite = hauteur <= 768;
    CSchema_detecteurs s;
    s.nombre = 1;
    switch (milieu) {
    case MILIEU_PCA_TSA:
        s = {2, 3, L / 192, 1};
        break;
    case MILIEU_PCA_TSA_FOND_BLANC: case MILIEU_COMPASS_CEREUS: case MILIEU_RHAPSODY:
        s = {2, petite ? 3 : 5, L / 96, 1};
        break;
    case MILIEU_MRS:
    case MILIEU_VRBL_VRBG:
    case MILIEU_TBX:
    case MILIEU_COMPACT_DRY_TC:
    case MILIEU_COMPACT_DRY_CF:
    case MILIEU_COMPACT_DRY_EC:
    case MILIEU_COMPACT_DRY_ENTERO:
    case MILIEU_RAPID_L_MONO:
    case MILIEU_TSC:
        s = {1, petite ? 3 : 5, L / 192, 1};
        break;
    case MILIEU_BAIRD_PARKER:
        s = {1, petite ? 3 : 5, L / 192, 0};
        break;
    case MILIEU_PETRIFILM_AC:
    case MILIEU_PETRIFILM_ENTERO:
    case MILIEU_PETRIFILM_CC:
    case MILIEU_PETRIFILM_EC_CC:
    case MILIEU_PETRIFILM_SEC:
    case MILIEU_SANITA_KUN_AC:
    case MILIEU_SANITA_KUN_CC:
    case MILIEU_SANITA_KUN_EC_CC:
    case MILIEU_SANITA_KUN_STAPH:
    case MILIEU_EASY_PLATE_AC:
    case MILIEU_EASY_PLATE_CC:
    case MILIEU_EASY_PLATE_EC:
    case MILIEU_EASY_PLATE_SA:
        s = {1, petite ? 3 : 5, L / 768, 1};
        break;
    case MILIEU_GVPC_BCYE:
        s = {1, petite ? 3 : 9, L / 192, 1};
        break;
    case MILIEU_RAPID_ENTERO:
        s = {1, petite ? 5 : 7, L / 384, 1};
        break;
    default:
        s = {};
        break;
    }
    return s;
}

bool reglages_detection(int milieu, int type_ensemencement, CReglages_detection& r)
{
    switch (milieu) {
    case MILIEU_PCA_TSA: r = {0, 55, 50.0, true}; break;
    case MILIEU_MRS: r = {1, 50, 50.0, true}; break;
    case MILIEU_VRBL_VRBG: r = {1, 55, 0.17, false}; break;
    case MILIEU_TBX: r = {1, 55, 37.0, false}; break;
    case MILIEU_PETRIFILM_AC: r = {1, 55, 30.0, false}; break;
    case MILIEU_PETRIFILM_ENTERO: r = {1, 62, 20.0, false}; break;
    case MILIEU_PETRIFILM_CC: r = {1, 58, 30.0, false}; break;
    case MILIEU_PETRIFILM_EC_CC:
    case MILIEU_SANITA_KUN_EC_CC:
    case MILIEU_EASY_PLATE_EC:
        r = {1, 60, 20.0, false}; break;
    case MILIEU_PETRIFILM_SEC:
    case MILIEU_SANITA_KUN_STAPH:
    case MILIEU_EASY_PLATE_SA:
        r = {1, 60, 30.0, false}; break;
    case MILIEU_SANITA_KUN_AC:
    case MILIEU_SANITA_KUN_CC:
    case MILIEU_EASY_PLATE_AC:
    case MILIEU_EASY_PLATE_CC:
        r = {1, 55, 20.0, false}; break;
    case MILIEU_COMPACT_DRY_TC:
    case MILIEU_COMPACT_DRY_CF:
    case MILIEU_COMPACT_DRY_EC:
    case MILIEU_COMPACT_DRY_ENTERO:
    case MILIEU_TSC:
        r = {1, 60, 50.0, false}; break;
    case MILIEU_PCA_TSA_FOND_BLANC:
    case MILIEU_RAPID_ENTERO:
    case MILIEU_COMPASS_CEREUS:
    case MILIEU_RHAPSODY:
        r = {1, 55, 50.0, false}; break;
    case MILIEU_RAPID_L_MONO: case MILIEU_BAIRD_PARKER: r = {1, 55, 55.0, false}; break;
    case MILIEU_GVPC_BCYE: r = {0, 55, 50.0, type_ensemencement == ENSEMENCEMENT_MEMBRANES}; break;
    default: return false;
    }
    return true;
}

CComptage_colonies::CComptage_colonies() = default;

// The detectors go first: they borrow the masks and pictures below them.
CComptage_colonies::~CComptage_colonies()
{
    m_detecteur.reset();
    m_detecteur_demi.reset();
}

void CComptage_colonies::fixe_parametres(const CParametres_comptage* parametres, int diametre_defaut)
{
    m_parametre = *parametres;
    if (m_parametre.m_diametre_boite == 0.0f)
        m_parametre.m_diametre_boite = static_cast<float>(diametre_defaut);
}

int CComptage_colonies::fixe_sensibilite(int sensibilite)
{
    m_sensibilite = sensibilite;
    return 0;
}

void CComptage_colonies::fixe_taille_debris(float mm)
{
    m_taille_debris = mm;
}

void CComptage_colonies::fixe_images(CSimple_image_DIB* source, CSimple_image_DIB* seconde,
                                     CSimple_image_DIB* resultat, float cote_mm)
{
    m_image_source = source;
    m_image_seconde = seconde;
    m_image_resultat = resultat;
    m_cote_mm = cote_mm;
    if (source != nullptr) {
        m_largeur = source->largeur();
        m_hauteur = source->hauteur();
    }
}

void CComptage_colonies::fixe_mire(const CContour_comptage* mire)
{
    m_mire = mire;
}

const CSimple_image_DIB& CComptage_colonies::image_comptee() const
{
    return m_parametre.m_milieu == MILIEU_BAIRD_PARKER ? *m_image_seconde : *m_image_source;
}

namespace {

// A detector on `image`: the previous one of the same size made over again
// (its buffers reused, which on large pictures saves most of a rebuild's
// time), or a new one. Both give the same planes, integrals and maps.
std::unique_ptr<CDetecteur_colonies> detecteur_sur(std::unique_ptr<CDetecteur_colonies> precedent,
                                                   const CSimple_image_DIB& image, int mode_plans, BYTE* masque)
{
    if (precedent != nullptr && precedent->m_largeur == image.largeur() && precedent->m_hauteur == image.hauteur()) {
        precedent->m_mode_plans = mode_plans;
        precedent->prepare_plans(image, masque);
        return precedent;
    }
    precedent.reset();
    return std::make_unique<CDetecteur_colonies>(image, mode_plans, masque);
}

// A 24-bit picture of the given size, reusing the previous one's buffer.
std::unique_ptr<CSimple_image_DIB> image_de_taille(std::unique_ptr<CSimple_image_DIB> precedente, int largeur,
                                                   int hauteur)
{
    if (precedente != nullptr && precedente->largeur() == largeur && precedente->hauteur() == hauteur &&
        precedente->bits() == 24 && !precedente->est_vide())
        return precedente;
    return std::make_unique<CSimple_image_DIB>(largeur, hauteur, 24);
}

}  // namespace

void CComptage_colonies::reconstruit_images()
{
    const int W = m_largeur, H = m_hauteur;
    const int milieu = m_parametre.m_milieu;
    // Everything of the last rebuild goes; the buffers of the same size are
    // taken over rather than freed and allocated again.
    std::unique_ptr<CDetecteur_colonies> detecteur = std::move(m_detecteur);
    std::unique_ptr<CDetecteur_colonies> detecteur_demi = std::move(m_detecteur_demi);
    std::unique_ptr<CSimple_image_DIB> lissee = std::move(m_image_lissee);
    std::unique_ptr<CSimple_image_DIB> demi = std::move(m_image_demi);
    m_image_aplanie.reset();
    m_masque_mire.clear();
    m_masque_mire_demi.clear();
    m_deux_detecteurs = false;

    m_image_lissee = image_de_taille(std::move(lissee), W, H);
    m_image_source->lisse_moyenne_3x3(*m_image_lissee);

    if (milieu != MILIEU_PERSONNALISE) {
        m_masque_mire.assign(static_cast<std::size_t>(W) * H, 0);
        construit_masque_mire(m_masque_mire.data(), W, H, *m_mire);
    }

    const int type = m_parametre.m_type_ensemencement;
    const CSimple_image_DIB* image_detecteur = m_image_source;
    if (type == ENSEMENCEMENT_PETRIFILM || type == ENSEMENCEMENT_SANITA_KUN || type == ENSEMENCEMENT_COMPACT_DRY ||
        type == ENSEMENCEMENT_MEMBRANES || type == ENSEMENCEMENT_SUPPORT_53) {
        aplanit_fond(*m_image_lissee);
        image_detecteur = m_image_aplanie.get();
    } else if (milieu == MILIEU_GVPC_BCYE) {
        image_detecteur = m_image_lissee.get();
    }

    const CSchema_detecteurs s = schema_detecteurs(milieu, H);
    if (s.nombre == 0) {
        aplanit_fond(*m_image_lissee);
        m_image_lissee.reset();
        return;
    }
    if (s.nombre == 2 && H >= 768) {
        m_deux_detecteurs = true;
        m_detecteur = detecteur_sur(std::move(detecteur), *image_detecteur, 1, m_masque_mire.data());
        m_detecteur->calcule_cartes(s.taille_min, 7 * s.taille_min);
        const int w = W / 2, h = H / 2;
        m_image_demi = image_de_taille(std::move(demi), w, h);
        image_detecteur->reduit_moitie(*m_image_demi);
        m_masque_mire_demi.assign(static_cast<std::size_t>(w) * h, 0);
        construit_masque_mire(m_masque_mire_demi.data(), w, h, m_mire->echelle(0.5f));
        m_detecteur_demi = detecteur_sur(std::move(detecteur_demi), *m_image_demi, 1, m_masque_mire_demi.data());
        m_detecteur_demi->calcule_cartes(7 * s.taille_min / 2, s.taille_max / 2);
    } else {
        m_deux_detecteurs = s.nombre == 2;
        m_detecteur = detecteur_sur(std::move(detecteur), *image_detecteur, s.nombre == 2 ? 1 : s.mode_plans,
                                    m_masque_mire.data());
        m_detecteur->calcule_cartes(s.taille_min, s.taille_max);
    }
    m_grille = false;
}

void CComptage_colonies::compte(int* total, int* par_categorie, std::vector<CMarque_colonie>* liste, bool relief,
                                bool reconstruit)
{
    debug_output(u"debut compte\n");
    if (m_image_source == nullptr || m_image_resultat == nullptr || m_mire == nullptr)
        throw std::logic_error("compte: images or dish outline not set");
    if (m_parametre.m_milieu == MILIEU_BAIRD_PARKER && m_image_seconde == nullptr)
        throw std::logic_error("compte: this growth medium counts the second picture, which is not set");
    m_largeur = m_image_source->largeur();
    m_hauteur = m_image_source->hauteur();
    const int W = m_largeur, H = m_hauteur;
    if (m_image_source->bits() != 24 || m_image_resultat->bits() != 24 || m_image_resultat->largeur() != W ||
        m_image_resultat->hauteur() != H)
        throw std::invalid_argument("compte: the pictures must be 24-bit and of the same size");
    const int n = m_parametre.m_nombre_categories;
    if (n < 1)
        throw std::invalid_argument("compte: the parameter set has no category");
    if (reconstruit || (m_detecteur == nullptr && m_image_aplanie == nullptr))
        reconstruit_images();

    const CSimple_image_DIB& image = image_comptee();
    if (image.largeur() != W || image.hauteur() != H || image.bits() != 24)
        throw std::invalid_argument("compte: the counted picture differs in size from the source");

    if (relief)
        image.applique_relief(*m_image_resultat);
    else
        std::memcpy(m_image_resultat->pixels(), image.pixels(), static_cast<std::size_t>(W) * H * 3);

    const double debris = static_cast<double>(static_cast<float>(H) * m_taille_debris / m_cote_mm);

    const int milieu = m_parametre.m_milieu;
    if (milieu == MILIEU_YM)
        segmente_multiresolution(image);
    else if (milieu == MILIEU_PERSONNALISE)
        segmente_seuil(image);
    else
        segmente_detecteur(image);

    m_analyse.mesure(image.pixels(), true);

    if (milieu == MILIEU_PETRIFILM_ENTERO || milieu == MILIEU_PETRIFILM_CC) {
        teste_bulles(2);
    } else if (milieu == MILIEU_BAIRD_PARKER) {
        analyse_halos();
    } else if (milieu == MILIEU_PETRIFILM_EC_CC) {
        classe_par_couleurs();
        teste_bulles(3);
    } else {
        classe_par_couleurs();
    }

    dessine_resultat(m_image_resultat->pixels());
    // The height map is done with; its storage stays for the next count.
    m_analyse.m_relief.clear();

    if (m_grille)
        dessine_grille(m_image_resultat->pixels(), W, H);

    liste->clear();
    if (m_parametre.m_type_ensemencement == ENSEMENCEMENT_SPIRALE) {
        if (m_parametre.m_ensemenceur == ENSEMENCEUR_GYRELLO_DILUTE && m_parametre.m_mode_depot == MODE_DEPOT_CERCLES)
            compte_cercles_spirale(debris, n, total, par_categorie, liste, nullptr);
        else
            compte_secteurs_spirale(debris, n, total, par_categorie, liste, nullptr);
    } else {
        liste_colonies(debris, n, par_categorie, liste);
        *total = static_cast<int>(liste->size());
        if (m_parametre.m_couleur_exclue)
            *total -= par_categorie[n - 1];
    }
    debug_output(u"fin compte\n");
}

bool CComptage_colonies::couleur_colonie(int x, int y, COLORREF& couleur) const
{
    const int W = m_analyse.m_largeur, H = m_analyse.m_hauteur;
    if (x < 0 || y < 0 || x >= W || y >= H ||
        m_analyse.m_etiquettes.size() != static_cast<std::size_t>(W) * H)
        return false;
    const int e = m_analyse.m_etiquettes[static_cast<std::size_t>(y) * W + x];
    if (e == 0)
        return false;
    const std::size_t k = static_cast<std::size_t>(e < 0 ? -e : e) - 1;
    if (k >= m_analyse.m_couleurs.size())
        return false;
    couleur = m_analyse.m_couleurs[k];
    return true;
}
