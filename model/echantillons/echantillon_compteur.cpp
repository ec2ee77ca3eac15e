/*
 * Holds one colony-counter record: it copies and compares the record, checks its counts against
 * limits, reapplies hand corrections and moves it to and from an archive. A store writes one
 * layout, while a load follows the document's version field by field, filling what older layouts
 * lack with defaults or values computed from other fields. The parameter set comes first in both
 * directions because the outline's kind, and so its stored fields, depend on it. Picture bytes
 * come last, after the paths and sizes that describe them. After a fresh count, corrections have
 * to be applied before the limits are evaluated, and the limits evaluated before they are noted in
 * the comment.
 */
#include "model/echantillons/echantillon_compteur.h"

#include "analysis/image/regles_fichiers_image.h"
#include "analysis/image/simple_image_dib.h"
#include "model/echantillons/images_incluses.h"
#include "model/echantillons/nom_image_echantillon.h"
#include "model/echantillons/recadrage.h"
#include "platform/core/archive.h"
#include "platform/core/message_format.h"
#include "platform/core/numeric.h"
#include "platform/core/paths.h"
#include "platform/core/resources.h"
#include "resource_ids.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>

namespace {

constexpr int DISTANCE_CORRECTION = 3;  // pixels between a removed mark and the colony it removes

// Marked noreturn so that callers can use it as the last step of a failed check; the exception
// abandons the store or load under way.
[[noreturn]] void mauvais_index()
{
    throw CArchiveException(CArchiveException::badIndex);
}

// Guards the loops that index the class arrays up to and including n. With a maximum of 7, the
// per-class arrays have 8 entries (0 to 7), so 7 passes and 8 or -1 throws.
void verifie_nombre_classes(int n)
{
    if (n < 0 || n > NOMBRE_CLASSES_MAX)
        mauvais_index();
}

// A mark may carry a class outside the count arrays; this test has to come before a class is used
// as an index into m_ufc_classe.
bool est_categorie(int classe)
{
    return classe >= 0 && classe < NOMBRE_CATEGORIES_MAX;
}

// Outlines compare by what their kind uses; kinds without a rule of their own
// compare every stored value, so an unchanged copy is always equal.
bool mires_egales(const CMire& a, const CMire& b)
{
    if (a.m_type == MIRE_CERCLE)
        return a.m_centre == b.m_centre && a.m_rayon == b.m_rayon;
    if (a.m_type == MIRE_RECTANGLE)
        return a.m_rectangle == b.m_rectangle;
    return a.m_type == b.m_type && a.m_centre == b.m_centre && a.m_rayon == b.m_rayon &&
           std::equal(a.m_rayons, a.m_rayons + NOMBRE_RAYONS_MIRE, b.m_rayons) && a.m_rectangle == b.m_rectangle;
}

// Meant for arrays of plain numbers without padding. On floats it is stricter than == in one
// respect, since 0.0 and -0.0 differ, and looser in another, since a NaN equals the same NaN.
bool memes_octets(const void* a, const void* b, size_t n)
{
    return std::memcmp(a, b, n) == 0;
}

// Position of the last occurrence of `motif`, or -1.
int derniere_occurrence(const CString& texte, const CString& motif)
{
    int trouve = -1;
    // The search resumes one character further on, so overlapping matches are seen too. In " --
    // --" the motif " --" is found at 0 and then at 3, and 3 is returned.
    for (int p = texte.Find(motif); p >= 0; p = texte.Find(motif, p + 1))
        trouve = p;
    return trouve;
}

// The order is mean, min, max, as ecrit writes it for the total and for the first n classes. The
// fixed-size block at the end of the record uses min, mean, max instead, so this helper does not
// fit there.
void lit_diametres(CArchive& ar, CDiametres& d)
{
    ar >> d.moyen >> d.min >> d.max;
}

}  // namespace

