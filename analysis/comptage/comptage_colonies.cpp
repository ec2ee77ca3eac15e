// The counting engine's state, its rebuild of the working pictures and seed
// detectors, and the fixed sequence of a count.

#include "analysis/comptage/comptage_colonies.h"

#include "analysis/aplanissement/aplanissement_fond.h"
#include "analysis/comptage/masques.h"
#include "analysis/comptage/memoire_comptage.h"
#include "analysis/detecteur/detecteur_colonies.h"
#include "analysis/image/chrono_etape.h"
#include "analysis/image/simple_image_dib.h"
#include "analysis/parallelisme/remplissage.h"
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

bool teste_bulles_milieu(int milieu)
{
    return milieu == MILIEU_PETRIFILM_ENTERO || milieu == MILIEU_PETRIFILM_CC || milieu == MILIEU_PETRIFILM_EC_CC;
}

bool fond_aplani(int type)
{
    return type == ENSEMENCEMENT_PETRIFILM || type == ENSEMENCEMENT_SANITA_KUN || type == ENSEMENCEMENT_COMPACT_DRY ||
           type == ENSEMENCEMENT_MEMBRANES || type == ENSEMENCEMENT_SUPPORT_53;
}

bool image_lissee_lue(int milieu, int type_ensemencement, int hauteur)
{
    CReglages_detection r;
    const bool ponderee = reglages_detection(milieu, type_ensemencement, r) && r.ponderee;
    return schema_detecteurs(milieu, hauteur).nombre == 0 || fond_aplani(type_ensemencement) ||
           milieu == MILIEU_GVPC_BCYE || ponderee;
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

CComptage_colonies::CComptage_colonies() : m_tampons_aplanissement(std::make_unique<CTampons_aplanissement>()) {}

// The detector goes first: it borrows the masks and pictures below it.
CComptage_colonies::~CComptage_colonies()
{
    m_detecteur.reset();
}

const CSimple_image_DIB& CComptage_colonies::image_comptee() const
{
    return m_parametre.m_milieu == MILIEU_BAIRD_PARKER ? *m_image_seconde : *m_image_source;
}

void CComptage_colonies::adopte(const CDemande_comptage& demande)
{
    m_parametre = demande.parametres;
    if (m_parametre.m_diametre_boite == 0.0f)
        m_parametre.m_diametre_boite = static_cast<float>(demande.diametre_defaut);
    m_image_source = demande.source;
    m_image_seconde = demande.seconde;
    m_cote_mm = demande.cote_mm;
    if (demande.source != nullptr) {
        m_largeur = demande.source->largeur();
        m_hauteur = demande.source->hauteur();
    }
    m_mire_demandee = demande.mire;
    m_mire = &m_mire_demandee;
    m_exclusions = demande.exclusions;
    m_sensibilite = demande.sensibilite;
    m_taille_debris = demande.taille_debris;
    m_modele_k40 = demande.modele_k40;
    m_durees = demande.durees;
}

CEtape_comptage CComptage_colonies::etape()
{
    return {m_analyse, m_parametre, *m_mire, m_exclusions, m_largeur, m_hauteur, m_detecteur.get()};
}

namespace {

// A detector on `image`: the previous one made over again (its buffers
// reused, which on large pictures saves most of a rebuild's time and every
// fresh page), or a new one. Both give the same planes, integrals and maps.
// pixels_reserves: see the detector's constructor.
std::unique_ptr<CDetecteur_colonies> detecteur_sur(std::unique_ptr<CDetecteur_colonies> precedent,
                                                   const CSimple_image_DIB& image, int mode_plans, BYTE* masque,
                                                   std::size_t pixels_reserves = 0)
{
    if (precedent != nullptr) {
        precedent->reserve(pixels_reserves);
        precedent->prepare(image, mode_plans, masque);
        return precedent;
    }
    return std::make_unique<CDetecteur_colonies>(image, mode_plans, masque, pixels_reserves);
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

// The working pictures, dish masks and detectors of the growth medium.
void CComptage_colonies::prepare()
{
    const int W = m_largeur, H = m_hauteur;
    const int milieu = m_parametre.m_milieu;
    // Everything of the last rebuild goes; the buffers of the same size are
    // taken over rather than freed and allocated again.
    std::unique_ptr<CDetecteur_colonies> detecteur = std::move(m_detecteur);
    std::unique_ptr<CSimple_image_DIB> lissee = std::move(m_image_lissee);
    m_image_aplanie.reset();
    m_masque_mire.clear();
    m_deux_detecteurs = false;
    m_detection_gardee = CMasque_bits();

    // The smoothed picture is made only where something reads it: the
    // flattening, the detector of the medium that detects on it, the
    // colour-weighted segmentation. It is kept only for the last two;
    // otherwise it goes with this call.
    const int type = m_parametre.m_type_ensemencement;
    const CSchema_detecteurs s = schema_detecteurs(milieu, H);
    CReglages_detection reglages;
    const bool detecte = reglages_detection(milieu, type, reglages);
    const bool ponderee = detecte && reglages.ponderee;
    // The count detects one polarity; only the bubble test reads the bright
    // maps besides: the sweep keeps that polarity's maps alone elsewhere.
    // Past the detection, only the bright sides are read (the segmentation's
    // zone filter): the dark ones, and the half picture's, are not kept.
    const int polarite_demi = detecte ? reglages.polarite : -1;
    const int polarite = carte_liberee(m_parametre) ? polarite_demi : -1;
    const bool tailles = polarite != 1;
    if (image_lissee_lue(milieu, type, H)) {
        lissee = image_de_taille(std::move(lissee), W, H);
        m_image_source->lisse_moyenne_3x3(*lissee);
    } else {
        lissee.reset();
    }

    if (milieu != MILIEU_PERSONNALISE) {
        m_masque_mire.assign(static_cast<std::size_t>(W) * H, 0);
        construit_masque_mire(m_masque_mire.data(), W, H, *m_mire);
    }

    const CSimple_image_DIB* image_detecteur = m_image_source;
    if (fond_aplani(type)) {
        aplanit_fond(*lissee);
        image_detecteur = m_image_aplanie.get();
    } else if (milieu == MILIEU_GVPC_BCYE) {
        image_detecteur = lissee.get();
    }

    // Without a detector the count reads only the flattened picture.
    if (s.nombre == 0) {
        if (!fond_aplani(type))
            aplanit_fond(*lissee);
        return;
    }
    if (ponderee || image_detecteur == lissee.get())
        m_image_lissee = std::move(lissee);
    if (s.nombre == 2 && H >= 768) {
        // The large colonies are detected first on the half picture, by the
        // detector that then takes the whole picture in the same storage:
        // only the half picture's colony mask is kept for the segmentation;
        // the half picture and its dish mask go before the whole picture's
        // sweep, whose detection is the count's peak. The half picture's
        // buffers are the start of the whole picture's: its pages serve
        // twice.
        m_deux_detecteurs = true;
        {
            const int w = W / 2, h = H / 2;
            const auto image_demi = std::make_unique<CSimple_image_DIB>(w, h, 24);
            image_detecteur->reduit_moitie(*image_demi);
            std::vector<BYTE> masque_mire_demi(static_cast<std::size_t>(w) * h, 0);
            construit_masque_mire(masque_mire_demi.data(), w, h, m_mire->echelle(0.5f));
            detecteur = detecteur_sur(std::move(detecteur), *image_demi, 1, masque_mire_demi.data(),
                                      static_cast<std::size_t>(W) * H);
            detecteur->calcule_cartes(7 * s.taille_min / 2, s.taille_max / 2, polarite_demi, polarite_demi < 0);
            detecte_demi(*detecteur);
        }
        // The detector still points at the half picture and mask, gone
        // now: it reads nothing of them before it takes the whole picture.
        m_detecteur = detecteur_sur(std::move(detecteur), *image_detecteur, 1, m_masque_mire.data());
        m_detecteur->calcule_cartes(s.taille_min, 7 * s.taille_min, polarite, tailles);
    } else {
        m_deux_detecteurs = s.nombre == 2;
        m_detecteur = detecteur_sur(std::move(detecteur), *image_detecteur, s.nombre == 2 ? 1 : s.mode_plans,
                                    m_masque_mire.data());
        m_detecteur->calcule_cartes(s.taille_min, s.taille_max, polarite, tailles);
    }
    m_grille = false;
}

namespace {

// A fingerprint of bytes.
std::uint64_t empreinte_octets(const BYTE* p, std::size_t n)
{
    std::uint64_t h = 0x9E3779B97F4A7C15ull ^ n;
    std::size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        std::uint64_t v;
        std::memcpy(&v, p + i, 8);
        h = (h ^ v) * 0xFF51AFD7ED558CCDull;
        h ^= h >> 32;
    }
    for (; i < n; ++i)
        h = (h ^ p[i]) * 0x100000001B3ull;
    return h;
}

// A fingerprint of a picture's pixels: a count reuses what it prepared only
// for the very same pixels. The fingerprints of blocks, taken by all
// threads, fingerprinted in their order.
std::uint64_t empreinte_pixels(const CSimple_image_DIB* image)
{
    if (image == nullptr || image->est_vide())
        return 0;
    const BYTE* p = image->pixels();
    const std::size_t n = image->taille_octets();
    constexpr std::size_t bloc = std::size_t(1) << 18;
    const long long nb_blocs = static_cast<long long>((n + bloc - 1) / bloc);
    std::vector<std::uint64_t> blocs(static_cast<std::size_t>(nb_blocs));
#pragma omp parallel for schedule(static) if (nb_blocs >= 4)
    for (long long b = 0; b < nb_blocs; ++b) {
        const std::size_t debut = static_cast<std::size_t>(b) * bloc;
        blocs[static_cast<std::size_t>(b)] = empreinte_octets(p + debut, std::min(bloc, n - debut));
    }
    return empreinte_octets(reinterpret_cast<const BYTE*>(blocs.data()), blocs.size() * sizeof(std::uint64_t));
}

bool meme_contour(const CContour_comptage& a, const CContour_comptage& b)
{
    return a.m_type == b.m_type && a.m_centre == b.m_centre && a.m_rayon == b.m_rayon &&
           std::equal(std::begin(a.m_rayons), std::end(a.m_rayons), std::begin(b.m_rayons)) &&
           a.m_rectangle == b.m_rectangle;
}

}  // namespace

CResultat_comptage CComptage_colonies::compte(const CDemande_comptage& demande)
{
    if (demande.source == nullptr || demande.source->est_vide() || demande.source->bits() != 24)
        throw std::invalid_argument("compte: no 24-bit plate picture");
    if (demande.seconde != nullptr &&
        (demande.seconde->largeur() != demande.source->largeur() ||
         demande.seconde->hauteur() != demande.source->hauteur() || demande.seconde->bits() != 24))
        throw std::invalid_argument("compte: the second picture differs from the first");
    adopte(demande);

    PrepareePour pour;
    pour.source = demande.source;
    pour.seconde = demande.seconde;
    pour.pixels = demande.source->pixels();
    pour.largeur = m_largeur;
    pour.hauteur = m_hauteur;
    pour.milieu = m_parametre.m_milieu;
    pour.type_ensemencement = m_parametre.m_type_ensemencement;
    pour.mire = demande.mire;
    pour.empreinte = empreinte_pixels(demande.source) ^ (empreinte_pixels(demande.seconde) * 3);
    const PrepareePour* avant = m_preparee_pour ? &*m_preparee_pour : nullptr;
    const bool reutilise = avant != nullptr && avant->source == pour.source && avant->seconde == pour.seconde &&
                           avant->pixels == pour.pixels &&
                           avant->empreinte == pour.empreinte && avant->largeur == pour.largeur &&
                           avant->hauteur == pour.hauteur && avant->milieu == pour.milieu &&
                           avant->type_ensemencement == pour.type_ensemencement &&
                           meme_contour(avant->mire, pour.mire);

    CResultat_comptage r;
    r.par_categorie.assign(static_cast<std::size_t>(std::max(m_parametre.m_nombre_categories, 0)), 0);
    m_preparee_pour.reset();
    compte_images(*demande.source, demande.seconde, r.image, demande.relief, !reutilise, &r.total,
                  r.par_categorie.data(), &r.colonies);
    // The Baird Parker segmentation rebuilds the detector's planes from the
    // second picture: what it leaves is not the preparation of a new count.
    if (m_parametre.m_milieu != MILIEU_BAIRD_PARKER)
        m_preparee_pour = pour;

    std::copy(std::begin(m_limites), std::end(m_limites), std::begin(r.limites));
    r.grille = m_grille;
    if (demande.concentrations) {
        const CDemande_concentrations& c = *demande.concentrations;
        if (c.nb_classes < 0 || c.nb_classes + 1 > static_cast<int>(r.par_categorie.size()) ||
            (!c.classes_volume.empty() && static_cast<int>(c.classes_volume.size()) < c.nb_classes))
            throw std::invalid_argument("compte: the concentration classes do not match the set's categories");
        CConcentrations_comptage k;
        k.par_categorie.assign(static_cast<std::size_t>(c.nb_classes) + 1, 0.0f);
        ::calcule_concentrations(etape(), m_limites, c.surface, c.fraction, r.total, c.nb_classes,
                               r.par_categorie.data(), c.classes_volume.empty() ? nullptr : c.classes_volume.data(),
                               c.taux, k.volume, k.totale, k.par_categorie.data());
        r.concentrations = std::move(k);
    }
    return r;
}

// The sequence of a count: prepare, paint the counted picture, segment,
// measure, classify, paint the colonies, list them.
void CComptage_colonies::compte_images(const CSimple_image_DIB& source, const CSimple_image_DIB* seconde,
                                       CSimple_image_DIB& resultat, bool relief, bool reconstruit, int* total,
                                       int* par_categorie, std::vector<CMarque_colonie>* liste)
{
    debug_output(u"debut compte\n");
    m_comptage_fait.reset();
    // The last count's labels are replaced by this one's, made once the
    // squares' integral images are released: their storage goes now rather
    // than sit beside the detector's at the count's peak.
    LargeVector<int>().swap(m_analyse.m_etiquettes);
    if (m_mire == nullptr)
        throw std::logic_error("compte: no dish outline");
    if (m_parametre.m_milieu == MILIEU_BAIRD_PARKER && seconde == nullptr)
        throw std::logic_error("compte: this growth medium counts the second picture, which is not set");
    m_largeur = source.largeur();
    m_hauteur = source.hauteur();
    const int W = m_largeur, H = m_hauteur;
    if (source.bits() != 24)
        throw std::invalid_argument("compte: the picture must be 24-bit");
    const int n = m_parametre.m_nombre_categories;
    if (n < 1)
        throw std::invalid_argument("compte: the parameter set has no category");
    if (reconstruit || (m_detecteur == nullptr && m_image_aplanie == nullptr)) {
        const ChronoEtape chrono(duree(&CDurees_comptage::preparation));
        prepare();
    }

    const CSimple_image_DIB& image = image_comptee();
    if (image.largeur() != W || image.hauteur() != H || image.bits() != 24)
        throw std::invalid_argument("compte: the counted picture differs in size from the source");

    {
        const ChronoEtape chrono(duree(&CDurees_comptage::segmentation));
        segmente(image);
        // The result picture comes next: the segmentation's working buffers
        // go first rather than stay beside it and the next count's detector.
        m_analyse.libere_tampons();
    }
    {
        // The result picture is made after the segmentation, which reads
        // nothing of it: its storage does not add to the detection's.
        const ChronoEtape chrono(duree(&CDurees_comptage::image));
        resultat = CSimple_image_DIB(W, H, 24);
        if (relief)
            image.applique_relief(resultat);
        else
            copie_en_parallele(image.pixels(), resultat.pixels(), static_cast<std::size_t>(W) * H * 3);
    }
    {
        const ChronoEtape chrono(duree(&CDurees_comptage::mesure));
        m_analyse.mesure(image.pixels(), true);
    }
    const CEtape_comptage e = etape();
    {
        const ChronoEtape chrono(duree(&CDurees_comptage::classement));
        classe(e);
    }
    {
        const ChronoEtape chrono(duree(&CDurees_comptage::image));
        dessine_resultat(resultat.pixels());
        // The height map is done with; the next count makes it again after
        // its sweep, so its storage goes rather than add to that peak.
        LargeVector<int>().swap(m_analyse.m_relief);
        if (m_grille)
            dessine_grille(resultat.pixels(), W, H);
    }
    const double debris = static_cast<double>(static_cast<float>(H) * m_taille_debris / m_cote_mm);
    {
        const ChronoEtape chrono(duree(&CDurees_comptage::liste));
        this->liste(e, debris, n, total, par_categorie, liste);
    }
    m_comptage_fait = ComptageFait{*m_mire, m_parametre, W, H};
    debug_output(u"fin compte\n");
}

// Segmentation by growth medium: multi-resolution threshold, colour-distance
// threshold, or the seed detector.
void CComptage_colonies::segmente(const CSimple_image_DIB& image)
{
    const int milieu = m_parametre.m_milieu;
    if (milieu == MILIEU_YM)
        segmente_multiresolution(image);
    else if (milieu == MILIEU_PERSONNALISE)
        segmente_seuil(image);
    else
        segmente_detecteur(image);
}

// Categories: built in for the media that have them, else the colour classes.
void CComptage_colonies::classe(const CEtape_comptage& e)
{
    const int milieu = m_parametre.m_milieu;
    if (milieu == MILIEU_PETRIFILM_ENTERO || milieu == MILIEU_PETRIFILM_CC) {
        teste_bulles(2);
    } else if (milieu == MILIEU_BAIRD_PARKER) {
        analyse_halos(e);
    } else if (milieu == MILIEU_PETRIFILM_EC_CC) {
        classe_par_couleurs();
        teste_bulles(3);
    } else {
        classe_par_couleurs();
    }
}

// The list and the counts: by ring areas on spiral plates, else every listed
// colony but those of an excluded colour.
void CComptage_colonies::liste(const CEtape_comptage& e, double debris, int n, int* total, int* par_categorie,
                               std::vector<CMarque_colonie>* liste)
{
    liste->clear();
    if (m_parametre.m_type_ensemencement == ENSEMENCEMENT_SPIRALE) {
        if (spirale_en_cercles(m_parametre))
            ::compte_cercles_spirale(e, debris, n, m_limites, total, par_categorie, liste, nullptr);
        else
            ::compte_secteurs_spirale(e, debris, n, m_limites, total, par_categorie, liste, nullptr);
    } else {
        liste_colonies(e, debris, n, par_categorie, liste);
        *total = static_cast<int>(liste->size());
        if (m_parametre.m_couleur_exclue)
            *total -= par_categorie[n - 1];
    }
}

CEtape_comptage CComptage_colonies::etape_comptage_fait(const CZones_exclues* exclusions)
{
    const ComptageFait& c = *m_comptage_fait;
    return {m_analyse, c.parametres, c.mire, exclusions, c.largeur, c.hauteur, m_detecteur.get()};
}

void CComptage_colonies::compte_secteurs_spirale(double debris, int n, int* total, int* par_categorie,
                                                 std::vector<CMarque_colonie>* liste,
                                                 const std::vector<CMarque_colonie>* retirees,
                                                 const CZones_exclues* exclusions)
{
    if (!m_comptage_fait)
        throw std::logic_error("compte_secteurs_spirale: no count yet");
    ::compte_secteurs_spirale(etape_comptage_fait(exclusions), debris, n, m_limites, total, par_categorie, liste,
                              retirees);
}

void CComptage_colonies::compte_cercles_spirale(double debris, int n, int* total, int* par_categorie,
                                                std::vector<CMarque_colonie>* liste,
                                                const std::vector<CMarque_colonie>* retirees,
                                                const CZones_exclues* exclusions)
{
    if (!m_comptage_fait)
        throw std::logic_error("compte_cercles_spirale: no count yet");
    ::compte_cercles_spirale(etape_comptage_fait(exclusions), debris, n, m_limites, total, par_categorie, liste,
                             retirees);
}

void CComptage_colonies::calcule_concentrations(bool surface, float fraction, int total, int nb_classes,
                                                const int* par_categorie, const BYTE* classes_volume,
                                                const AppliqueDilution& taux, float& volume, float& concentration,
                                                float* concentrations)
{
    if (m_mire == nullptr)
        throw std::logic_error("calcule_concentrations: no dish outline");
    // The counted surface and the spiral volumes are those of the count the
    // limits come from; before any count, the inputs as they stand.
    const CEtape_comptage e = m_comptage_fait ? etape_comptage_fait(m_exclusions) : etape();
    ::calcule_concentrations(e, m_limites, surface, fraction, total, nb_classes, par_categorie, classes_volume, taux,
                             volume, concentration, concentrations);
}

void CComptage_colonies::calcule_diametres(const std::vector<CMarque_colonie>& liste, double mm_par_pixel, int n,
                                           CDiametres_colonies& global, CDiametres_colonies par_classe[8]) const
{
    ::calcule_diametres(m_parametre, liste, mm_par_pixel, n, global, par_classe);
}

bool CComptage_colonies::detecte_bords(const CDemande_comptage& demande, int centre[2], int& rayon,
                                       unsigned& interieur)
{
    adopte(demande);
    return detecte_bords(centre, rayon, interieur);
}

bool CComptage_colonies::detecte_support(const CDemande_comptage& demande, int centre[2], double& taille_mm)
{
    adopte(demande);
    return detecte_support(centre, taille_mm);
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
