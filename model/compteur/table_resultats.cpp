/*
 * Turns a list of counted samples into a results table: rows of cell texts, the figures behind
 * them and the column titles. A builder walks the list once, in order, writes the rows of each
 * sample and gathers its counts, then closes a run of neighbouring samples that share number and
 * set name with an average row when enough of them qualify. Column width is settled after the last
 * row, because details mode widens the table as it meets samples with more classes. Text and
 * figure are kept side by side, so a display can show the one and a workbook store the other. The
 * free functions at the end supply titles, signatures, class names and class images, which the
 * builder uses too.
 */
#include "model/compteur/table_resultats.h"

#include "analysis/codes/codes_analyse.h"
#include "analysis/comptage/etapes_comptage.h"
#include "model/compteur/enregistrement.h"
#include "model/compteur/marque_concentration.h"
#include "model/export_tableur.h"
#include "platform/core/number_text.h"
#include "platform/core/message_format.h"
#include "platform/core/resources.h"
#include "resource_ids.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

namespace {

// Indexed by column number, so the order must match the literal column numbers used when the cells
// are filled. Column 1 holds the validation title; titre_colonne swaps it for the approval one
// outside robot mode.
constexpr int k_titres[NB_COLONNES_FIXES] = {
    IDS_NUMERO_ECHANTILLON, IDS_COLONNE_VALIDATION, IDS_COLONNE_NOMBRE, IDS_COLONNE_DILUTION,
    IDS_COLONNE_VOLUME, IDS_COLONNE_UFC_ML, IDS_COLONNE_PRORATA, IDS_COLONNE_SURFACE,
    IDS_COLONNE_SENSIBILITE, IDS_COLONNE_PARAMETRES, IDS_COLONNE_AUTO_FORCE, IDS_COLONNE_DIAMETRE_MOYEN,
    IDS_COLONNE_DIAMETRE_MIN, IDS_COLONNE_DIAMETRE_MAX, IDS_COLONNE_DEBRIS, IDS_COLONNE_COMMENTAIRE,
    IDS_COLONNE_DATE, IDS_COLONNE_HEURE, IDS_COLONNE_COMPTE_PAR, IDS_COLONNE_REVISION,
};

// The clamp keeps loops over classes 1 to n inside the sums, which have NOMBRE_CLASSES_MAX + 1
// entries, and inside the width a new row is given.
int nombre_classes(const CEchantillon_compteur& e) { return std::clamp(e.m_nombre_classes, 0, NOMBRE_CLASSES_MAX); }

using Genre = ChiffreResultat::Genre;

// An int fits a double exactly, so texte_chiffre can cast it back for the integer format without
// loss.
ChiffreResultat entier(int n, const char16_t* forme = u"%d") { return {Genre::entier, static_cast<double>(n), forme}; }
ChiffreResultat decimal(double v, const char16_t* forme) { return {Genre::decimal, v, forme}; }
ChiffreResultat diametre(double d) { return decimal(d, u"%.2f"); }

// The cell shows a figure: its text with '.', and the figure.
void pose(LigneResultat& l, int colonne, const ChiffreResultat& chiffre)
{
    l.textes[colonne] = texte_chiffre(chiffre, u".");
    l.chiffres[colonne] = chiffre;
}

// A concentration of the record: its figure, or the words for the mark.
void pose_concentration(LigneResultat& l, int colonne, float c)
{
    // A mark gets words only: its figure stays at the default, so the mark's code never passes for
    // a concentration.
    if (concentration_calculable(c))
        pose(l, colonne, chiffre_simple(c, FORME_CONCENTRATION));
    else
        l.textes[colonne] = texte_concentration(c);
}

// round(count x 100 / area); nothing when the area gives no finite number.
void pose_prorata(LigneResultat& l, int colonne, int nombre, double aire)
{
    const double v = nombre * 100.0 / aire;
    // An area of 0 gives infinity or NaN and leaves the cell empty. The 2e9 bound keeps the cast
    // within int. Adding 0.5 before truncating rounds: 37 colonies on an area of 58 give 63.79,
    // then 64.29, shown as 64.
    if (std::isfinite(v) && std::fabs(v) < 2e9)
        pose(l, colonne, entier(static_cast<int>(v + 0.5)));
}

void ecrit_diametres(LigneResultat& l, const CDiametres& d)
{
    // A mean of 0 leaves the three cells empty instead of showing 0.00 as if it were a
    // measurement.
    if (d.moyen == 0)
        return;
    pose(l, 11, diametre(d.moyen));
    pose(l, 12, diametre(d.min));
    pose(l, 13, diametre(d.max));
}

// The count's date and time: the record's texts, and their serial values
// when they can be read (a workbook's dates are numbers).
void pose_moment(LigneResultat& l, const CString& date, const CString& heure)
{
    // pose() cannot serve here: texte_chiffre returns no text for dates and times, so the record's
    // own texts are stored and the serial value is set beside them. An unreadable date keeps its
    // text and gets no figure.
    l.textes[16] = date;
    l.textes[17] = heure;
    if (const double serie = serie_date(date, format_lecture_date()); serie > 0)
        l.chiffres[16] = {Genre::date, serie, u"", false};
    // 0 is both midnight and "no time": only a text starting with a digit
    // is a time there.
    const double fraction = serie_heure(heure);
    if (fraction > 0 || (fraction == 0 && !heure.IsEmpty() && heure[0] >= u'0' && heure[0] <= u'9'))
        l.chiffres[17] = {Genre::heure, fraction, u"", false};
}

// What one sample brings to the group's overall average: its count, and the factor and volume
// whose product is its weight. The status decides whether it is taken.
struct Enregistrement {
    double facteur;
    int nombre;
    float volume;
    int statut;
};

// Builds one table and is then spent, since construit() moves the table out. It keeps references
// to the list and the options, so both must outlive it.
class Constructeur {
public:
    Constructeur(const std::vector<const CEchantillon_compteur*>& echantillons, int mode,
                 const OptionsResultats& options)
        : m_echantillons(echantillons), m_options(options)
    {
        m_table.mode = mode;
        m_table.nombre_colonnes = mode == MODE_MULTILIGNES ? NB_COLONNES_FIXES + 1 : NB_COLONNES_FIXES;
    }