namespace {

// The outline's archive form does not carry its kind: readers take it from
// the parameter set, so writers must too.
int type_mire(const Cparametre& p, int type)
{
    // Maps the seeding type, and for spirals the grid and the seeder, to an outline kind. A
    // combination not listed returns the `type` passed in, so the caller chooses the fallback.
    switch (p.m_type_ensemencement) {
    case ENSEMENCEMENT_SPIRALE:
        // Without the standard grid the seeder plays no part: the whole spiral is used.
        if (!p.m_grille_standard)
            return MIRE_SPIRALE_ENTIERE;
        switch (p.m_ensemenceur) {
        case ENSEMENCEUR_VORTIPLAT_KX:
        case ENSEMENCEUR_AUTRE:
            return MIRE_SPIRALE_QUADRANTS;
        case ENSEMENCEUR_GYRELLO_PLUS:
        case ENSEMENCEUR_GYRELLO:
        case ENSEMENCEUR_VORTIPLAT_KX_PLUS:
        case ENSEMENCEUR_GYRELLO_DILUTE:
            return MIRE_SPIRALE_QUADRANTS_AUTRES;
        default:
            return type;
        }
    case ENSEMENCEMENT_SANITA_KUN:
        return MIRE_RECTANGLE;
    case ENSEMENCEMENT_MANUEL:
    case ENSEMENCEMENT_PETRIFILM:
    case ENSEMENCEMENT_COMPACT_DRY:
    case ENSEMENCEMENT_MEMBRANES:
    case ENSEMENCEMENT_SUPPORT_53:
        return MIRE_CERCLE;
    default:
        return type;
    }
}

}  // namespace

CString texte_sans_commentaire()
{
    // lit blanks a stored comment equal to this text. If the resource reads just "OK", a user's
    // own "OK" would be blanked as well, so a longer text takes its place.
    const CString texte = load_string(IDS_SANS_COMMENTAIRE);
    return texte == CString(u"OK") ? CString(u"No comment") : texte;
}

CEchantillon_compteur::CEchantillon_compteur() = default;

CEchantillon_compteur::CEchantillon_compteur(const CEchantillon_compteur& autre)
{
    copie(autre);
}

CEchantillon_compteur& CEchantillon_compteur::operator=(const CEchantillon_compteur& autre)
{
    if (this != &autre)
        copie(autre);
    return *this;
}

// Copies the record's content but not the thumbnails. A picture held in memory is shared through
// its shared_ptr rather than duplicated, and history entries go through copie_textes, which is why
// prend_modification has to restore their stamps.
void CEchantillon_compteur::copie(const CEchantillon_compteur& autre)
{
    // Copying onto itself would lose the colony marks, since the lists are emptied before they are
    // filled from the source.
    if (this == &autre)
        return;
    m_numero = autre.m_numero;
    m_valide = autre.m_valide;
    m_statut_revision = autre.m_statut_revision;
    m_reviseur = autre.m_reviseur;
    m_approbateur = autre.m_approbateur;
    m_nombre_ufc = autre.m_nombre_ufc;
    m_compte_automatique = autre.m_compte_automatique;
    m_taux_dilution.copie(autre.m_taux_dilution);
    m_concentration = autre.m_concentration;
    m_nombre_classes = autre.m_nombre_classes;
    std::copy(std::begin(autre.m_ufc_classe), std::end(autre.m_ufc_classe), m_ufc_classe);
    std::copy(std::begin(autre.m_concentration_classe), std::end(autre.m_concentration_classe), m_concentration_classe);
    std::copy(std::begin(autre.m_automatique_classe), std::end(autre.m_automatique_classe), m_automatique_classe);
    std::copy(std::begin(autre.m_diametres_classe), std::end(autre.m_diametres_classe), m_diametres_classe);
    m_volume = autre.m_volume;
    m_champ_mm = autre.m_champ_mm;
    m_heure_comptage = autre.m_heure_comptage;
    m_date_comptage = autre.m_date_comptage;
    m_heure_revision = autre.m_heure_revision;
    m_date_revision = autre.m_date_revision;
    m_heure_approbation = autre.m_heure_approbation;
    m_date_approbation = autre.m_date_approbation;
    m_statut_limite_total = autre.m_statut_limite_total;
    m_statut_limite_caracteristique = autre.m_statut_limite_caracteristique;
    m_relief = autre.m_relief;
    m_commentaire = autre.m_commentaire;
    m_diametres = autre.m_diametres;
    m_images[0] = autre.m_images[0];
    m_images[1] = autre.m_images[1];
    m_hauteur_image = autre.m_hauteur_image;
    m_largeur_image = autre.m_largeur_image;
    m_mire.copie(autre.m_mire);
    m_parametre.copie(autre.m_parametre);
    m_exclusions = autre.m_exclusions;
    for (auto [liste, source] : {std::pair{&m_colonies_detectees, &autre.m_colonies_detectees},
                                 std::pair{&m_colonies_ajoutees, &autre.m_colonies_ajoutees},
                                 std::pair{&m_colonies_supprimees, &autre.m_colonies_supprimees}}) {
        liste->RemoveAll();
        liste->copie(*source);
    }
    m_nombre_modifications = autre.m_nombre_modifications;
    m_historique.resize(autre.m_historique.size());
    for (size_t i = 0; i < m_historique.size(); ++i)
        m_historique[i].copie_textes(autre.m_historique[i]);
    m_supprime = autre.m_supprime;
    m_prorata = autre.m_prorata;
}

