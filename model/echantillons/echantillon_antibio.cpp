/*
 * Holds an inhibition-zone record: copies it, compares it, and writes or reads it in a session
 * archive. The archive carries no field names, so ecrit and the readers must keep the same order
 * field by field. A write uses the latest layout, while lit follows the document's version and
 * sends layouts before 332 to lit_ancien; both paths read their rows through lit_ligne and end in
 * lit_fin, which takes the picture. The parameter set comes first, because its number of
 * antibiotics says how many rows of the per-disc arrays are in use.
 */
#include "model/echantillons/echantillon_antibio.h"

#include "model/echantillons/drapeaux_disque.h"
#include "model/echantillons/images_incluses.h"
#include "model/echantillons/nom_image_echantillon.h"
#include "platform/core/archive.h"
#include "platform/core/paths.h"
#include "platform/core/resources.h"
#include "resource_ids.h"

#include <algorithm>

namespace {

[[noreturn]] void mauvais_index()
{
    throw CArchiveException(CArchiveException::badIndex);
}

// Rows of a set: its number of antibiotics, which a damaged file may carry
// out of range.
int nombre_lignes(const Cparametre_antibio& parametre)
{
    // An out-of-range count is refused rather than clamped: it sizes the loops over the fixed
    // arrays, and reading fewer rows than were written would shift every field after them. Zero is
    // accepted and means no rows.
    const int n = parametre.m_nombre_antibiotiques;
    if (n < 0 || n > NOMBRE_ANTIBIOTIQUES_MAX)
        mauvais_index();
    return n;
}

// The parameter-set values of records older than the stored set.
void parametre_ancien(Cparametre_antibio& p)
{
    p = Cparametre_antibio();
    p.m_nom = CString();
    // Must stay at six, the number of rows lit_ancien reads from these layouts; lit_fin also loops
    // over this count.
    p.m_nombre_antibiotiques = 6;
    p.m_type_disque = DISQUE_PAPIER;
    p.m_reserve_1 = 0;
    p.m_reserve_2 = 0;
    p.m_indice_bacterie = -1;
    p.m_bacterie = CString();
    std::fill(p.m_codes_antibiotiques, p.m_codes_antibiotiques + 6, 0);
    p.m_antibiotiques_par_nom = false;
    p.m_fond = 0;
    p.m_eclairage_haut = 1;
    p.m_eclairage_bas = 1;
    p.m_eclairage_defini = 0;
    p.m_reserve_3 = 0;
    p.m_norme = 3;
}

}  // namespace

CEchantillon_antibio::CEchantillon_antibio() = default;

CEchantillon_antibio::CEchantillon_antibio(const CEchantillon_antibio& autre)
{
    copie(autre);
}

CEchantillon_antibio& CEchantillon_antibio::operator=(const CEchantillon_antibio& autre)
{
    if (this != &autre)
        copie(autre);
    return *this;
}

// Serves both the copy constructor and the assignment, so a field added to the record has to be
// added here to survive a copy. Thumbnails are not taken over; cree_vignettes makes them from the
// path.
void CEchantillon_antibio::copie(const CEchantillon_antibio& autre)
{
    m_numero = autre.m_numero;
    m_commentaire = autre.m_commentaire;
    m_chemin_image = autre.m_chemin_image;
    m_taille_image = autre.m_taille_image;
    m_image_en_memoire = autre.m_image_en_memoire;
    m_origines_image = autre.m_origines_image;
    m_hauteur_image = autre.m_hauteur_image;
    m_largeur_image = autre.m_largeur_image;
    m_champ_mm = autre.m_champ_mm;
    m_date_analyse = autre.m_date_analyse;
    m_heure_analyse = autre.m_heure_analyse;
    m_parametre.copie(autre.m_parametre);
    // Clamped, not refused, so that copying a record never throws over its count: a count of -1
    // copies no row. Rows beyond the count keep what this record held before.
    const int n = std::clamp(autre.m_parametre.m_nombre_antibiotiques, 0, NOMBRE_ANTIBIOTIQUES_MAX);
    for (int i = 0; i < n; ++i) {
        m_disques[i] = autre.m_disques[i];
        m_rayons_zones[i] = autre.m_rayons_zones[i];
        m_noms_antibiotiques[i] = autre.m_noms_antibiotiques[i];
        m_codes_antibiotiques[i] = autre.m_codes_antibiotiques[i];
        m_interpretations[i] = autre.m_interpretations[i];
        m_seuils_bas[i] = autre.m_seuils_bas[i];
        m_seuils_haut[i] = autre.m_seuils_haut[i];
        m_remarques[i] = autre.m_remarques[i];
        m_seuils_bas_2[i] = autre.m_seuils_bas_2[i];
        m_seuils_haut_2[i] = autre.m_seuils_haut_2[i];
        m_notes_regles[i] = autre.m_notes_regles[i];
    }
    m_rayon_disques = autre.m_rayon_disques;
    m_nombre_zones = autre.m_nombre_zones;
    m_nombre_modifications = autre.m_nombre_modifications;
    m_historique.resize(autre.m_historique.size());
    for (size_t i = 0; i < m_historique.size(); ++i)
        m_historique[i].copie_textes(autre.m_historique[i]);
    m_supprime = autre.m_supprime;
    m_norme = autre.m_norme;
    m_libelle_regles = autre.m_libelle_regles;
}

