/*
 * Turns a parameter set or a typed text into decisions for the settings form: which picture to
 * show, whether the counting area must move, what a bar code or a plater message says. A plater
 * message passes through four steps in order: cadre_ensemenceur recognises the frame,
 * contenu_ensemenceur strips and if needed decodes it, champs_ensemenceur splits it, and
 * applique_ensemenceur writes the fields into a set. The functions share only constant tables and
 * small helpers, so apart from that order they can be called independently. Only the reset at the
 * end works on files.
 */
#include "model/compteur/choix_parametre_compteur.h"

#include "model/fichiers/copie_fichier.h"
#include "model/spirale.h"
#include "platform/core/number_text.h"
#include "platform/core/paths.h"

#include <sys/stat.h>

#include <cmath>
#include <cstdio>
#include <string>

namespace {

struct Paire {
    int cle;
    int image;
};

// Linear search in which the first matching key wins; the array size is deduced from the argument.
// A key that is not in the table gives 0, which the callers pass on as "no picture", so no table
// may use 0 as a real image.
template <size_t N>
int cherche(const Paire (&table)[N], int cle)
{
    for (const Paire& p : table)
        if (p.cle == cle)
            return p.image;
    return 0;
}

// The text as the ASCII bytes a scanf reads; nothing when a character is
// not ASCII (a bar-code reader types ASCII only).
std::optional<std::string> ascii(const CString& texte)
{
    std::string octets;
    octets.reserve(static_cast<size_t>(texte.GetLength()));
    for (int i = 0; i < texte.GetLength(); ++i) {
        const char16_t c = texte[i];
        // A NUL is refused as well: the result goes to sscanf as a C string, which would end there
        // and hide the rest of the text.
        if (c == 0 || c > 0x7F)
            return std::nullopt;
        octets.push_back(static_cast<char>(c));
    }
    return octets;
}

} // namespace

int image_ensemencement(int type)
{
    static const Paire table[] = {{1, 2417}, {2, 2415}, {3, 2416}, {4, 2418}, {6, 2414}, {7, 2507}, {8, 2422}};
    return cherche(table, type);
}

int image_milieu(const Cparametre& p)
{
    // The inoculation type is looked at first because the same medium number leads to different
    // pictures: medium 1 gives 2502 for type 3 but 2503 for type 4. A medium that does not belong
    // to the type's table gives 0, for example medium 7 with type 4.
    switch (p.m_type_ensemencement) {
    case 1:
    case 2:
    case 7: {
        if (p.m_milieu == 1)
            return p.m_type_milieu_personnalise == 0 ? 2425 : p.m_type_milieu_personnalise == 1 ? 2426 : 2427;
        static const Paire table[] = {{2, 2409},  {3, 2408},  {4, 2411},  {5, 2412},  {6, 2413},
                                      {20, 2410}, {22, 2460}, {23, 2461}, {24, 2462}, {25, 2464},
                                      {26, 2640}, {27, 2734}, {28, 2737}};
        return cherche(table, p.m_milieu);
    }
    case 3: {
        static const Paire table[] = {{1, 2502}, {7, 2489}, {8, 2493}, {9, 2490}, {10, 2491}, {11, 2492}};
        return cherche(table, p.m_milieu);
    }
    case 4: {
        static const Paire table[] = {{1, 2503}, {12, 2494}, {13, 2495}, {14, 2496}, {15, 2497}};
        return cherche(table, p.m_milieu);
    }
    case 6: {
        static const Paire table[] = {{1, 2504}, {16, 2499}, {17, 2498}, {18, 2500}, {19, 2501}};
        return cherche(table, p.m_milieu);
    }
    case 8: {
        static const Paire table[] = {{29, 2508}, {30, 2509}, {31, 2510}, {32, 2511}};
        return cherche(table, p.m_milieu);
    }
    default: return 0;
    }
}

int image_affichage(int type_marquage)
{
    static const Paire table[] = {{0, 2419}, {1, 2421}, {2, 2420}};
    return cherche(table, type_marquage);
}