    // With samples A, A deleted, A, B the rows come out as A, deleted A, A, the average of the two
    // live A if both qualify, then B. The inner loop stays in a group as long as the next live
    // sample matches; i then restarts at the first sample after it.
    TableResultats construit()
    {
        const size_t n = m_echantillons.size();
        size_t i = passe_supprimes(0);
        while (i < n) {
            size_t courant = i;
            for (;;) {
                ajoute_lignes(courant);
                compte(*m_echantillons[courant]);
                // Writes the rows of deleted samples met on the way, so those that follow a
                // group's last sample stand above its average row, which is added later.
                const size_t suivant = passe_supprimes(courant + 1);
                if (suivant < n && meme_groupe(*m_echantillons[courant], *m_echantillons[suivant])) {
                    courant = suivant;
                    continue;
                }
                ferme_groupe(*m_echantillons[courant]);
                i = suivant;
                break;
            }
        }
        m_table.titres.resize(m_table.nombre_colonnes);
        for (int c = 0; c < m_table.nombre_colonnes; ++c) {
            // Past the fixed columns, details mode has a count and a concentration for each class.
            // Offset 3 gives class 3 / 2 + 1 = 2 and, being odd, its concentration.
            if (c < NB_COLONNES_FIXES)
                m_table.titres[c] = titre_colonne(c, m_options.robot);
            else if (m_table.mode == MODE_MULTILIGNES)
                m_table.titres[c] = titre_colonne_classe_multilignes();
            else
                m_table.titres[c] = titre_colonne_classe((c - NB_COLONNES_FIXES) / 2 + 1, (c - NB_COLONNES_FIXES) % 2 == 1);
        }
        // Rows were created at the greatest possible width; cutting them here gives each as many
        // cells as there are titles.
        for (LigneResultat& l : m_table.lignes) {
            l.textes.resize(m_table.nombre_colonnes);
            l.chiffres.resize(m_table.nombre_colonnes);
        }
        return std::move(m_table);
    }

private:
    // Only neighbouring live samples are compared, so the same number and set met again after a
    // different sample starts a new group with its own average.
    static bool meme_groupe(const CEchantillon_compteur& a, const CEchantillon_compteur& b)
    {
        return a.m_numero == b.m_numero && a.m_parametre.m_nom == b.m_parametre.m_nom;
    }

