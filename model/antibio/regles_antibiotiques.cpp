/*
 * Picks the rules file of an interpretation standard, checks it against its recorded digest and
 * parses one bacterium's column into a table of breakpoints. charge_regles_antibiotiques drives
 * the sequence: choisit_fichier_regles leaves a path in m_chemin_regles, verifie_md5_regles judges
 * the file at that path, and only an accepted file reaches lit_regles_antibiotiques, which hands
 * each cell to lit_cellule_regle. The steps communicate through the members, so the check means
 * nothing before a choice for the same standard. A refusal at any stage leaves m_regles empty, so
 * breakpoints of an earlier standard or bacterium never linger.
 */
#include "model/antibio/regles_antibiotiques.h"

#include "model/echantillons/chiffres_plausibles.h"
#include "platform/core/file.h"
#include "platform/core/message_box.h"
#include "platform/core/paths.h"
#include "platform/core/textfile.h"
#include "resource_ids.h"

#include <algorithm>
#include <climits>
#include <filesystem>

namespace {

// The integer at the start of the text: blanks skipped, optional sign, digits
// up to the first other character; 0 without digits, clamped to int.
int entier(const CString& texte)
{
    const std::u16string_view t = texte.view();
    size_t i = 0;
    while (i < t.size() && (t[i] == u' ' || t[i] == u'\t' || t[i] == u'\r' || t[i] == u'\n' || t[i] == u'\v' ||
                            t[i] == u'\f'))
        ++i;
    bool negatif = false;
    if (i < t.size() && (t[i] == u'-' || t[i] == u'+'))
        negatif = t[i++] == u'-';
    long long v = 0;
    // Capping at INT_MAX + 1 at each digit keeps long digit runs from overflowing, yet still lets
    // "-2147483648" come out exactly; the clamp below brings a positive excess down to INT_MAX.
    for (; i < t.size() && t[i] >= u'0' && t[i] <= u'9'; ++i)
        v = std::min<long long>(v * 10 + (t[i] - u'0'), static_cast<long long>(INT_MAX) + 1);
    v = negatif ? -v : v;
    return static_cast<int>(std::clamp<long long>(v, INT_MIN, INT_MAX));
}

// Text from `debut` to `fin` (exclusive), both clamped to the text.
CString entre(const CString& texte, int debut, int fin)
{
    // `debut` is clamped first because it is the lower limit for `fin`: reversed or negative
    // positions then give an empty text, never a negative length.
    debut = std::clamp(debut, 0, texte.GetLength());
    fin = std::clamp(fin, debut, texte.GetLength());
    return texte.Mid(debut, fin - debut);
}

int dernier(const CString& texte, char16_t c) { return texte.ReverseFind(c); }

// The first of `marques` (in that order) found in `t`, with its position.
bool premiere_marque(const CString& t, std::initializer_list<const char16_t*> marques, CString& marque, int& position)
{
    // The order of the list decides, not the position in the text, so callers must put a longer
    // mark before the shorter ones it contains.
    for (const char16_t* m : marques) {
        const int p = t.Find(CString(m));
        if (p >= 0) {
            marque = m;
            position = p;
            return true;
        }
    }
    return false;
}

// Upper bound of a parenthesised range: the mark after the number and the
// character before the mark are cut off, or only the last character.
int borne_haute(CString t, std::initializer_list<const char16_t*> marques, CString& marque)
{
    // With "17)*" the mark is at 3, the cut at 2 leaves "17" and `marque` becomes "*"; with "17)"
    // only the last character goes and `marque` is emptied.
    int position = 0;
    if (premiere_marque(t, marques, marque, position)) {
        t = entre(t, 0, position - 1);
    } else {
        marque.Empty();
        t = entre(t, 0, t.GetLength() - 1);
    }
    return entier(t);
}

// The non-empty ";"-separated cells of a line.
std::vector<CString> cellules(const CString& ligne)
{
    std::vector<CString> resultat;
    const std::u16string_view t = ligne.view();
    size_t debut = 0;
    // Empty cells are dropped, so an index counts filled cells only: "a;;b" gives b index 1. A
    // rules row therefore needs "/" to hold the place of a missing rule. The `<=` lets a text
    // ending in ";" finish with one last empty cell, which is dropped too.
    while (debut <= t.size()) {
        size_t fin = t.find(u';', debut);
        if (fin == std::u16string_view::npos)
            fin = t.size();
        if (fin > debut)
            resultat.emplace_back(t.substr(debut, fin - debut));
        debut = fin + 1;
    }
    return resultat;
}

// Upper-case copy, for the case-insensitive comparisons of names.
std::u16string majuscules(const CString& t)
{
    CString c = t;
    c.MakeUpper();
    return c.str();
}

// Bare names of the files of `dossier` whose extension is ".csv" in any
// case, in case-insensitive ordinal order (so every machine lists them alike).
std::vector<CString> fichiers_csv(const CString& dossier)
{
    namespace fs = std::filesystem;
    std::vector<CString> noms;
    // The error codes replace exceptions: a folder that cannot be opened gives an empty list, and
    // an error on the way ends the listing with the names found so far.
    std::error_code ec;
    for (fs::directory_iterator it(to_fs_path(dossier), ec), fin; !ec && it != fin; it.increment(ec)) {
        std::error_code ec_type;
        if (it->is_directory(ec_type))
            continue;
        const CString nom = from_fs_path(it->path().filename());
        if (nom.GetLength() >= 4 && nom.Right(4).CompareNoCase(u".csv") == 0)
            noms.push_back(nom);
    }
    // Names that differ only in case fall back to their exact text, so the order does not depend
    // on how the folder was enumerated.
    std::sort(noms.begin(), noms.end(), [](const CString& a, const CString& b) {
        const std::u16string ma = majuscules(a), mb = majuscules(b);
        return ma != mb ? ma < mb : a.str() < b.str();
    });
    return noms;
}

} // namespace