// Entries are matched by position: an entry with the same text, date, time and user as the one
// already here is replaced by this record's own, stamps included. With 3 entries here and 4 in the
// copy, the first 3 keep their stamps if unchanged and the fourth comes from the copy.
void CEchantillon_compteur::prend_modification(const CEchantillon_compteur& modifie)
{
    if (this == &modifie)
        return;
    // Built in a separate vector before copie runs, because copie overwrites m_historique and the
    // old stamps would be gone.
    std::vector<CEntree_historique> historique = modifie.m_historique;
    for (size_t i = 0; i < historique.size() && i < m_historique.size(); ++i)
        if (historique[i].m_texte == m_historique[i].m_texte && historique[i].m_date == m_historique[i].m_date &&
            historique[i].m_heure == m_historique[i].m_heure &&
            historique[i].m_utilisateur == m_historique[i].m_utilisateur)
            historique[i] = m_historique[i];
    copie(modifie);
    m_historique = std::move(historique);
}

// Tells whether two records hold the same content. Pictures and their dimensions, detected
// colonies and the date and time of the count are left out. The history is compared by its number
// of changes, not by its entries.
bool CEchantillon_compteur::est_egal(const CEchantillon_compteur& autre) const
{
    if (m_numero != autre.m_numero)
        return false;
    if (m_valide != autre.m_valide || m_statut_revision != autre.m_statut_revision || m_reviseur != autre.m_reviseur ||
        m_approbateur != autre.m_approbateur || m_date_revision != autre.m_date_revision ||
        m_heure_revision != autre.m_heure_revision || m_date_approbation != autre.m_date_approbation ||
        m_heure_approbation != autre.m_heure_approbation)
        return false;
    if (!m_taux_dilution.est_egal(autre.m_taux_dilution))
        return false;
    if (m_volume != autre.m_volume || m_nombre_ufc != autre.m_nombre_ufc ||
        m_compte_automatique != autre.m_compte_automatique || m_concentration != autre.m_concentration)
        return false;
    // Bit for bit, so that a NaN left by a count still equals itself.
    if (m_nombre_classes != autre.m_nombre_classes ||
        !memes_octets(m_ufc_classe, autre.m_ufc_classe, sizeof m_ufc_classe) ||
        !memes_octets(m_concentration_classe, autre.m_concentration_classe, sizeof m_concentration_classe))
        return false;
    if (!std::equal(std::begin(m_automatique_classe), std::end(m_automatique_classe), autre.m_automatique_classe) ||
        m_champ_mm != autre.m_champ_mm || m_relief != autre.m_relief)
        return false;
    if (m_commentaire != autre.m_commentaire)
        return false;
    if (m_statut_limite_total != autre.m_statut_limite_total ||
        m_statut_limite_caracteristique != autre.m_statut_limite_caracteristique)
        return false;
    if (!mires_egales(m_mire, autre.m_mire))
        return false;
    if (!(m_diametres == autre.m_diametres) ||
        !std::equal(std::begin(m_diametres_classe), std::end(m_diametres_classe), autre.m_diametres_classe))
        return false;
    if (!m_parametre.est_egal(autre.m_parametre) || !m_exclusions.est_egal(autre.m_exclusions))
        return false;
    if (!CListe_colonies::est_egal(m_colonies_ajoutees, autre.m_colonies_ajoutees) ||
        !CListe_colonies::est_egal(m_colonies_supprimees, autre.m_colonies_supprimees))
        return false;
    return m_supprime == autre.m_supprime && m_prorata == autre.m_prorata &&
           m_nombre_modifications == autre.m_nombre_modifications;
}