    // Deleted samples keep their rows but join no group.
    size_t passe_supprimes(size_t i)
    {
        // Returns the index of the next live sample, or the list size when none is left; the
        // caller must test it before using it as an index.
        while (i < m_echantillons.size() && m_echantillons[i]->m_supprime)
            ajoute_lignes(i++);
        return i;
    }

    // The width covers the largest class count, so cells can be set before the final number of
    // columns is known. Finish with the returned reference before asking for another row: growing
    // the list may move the rows.
    LigneResultat& nouvelle_ligne()
    {
        m_table.lignes.emplace_back();
        m_table.lignes.back().textes.resize(NB_COLONNES_FIXES + 2 * NOMBRE_CLASSES_MAX);
        m_table.lignes.back().chiffres.resize(NB_COLONNES_FIXES + 2 * NOMBRE_CLASSES_MAX);
        return m_table.lignes.back();
    }

    // Writes the sample's main row, then one row per class in multi-line mode. The class rows
    // carry the same sample index and must come after the main row, because ligne_echantillon
    // returns the first match.
    void ajoute_lignes(size_t indice)
    {
        const CEchantillon_compteur& e = *m_echantillons[indice];
        const bool spirale = e.m_parametre.m_type_ensemencement == ENSEMENCEMENT_SPIRALE;
        const bool automatique = e.est_compte_automatique();
        const double aire = surface_comptee(e);

        LigneResultat& l = nouvelle_ligne();
        l.donnee = static_cast<long>(indice);
        l.supprime = e.m_supprime;
        // Deletion wins over the thumbnail, so a deleted sample shows the fixed image even if it
        // has a picture.
        if (e.m_supprime)
            l.image = {ImageResultat::FIXE, IMAGE_SUPPRIME};
        else if (!e.m_images[0].chemin.IsEmpty())
            l.image = {ImageResultat::VIGNETTE, static_cast<long>(indice)};
        auto& t = l.textes;
        t[0] = e.m_numero;
        // The same option picks the title of column 1 in titre_colonne; the two must change
        // together or the heading would not fit the cells.
        if (m_options.robot)
            t[1] = load_string(e.m_valide ? IDS_VALIDE : IDS_EN_ATTENTE);
        else
            t[1] = texte_approbation(e);
        pose(l, 2, entier(e.m_nombre_ufc));
        t[3] = e.m_taux_dilution.texte(m_options.separateur);
        pose(l, 4, chiffre_simple(spirale ? e.m_volume : e.m_parametre.m_volume_inocule, u"%f"));
        pose_concentration(l, 5, e.m_concentration);
        if (!spirale && automatique) {
            pose_prorata(l, 6, e.m_nombre_ufc, aire);
            pose(l, 7, decimal(aire, u"%f"));
        }
        if (automatique && (e.m_parametre.m_milieu == MILIEU_PERSONNALISE || e.m_parametre.m_milieu == MILIEU_YM))
            pose(l, 8, entier(e.m_parametre.m_sensibilite, u"%3d"));
        t[9] = e.m_parametre.m_nom;
        t[10] = load_string(automatique ? IDS_COMPTE_AUTOMATIQUE : IDS_COMPTE_FORCE);
        ecrit_diametres(l, e.m_diametres);
        pose(l, 14, chiffre_simple(e.m_parametre.m_diametre_debris, u"%.2f"));
        t[15] = e.m_commentaire;
        pose_moment(l, e.m_date_comptage, e.m_heure_comptage);
        // The emptiness test keeps front() off an empty history, whatever the modification count
        // says.
        if (e.m_nombre_modifications >= 1 && !e.m_historique.empty())
            t[18] = e.m_historique.front().m_utilisateur;
        t[19] = texte_revision(e);

        const int classes = nombre_classes(e);
        if (m_table.mode == MODE_DETAILS) {
            // The widest sample sets the width for the whole table: samples with 2 and 3 classes
            // give 6 extra columns, and the last two stay empty for the first sample. Deleted
            // samples count here too.
            m_table.nombre_colonnes = std::max(m_table.nombre_colonnes, NB_COLONNES_FIXES + 2 * classes);
            for (int c = 1; c <= classes; ++c) {
                // Classes are numbered from 1 but their column pairs start at offset 0, so class 2
                // fills offsets 2 and 3.
                pose(l, NB_COLONNES_FIXES + 2 * (c - 1), entier(e.m_ufc_classe[c]));
                pose_concentration(l, NB_COLONNES_FIXES + 2 * (c - 1) + 1, e.m_concentration_classe[c]);
            }
        }
        else if (m_table.mode == MODE_MULTILIGNES && !e.m_supprime) {
            for (int c = 1; c <= classes; ++c) {
                LigneResultat& lc = nouvelle_ligne();
                lc.donnee = static_cast<long>(indice);
                lc.ligne_classe = true;
                lc.image = image_classe(e, c);
                auto& tc = lc.textes;
                tc[COLONNE_CLASSE] = nom_classe(e, c);
                pose(lc, 2, entier(e.m_ufc_classe[c]));
                pose_concentration(lc, 5, e.m_concentration_classe[c]);
                if (e.m_automatique_classe[c])
                    pose_prorata(lc, 6, e.m_ufc_classe[c], aire);
                tc[10] = load_string(e.m_automatique_classe[c] ? IDS_COMPTE_AUTOMATIQUE : IDS_COMPTE_FORCE);
                ecrit_diametres(lc, e.m_diametres_classe[c]);
            }
        }
    }

