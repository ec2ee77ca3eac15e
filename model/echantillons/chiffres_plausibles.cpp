#include "model/echantillons/chiffres_plausibles.h"

#include "analysis/comptage/etapes_comptage.h"
#include "analysis/image/regles_fichiers_image.h"
#include "analysis/image/taille_entete.h"
#include "model/echantillons/echantillon_antibio.h"
#include "model/echantillons/echantillon_compteur.h"
#include "model/echantillons/images_incluses.h"
#include "model/antibio/interpretation_antibio.h"
#include "model/compteur/regles_reglages_compteur.h"
#include "model/echelle.h"
#include "platform/core/clock_time.h"
#include "platform/core/message_format.h"
#include "platform/core/services.h"
#include "platform/core/resources.h"
#include "platform/core/written_files.h"
#include "resource_ids.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <ctime>
#include <sys/stat.h>
#include <cmath>
#include <string_view>
#include <unistd.h>
#include <vector>

namespace {

bool mesure(double x) { return std::isfinite(x) && x >= 0; }

bool concentration_de(float c, int compte, float volume, const CEchantillon_compteur& e);

// No plate, dish or picture field measures a metre, and no plate takes a
// litre of sample.
constexpr double MESURE_MAX_MM = 1000.0;
constexpr double VOLUME_MAX_ML = 1000.0;

bool longueur(double mm) { return mesure(mm) && mm <= MESURE_MAX_MM; }

// The side of the picture a record was analysed on, in pixels: its larger
// recorded side, or, where none is recorded, the largest side an import
// leaves a picture with.
long long cote_image(int hauteur, int largeur)
{
    const int cote = std::max(hauteur, largeur);
    return cote > 0 ? cote : COTE_MAX_IMAGE;
}

// A concentration, or the mark of one that could not be computed.
bool concentration(float c) { return mesure(c) || c == concentration_non_calculable; }

// A text the program writes: no control character but, in a text of
// several lines (a comment, a history entry), its tabs and line breaks, and
// in a name (a set's, a standard's, a person's) its tabs; no half of a
// surrogate pair, no non-character. A sample number is typed, scanned or
// sent by a LIMS: no control character at all.
enum class Blancs { aucun, tabulations, lignes };

bool texte_lisible(const CString& texte, Blancs blancs)
{
    const std::u16string_view t = texte.view();
    for (size_t i = 0; i < t.size(); ++i) {
        const char16_t c = t[i];
        const bool saut = (blancs != Blancs::aucun && c == u'\t') ||
                          (blancs == Blancs::lignes && (c == u'\n' || c == u'\r'));
        if ((c < 0x20 && !saut) || c == 0x7F || c == 0xFFFE || c == 0xFFFF)
            return false;
        if (c >= 0xD800 && c <= 0xDBFF) {
            if (i + 1 >= t.size() || t[i + 1] < 0xDC00 || t[i + 1] > 0xDFFF)
                return false;
            ++i;
        } else if (c >= 0xDC00 && c <= 0xDFFF) {
            return false;
        }
    }
    return true;
}

bool numero_lisible(const CString& numero) { return texte_lisible(numero, Blancs::aucun); }
bool ligne(const CString& texte) { return texte_lisible(texte, Blancs::tabulations); }
bool lignes(const CString& texte) { return texte_lisible(texte, Blancs::lignes); }

// A field in mm: none (0), or a float of full precision. What a calibration
// or a camera gives is never a subnormal float, the mark of a changed byte.
bool champ(float mm) { return mm == 0.0f || std::isnormal(mm); }

// The picture's size as recorded: none (0) or what an import accepts.
bool taille_image(int hauteur, int largeur)
{
    return hauteur >= 0 && largeur >= 0 &&
           static_cast<long long>(hauteur) * static_cast<long long>(largeur) <= PIXELS_MAX_DECODAGE;
}

// A colony's diameter: on the dish, so within the field the picture covers
// (twice it for a square picture's diagonal, with room) and a metre.
bool diametres(const CDiametres& d, double champ_mm)
{
    const double borne = champ_mm > 0 ? std::min(MESURE_MAX_MM, 2 * champ_mm) : MESURE_MAX_MM;
    const auto dans = [&](double x) { return mesure(x) && x <= borne; };
    // Statistics of one set of colonies: the mean lies between the extremes
    // (within their rounding), or the set is empty (all 0).
    return dans(d.moyen) && dans(d.min) && dans(d.max) && d.min <= d.max * (1 + 1e-9) &&
           d.moyen >= d.min * (1 - 1e-9) && d.moyen <= d.max * (1 + 1e-9);
}

int chiffre(char16_t c) { return c >= u'0' && c <= u'9' ? c - u'0' : -1; }

// The numbers of a text and what stands between them.
struct Champs {
    std::vector<long long> nombres;
    std::vector<int> chiffres;  // digits of each number
    std::u16string_view avant, apres;
    std::vector<char16_t> separateurs;
    bool valide = true;
};

Champs champs(std::u16string_view t)
{
    Champs c;
    size_t i = 0;
    while (i < t.size() && chiffre(t[i]) < 0)
        ++i;
    c.avant = t.substr(0, i);
    size_t fin = t.size();
    while (fin > i && chiffre(t[fin - 1]) < 0)
        --fin;
    c.apres = t.substr(fin);
    while (i < fin) {
        long long n = 0;
        int k = 0;
        while (i < fin && chiffre(t[i]) >= 0) {
            if (k < 9)
                n = n * 10 + chiffre(t[i]);
            ++k;
            ++i;
        }
        c.nombres.push_back(n);
        c.chiffres.push_back(k);
        if (i < fin) {
            c.separateurs.push_back(t[i]);
            ++i;
            if (i < fin && chiffre(t[i]) < 0)
                c.valide = false;  // two characters between numbers
        }
    }
    return c;
}

// The moment dates are held to on this thread (DatesJusquA); none: now.
thread_local std::optional<std::int64_t> t_moment_dates;

// A day as one number that orders days: yyyymmdd.
long long jour_ordonne(long long annee, long long mois, long long jour) { return (annee * 100 + mois) * 100 + jour; }

// The last day a date may name: the local day a day after the moment the
// file was written (or now), so that a clock a little ahead, or another
// time zone's day, is not taken for a changed byte.
long long dernier_jour_permis()
{
    const std::int64_t moment =
        t_moment_dates ? *t_moment_dates
                       : std::chrono::duration_cast<std::chrono::seconds>(clock_service().now().time_since_epoch()).count();
    const std::tm jour = local_calendar(moment + 24 * 3600);
    return jour_ordonne(jour.tm_year + 1900LL, jour.tm_mon + 1LL, jour.tm_mday);
}

bool jour_valide(long long annee, long long mois, long long jour)
{
    static constexpr int JOURS[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (mois < 1 || mois > 12 || jour < 1 || jour > JOURS[mois - 1])
        return false;
    const bool bissextile = (annee % 4 == 0 && annee % 100 != 0) || annee % 400 == 0;
    return !(mois == 2 && jour == 29 && !bissextile);
}

// Text around the figures of a date or a time: words (a month's or the
// afternoon's), blanks and punctuation, never a control character.
bool entourage(std::u16string_view t)
{
    if (t.size() > 16)
        return false;
    for (const char16_t c : t)
        if (c < 0x20 || c == 0x7F || c == 0xFFFE || c == 0xFFFF || (c >= 0xD800 && c <= 0xDFFF))
            return false;
    return true;
}

} // namespace

bool date_plausible(const CString& texte)
{
    const std::u16string_view t = texte.view();
    if (t.empty())
        return true;
    const Champs c = champs(t);
    if (!c.valide || c.nombres.size() != 3 || !entourage(c.avant) || !entourage(c.apres) ||
        c.separateurs[0] != c.separateurs[1] || (c.separateurs[0] != u'/' && c.separateurs[0] != u'.' &&
                                                 c.separateurs[0] != u'-'))
        return false;
    // The year in four figures, first or last; day and month in either
    // order (the language's date form decides it); a day no later than the
    // file's writing, with a day's grace.
    const auto a = c.nombres;
    const long long dernier = dernier_jour_permis();
    const auto jour = [&](long long annee, long long mois, long long j) {
        return jour_valide(annee, mois, j) && jour_ordonne(annee, mois, j) <= dernier;
    };
    if (c.chiffres[0] == 4 && c.chiffres[1] <= 2 && c.chiffres[2] <= 2)
        return jour(a[0], a[1], a[2]) || jour(a[0], a[2], a[1]);
    if (c.chiffres[2] == 4 && c.chiffres[0] <= 2 && c.chiffres[1] <= 2)
        return jour(a[2], a[0], a[1]) || jour(a[2], a[1], a[0]);
    return false;
}

DatesJusquA::DatesJusquA(std::int64_t secondes_depuis_1970) : m_avant(t_moment_dates)
{
    t_moment_dates = secondes_depuis_1970;
}

DatesJusquA::~DatesJusquA() { t_moment_dates = m_avant; }

std::int64_t moment_ecriture_fichier(const CString& chemin)
{
    struct stat etat {};
    if (!chemin.IsEmpty() && ::stat(chemin.ToUtf8().c_str(), &etat) == 0)
        return static_cast<std::int64_t>(etat.st_mtim.tv_sec);
    return std::chrono::duration_cast<std::chrono::seconds>(clock_service().now().time_since_epoch()).count();
}

bool heure_plausible(const CString& texte)
{
    const std::u16string_view t = texte.view();
    if (t.empty())
        return true;
    const Champs c = champs(t);
    if (!c.valide || c.nombres.size() < 2 || c.nombres.size() > 3 || !entourage(c.avant) || !entourage(c.apres))
        return false;
    for (const char16_t s : c.separateurs)
        if (s != u':' && s != u'.' && s != u'h')
            return false;
    if (c.chiffres[0] > 2 || c.nombres[0] > 23 || c.chiffres[1] != 2 || c.nombres[1] > 59)
        return false;
    return c.nombres.size() == 2 || (c.chiffres[2] == 2 && c.nombres[2] <= 60);
}

namespace {

bool dans(int valeur, int min, int max) { return valeur >= min && valeur <= max; }

bool volume(float ml) { return mesure(ml) && ml <= VOLUME_MAX_ML; }

bool sans_nul(const CString& texte) { return texte.view().find(u'\0') == std::u16string_view::npos; }

// The first set layout took 12 off the stored sensitivity.
constexpr int SENSIBILITE_ANCIENNE_MIN = SENSIBILITE_MIN - 13;

// A numbering key is an angle of the turn around the plate's centre.
constexpr float ANGLE_MAX = 4.0f * 3.14159265f;

// A person acted on a day: both recorded.
bool signee(const CString& personne, const CString& date) { return !personne.IsEmpty() && !date.IsEmpty(); }

bool entrees_lisibles(const std::vector<CEntree_historique>& historique)
{
    for (const CEntree_historique& entree : historique)
        if (!date_plausible(entree.m_date) || !heure_plausible(entree.m_heure) || !ligne(entree.m_utilisateur) ||
            !lignes(entree.m_texte))
            return false;
    return true;
}

bool revision_coherente(const CEchantillon_compteur& e)
{
    switch (e.m_statut_revision) {
    case STATUT_REVISE:
    case STATUT_REVISION_SIGNEE: return signee(e.m_reviseur, e.m_date_revision);
    case STATUT_APPROUVE:
    case STATUT_REJETE: return signee(e.m_approbateur, e.m_date_approbation);
    default: return true;
    }
}

// The counted volume is the part of the plated volume the count took (all
// of it for a count not prorated). A spiral plate's is that of its rings.
bool volume_compte_coherent(const CEchantillon_compteur& e)
{
    const Cparametre& p = e.m_parametre;
    if (p.m_type_ensemencement == ENSEMENCEMENT_SPIRALE)
        return true;
    // Within the rounding of a volume an older file derived from its
    // concentration.
    return e.m_volume <= p.m_volume_inocule * (1.0 + 1e-4);
}

// Counts stand in the record's classes (0: colonies in no class), the
// excluded colour's after them, or in a category of its set: none beyond.
bool classes_coherentes(const CEchantillon_compteur& e)
{
    if (e.m_nombre_classes < 0 || e.m_nombre_classes > NOMBRE_CLASSES_MAX)
        return false;
    const int derniere = std::max(e.m_nombre_classes + (e.m_parametre.m_couleur_exclue ? 1 : 0),
                                  e.m_parametre.nombre_categories() - 1);
    for (int c = derniere + 1; c < NOMBRE_CATEGORIES_MAX; ++c)
        if (e.m_ufc_classe[c] != 0)
            return false;
    // Colonies in no class are counted ones; a count without classes keeps
    // its engine's figure there when its total is forced.
    return e.m_nombre_classes < 1 || e.m_ufc_classe[0] <= e.m_nombre_ufc;
}

// The size the header of a record's kept picture gives: its bytes kept in
// memory, or the first bytes of the file the program wrote for it (a file
// that no longer opens gives none).
TailleEntete entete_image_gardee(const CString& chemin, const std::shared_ptr<const ImageEnMemoire>& memoire)
{
    if (chemin.IsEmpty()) {
        if (!memoire)
            return {};
        return taille_entete_image(memoire->octets.data(), memoire->octets.size());
    }
    // Only the file this program wrote there, as every read of a picture.
    const int fd = open_written_file(chemin.ToUtf8());
    if (fd < 0)
        return {};
    unsigned char octets[OCTETS_ENTETE_IMAGE] = {};
    std::size_t lus = 0;
    while (lus < sizeof octets) {
        const ssize_t n = ::read(fd, octets + lus, sizeof octets - lus);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        lus += static_cast<std::size_t>(n);
    }
    ::close(fd);
    return taille_entete_image(octets, lus);
}

// A kept picture (`taille` bytes) has the size the record gives for it: a
// PNG or bitmap header that does not read, or that gives another size, is
// not the picture the record was made on. A picture of another format is
// not read here.
bool image_de_sa_taille(int taille, const CString& chemin, const std::shared_ptr<const ImageEnMemoire>& memoire,
                        int hauteur, int largeur, bool recadrage_640)
{
    if (taille <= 0)
        return true;
    const TailleEntete t = entete_image_gardee(chemin, memoire);
    if (t.format != FormatFichierImage::png && t.format != FormatFichierImage::bmp)
        return true;
    if (!t.lisible)
        return false;
    if (t.hauteur == hauteur && t.largeur == largeur)
        return true;
    // A picture of the first 640-wide cameras, shown cut to its middle
    // square: the earlier program recorded the square's width and kept the
    // whole picture.
    return recadrage_640 && t.largeur == 640 && largeur == hauteur && t.hauteur == hauteur;
}

} // namespace

bool image_gardee_coherente(const CEchantillon_compteur& e)
{
    for (const CImage_echantillon& image : e.m_images)
        if (!image_de_sa_taille(image.taille, image.chemin, image.en_memoire, e.m_hauteur_image, e.m_largeur_image,
                                true))
            return false;
    return true;
}

bool image_gardee_coherente(const CEchantillon_antibio& e)
{
    return image_de_sa_taille(e.m_taille_image, e.m_chemin_image, e.m_image_en_memoire, e.m_hauteur_image,
                              e.m_largeur_image, false);
}

bool parametre_plausible(const Cparametre& p)
{
    if (!dans(p.m_type_ensemencement, ENSEMENCEMENT_SPIRALE, ENSEMENCEMENT_SUPPORT_53) ||
        !dans(p.m_ensemenceur, ENSEMENCEUR_GYRELLO_PLUS, ENSEMENCEUR_GYRELLO_DILUTE) ||
        !dans(p.m_mode_depot, MODE_DEPOT_EXPONENTIEL, MODE_DEPOT_CERCLES) ||
        !dans(p.m_milieu, MILIEU_PERSONNALISE, MILIEU_EASY_PLATE_SA) ||
        !dans(p.m_couleur_marquage, 0, NOMBRE_COULEURS_MARQUAGE - 1) ||
        !dans(p.m_sensibilite, SENSIBILITE_ANCIENNE_MIN, SENSIBILITE_MAX) ||
        !dans(p.m_sensibilite_couleur, 0, SENSIBILITE_MAX))
        return false;
    if (!longueur(p.m_diametre_boite) || !longueur(p.m_diametre_debris) || !mesure(p.m_surface) ||
        !volume(p.m_volume_inocule) || !volume(p.m_volume_spirale))
        return false;
    for (const float v : p.m_volumes_secteurs)
        if (!volume(v))
            return false;
    for (const int limite : {p.m_ufc_min, p.m_ufc_max, p.m_ufc_caracteristiques_min, p.m_ufc_caracteristiques_max})
        if (limite < 0)
            return false;
    // A pair of limits whose minimum is above its maximum is not held: a set
    // keeps such a pair as typed until it is corrected, and records made
    // before a recording stopped taking it (the earlier program's among
    // them) hold it; refused, their sessions would no longer open or save.
    return ligne(p.m_nom);
}

bool parametre_plausible(const Cparametre_antibio& p)
{
    return dans(p.m_nombre_antibiotiques, 0, NOMBRE_ANTIBIOTIQUES_MAX) &&
           dans(p.m_type_disque, DISQUE_PAPIER, NOMBRE_TYPES_DISQUE - 1) &&
           dans(p.m_diametre_disque, DIAMETRE_DISQUE_INDEFINI, DIAMETRE_DISQUE_15_MM) && dans(p.m_norme, 0, 5) &&
           ligne(p.m_nom) && ligne(p.m_bacterie);
}

bool textes_session_plausibles(const CString& date, const CString& heure, const CString& utilisateur,
                               const CString& commentaire, const CString& nom_parametre)
{
    return date_plausible(date) && heure_plausible(heure) && sans_nul(date) && sans_nul(heure) &&
           ligne(utilisateur) && lignes(commentaire) && ligne(nom_parametre);
}

bool seuil_plausible(int seuil_mm) { return seuil_mm >= -MESURE_MAX_MM && seuil_mm <= MESURE_MAX_MM; }

bool concentration_coherente(const CEchantillon_compteur& e)
{
    const float c = e.m_concentration;
    // Not computed (the mark, or the 1 a record holds until its figures are
    // first computed), or cleared with its count.
    if (c == concentration_non_calculable || c == 1.0f || (c == 0.0f && e.m_nombre_ufc == 0))
        return true;
    // The same computation gives the same float; a file of an older
    // version derived its volume from the concentration, within rounding.
    return concentration_de(c, e.m_nombre_ufc, e.m_volume, e);
}

namespace {

// A recorded concentration is that of `compte` in `volume` at the record's
// dilution, within the rounding of a file of an older version.
bool concentration_de(float c, int compte, float volume, const CEchantillon_compteur& e)
{
    const float attendue =
        concentration_ufc(compte, volume, [&](float v) { return e.m_taux_dilution.applique(v); });
    if (attendue == concentration_non_calculable)
        return c == 0.0f;
    return std::fabs(static_cast<double>(c) - attendue) <= 1e-4 * std::max(std::fabs(static_cast<double>(attendue)), 1e-30);
}

} // namespace

bool concentrations_classes_coherentes(const CEchantillon_compteur& e)
{
    // Class figures are computed for the classes of a count that has some;
    // a spiral plate's class volumes come from the rings the count reached,
    // which the record does not keep.
    const int n = std::min(e.m_nombre_classes, NOMBRE_CLASSES_MAX);
    if (n < 1 || e.m_parametre.m_type_ensemencement == ENSEMENCEMENT_SPIRALE)
        return true;
    for (int c = 0; c <= n; ++c) {
        const float x = e.m_concentration_classe[c];
        // Never computed (0), or not computable.
        if (x == 0.0f || x == concentration_non_calculable)
            continue;
        // A class counted on the counted part of the dish grows from the
        // record's volume; a class typed by hand from the plated volume
        // (the same volume when the whole dish is counted).
        if (!concentration_de(x, e.m_ufc_classe[c], e.m_volume, e) &&
            !concentration_de(x, e.m_ufc_classe[c], e.m_parametre.m_volume_inocule, e))
            return false;
    }
    return true;
}

bool dilution_plausible(const CTauxDilution& taux)
{
    if (taux.m_type < DILUTION_FRACTION || taux.m_type > DILUTION_PUISSANCE)
        return false;
    // A typed number or mantissa is 0 or a float of full precision: a
    // subnormal one (1.4e-45) is a changed byte, not a dilution.
    if (taux.m_type != DILUTION_FRACTION && taux.nombre() != 0.0f && !std::isnormal(taux.nombre()))
        return false;
    const long double valeur = taux.applique(1.0f);
    return std::isfinite(valeur) && valeur >= 0;
}

long long compte_max(int hauteur, int largeur)
{
    // An import brings every picture within COTE_MAX_IMAGE a side.
    const long long pixels = static_cast<long long>(hauteur) * largeur;
    return pixels != 0 ? pixels : static_cast<long long>(COTE_MAX_IMAGE) * COTE_MAX_IMAGE;
}

long long compte_max(const CEchantillon_compteur& e) { return compte_max(e.m_hauteur_image, e.m_largeur_image); }

bool chiffres_plausibles(const CEchantillon_compteur& e)
{
    if (!numero_lisible(e.m_numero) || !taille_image(e.m_hauteur_image, e.m_largeur_image))
        return false;
    const long long pixels = compte_max(e);
    const auto compte = [&](int n) { return n >= 0 && n <= pixels; };
    if (!compte(e.m_nombre_ufc) || !concentration(e.m_concentration) || !mesure(e.m_volume) ||
        e.m_volume > VOLUME_MAX_ML || !longueur(e.m_champ_mm) || !dilution_plausible(e.m_taux_dilution) ||
        !diametres(e.m_diametres, e.m_champ_mm) || !concentration_coherente(e) ||
        !concentrations_classes_coherentes(e))
        return false;
    for (int i = 0; i < NOMBRE_CATEGORIES_MAX; ++i)
        if (!compte(e.m_ufc_classe[i]) || !concentration(e.m_concentration_classe[i]))
            return false;
    for (const CDiametres& d : e.m_diametres_classe)
        if (!diametres(d, e.m_champ_mm))
            return false;
    for (const CImage_echantillon& image : e.m_images)
        // A picture kept has the size it was counted at.
        if (image.taille < 0 || (image.taille > 0 && (e.m_hauteur_image <= 0 || e.m_largeur_image <= 0)))
            return false;
    if (!image_gardee_coherente(e))
        return false;
    // The codes a review and the limits set.
    if (e.m_statut_revision < STATUT_NON_REVISE || e.m_statut_revision > STATUT_REJETE || !revision_coherente(e))
        return false;
    if (!champ(e.m_champ_mm) || !volume_compte_coherent(e) || !classes_coherentes(e))
        return false;
    if (!lignes(e.m_commentaire) || !ligne(e.m_reviseur) || !ligne(e.m_approbateur))
        return false;
    if (!parametre_plausible(e.m_parametre))
        return false;
    for (const int statut : {e.m_statut_limite_total, e.m_statut_limite_caracteristique})
        if (statut < LIMITE_DEPASSEE || statut > LIMITE_NON_ATTEINTE)
            return false;
    for (const CString* date : {&e.m_date_comptage, &e.m_date_revision, &e.m_date_approbation})
        if (!date_plausible(*date))
            return false;
    for (const CString* heure : {&e.m_heure_comptage, &e.m_heure_revision, &e.m_heure_approbation})
        if (!heure_plausible(*heure))
            return false;
    if (!entrees_lisibles(e.m_historique))
        return false;
    // Marks and the dish outline lie on the picture: within twice its side,
    // as pictures of the first cameras were cut to a square after they
    // were counted (the marks keep their places).
    const long long cote = cote_image(e.m_hauteur_image, e.m_largeur_image);
    const auto sur_image = [&](long long x, long long y) { return x >= 0 && y >= 0 && x <= 2 * cote && y <= 2 * cote; };
    for (const CListe_colonies* liste : {&e.m_colonies_ajoutees, &e.m_colonies_supprimees})
        for (const CMarque_colonie& m : *liste)
            if (!sur_image(m.x, m.y) || m.rayon < 0 || m.rayon > cote || m.surface < 0 ||
                m.surface > static_cast<long long>(cote) * cote)
                return false;
    const CMire& mire = e.m_mire;
    const auto dans_cadre = [&](long long v) { return v >= -cote && v <= 2 * cote; };
    if (!dans_cadre(mire.m_centre.x) || !dans_cadre(mire.m_centre.y) || mire.m_rayon < 0 || mire.m_rayon > 2 * cote)
        return false;
    for (const int r : mire.m_rayons)
        if (r < 0 || r > 2 * cote)
            return false;
    if (!dans_cadre(mire.m_rectangle.left) || !dans_cadre(mire.m_rectangle.top) ||
        !dans_cadre(mire.m_rectangle.right) || !dans_cadre(mire.m_rectangle.bottom))
        return false;
    return true;
}

bool zones_mm_coherentes(const CEchantillon_antibio& e)
{
    // Without a picture height or a field no length converts: the radius
    // in mm is then what the record was given.
    if (e.m_hauteur_image <= 0 || !(e.m_champ_mm > 0))
        return true;
    const int n = std::clamp(e.m_parametre.m_nombre_antibiotiques, 0, NOMBRE_ANTIBIOTIQUES_MAX);
    for (int i = 0; i < n; ++i) {
        const double attendu = pixels_en_mm(e.m_disques[i].rayon_zone, e.m_champ_mm, e.m_hauteur_image);
        // Computed in single or double precision.
        if (std::fabs(e.m_rayons_zones[i] - attendu) > 1e-4 * std::max(1.0, std::fabs(attendu)))
            return false;
    }
    return true;
}

bool chiffres_plausibles(const CEchantillon_antibio& e)
{
    return chiffres_plausibles(e, CEchantillon_antibio::VERSION_ARCHIVE);
}

bool chiffres_plausibles(const CEchantillon_antibio& e, int version)
{
    if (!champ(e.m_champ_mm) || !lignes(e.m_commentaire) || !ligne(e.m_norme) || !ligne(e.m_libelle_regles) ||
        !entrees_lisibles(e.m_historique))
        return false;
    // Radii stored in whole pixels (before layout 336) were rounded after
    // their millimetres were computed.
    if (version >= 336 && !zones_mm_coherentes(e))
        return false;
    const int n = std::clamp(e.m_parametre.m_nombre_antibiotiques, 0, NOMBRE_ANTIBIOTIQUES_MAX);
    for (int i = 0; i < n; ++i)
        if (!ligne(e.m_noms_antibiotiques[i]) || !ligne(e.m_codes_antibiotiques[i]) || !ligne(e.m_interpretations[i]) ||
            !lignes(e.m_remarques[i]) || !lignes(e.m_notes_regles[i]))
            return false;

    if (!numero_lisible(e.m_numero) || !taille_image(e.m_hauteur_image, e.m_largeur_image) || e.m_taille_image < 0 ||
        !longueur(e.m_champ_mm) || e.m_nombre_zones < 0 || e.m_nombre_zones > NOMBRE_ANTIBIOTIQUES_MAX ||
        !parametre_plausible(e.m_parametre))
        return false;
    if (e.m_taille_image > 0 && (e.m_hauteur_image <= 0 || e.m_largeur_image <= 0))
        return false;
    if (!image_gardee_coherente(e))
        return false;
    // The discs lie on the picture they were found on.
    const long long cote = cote_image(e.m_hauteur_image, e.m_largeur_image);
    if (e.m_rayon_disques < 0 || e.m_rayon_disques > cote)
        return false;
    // In mm; -1 stands for a zone not measured.
    for (const float rayon : e.m_rayons_zones)
        if (!std::isfinite(rayon) || rayon < -1.0f || rayon > MESURE_MAX_MM)
            return false;
    for (const CDisque_antibiotique& d : e.m_disques) {
        if (d.x < 0 || d.y < 0 || d.x > cote || d.y > cote || !std::isfinite(d.angle) || d.angle < -ANGLE_MAX ||
            d.angle > ANGLE_MAX || !std::isfinite(d.rayon_zone) || d.rayon_zone < -1.0 || d.rayon_zone > 2.0 * cote ||
            !dans(d.categorie, CATEGORIE_NON_INTERPRETEE, CATEGORIE_NC))
            return false;
    }
    // Breakpoints are zone diameters in mm.
    for (int i = 0; i < NOMBRE_ANTIBIOTIQUES_MAX; ++i)
        if (!seuil_plausible(e.m_seuils_bas[i]) || !seuil_plausible(e.m_seuils_haut[i]) ||
            !seuil_plausible(e.m_seuils_bas_2[i]) || !seuil_plausible(e.m_seuils_haut_2[i]))
            return false;
    return date_plausible(e.m_date_analyse) && heure_plausible(e.m_heure_analyse);
}

CString CEchantillonInvraisemblable::GetErrorMessage() const
{
    return format_message(load_string(IDS_ECHANTILLON_INVRAISEMBLABLE), {m_strFileName, m_numero, m_rang});
}

CString CEchantillonNonEnregistrable::GetErrorMessage() const
{
    return format_message(load_string(IDS_ECHANTILLON_NON_ENREGISTRABLE), {m_strFileName, m_numero});
}