// Sets both statuses from the current counts, so it has to run again after a count changes. A
// limit below 1 is switched off. With a minimum of 30 and a maximum of 300, 310 colonies exceed,
// 20 fall short, and 30 and 300 are both within limits.
void CEchantillon_compteur::evalue_limites_ufc()
{
    const Cparametre& p = m_parametre;
    m_statut_limite_total = LIMITE_RESPECTEE;
    m_statut_limite_caracteristique = LIMITE_RESPECTEE;
    // Spiral seeding and sets without limits leave here with both statuses already reset, so a
    // result from earlier settings does not linger.
    if (p.m_type_ensemencement == ENSEMENCEMENT_SPIRALE || p.m_limites < 1)
        return;
    if (p.m_ufc_max >= 1 && m_nombre_ufc > p.m_ufc_max)
        m_statut_limite_total = LIMITE_DEPASSEE;
    else if (p.m_ufc_min >= 1 && m_nombre_ufc < p.m_ufc_min)
        m_statut_limite_total = LIMITE_NON_ATTEINTE;
    // The characteristic limits apply to class 1, which has a meaning only when the count has
    // classes.
    if (m_nombre_classes > 0) {
        if (p.m_ufc_caracteristiques_max >= 1 && m_ufc_classe[1] > p.m_ufc_caracteristiques_max)
            m_statut_limite_caracteristique = LIMITE_DEPASSEE;
        else if (p.m_ufc_caracteristiques_min >= 1 && m_ufc_classe[1] < p.m_ufc_caracteristiques_min)
            m_statut_limite_caracteristique = LIMITE_NON_ATTEINTE;
    }
}

// Relies on the statuses left by evalue_limites_ufc for the same counts. Text is appended, so a
// second call on an unchanged record adds the same notes again.
void CEchantillon_compteur::note_limites_ufc()
{
    if (m_statut_limite_total == LIMITE_RESPECTEE && m_statut_limite_caracteristique == LIMITE_RESPECTEE) {
        if (m_commentaire.IsEmpty())
            m_commentaire = load_string(IDS_SANS_COMMENTAIRE);
        return;
    }
    if (!m_commentaire.IsEmpty())
        m_commentaire += u"\r\n";
    // Adds the limit that was crossed, not the count: 310 colonies against a maximum of 300 give
    // the label followed by "> 300 ". A limit below 1 adds nothing, as in evalue_limites_ufc.
    const auto note = [this](int id, int valeur, int max, int min) {
        const CString libelle = load_string(id);
        if (max >= 1 && valeur > max)
            m_commentaire.AppendFormat(u"%s > %d ", libelle, max);
        if (min >= 1 && valeur < min)
            m_commentaire.AppendFormat(u"%s < %d ", libelle, min);
    };
    const Cparametre& p = m_parametre;
    if (m_nombre_classes > 0)
        note(IDS_NB_UFC_CARACTERISTIQUES, m_ufc_classe[1], p.m_ufc_caracteristiques_max, p.m_ufc_caracteristiques_min);
    note(IDS_NB_UFC, m_nombre_ufc, p.m_ufc_max, p.m_ufc_min);
}

void CEchantillon_compteur::note_corrections_manuelles()
{
    const int ajoutees = m_colonies_ajoutees.GetCount();
    const int retirees = m_colonies_supprimees.GetCount();
    if (ajoutees == 0 && retirees == 0)
        return;
    // The note sits between the user's text (closed by " .. ") and whatever
    // follows the last " -- "; an earlier note is replaced, not repeated.
    const int fin_note = derniere_occurrence(m_commentaire, u" --");
    // The offset of 4 skips " -- " with its closing space. The minimum covers a comment that ends
    // in " --" without that space: in "ab --" the match is at 2, 2 + 4 passes the length 5, and
    // the tail is empty.
    const CString queue = fin_note < 0 ? CString() : m_commentaire.Mid(std::min(fin_note + 4, m_commentaire.GetLength()));
    const int debut_note = m_commentaire.Find(CString(u" .. "));
    // The 4 characters of " .. " are kept with the user's text, so the next call finds the same
    // boundary and replaces the note in place.
    CString texte = debut_note < 0 ? CString() : m_commentaire.Left(debut_note + 4);
    if (ajoutees != 0)
        texte += format_message(load_string(IDS_UFC_AJOUTEES), {ajoutees});
    if (retirees != 0)
        texte += format_message(load_string(IDS_UFC_RETIREES), {retirees});
    texte += queue;
    m_commentaire = texte;
}