    // What one sample of a group brings to its averages.
    void compte(const CEchantillon_compteur& e)
    {
        // In icon mode nothing is gathered, so ferme_groupe finds no records and writes no
        // average. A sample over its total limit is left out of the class sums as well.
        if (m_table.mode == MODE_ICONES || e.m_statut_limite_total == LIMITE_DEPASSEE)
            return;
        m_enregistrements.push_back({static_cast<double>(e.m_taux_dilution.applique(1.0f)), e.m_nombre_ufc, e.m_volume,
                                     e.m_statut_limite_total});
        // The first counter takes samples not over the characteristic limit, the second only those
        // that respect it. Together they decide whether multi-line mode gets class average rows.
        if (e.m_statut_limite_caracteristique != LIMITE_DEPASSEE)
            ++m_compteur_a;
        if (e.m_statut_limite_caracteristique == LIMITE_RESPECTEE)
            ++m_compteur_b;
        const int classes = nombre_classes(e);
        const bool spirale = e.m_parametre.m_type_ensemencement == ENSEMENCEMENT_SPIRALE;
        for (int c = 1; c <= classes; ++c) {
            // Only class 1 is held back by the characteristic limit; the sample's other classes
            // still enter their sums.
            if (c == 1 && e.m_statut_limite_caracteristique == LIMITE_DEPASSEE)
                continue;
            m_classes_groupe = std::max(m_classes_groupe, c);
            m_n[c] += e.m_ufc_classe[c];
            // For a spiral plate the volume is worked back from count and concentration: 50
            // colonies at 1000 per ml add 0.05 ml. A class without colonies would give no usable
            // quotient, so the sample's volume is added instead.
            if (spirale)
                m_v[c] += e.m_ufc_classe[c] == 0 ? static_cast<double>(e.m_volume)
                                                 : e.m_ufc_classe[c] / static_cast<double>(e.m_concentration_classe[c]);
            else
                m_v[c] += static_cast<double>(e.m_taux_dilution.applique(e.m_volume));
        }
    }

    // Class average; nothing when the summed volume gives no finite number.
    void pose_moyenne_classe(LigneResultat& l, int colonne, int c) const
    {
        // Happens when no sample fed the class, for instance class 1 held back throughout while
        // class 2 was summed; the cell then stays empty.
        if (m_v[c] == 0)
            return;
        const double v = m_n[c] / m_v[c];
        if (std::isfinite(v))
            pose(l, colonne, decimal(v, FORME_CONCENTRATION));
    }