// Compares what the record says, not everything it holds: the analysis date and time, the
// picture's bytes and origins, the thumbnails and the history entries are left out. Of the
// history, only the number of modifications counts. Rows are compared up to the other record's
// number of antibiotics, so differences in unused rows do not matter.
bool CEchantillon_antibio::est_egal(const CEchantillon_antibio& autre) const
{
    if (m_numero != autre.m_numero || m_commentaire != autre.m_commentaire || m_chemin_image != autre.m_chemin_image)
        return false;
    if (m_taille_image != autre.m_taille_image || m_hauteur_image != autre.m_hauteur_image ||
        m_largeur_image != autre.m_largeur_image || m_champ_mm != autre.m_champ_mm)
        return false;
    if (!m_parametre.est_egal(autre.m_parametre))
        return false;
    const int n = std::clamp(autre.m_parametre.m_nombre_antibiotiques, 0, NOMBRE_ANTIBIOTIQUES_MAX);
    for (int i = 0; i < n; ++i) {
        const CDisque_antibiotique& a = m_disques[i];
        const CDisque_antibiotique& b = autre.m_disques[i];
        if (a.angle != b.angle || a.x != b.x || a.y != b.y || a.rayon_zone != b.rayon_zone ||
            a.categorie != b.categorie || !std::equal(a.drapeaux, a.drapeaux + 5, b.drapeaux))
            return false;
        if (m_rayons_zones[i] != autre.m_rayons_zones[i] || m_noms_antibiotiques[i] != autre.m_noms_antibiotiques[i] ||
            m_codes_antibiotiques[i] != autre.m_codes_antibiotiques[i] ||
            m_interpretations[i] != autre.m_interpretations[i] || m_seuils_bas[i] != autre.m_seuils_bas[i] ||
            m_seuils_haut[i] != autre.m_seuils_haut[i] || m_remarques[i] != autre.m_remarques[i] ||
            m_seuils_bas_2[i] != autre.m_seuils_bas_2[i] || m_seuils_haut_2[i] != autre.m_seuils_haut_2[i] ||
            m_notes_regles[i] != autre.m_notes_regles[i])
            return false;
    }
    return m_rayon_disques == autre.m_rayon_disques && m_nombre_zones == autre.m_nombre_zones &&
           m_nombre_modifications == autre.m_nombre_modifications && m_supprime == autre.m_supprime &&
           m_norme == autre.m_norme && m_libelle_regles == autre.m_libelle_regles;
}

CVignette CEchantillon_antibio::cree_vignette(const CString& chemin, int cote)
{
    // The leading :: is needed: without it the name would find this same method, which would call
    // itself without end.
    return ::cree_vignette(chemin, cote);
}

void CEchantillon_antibio::cree_vignettes()
{
    // Both sizes come from the file at m_chemin_image, so they have to be made again when the path
    // changes.
    m_vignettes[0] = cree_vignette(m_chemin_image, 64);
    m_vignettes[1] = cree_vignette(m_chemin_image, 32);
}

int CEchantillon_antibio::type_image() const
{
    return ::type_image(m_chemin_image);
}

// `doc` is dereferenced in both directions and must not be null.
void CEchantillon_antibio::serialise(CArchive& ar, CDocument_echantillons* doc)
{
    if (ar.IsStoring())
        ecrit(ar, *doc);
    else
        lit(ar, *doc);
}