// Expects counts straight from a fresh detection, because the added marks are added to the totals
// again on each call. From 50 counted colonies, one removal that finds a counted colony and 4
// added marks give 53.
void CEchantillon_compteur::applique_corrections_manuelles(RepriseCorrections reprise)
{
    bool categories[NOMBRE_CATEGORIES_MAX];
    std::fill(std::begin(categories), std::end(categories), true);
    // The preview passes a mask over the categories, which limits the search to colonies of a
    // category. The recount passes no mask, so a colony outside the categories can be taken off as
    // well.
    const bool* visibles = reprise == RepriseCorrections::apercu ? categories : nullptr;
    CListe_colonies gardees;
    // The loop works on copies of the marks; changes reach the record through `gardees`, which
    // replaces the list once the loop is over.
    for (CMarque_colonie retiree : m_colonies_supprimees) {
        const CMarque_colonie* detectee =
            m_colonies_detectees.plus_proche(visibles, retiree.x, retiree.y, DISTANCE_CORRECTION);
        if (!detectee)
            continue;  // nothing left to remove there: the mark goes
        // The class count and the total are adjusted separately: a colony can belong to a category
        // without counting in the total, and the reverse.
        if (est_categorie(detectee->classe))
            m_ufc_classe[detectee->classe] = add_saturated(m_ufc_classe[detectee->classe], -1);
        if (detectee->compte)
            m_nombre_ufc = add_saturated(m_nombre_ufc, -1);
        // Storing the colony's class and counting in the mark keeps what is needed to put it back
        // into the right counts later.
        if (reprise == RepriseCorrections::recompte) {
            retiree.classe = detectee->classe;
            retiree.compte = detectee->compte;
            retiree.rayon = detectee->rayon;
            retiree.surface = detectee->surface;
        }
        gardees.AddTail(retiree);
        // The taken colony leaves the detected list, so a second removed mark at the same spot
        // cannot subtract it twice. It is recognised by address, which is why `detectee` must not
        // be used after the list is replaced below.
        CListe_colonies restantes;
        for (const CMarque_colonie& m : m_colonies_detectees)
            if (&m != detectee)
                restantes.AddTail(m);
        m_colonies_detectees = restantes;
    }
    m_colonies_supprimees = gardees;
    if (!m_colonies_ajoutees.IsEmpty()) {
        m_nombre_ufc = add_saturated(m_nombre_ufc, m_colonies_ajoutees.GetCount());
        for (const CMarque_colonie& m : m_colonies_ajoutees)
            if (est_categorie(m.classe))
                m_ufc_classe[m.classe] = add_saturated(m_ufc_classe[m.classe], 1);
    }
}

// True when neither the total nor a class has been forced by hand. With 3 classes, entries 1 to 3
// are checked; with none the range is empty and the total's flag alone decides.
bool CEchantillon_compteur::est_compte_automatique() const
{
    if (!m_compte_automatique)
        return false;
    // Classes 1 to n; entry 0 (colonies in no class) is never forced.
    const int n = std::clamp(m_nombre_classes, 0, NOMBRE_CLASSES_MAX);
    return std::all_of(m_automatique_classe + 1, m_automatique_classe + n + 1, [](bool a) { return a; });
}

int CEchantillon_compteur::type_image(int index) const
{
    // The leading :: calls the free function; without it the name would resolve to this method. An
    // index other than 0 means picture B.
    return ::type_image(m_images[index == 0 ? 0 : 1].chemin);
}

bool CEchantillon_compteur::charge_image(CSimple_image_DIB& image, int index) const
{
    const CString& chemin = m_images[index == 0 ? 0 : 1].chemin;
    // Whatever is not recognised as PNG is read as BMP, so a wrong type shows up as a failed read
    // and a false result.
    const bool png = ::type_image(chemin) == 1;
    if (!(png ? image.lit_png(chemin) : image.lit_bmp(chemin)))
        return false;
    if (m_largeur_image == 640)
        recadre_640(image, m_hauteur_image);
    return true;
}

CVignette CEchantillon_compteur::cree_vignette(const CString& chemin, int cote)
{
    return ::cree_vignette(chemin, cote);
}

// `doc` is dereferenced in both directions, so it must not be null even for a store.
void CEchantillon_compteur::serialise(CArchive& ar, CDocument_echantillons* doc)
{
    if (ar.IsStoring())
        ecrit(ar, *doc);
    else
        lit(ar, *doc);
}