    // Averages over at most two dilution levels, as summed counts over summed weights. Take volume
    // 1, factors 0.1, 0.1, 0.01, 0.001 and counts 210, 190, 18, 2, the first two within the limit
    // and the others below it: three samples are used, the loop stops at 0.001, and 418 / 0.21
    // gives about 1990.
    void ferme_groupe(const CEchantillon_compteur& dernier)
    {
        // The walk relies on this order: equal factors must be adjacent to count as one level, and
        // larger counts come first because a sample below the limit is accepted only after one
        // within it.
        std::stable_sort(m_enregistrements.begin(), m_enregistrements.end(), [](const auto& a, const auto& b) {
            return a.facteur != b.facteur ? a.facteur > b.facteur : a.nombre > b.nombre;
        });
        double precedent = m_enregistrements.empty() ? 0 : m_enregistrements.front().facteur;
        int niveaux = 0, utilises = 0;
        bool pris = false;
        long long somme_nombres = 0;
        float somme_poids = 0;
        for (const Enregistrement& r : m_enregistrements) {
            // A repeat of the current factor takes back the level its predecessor added, and gets
            // it again when it is used below. Replicates therefore count as one level.
            if (r.facteur == precedent) {
                if (pris)
                    --niveaux;
            }
            else
                precedent = r.facteur;
            if (niveaux >= 2)
                break;
            // The first sample used must respect the limit; until then, samples below it are
            // passed over and use up no level.
            if (r.statut == LIMITE_RESPECTEE || (r.statut == LIMITE_NON_ATTEINTE && pris)) {
                pris = true;
                somme_nombres += r.nombre;
                somme_poids += static_cast<float>(r.facteur * r.volume);
                ++utilises;
                ++niveaux;
            }
        }
        // One usable sample makes no average: its own row already shows its concentration.
        if (utilises >= 2) {
            LigneResultat& l = nouvelle_ligne();
            l.donnee = LIGNE_MOYENNE;
            l.image = {ImageResultat::FIXE, IMAGE_MOYENNE};
            // Any member could give the number, as the whole group shares it; the last one also
            // supplies the class names and images below.
            l.textes[0] = dernier.m_numero;
            l.textes[2] = load_string(IDS_LIGNE_MOYENNE);
            // A summed weight of 0 leaves the cell empty.
            const float moyenne = static_cast<float>(somme_nombres) / somme_poids;
            if (somme_poids != 0 && std::isfinite(moyenne))
                pose(l, 5, chiffre_simple(moyenne, FORME_CONCENTRATION));
            if (m_table.mode == MODE_DETAILS) {
                // Only the concentration of each pair is averaged; the count cells of this row
                // stay empty.
                for (int c = 1; c <= m_classes_groupe; ++c)
                    pose_moyenne_classe(l, NB_COLONNES_FIXES + 2 * (c - 1) + 1, c);
            }
            else if (m_table.mode == MODE_MULTILIGNES && m_compteur_a >= 2 && m_compteur_b >= 1) {
                for (int c = 1; c <= m_classes_groupe; ++c) {
                    LigneResultat& lc = nouvelle_ligne();
                    lc.donnee = LIGNE_MOYENNE;
                    lc.ligne_classe = true;
                    lc.image = image_classe(dernier, c);
                    lc.textes[COLONNE_CLASSE] = nom_classe(dernier, c);
                    lc.textes[2] = load_string(IDS_LIGNE_MOYENNE);
                    pose_moyenne_classe(lc, 5, c);
                }
            }
        }
        // Must run even when no average row was written, or the sums of a lone sample would leak
        // into the next group.
        m_enregistrements.clear();
        m_n.fill(0);
        m_v.fill(0);
        m_classes_groupe = 0;
    }