// Writes one row in the order lit_ligne reads it at the latest version. The position and category
// go out as int because they are read back as int. The edited-zone flag stands after the
// breakpoints, away from the first three, and the moved flag is not here at all: ecrit puts it
// near the end of the record, where lit_fin expects it.
void CEchantillon_antibio::ecrit_ligne(CArchive& ar, int i) const
{
    const CDisque_antibiotique& d = m_disques[i];
    ar << static_cast<int>(d.x) << static_cast<int>(d.y) << d.angle << d.rayon_zone << static_cast<int>(d.categorie);
    ar << (d.drapeaux[DISQUE_INTERPRETE] != 0) << (d.drapeaux[DISQUE_AJOUTE] != 0) << (d.drapeaux[DISQUE_SUPPRIME] != 0);
    ar << m_rayons_zones[i] << m_noms_antibiotiques[i] << m_codes_antibiotiques[i] << m_interpretations[i];
    ar << m_seuils_bas[i] << m_seuils_haut[i] << (d.drapeaux[DISQUE_ZONE_EDITEE] != 0) << m_remarques[i];
    ar << m_seuils_bas_2[i] << m_seuils_haut_2[i] << m_notes_regles[i];
}

void CEchantillon_antibio::ecrit(CArchive& ar, const CDocument_echantillons& doc) const
{
    // Checked before the first byte of this record, so a set with a bad count throws without
    // leaving half a record in the archive.
    const int n = nombre_lignes(m_parametre);
    const_cast<Cparametre_antibio&>(m_parametre).Serialize(ar);  // a store only stamps the set's version
    // The reader takes exactly m_nombre_modifications history entries, while the loop below writes
    // all of m_historique. The two must agree: with a count of 3 and two entries, the first disc
    // row would be read as the third entry.
    ar << m_numero << m_rayon_disques << m_nombre_zones << m_nombre_modifications << m_supprime << m_commentaire;
    for (const CEntree_historique& entree : m_historique)
        entree.ecrit(ar);
    for (int i = 0; i < n; ++i)
        ecrit_ligne(ar, i);
    CImage_sortante image;
    // Prepared before the path and size are written, since those two come from the prepared
    // picture and not from the record's own fields. The bytes themselves go last.
    image.prepare(m_chemin_image, m_taille_image, doc.m_images_incluses, m_image_en_memoire, &m_origines_image);
    refuse_image_perdue(image, ar, doc, m_numero);
    ar << image.chemin() << image.taille();
    ar << m_hauteur_image << m_largeur_image << m_date_analyse << m_heure_analyse << m_champ_mm;
    ar << m_norme << m_libelle_regles;
    for (int i = 0; i < n; ++i)
        ar << (m_disques[i].drapeaux[DISQUE_DEPLACE] != 0);
    OrigineImage ou;
    // The position is asked for only when the document collects places. The place pushed holds a
    // pointer to this record's origins, so the record must stay where it is until
    // note_places_images has used it.
    image.ecrit_octets(ar, doc.m_places_ecrites ? &ou : nullptr);
    if (doc.m_places_ecrites && ou.taille > 0)
        doc.m_places_ecrites->push_back({&m_origines_image, ou.position, ou.taille});
}

// Each field is read only if the layout has it. A row of version 336, for example, has a decimal
// zone radius and the edited-zone flag, but no remark, second breakpoints or rule note.
void CEchantillon_antibio::lit_ligne(CArchive& ar, int i, int version)
{
    CDisque_antibiotique& d = m_disques[i];
    // Starts from a fresh disc so that flags the layout does not hold keep their defaults instead
    // of those of a record read earlier into this object.
    d = CDisque_antibiotique();
    int x = 0, y = 0, categorie = 0;
    bool drapeau = false;
    ar >> x >> y >> d.angle;
    if (version >= 336) {
        ar >> d.rayon_zone;
    } else {
        int rayon = 0;
        ar >> rayon;
        d.rayon_zone = rayon;
    }
    ar >> categorie;
    d.x = x;
    d.y = y;
    d.categorie = categorie;
    // From 331 on a row holds three flags, before that only the first: 331 reads three, 330 reads
    // one.
    const int drapeaux_lus = version >= 332 || version == 331 ? 3 : 1;
    for (int k = 0; k < drapeaux_lus; ++k) {
        ar >> drapeau;
        d.drapeaux[k] = drapeau ? 1 : 0;
    }
    ar >> m_rayons_zones[i] >> m_noms_antibiotiques[i] >> m_codes_antibiotiques[i] >> m_interpretations[i];
    ar >> m_seuils_bas[i] >> m_seuils_haut[i];
    // Set before the early return, so that a row from an older layout does not keep the texts and
    // breakpoints of a previous read.
    m_remarques[i] = CString();
    m_seuils_bas_2[i] = 0;
    m_seuils_haut_2[i] = 0;
    m_notes_regles[i] = CString();
    if (version < 332)
        return;
    if (version >= 333) {
        ar >> drapeau;
        d.drapeaux[DISQUE_ZONE_EDITEE] = drapeau ? 1 : 0;
    }
    if (version >= 337)
        ar >> m_remarques[i];
    if (version >= 338)
        ar >> m_seuils_bas_2[i] >> m_seuils_haut_2[i] >> m_notes_regles[i];
}