// The order of fields here is the format: lit reads them back in this order without tags or
// lengths. A field added or moved here needs the matching change in lit under a new version
// number.
void CEchantillon_compteur::ecrit(CArchive& ar, const CDocument_echantillons& doc) const
{
    const int n = m_nombre_classes;
    // Checked before the first byte is written, so a bad class count does not leave half a record
    // in the archive.
    verifie_nombre_classes(n);
    // The members' own writers only stamp versions on a store.
    auto& moi = const_cast<CEchantillon_compteur&>(*this);
    moi.m_parametre.Serialize(ar);
    // Written with the kind a reader will give it (a reader starts from a new
    // record's outline), so that the fields written are the fields read.
    CMire mire;
    mire.copie(m_mire);
    mire.m_type = type_mire(m_parametre, MIRE_AUCUNE);
    mire.Serialize(ar);
    moi.m_exclusions.serialise(ar, std::max(m_hauteur_image, 0));  // 0: stored unscaled
    moi.m_colonies_ajoutees.serialise(ar, VERSION_ARCHIVE, false);
    moi.m_colonies_supprimees.serialise(ar, VERSION_ARCHIVE, false);
    ar << m_numero << m_valide << m_nombre_ufc;
    moi.m_taux_dilution.Serialize(ar);
    ar << m_concentration << m_volume << n;
    // Class 0 is included, so n classes give n + 1 values: for n = 3, four counts and then four
    // concentrations. With n = 0 nothing is written, and lit skips the same block.
    if (n > 0) {
        for (int i = 0; i <= n; ++i)
            ar << m_ufc_classe[i];
        for (int i = 0; i <= n; ++i)
            ar << m_concentration_classe[i];
    }
    ar << m_commentaire;
    // Kept until the end of the method: the path and size come out of `prepare` and are written
    // here, while the bytes follow as the last part of the record.
    CImage_sortante images[2];
    for (int k = 0; k < 2; ++k) {
        images[k].prepare(m_images[k].chemin, m_images[k].taille, doc.m_images_incluses, m_images[k].en_memoire,
                          &m_images[k].origines);
        refuse_image_perdue(images[k], ar, doc, m_numero);
        ar << images[k].chemin() << images[k].taille();
    }
    ar << m_hauteur_image << m_largeur_image << m_statut_limite_total << m_statut_limite_caracteristique;
    ar << m_date_comptage << m_heure_comptage << m_relief << m_compte_automatique;
    // Covers entries 0 to n - 1, the range lit reads back at this place. Entry n travels in the
    // fixed-size block further down.
    for (int i = 0; i < n; ++i)
        ar << m_automatique_classe[i];
    ar << m_champ_mm << m_nombre_modifications << m_supprime << m_prorata;
    // lit sizes its history from m_nombre_modifications, written just above, so that number has to
    // agree with the entries written here.
    for (const CEntree_historique& entree : m_historique)
        entree.ecrit(ar);
    ar << m_diametres.moyen << m_diametres.min << m_diametres.max;
    for (int i = 0; i < n; ++i)
        ar << m_diametres_classe[i].moyen << m_diametres_classe[i].min << m_diametres_classe[i].max;
    ar << m_statut_revision << m_reviseur << m_approbateur << m_date_revision << m_heure_revision
       << m_date_approbation << m_heure_approbation;
    // Fixed-size copy of the class data, whatever n is. It also carries the categories beyond the
    // classes, which the earlier blocks omit.
    for (int i = 0; i < NOMBRE_CATEGORIES_MAX; ++i) {
        ar << m_ufc_classe[i] << m_concentration_classe[i];
        // The flags and diameters have fewer entries than the counts; the test keeps the index
        // within the smaller arrays.
        if (i < NOMBRE_CLASSES_MAX + 1)
            ar << m_automatique_classe[i] << m_diametres_classe[i].min << m_diametres_classe[i].moyen
               << m_diametres_classe[i].max;
    }
    for (int k = 0; k < 2; ++k) {
        // Holds a pointer into this record, so the record must stay alive and in place for as long
        // as m_places_ecrites is used.
        PlaceImageEcrite place{&moi.m_images[k].origines};
        OrigineImage ou;
        images[k].ecrit_octets(ar, doc.m_places_ecrites ? &ou : nullptr);
        if (doc.m_places_ecrites && ou.taille > 0) {
            place.position = ou.position;
            place.taille = ou.taille;
            doc.m_places_ecrites->push_back(place);
        }
    }
}

// Has to run after the parameter set is loaded and before the outline is, since the kind decides
// which outline fields are read.
void CEchantillon_compteur::type_mire_du_parametre()
{
    m_mire.m_type = type_mire(m_parametre, m_mire.m_type);
}