int image_eclairage(bool haut, bool bas, bool fond, bool k40)
{
    // [upper][lower] x {background K40, background other, none K40, none other}
    static const int table[2][2][4] = {
        {{ECLAIRAGE_FOND_K40, ECLAIRAGE_FOND, ECLAIRAGE_AUCUN_K40, ECLAIRAGE_AUCUN},
         {ECLAIRAGE_BAS_FOND_K40, ECLAIRAGE_BAS_FOND, ECLAIRAGE_BAS_K40, ECLAIRAGE_BAS}},
        {{ECLAIRAGE_HAUT_FOND_K40, ECLAIRAGE_HAUT_FOND, ECLAIRAGE_HAUT_K40, ECLAIRAGE_HAUT},
         {ECLAIRAGE_HAUT_BAS_FOND_K40, ECLAIRAGE_HAUT_BAS_FOND, ECLAIRAGE_HAUT_BAS_K40, ECLAIRAGE_HAUT_BAS}},
    };
    // The last index adds 2 without background and 1 without K40. Upper light alone on a K40 reads
    // table[1][0][2 + 0], which is ECLAIRAGE_HAUT_K40. The order of the columns must follow this
    // sum.
    return table[haut ? 1 : 0][bas ? 1 : 0][(fond ? 0 : 2) + (k40 ? 0 : 1)];
}

CString nom_image_formulaire(int id) { return CString::Formatted(u"BITMAP_%d", id); }

bool zone_a_recalculer(bool premier, const Cparametre& n, const Cparametre& c)
{
    // Past this test both sets have the same inoculation type, so the checks below need to look at
    // only one of them.
    if (premier || n.m_type_ensemencement != c.m_type_ensemencement)
        return true;
    const int type = n.m_type_ensemencement;
    // A new dish diameter moves the area only for these three types; for the others it is ignored.
    if ((type == 1 || type == 2 || type == 7) && n.m_diametre_boite != c.m_diametre_boite)
        return true;
    if (type == 1 && (n.m_ensemenceur != c.m_ensemenceur || n.m_mode_depot != c.m_mode_depot))
        return true;
    // Only the change to this medium counts; going from it to another one does not by itself ask
    // for a new placement.
    return n.m_milieu == MILIEU_BAIRD_PARKER && n.m_milieu != c.m_milieu;
}

int detection_boite_k40(int type)
{
    if (type == 3 || type == 4 || type == 8)
        return 1;
    return type == 6 ? 2 : 0;
}

bool drapeau_mire_nouveau_parametre(bool calcul_automatique, const Cparametre& parametre, bool k40,
                                    bool diametre_mesure)
{
    if (!calcul_automatique)
        return true;
    if (parametre.m_type_ensemencement == ENSEMENCEMENT_SPIRALE)
        return k40 ? diametre_mesure : true;
    return false;
}

void prend_limites(Cparametre& copie, const Cparametre& parametre)
{
    // Only these six fields are overwritten; everything else in the working copy keeps its value.
    copie.m_ufc_min = parametre.m_ufc_min;
    copie.m_ufc_max = parametre.m_ufc_max;
    copie.m_ufc_caracteristiques_min = parametre.m_ufc_caracteristiques_min;
    copie.m_ufc_caracteristiques_max = parametre.m_ufc_caracteristiques_max;
    copie.m_limites = parametre.m_limites;
    copie.m_diametre_debris = parametre.m_diametre_debris;
}

int categories_affichees(const Cparametre& p)
{
    if (p.m_milieu == 8 || p.m_milieu == 9 || p.m_milieu == 23)
        return 2;
    if (p.m_milieu == 10)
        return 3;
    return p.nombre_categories();
}

bool sensibilite_reglable(const Cparametre& p) { return p.m_persistant && (p.m_milieu == 1 || p.m_milieu == 6); }
bool debris_reglable(const Cparametre& p) { return p.m_persistant && p.m_milieu != MILIEU_RAPID_ENTERO; }
bool eclairage_reglable(const Cparametre& p) { return p.m_persistant && p.m_milieu != MILIEU_BAIRD_PARKER; }

std::optional<int> lit_code_barre_a(const CString& texte)
{
    // The length is tested first, which keeps the fixed positions that follow, counted from 0,
    // inside the text.
    if (texte.GetLength() != 32 || texte[8] != u'-' || texte[13] != u'|' || texte[19] != u'|' || texte[21] != u'|')
        return std::nullopt;
    // Characters 22 to 31 are free; the reader's format stops at 20.
    const std::optional<std::string> debut = ascii(texte.Left(22));
    if (!debut)
        return std::nullopt;
    unsigned annee = 0, mois = 0, jour = 0, numero = 0, code = 0;
    char exposant[2] = {};
    // All six conversions must succeed. %1s stores one character and a terminator, hence the two
    // bytes of exposant; its content is not used, since the exponent is read from the text itself
    // below.
    if (std::sscanf(debut->c_str(), "%4u%2u%2u-%4u|%5u|%1s", &annee, &mois, &jour, &numero, &code, exposant) != 6)
        return std::nullopt;
    if (annee < 2000 || annee > 2999 || mois > 12 || jour > 31)
        return std::nullopt;
    // A digit at position 20 is the exponent, so '3' gives 3, a dilution of 1/1000. A '|' in that
    // place gives 1 and another character gives 0.
    const char16_t c = texte[20];
    if (c >= u'0' && c <= u'9')
        return static_cast<int>(c - u'0');
    return c == u'|' ? 1 : 0;
}