const EmpreintesRegles& empreintes_regles_officielles()
{
    // The position is the standard's code, so the order must follow NormeRegles. An empty entry
    // matches no file: verifie_md5_regles answers "changed" for it, except for the lab's own
    // standard, which it settles before looking here.
    static const EmpreintesRegles empreintes = {
        CString(),
        CString(u"6a0539f45f28c473e8be628b869472b8"),  // CASFM
        CString(u"8a6a2930d251e74ce4af8b7e0ebbe3da"),  // EUCAST
        CString(),                                     // the lab's own table
        CString(u"87b871b2f3c967241450adf2341096b6"),  // CASFM veterinary
        CString(u"a6828965c1745a4ff4125b69dac25468"),  // CLSI
    };
    return empreintes;
}

CString mot_norme(int norme)
{
    switch (norme) {
    case NORME_CASFM: return u"CASFM";
    case NORME_EUCAST: return u"EUCAST";
    case NORME_PERSONNELLE: return u"CUSTOM";
    case NORME_VETERINAIRE: return u"VETERINAIRE";
    case NORME_CLSI: return u"CLSI";
    default: return {};
    }
}

CString libelle_version_regles(const CString& nom)
{
    // "CLSI 2024-01.csv" has 16 characters: from position 5, seven characters give " 2024-01" with
    // the leading blank.
    const int debut = std::max(0, nom.GetLength() - 11);
    return u" " + nom.Mid(debut, 7);
}

void lit_cellule_regle(const CString& c, CRegle_antibiotique& regle)
{
    const int premier_tiret = c.Find(u'-');
    const int dernier_tiret = dernier(c, u'-');
    const int parenthese = c.Find(u'(');

    // Plain form: "15-18*" gives R 15, S 18 and the mark "*". Without a "-" both searches return
    // -1, so R is 0 and the whole cell is read as the S part.
    if (parenthese < 0) {
        regle.m_seuil_r = premier_tiret >= 0 ? entier(c.Left(premier_tiret)) : 0;
        const CString r = c.Mid(dernier_tiret + 1);
        if (r.Find(CString(u"noi*")) >= 0) {
            regle.m_marque = u"*";
            regle.m_non_interpretation = u"noi";
        } else {
            regle.m_marque.Empty();
            regle.m_non_interpretation.Empty();
        }
        if (r.Find(CString(u"sdd")) >= 0) {
            regle.m_marque = u"sdd";
        } else {
            CString marque;
            int position = 0;
            // Longest marks first: were "*" tried before "*^b", the cell "15-18*^b" would keep
            // only the star. When none is found, the mark set or emptied above stays.
            if (premiere_marque(r, {u"*^b", u"*b", u"^b", u"*^", u"*!", u"*", u"!", u"^", u"b"}, marque, position))
                regle.m_marque = marque;
        }
        // The number ends at the first non-digit, so the marks need no removal; a text that starts
        // with letters, such as "noi*", gives 0.
        regle.m_seuil_s = entier(r);
        regle.m_atu_bas = 0;
        regle.m_atu_haut = 0;
        return;
    }

    // Parenthesised uncertainty range: the S breakpoint starts two characters
    // after the one following the first "-" and ends at the "(".
    regle.m_seuil_r = entier(entre(c, 0, premier_tiret));
    // Fixed offsets: in "15-  18(16  -17)*" the first "-" is at 2, so S is read from 5 up to the
    // "(" and gives 18. The lower bound stops two characters before the last "-" and gives 16, the
    // upper one gives 17 with the mark "*".
    regle.m_seuil_s = entier(entre(c, premier_tiret + 3, parenthese));
    regle.m_non_interpretation.Empty();
    const int chevron = dernier(c, u'<');
    if (chevron >= 0) {
        regle.m_atu_bas = 0;
        // "<" excludes its number, while m_atu_haut is the last millimetre included: "(<17)" gives
        // a range of 0 to 16. The subtraction is done in long long because the number read may
        // already be INT_MIN.
        const long long haut = borne_haute(c.Mid(chevron + 1), {u"*", u"!", u"^"}, regle.m_marque);
        regle.m_atu_haut = static_cast<int>(std::max<long long>(haut - 1, INT_MIN));
    } else {
        regle.m_atu_bas = entier(entre(c, parenthese + 1, dernier_tiret - 2));
        regle.m_atu_haut = borne_haute(c.Mid(dernier_tiret + 1), {u"*^", u"*!", u"*", u"!", u"^"}, regle.m_marque);
    }
}