// Recomputes the volume as colonies divided by the diluted concentration: 100 colonies with a
// divisor of 50 give 2. The count, the concentration and the dilution rate must already be loaded.
float CEchantillon_compteur::volume_ancien() const
{
    // A concentration of 0 (or a rate that gives 0) leaves no volume to
    // compute: 0 rather than an infinite or undefined one.
    const long double diviseur = m_taux_dilution.applique(m_concentration);
    if (diviseur == 0 || !std::isfinite(diviseur))
        return 0.0f;
    const long double volume = static_cast<long double>(m_nombre_ufc) / diviseur;
    return std::isfinite(volume) ? static_cast<float>(volume) : 0.0f;
}

// Layouts before 340 carry no field size, so it comes from the document's image scale. For four
// seeding types it is reduced: a scale of 100 gives 80.
float CEchantillon_compteur::champ_ancien(const CDocument_echantillons& doc) const
{
    double champ = doc.m_echelle_image;
    const int type = m_parametre.m_type_ensemencement;
    if (type == 3 || type == 4 || type == 6 || type == 8)
        champ /= 1.25;
    return static_cast<float>(champ);
}

void CEchantillon_compteur::lit_version_100(CArchive& ar)
{
    // Values of the old layout that are dropped, as is `texte_ignore` below. They still have to be
    // read to keep the stream in step.
    int ignore = 0;
    for (int i = 0; i < 4; ++i)
        ar >> ignore;
    m_parametre.lit_format_ancien(ar);
    type_mire_du_parametre();
    m_mire.Serialize(ar);
    ar >> m_numero >> m_nombre_ufc;
    m_taux_dilution.Serialize(ar);
    CString texte_ignore;
    ar >> m_concentration >> m_commentaire >> texte_ignore;
    ar >> m_images[0].chemin >> m_images[0].taille >> m_hauteur_image >> m_largeur_image >> m_statut_limite_total;
    m_images[1] = CImage_echantillon();
    // The sensitivity scale of that version: integer arithmetic, truncated;
    // in 64 bits, where any value a file holds fits.
    const long long s = m_parametre.m_sensibilite;
    // For example 52 gives 64 * 100 / 256 = 25, then 14; 0 gives 1200 / 256, truncated to 4, then
    // -7. Multiplying before dividing keeps the precision.
    m_parametre.m_sensibilite = static_cast<int>((s + 12) * 100 / 256 - 11);
}