bool est_code_barre_b(const CString& texte)
{
    if (texte.GetLength() != 14 || texte[10] != u'-')
        return false;
    const std::optional<std::string> octets = ascii(texte);
    if (!octets)
        return false;
    char debut[11] = {};
    unsigned fin = 0;
    // %10s stores at most ten bytes plus the terminator, which fills debut exactly. It stops at
    // white space, so a blank after the first character of that part makes the match fail.
    return std::sscanf(octets->c_str(), "%10s-%3u", debut, &fin) == 2;
}

CadreEnsemenceur cadre_ensemenceur(const CString& texte)
{
    const auto encadre = [&texte](const char16_t* ouvre, const char16_t* ferme) {
        const int n = texte.GetLength();
        // The first closing mark found from index 2 must be the one that ends the text. "#**#" is
        // a valid empty message (found at 2, n - 2 is 2), while "#*a*#b*#" is refused (found at 3,
        // n - 2 is 6).
        return n >= 4 && texte.Left(2) == CString(ouvre) && texte.Find(ferme, 2) == n - 2;
    };
    if (encadre(u"#*", u"*#"))
        return CadreEnsemenceur::utf8;
    if (encadre(u"#$", u"$#"))
        return CadreEnsemenceur::texte;
    return CadreEnsemenceur::aucun;
}

CString decode_octets_utf8(const CString& octets)
{
    std::u16string sortie;
    const int n = octets.GetLength();
    // A character that cannot be a byte becomes -1, which lies outside every range tested below
    // and so can neither start nor continue a sequence.
    const auto octet = [&octets](int i) -> int {
        const char16_t c = octets[i];
        return c > 0xFF ? -1 : static_cast<int>(c);
    };
    for (int i = 0; i < n;) {
        const int b = octet(i);
        int suite = 0;
        char32_t code = 0;
        if (b < 0) {
            sortie.push_back(u'\uFFFD');
            ++i;
            continue;
        }
        if (b < 0x80) {
            sortie.push_back(static_cast<char16_t>(b));
            ++i;
            continue;
        }
        // The lead byte gives the number of continuation bytes and the first bits of the code.
        // 0xC0 and 0xC1 are left out because they could only start overlong forms, and bytes above
        // 0xF4 because they would exceed U+10FFFF.
        if (b >= 0xC2 && b <= 0xDF) {
            suite = 1;
            code = static_cast<char32_t>(b & 0x1F);
        } else if (b >= 0xE0 && b <= 0xEF) {
            suite = 2;
            code = static_cast<char32_t>(b & 0x0F);
        } else if (b >= 0xF0 && b <= 0xF4) {
            suite = 3;
            code = static_cast<char32_t>(b & 0x07);
        } else {
            sortie.push_back(u'\uFFFD');
            ++i;
            continue;
        }
        // After the loop j is the number of bytes accepted, lead included; it passes suite only
        // when the sequence is complete. E2 82 AC builds 0x2, then 0x82, then 0x20AC.
        int j = 1;
        for (; j <= suite && i + j < n; ++j) {
            const int c = octet(i + j);
            if (c < 0x80 || c > 0xBF)
                break;
            code = (code << 6) | static_cast<char32_t>(c & 0x3F);
        }
        // The smallest code that needs this length; a lower one is an overlong form, as E0 80 80
        // would be for 0.
        const char32_t minimum = suite == 1 ? 0x80 : suite == 2 ? 0x800 : 0x10000;
        if (j <= suite || code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
            // A malformed sequence: one replacement, then on after its good bytes.
            sortie.push_back(u'\uFFFD');
            // The byte that broke the sequence is not skipped: C3 41 gives one U+FFFD and then
            // 'A'.
            i += j;
            continue;
        }
        // Codes beyond 16 bits become a surrogate pair: U+1F600 less 0x10000 is 0xF600, which
        // gives 0xD83D and 0xDE00.
        if (code >= 0x10000) {
            code -= 0x10000;
            sortie.push_back(static_cast<char16_t>(0xD800 + (code >> 10)));
            sortie.push_back(static_cast<char16_t>(0xDC00 + (code & 0x3FF)));
        } else {
            sortie.push_back(static_cast<char16_t>(code));
        }
        i += suite + 1;
    }
    return CString(sortie);
}

CString contenu_ensemenceur(const CString& texte, bool utf8)
{
    // Drops two characters at each end without looking at them, so the frame must have been
    // recognised beforehand. A text too short for both marks gives an empty content.
    const CString contenu = texte.GetLength() >= 4 ? texte.Mid(2, texte.GetLength() - 4) : CString();
    return utf8 ? decode_octets_utf8(contenu) : contenu;
}