std::vector<CRegle_antibiotique> lit_regles_antibiotiques(CTextFileRead& fichier, int bacterie_plus_un,
                                                          const CString& nom_bacterie, int* ligne_refusee)
{
    std::vector<CRegle_antibiotique> regles;
    if (ligne_refusee)
        *ligne_refusee = 0;
    if (!fichier.IsOpen())
        return regles;
    CString ligne;
    fichier.ReadLine(ligne);
    int numero = 1;

    // Cells 0 and 1 of a row are the code and the name, so 2 is the first bacterium.
    size_t colonne = 2;
    if (bacterie_plus_un != 1) {
        CString cherche = nom_bacterie;
        cherche.Trim();
        // The header's empty cells are dropped as well, so its first filled cell already stands
        // for column 2: in ";;A;B" the name B gives column 3.
        size_t k = 2;
        for (CString cellule : cellules(ligne)) {
            if (cellule.Trim().CompareNoCase(cherche) == 0) {
                colonne = k;
                break;
            }
            ++k;
        }
    }

    while (!fichier.IsEof()) {
        if (!fichier.ReadLine(ligne))
            break;
        // Counted before any line is skipped, so a refused line is reported by its real position
        // in the file, blank lines included.
        ++numero;
        if (ligne.IsEmpty())
            continue;
        const std::vector<CString> c = cellules(ligne);
        if (c.size() <= colonne)
            continue;
        const CString& cellule = c[colonne];
        if (cellule.IsEmpty() || cellule == u"/" || c[0].IsEmpty() || c[1].IsEmpty())
            continue;
        CRegle_antibiotique regle;
        regle.m_code = c[0];
        regle.m_nom = c[1];
        lit_cellule_regle(cellule, regle);
        // A session records these as they are: one it could not read back
        // is never taken.
        if (!seuil_plausible(regle.m_seuil_r) || !seuil_plausible(regle.m_seuil_s) ||
            !seuil_plausible(regle.m_atu_bas) || !seuil_plausible(regle.m_atu_haut)) {
            if (ligne_refusee)
                *ligne_refusee = numero;
            // The rows already read are dropped too: a partial table would look like a complete
            // one with fewer antibiotics.
            return {};
        }
        regles.push_back(std::move(regle));
    }
    std::stable_sort(regles.begin(), regles.end(),
                     [](const CRegle_antibiotique& a, const CRegle_antibiotique& b) { return a.m_nom.str() < b.m_nom.str(); });
    return regles;
}

std::vector<CRegle_antibiotique> lit_regles_antibiotiques(std::span<const std::uint8_t> octets, int bacterie_plus_un,
                                                          const CString& nom_bacterie, int* ligne_refusee)
{
    // `memoire` must be declared before `fichier`, which works through its address: locals are
    // destroyed in reverse order, so the bytes outlive the reader.
    CMemFile memoire(std::vector<std::uint8_t>(octets.begin(), octets.end()));
    CTextFileRead fichier(&memoire);
    return lit_regles_antibiotiques(fichier, bacterie_plus_un, nom_bacterie, ligne_refusee);
}

CReglesAntibio::CReglesAntibio(CString dossier_programme, Md5Fichier md5_fichier, EmpreintesRegles empreintes)
    : m_dossier_programme(std::move(dossier_programme)), m_md5_fichier(std::move(md5_fichier)),
      m_empreintes(std::move(empreintes))
{
}

CString CReglesAntibio::dossier_regles() const { return join_path(m_dossier_programme, DOSSIER_REGLES); }