// Each `v >=` test marks the version from which a field is present. Reading one field too many or
// too few shifts what follows, so tests and order must match the layout exactly.
void CEchantillon_compteur::lit(CArchive& ar, CDocument_echantillons& doc)
{
    int v = std::min(doc.m_version, VERSION_ARCHIVE);
    // Defaults for what an older layout does not hold. Without them a reused record would keep
    // values from its previous content.
    m_exclusions.libere();
    m_colonies_ajoutees.RemoveAll();
    m_colonies_supprimees.RemoveAll();
    m_historique.clear();
    m_nombre_modifications = 0;
    m_prorata = true;
    m_relief = true;
    m_compte_automatique = true;
    m_statut_revision = STATUT_NON_REVISE;
    m_diametres = CDiametres();
    std::fill(std::begin(m_diametres_classe), std::end(m_diametres_classe), CDiametres());

    if (v == 100) {
        lit_version_100(ar);
        m_valide = false;
        // Layouts before 600 do not store the number of classes; it is taken from the parameter
        // set and checked in the same way, since it too comes from the file.
        m_nombre_classes = m_parametre.m_nombre_classes_definies;
        verifie_nombre_classes(m_nombre_classes);
    } else {
        if (v > 200)
            m_parametre.Serialize(ar);
        else
            m_parametre.lit_format_ancien(ar);
        type_mire_du_parametre();
        m_mire.Serialize(ar);
        // Some sessions marked 325 hold a parameter set of version 4 or later and are read as 330.
        // Changing the document's version as well makes the records after this one load the same
        // way.
        if (v == 325 && m_parametre.m_version >= 4) {
            v = 330;
            doc.m_version = 330;
        }
        m_exclusions.serialise(ar, 0);
        if (v >= 300) {
            m_colonies_ajoutees.serialise(ar, v, m_parametre.m_milieu == MILIEU_BAIRD_PARKER);
            m_colonies_supprimees.serialise(ar, v, false);
        }
        ar >> m_numero;
        m_valide = false;
        if (v >= 620)
            ar >> m_valide;
        ar >> m_nombre_ufc;
        m_taux_dilution.Serialize(ar);
        ar >> m_concentration;
        if (v >= 310)
            ar >> m_volume;
        if (v >= 600)
            ar >> m_nombre_classes;
        else
            m_nombre_classes = m_parametre.m_nombre_classes_definies;
        verifie_nombre_classes(m_nombre_classes);
        const int n = m_nombre_classes;
        if (n > 0) {
            for (int i = 0; i <= n; ++i)
                ar >> m_ufc_classe[i];
            for (int i = 0; i <= n; ++i)
                ar >> m_concentration_classe[i];
        }
        ar >> m_commentaire >> m_images[0].chemin >> m_images[0].taille;
        // Cleared first because layouts before 630 have a single picture; the size of 0 then makes
        // lit_images skip picture B.
        m_images[1] = CImage_echantillon();
        if (v >= 630)
            ar >> m_images[1].chemin >> m_images[1].taille;
        ar >> m_hauteur_image >> m_largeur_image >> m_statut_limite_total;
    }
    if (v < 310)
        m_volume = volume_ancien();
    // Polygons are stored in image pixels; without a (positive) height there
    // is no scale to undo, and a store then wrote them unscaled too.
    if (m_hauteur_image > 0)
        m_exclusions.met_a_rapport(10000, m_hauteur_image);

    const int n = m_nombre_classes;
    if (v != 100) {
        if (v >= 636)
            ar >> m_statut_limite_caracteristique;
        if (v >= 320)
            ar >> m_date_comptage >> m_heure_comptage;
        if (v >= 325)
            ar >> m_relief;
        if (v >= 335)
            ar >> m_compte_automatique;
    }
    // Before 635 there is one flag for the whole count, so the classes take its value. Later
    // layouts overwrite it just below.
    for (int i = 0; i < n; ++i)
        m_automatique_classe[i] = m_compte_automatique;
    if (v >= 635)
        for (int i = 0; i < n; ++i)
            ar >> m_automatique_classe[i];
    if (v >= 340) {
        ar >> m_champ_mm >> m_nombre_modifications >> m_supprime >> m_prorata;
        // Four strings of at least one byte each per entry.
        ar.check_count(m_nombre_modifications, 4);
        // Allocated after the count has been checked against the archive, so a damaged number is
        // not turned straight into a huge vector.
        m_historique.assign(static_cast<size_t>(m_nombre_modifications), CEntree_historique());
        for (CEntree_historique& entree : m_historique)
            entree.lit(ar);
        lit_diametres(ar, m_diametres);
    } else {
        m_champ_mm = champ_ancien(doc);
    }
    if (v >= 636)
        for (int i = 0; i < n; ++i)
            lit_diametres(ar, m_diametres_classe[i]);
    if (v >= 641) {
        ar >> m_statut_revision >> m_reviseur >> m_approbateur >> m_date_revision >> m_heure_revision >>
            m_date_approbation >> m_heure_approbation;
        // Overwrites the class values read earlier, and fills the categories beyond the n classes.
        for (int i = 0; i < NOMBRE_CATEGORIES_MAX; ++i) {
            ar >> m_ufc_classe[i] >> m_concentration_classe[i];
            if (i < NOMBRE_CLASSES_MAX + 1)
                ar >> m_automatique_classe[i] >> m_diametres_classe[i].min >> m_diametres_classe[i].moyen >>
                    m_diametres_classe[i].max;
        }
    }
    if (v >= 335 && m_commentaire == texte_sans_commentaire())
        m_commentaire = CString();
    lit_images(ar, doc);
}

// Comes after every other field, as the bytes close the record. Picture A has to be handled before
// B, in the order they were written.
void CEchantillon_compteur::lit_images(CArchive& ar, const CDocument_echantillons& doc)
{
    for (int k = 0; k < 2; ++k) {
        CImage_echantillon& image = m_images[k];
        if (image.taille == 0)
            continue;
        CString destination;
        // Without permission to write or a data folder, `destination` stays empty and no file name
        // is built.
        if (doc.m_ecrit_images && !doc.m_dossier_donnees.IsEmpty()) {
            const NomImageEchantillon nom =
                nom_image_compteur(doc.m_utilisateur, doc.m_numero_document, doc.m_nombre_echantillons + 1,
                                   k == 0 ? u'A' : u'B', extension_image(image.chemin));
            destination =
                join_path(doc.m_dossier_donnees, nom_image_reecrite(nom.debut, nettoie_nom_fichier(m_numero), nom.fin));
        }
        // Only a file written now is the record's picture; else the
        // file's bytes stay in memory, and the path it gave names nothing.
        const CString fichier = image.chemin;
        image.chemin = lit_image_incluse(ar, image.taille, destination, &image.en_memoire, fichier, &image.origines);
    }
}