ChampsEnsemenceur champs_ensemenceur(const CString& contenu)
{
    ChampsEnsemenceur champs;
    int debut = 0;
    // debut may equal the length, so a message that ends with ';' yields an empty last field.
    // Whatever follows a seventh ';' is dropped.
    for (int k = 0; k < CHAMPS_ENSEMENCEUR && debut <= contenu.GetLength(); ++k) {
        const int fin = contenu.Find(u';', debut);
        if (fin < 0) {
            champs[static_cast<size_t>(k)] = contenu.Mid(debut);
            break;
        }
        champs[static_cast<size_t>(k)] = contenu.Mid(debut, fin - debut);
        debut = fin + 1;
    }
    return champs;
}

EffetEnsemenceur applique_ensemenceur(Cparametre& s, const ChampsEnsemenceur& champs, const CTauxDilution& dilution)
{
    EffetEnsemenceur effet{dilution, 0};
    // The message's number as atof reads it in the C locale.
    const float volume = static_cast<float>(read_leading_number(champs[3].view(), u'.').value_or(0.0));
    // A code not listed leaves the set's diameter as it was; the deposit and plater codes below
    // follow the same rule.
    const CString& boite = champs[4];
    if (boite == u"0")
        s.m_diametre_boite = 55.0f;
    else if (boite == u"1")
        s.m_diametre_boite = 86.0f;
    else if (boite == u"2")
        s.m_diametre_boite = 150.0f;
    const CString& depot = champs[5];
    if (depot == u"0" || depot == u"2") {
        s.m_type_ensemencement = ENSEMENCEMENT_SPIRALE;
        s.m_mode_depot = depot == u"0" ? MODE_DEPOT_EXPONENTIEL : MODE_DEPOT_CERCLES;
        s.m_volume_spirale = volume;
        s.m_grille_standard = false;
        effet.type_mire = MIRE_SPIRALE_ENTIERE;
    } else if (depot == u"1" || depot == u"3") {
        s.m_type_ensemencement = ENSEMENCEMENT_MANUEL;
        // The manual volume is stored as a thousandth of the message's number, the spiral one
        // unchanged: 100 becomes 0.1 here but stays 100 above.
        s.m_volume_inocule = volume / 1000.0f;
        effet.type_mire = MIRE_CERCLE;
    }
    const CString& ensemenceur = champs[6];
    if (ensemenceur == u"1")
        s.m_ensemenceur = ENSEMENCEUR_GYRELLO_PLUS;
    else if (ensemenceur == u"2")
        s.m_ensemenceur = ENSEMENCEUR_GYRELLO_DILUTE;
    if (depot == u"2") {
        // The circles' dilution: 10^(k - 1) with k the volume's position
        // among the circles volumes (0 for another volume), as a number.
        const int k = indice_volume_cercles(volume, s.m_diametre_boite);
        // The lookup uses the diameter set above, so it must come after the dish code. A position
        // of 1 leaves the dilution's factor as it is; a factor of 0.01 at position 2 becomes 0.1.
        const long double valeur = dilution.applique(1.0f) * std::pow(10.0L, k - 1);
        effet.dilution = CTauxDilution(static_cast<float>(valeur));
    }
    // The derived values come last, once diameter, type, plater and volume are settled. The sector
    // volumes depend on the resulting type, so a set that was already spiral gets them even if the
    // deposit code was unknown.
    s.calcule_surface();
    if (s.m_type_ensemencement == ENSEMENCEMENT_SPIRALE)
        calcule_volumes_secteurs(s.m_diametre_boite, s.m_ensemenceur, s.m_mode_depot, s.m_grille_standard,
                                 s.m_volume_spirale, s.m_volumes_secteurs);
    return effet;
}

ResultatReinitialisation reinitialise_fichier_parametres(const CString& source, const CString& destination)
{
    // Tested first so that a missing source is reported as such and not as a failed copy.
    if (!fichier_existe(source))
        return ResultatReinitialisation::source_absente;
    // A read-only list file is kept: the rename of the copy would replace it.
    struct stat etat {};
    // 0222 covers the write bits of owner, group and others; the reset is refused only when all
    // three are clear. When stat fails, as for a destination that does not exist yet, the copy is
    // attempted.
    if (::stat(to_fs_path(destination).c_str(), &etat) == 0 && (etat.st_mode & 0222) == 0)
        return ResultatReinitialisation::echec;
    return copie_fichier(source, destination, true) ? ResultatReinitialisation::copiee
                                                    : ResultatReinitialisation::echec;
}