void CReglesAntibio::choisit_fichier_regles(int norme, CString& libelle_version)
{
    const std::vector<CString> programme = fichiers_csv(m_dossier_programme);
    const std::vector<CString> regles = fichiers_csv(dossier_regles());
    // When both folders list nothing, the previous m_fichiers_regles is kept.
    if (!programme.empty() || !regles.empty()) {
        m_fichiers_regles = programme;
        m_fichiers_regles.insert(m_fichiers_regles.end(), regles.begin(), regles.end());
    }

    const CString mot = mot_norme(norme);
    // Set before the early return for an unknown code, so a failed choice still has a pattern to
    // show.
    m_motif_recherche = mot.IsEmpty() ? CString(u"*.csv") : u"*" + mot + u"*.csv";
    m_chemin_regles.Empty();
    libelle_version.Empty();
    if (mot.IsEmpty())
        return;
    // Each standard's file is looked for in the folder its path points into,
    // so a stray copy elsewhere never hides it.
    const bool personnelle = norme == NORME_PERSONNELLE;
    const std::vector<CString>& noms = personnelle ? programme : regles;
    // The names are sorted, so when several files hold the word, the first in case-insensitive
    // order is taken.
    for (const CString& nom : noms) {
        if (nom.Find(mot) < 0)
            continue;
        // The veterinary file's name also holds the plain CASFM word.
        if (norme == NORME_CASFM && nom.Find(mot_norme(NORME_VETERINAIRE)) >= 0)
            continue;
        m_chemin_regles = join_path(personnelle ? m_dossier_programme : dossier_regles(), nom);
        if (!personnelle)
            libelle_version = libelle_version_regles(nom);
        return;
    }
}

int CReglesAntibio::verifie_md5_regles(int norme) const
{
    // An empty path means the last choice found no file; an empty m_md5_fichier is likewise
    // answered as unreadable.
    if (m_chemin_regles.IsEmpty())
        return DocumentRegles::REGLES_ILLISIBLES;
    const std::optional<CString> md5 = m_md5_fichier ? m_md5_fichier(m_chemin_regles) : std::nullopt;
    if (!md5)
        return DocumentRegles::REGLES_ILLISIBLES;
    // Tested after the digest was computed, whose value is ignored here: the lab's file may hold
    // anything but must still be readable.
    if (norme == NORME_PERSONNELLE)
        return DocumentRegles::REGLES_INCHANGEES;
    // The range test must stay first, since `norme` indexes the array on the same line.
    if (norme < NORME_CASFM || norme > NORME_CLSI || m_empreintes[static_cast<size_t>(norme)].IsEmpty())
        return DocumentRegles::REGLES_MODIFIEES;
    return md5->CompareNoCase(m_empreintes[static_cast<size_t>(norme)]) == 0 ? DocumentRegles::REGLES_INCHANGEES
                                                                               : DocumentRegles::REGLES_MODIFIEES;
}

void CReglesAntibio::charge_regles_antibiotiques(int norme, CString& libelle_version, int bacterie_plus_un,
                                                 const CString& nom_bacterie,
                                                 const std::function<void()>& ferme_ecran_accueil)
{
    choisit_fichier_regles(norme, libelle_version);
    switch (verifie_md5_regles(norme)) {
    case DocumentRegles::REGLES_MODIFIEES:
        m_regles.clear();
        message_box(IDS_REGLES_MODIFIEES, MB_OK, {m_chemin_regles});
        return;
    case DocumentRegles::REGLES_ILLISIBLES:
        m_regles.clear();
        // With no file found there is no path to name, so the message gets the pattern searched
        // for, such as "*CLSI*.csv".
        signale_regles_illisibles(m_chemin_regles.IsEmpty() ? m_motif_recherche : m_chemin_regles,
                                  ferme_ecran_accueil);
        return;
    default:
        break;
    }
    CTextFileRead fichier(m_chemin_regles);
    // The digest was obtained through a separate read, so opening can still fail here and is
    // reported like an unreadable file.
    if (!fichier.IsOpen()) {
        m_regles.clear();
        signale_regles_illisibles(m_chemin_regles, ferme_ecran_accueil);
        return;
    }
    // Noted before parsing: a file whose table is then refused for its bounds still counts as
    // readable.
    note_regles_lisibles(m_chemin_regles);
    int ligne_refusee = 0;
    // A refused table comes back empty, so this assignment also clears m_regles; a non-zero line
    // number tells that case from a bacterium without rules.
    m_regles = lit_regles_antibiotiques(fichier, bacterie_plus_un, nom_bacterie, &ligne_refusee);
    if (ligne_refusee != 0)
        message_box(IDS_REGLES_HORS_BORNES, MB_OK | MB_ICONEXCLAMATION, {m_chemin_regles, ligne_refusee});
}