    const std::vector<const CEchantillon_compteur*>& m_echantillons;
    const OptionsResultats& m_options;
    TableResultats m_table;
    std::vector<Enregistrement> m_enregistrements;
    // Colonies and volumes summed per class over the current group. The class number is the index,
    // so entry 0 stays unused.
    std::array<long long, NOMBRE_CLASSES_MAX + 1> m_n{};
    std::array<double, NOMBRE_CLASSES_MAX + 1> m_v{};
    // Highest class number fed by a sample of the current group; it bounds the class averages.
    int m_classes_groupe = 0;
    // List-wide, never reset per group.
    int m_compteur_a = 0;
    int m_compteur_b = 0;
};

CString signature(int libelle, const CString& utilisateur, const CString& date, const CString& heure)
{
    return CString::Formatted(u"%s %s (%s %s)", load_string(libelle), utilisateur, date, heure);
}

} // namespace

// A column outside the row, negative included, gives a shared empty text instead of an error. A
// reference to a real cell lasts only as long as the row's texts are left unchanged.
const CString& LigneResultat::texte(int colonne) const
{
    static const CString vide;
    return colonne >= 0 && colonne < static_cast<int>(textes.size()) ? textes[colonne] : vide;
}

const ChiffreResultat& LigneResultat::chiffre(int colonne) const
{
    static const ChiffreResultat aucun;
    return colonne >= 0 && colonne < static_cast<int>(chiffres.size()) ? chiffres[colonne] : aucun;
}

// The last member marks a value that began as a float, which valeur_classeur converts through its
// shortest decimal text.
ChiffreResultat chiffre_simple(float valeur, const char16_t* forme)
{
    return {Genre::decimal, static_cast<double>(valeur), forme, true};
}

double valeur_classeur(const ChiffreResultat& chiffre)
{
    return chiffre.simple ? valeur_enregistree(static_cast<float>(chiffre.valeur)) : chiffre.valeur;
}

// Widening a float directly exposes its binary error: 0.1f becomes 0.10000000149 as a double.
// Writing the shortest text that identifies the float, "0.1", and reading that back as a double
// gives the 0.1 a user expects in a workbook.
double valeur_enregistree(float valeur)
{
    if (!std::isfinite(valeur))
        return valeur;
    char texte[64];
    // to_chars adds no terminating zero, so the end pointer it returns must bound the reading.
    const auto fin = std::to_chars(texte, texte + sizeof texte, valeur).ptr;
    double v = 0;
    std::from_chars(texte, fin, v);
    return v;
}

CString texte_chiffre(const ChiffreResultat& chiffre, const CString& decimal)
{
    switch (chiffre.genre) {
    case Genre::entier:
        return CString::Formatted(chiffre.forme, static_cast<int>(chiffre.valeur));
    case Genre::decimal: {
        // Starts from the C locale and replaces only the decimal sign, so the text does not depend
        // on the user's regional settings.
        Locale signe = Locale::c();
        signe.decimal_sign = decimal;
        return show_number(chiffre.forme, chiffre.valeur, signe);
    }
    case Genre::aucun:
    case Genre::date:
    case Genre::heure:
        break;
    }
    return {};
}

// Takes a sample's index in the list the table was built from, not a row number. In multi-line
// mode this finds the sample's main row, not its class rows; -1 means no row carries the index.
int TableResultats::ligne_echantillon(long indice) const
{
    for (size_t i = 0; i < lignes.size(); ++i)
        if (lignes[i].donnee == indice)
            return static_cast<int>(i);
    return -1;
}

CString titre_colonne(int colonne, bool robot)
{
    if (colonne == 1 && !robot)
        return load_string(IDS_COLONNE_APPROBATION);
    if (colonne < 0 || colonne >= NB_COLONNES_FIXES)
        return {};
    return load_string(k_titres[colonne]);
}

CString titre_colonne_classe(int classe, bool concentration)
{
    return format_message(load_string(concentration ? IDS_COLONNE_UFC_ML_N : IDS_COLONNE_CLASSE_N), {classe});
}

CString titre_colonne_classe_multilignes() { return load_string(IDS_COLONNE_CLASSE); }