void CEchantillon_antibio::lit(CArchive& ar, CDocument_echantillons& doc)
{
    // A session marked newer than VERSION_ARCHIVE is read as the latest layout known here.
    const int version = std::min(doc.m_version, VERSION_ARCHIVE);
    if (version < 332) {
        lit_ancien(ar, doc);
        return;
    }
    // The set has to be read first: it gives the number of rows to read below.
    m_parametre.Serialize(ar);
    const int n = nombre_lignes(m_parametre);
    ar >> m_numero >> m_rayon_disques >> m_nombre_zones >> m_nombre_modifications >> m_supprime >> m_commentaire;
    // Four strings of at least one byte each per entry.
    ar.check_count(m_nombre_modifications, 4);
    // The count comes from the file and sizes this allocation, which is why it is checked first.
    m_historique.assign(static_cast<size_t>(m_nombre_modifications), CEntree_historique());
    for (CEntree_historique& entree : m_historique)
        entree.lit(ar);
    for (int i = 0; i < n; ++i)
        lit_ligne(ar, i, version);
    lit_fin(ar, doc, version);
}

// These layouts hold no parameter set, zone count, history or deleted mark, so those are filled in
// here. The comment also stands before the disc radius, unlike in later layouts.
void CEchantillon_antibio::lit_ancien(CArchive& ar, const CDocument_echantillons& doc)
{
    parametre_ancien(m_parametre);
    ar >> m_numero >> m_commentaire >> m_rayon_disques;
    m_nombre_zones = 6;
    m_nombre_modifications = 0;
    m_historique.clear();
    m_supprime = false;
    for (int i = 0; i < 6; ++i)
        lit_ligne(ar, i, doc.m_version);
    lit_fin(ar, doc, doc.m_version);
}

void CEchantillon_antibio::lit_fin(CArchive& ar, const CDocument_echantillons& doc, int version)
{
    ar >> m_chemin_image >> m_taille_image >> m_hauteur_image >> m_largeur_image >> m_date_analyse >> m_heure_analyse;
    // Older layouts did not record the field, so the document's image scale stands in for it.
    if (version >= 332)
        ar >> m_champ_mm;
    else
        m_champ_mm = static_cast<float>(doc.m_echelle_image);
    if (version >= 334) {
        ar >> m_norme >> m_libelle_regles;
        bool drapeau = false;
        // The count is within the arrays by now: lit has passed it through nombre_lignes, and
        // lit_ancien has set it to six.
        for (int i = 0; i < m_parametre.m_nombre_antibiotiques; ++i) {
            ar >> drapeau;
            m_disques[i].drapeaux[DISQUE_DEPLACE] = drapeau ? 1 : 0;
        }
    } else {
        m_norme = load_string(IDS_MES_DONNEES);
        m_libelle_regles = CString();
    }
    // A size of 0 means that no picture bytes follow; the path read above then stays as the
    // record's path.
    if (m_taille_image == 0)
        return;
    CString destination;
    // The destination stays empty unless the document asks for files and names a folder for them.
    if (doc.m_ecrit_images && !doc.m_dossier_donnees.IsEmpty()) {
        // The rank in the name is that of the sample being read: with four samples already in the
        // session, this one is 5. The sample number is cleaned before it goes into the file name,
        // since it is free text.
        const NomImageEchantillon nom = nom_image_antibio(doc.m_utilisateur, doc.m_numero_document,
                                                            doc.m_nombre_echantillons + 1, extension_image(m_chemin_image));
        destination =
            join_path(doc.m_dossier_donnees, nom_image_reecrite(nom.debut, nettoie_nom_fichier(m_numero), nom.fin));
    }
    // Only a file written now is the record's picture; else the file's
    // bytes stay in memory, and the path it gave names nothing.
    const CString fichier = m_chemin_image;
    m_chemin_image = lit_image_incluse(ar, m_taille_image, destination, &m_image_en_memoire, fichier, &m_origines_image);
    // An empty path means no file was written, so there is nothing to report to the document.
    if (!m_chemin_image.IsEmpty() && doc.m_images_ecrites)
        doc.m_images_ecrites->push_back(m_chemin_image);
}