// Empty until a reviewer is named. After that, any status other than STATUT_REVISE selects the
// signed wording.
CString texte_revision(const CEchantillon_compteur& e)
{
    if (e.m_reviseur.IsEmpty())
        return {};
    return signature(e.m_statut_revision == STATUT_REVISE ? IDS_REVISION_EFFECTUEE : IDS_REVISION_SIGNEE, e.m_reviseur,
                     e.m_date_revision, e.m_heure_revision);
}

// Follows the same pattern for the approver: once one is named, any status other than
// STATUT_APPROUVE reads as a rejection.
CString texte_approbation(const CEchantillon_compteur& e)
{
    if (e.m_approbateur.IsEmpty())
        return {};
    return signature(e.m_statut_revision == STATUT_APPROUVE ? IDS_APPROBATION_SIGNEE : IDS_REJET_SIGNE,
                     e.m_approbateur, e.m_date_approbation, e.m_heure_approbation);
}

// Some media have fixed class names that override the parameter set; for those with two names, any
// class but 1 gets the second.
CString nom_classe(const CEchantillon_compteur& e, int classe)
{
    switch (e.m_parametre.m_milieu) {
    case MILIEU_PETRIFILM_ENTERO:
    case MILIEU_PETRIFILM_CC:
        return load_string(classe == 1 ? IDS_AVEC_BULLE : IDS_SANS_BULLE);
    case MILIEU_PETRIFILM_EC_CC:
        return load_string(classe == 1 ? IDS_E_COLI : classe == 2 ? IDS_COLIFORME_GAZ : IDS_COLIFORME_SANS_GAZ);
    case MILIEU_BAIRD_PARKER:
        return load_string(classe == 1 ? IDS_AVEC_HALO : IDS_SANS_HALO);
    default:
        break;
    }
    const Cparametre& p = e.m_parametre;
    if (classe < 1 || classe > p.m_nombre_classes_definies || classe > NOMBRE_ENTREES_CLASSES)
        return {};
    // Classes reach their definition through an index table: if its first two entries are 3 and 0,
    // class 2 is named by m_classes[0]. An entry out of range gives an empty name.
    const int entree = p.m_indices_classes[classe - 1];
    return entree >= 0 && entree < NOMBRE_ENTREES_CLASSES ? p.m_classes[entree].m_nom : CString();
}

ImageResultat image_classe(const CEchantillon_compteur& e, int classe)
{
    const auto fixe = [](int image) { return ImageResultat{ImageResultat::FIXE, image}; };
    switch (e.m_parametre.m_milieu) {
    case MILIEU_PETRIFILM_ENTERO:
    case MILIEU_PETRIFILM_CC:
        return fixe(classe == 1 ? IMAGE_BULLES : IMAGE_COLONIES);
    case MILIEU_BAIRD_PARKER:
        return fixe(classe == 1 ? IMAGE_HALO : IMAGE_COLONIES);
    case MILIEU_PETRIFILM_EC_CC:
        if (classe == 2)
            return fixe(IMAGE_BULLES);
        if (classe == 3)
            return fixe(IMAGE_COLONIES);
        // Class 1 of this medium has no fixed image and falls through to the colour swatch below.
        break;
    default:
        break;
    }
    const Cparametre& p = e.m_parametre;
    // Stays 0, which is black, when the class is not defined in the parameter set or its entry is
    // out of range.
    COLORREF couleur = 0;
    if (classe >= 1 && classe <= p.m_nombre_classes_definies && classe <= NOMBRE_ENTREES_CLASSES) {
        const int entree = p.m_indices_classes[classe - 1];
        if (entree >= 0 && entree < NOMBRE_ENTREES_CLASSES)
            couleur = p.m_classes[entree].m_couleur;
    }
    return {ImageResultat::PASTILLE, static_cast<long>(couleur)};
}

// The pointers must not be null, as each sample is dereferenced. Rows refer to samples by their
// position in this list, so the caller needs the same order to find them again.
TableResultats construit_table_resultats(const std::vector<const CEchantillon_compteur*>& echantillons, int mode,
                                          const OptionsResultats& options)
{
    return Constructeur(echantillons, mode, options).construit();
}

