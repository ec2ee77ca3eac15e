#include "model/compteur/session_compteur.h"

#include "model/echantillons/chiffres_plausibles.h"
#include "model/echantillons/fichier_session.h"
#include "model/echantillons/images_incluses.h"
#include "model/echantillons/session_non_lue.h"
#include "model/reglages/liste_parametre.h"
#include "platform/core/archive.h"
#include "platform/core/file.h"

#include <climits>
#include <cstring>

namespace {

// A standard text-to-integer conversion: leading blanks, a sign, the digits
// that follow; 0 when there are none. Saturates instead of overflowing.
int entier_en_tete(std::u16string_view texte)
{
    size_t i = 0;
    while (i < texte.size() && (texte[i] == u' ' || (texte[i] >= u'\t' && texte[i] <= u'\r')))
        ++i;
    bool negatif = false;
    if (i < texte.size() && (texte[i] == u'+' || texte[i] == u'-'))
        negatif = texte[i++] == u'-';
    long long valeur = 0;
    for (; i < texte.size() && texte[i] >= u'0' && texte[i] <= u'9'; ++i) {
        valeur = valeur * 10 + (texte[i] - u'0');
        if (valeur > INT_MAX)
            return negatif ? INT_MIN : INT_MAX;
    }
    return static_cast<int>(negatif ? -valeur : valeur);
}

void ecrit_entier_le(std::uint8_t* octets, std::int32_t v)
{
    for (int k = 0; k < 4; ++k)
        octets[k] = static_cast<std::uint8_t>(static_cast<std::uint32_t>(v) >> (8 * k));
}

} // namespace

std::optional<int> CSession_compteur::version_entete(const CString& entete)
{
    const std::u16string_view texte = entete.view();
    if (texte.size() < MAGIE.size() || texte.substr(0, MAGIE.size()) != MAGIE)
        return std::nullopt;
    return entier_en_tete(texte.substr(MAGIE.size()));
}

void CSession_compteur::ecrit(CArchive& ar, const CString& nom_parametre, int echelle, bool images_exigees)
{
    const CString fichier = ar.GetFile() ? ar.GetFile()->GetFilePath() : CString();
    verifie_chiffres_a_ecrire(m_echantillons.m_elements, fichier);
    if (m_images_incorporees && images_exigees)
        for (const auto& echantillon : m_echantillons.m_elements)
            for (const CImage_echantillon& image : echantillon->m_images)
                if (image.taille > 0 && !image_disponible(image.chemin, image.taille, image.en_memoire, image.origines))
                    throw CImageIntrouvable(fichier, echantillon->m_numero);
    m_places_images.clear();
    // The session's own texts are held to what its reader takes.
    if (!textes_session_plausibles(m_date_creation, m_heure_creation, m_utilisateur_creation, m_commentaire_creation,
                                   nom_parametre))
        AfxThrowArchiveException(CArchiveException::genericException, fichier);
    CString entete(MAGIE);
    entete += CString::Formatted(u"%d", VERSION_FICHIER);
    ar << entete;
    m_version_fichier = VERSION_FICHIER;
    m_document.m_version = VERSION_FICHIER;
    m_document.m_images_incluses = m_images_incorporees;
    ar << nom_parametre;
    // A polygon still being drawn is no part of the file (it would read
    // back closed); it stays on the screen until it is closed or dropped.
    CListe_exclusions fermees = m_exclusions.fermees();
    fermees.serialise(ar, echelle);
    ar.Flush();
    m_position_nombre = ar.GetFile()->GetPosition();
    ar << static_cast<std::int32_t>(m_echantillons.m_elements.size());
    ar << m_date_creation << m_heure_creation << m_utilisateur_creation << m_commentaire_creation;
    m_document.m_places_ecrites = &m_places_images;
    // A picture lost since the check above refuses the write too, unless
    // the copy keeps what it can.
    m_document.m_images_exigees = images_exigees;
    try {
        for (const auto& echantillon : m_echantillons.m_elements)
            echantillon->serialise(ar, &m_document);
    } catch (...) {
        m_document.m_places_ecrites = nullptr;
        m_document.m_images_exigees = true;
        throw;
    }
    m_document.m_places_ecrites = nullptr;
    m_document.m_images_exigees = true;
    ar.Flush();
    m_longueur_fichier = ar.GetFile()->GetPosition();
}

void CSession_compteur::note_images_ecrites(const CString& chemin) { note_places_images(m_places_images, chemin); }

void CSession_compteur::reporte_images(const OrigineImage& de, const OrigineImage& vers, std::uint64_t jusqua)
{
    for (const auto& echantillon : m_echantillons.m_elements)
        for (CImage_echantillon& image : echantillon->m_images)
            reporte_origines(image.origines, de, vers, jusqua);
}

void CSession_compteur::lit(CArchive& ar, const Cliste_parametre* liste, int echelle)
{
    // No date of the file is later than its writing.
    const DatesJusquA dates(moment_ecriture_fichier(ar.GetFile() ? ar.GetFile()->GetFilePath() : CString()));
    bool entete = false;
    try {
        lit_tout(ar, liste, echelle, entete);
    } catch (const CArchiveException& e) {
        refuse_session_illisible(*ar.GetFile(), e, entete);
    }
}

void CSession_compteur::lit_tout(CArchive& ar, const Cliste_parametre* liste, int echelle, bool& a_entete)
{
    const CString nom_fichier = ar.GetFile() ? ar.GetFile()->GetFilePath() : CString();
    CString entete;
    ar >> entete;
    const std::optional<int> version = version_entete(entete);
    a_entete = version.has_value();
    const int v = version.value_or(100);
    // A later program's file would be misread, and saving it again would
    // lose what this one does not know: refused.
    if (v > VERSION_FICHIER)
        AfxThrowArchiveException(CArchiveException::badSchema, nom_fichier);
    // The first sessions had no header and stand for version 100: a header
    // giving less is damage.
    if (version && v < 100)
        AfxThrowArchiveException(CArchiveException::badSchema, nom_fichier);
    m_version_fichier = v;
    m_document.m_version = v;
    CString nom;
    if (version) {
        if (v < 620) {
            CString ignoree;
            ar >> ignoree >> nom;
        } else if (v < 640) {
            ar >> nom;
            if (nom.IsEmpty())
                ar >> nom;
        } else {
            ar >> nom;
        }
        const int indice = liste ? liste->cherche_nom(nom) : -1;
        m_index_parametre = indice < 0 ? 0 : indice;
        m_exclusions.libere();
        m_exclusions.serialise(ar, echelle);
    }
    if (v < 340) {
        CString ignoree;
        ar >> ignoree;
    }
    ar.Flush();
    m_position_nombre = ar.GetFile()->GetPosition();
    std::int32_t nombre = 0;
    ar >> nombre;
    // Every record takes far more than one byte: a count the file cannot
    // hold is damage, found before anything is read.
    ar.check_count(nombre, 1);
    if (v >= 340)
        ar >> m_date_creation >> m_heure_creation >> m_utilisateur_creation >> m_commentaire_creation;
    if (!textes_session_plausibles(m_date_creation, m_heure_creation, m_utilisateur_creation, m_commentaire_creation,
                                   nom))
        AfxThrowArchiveException(CArchiveException::genericException, nom_fichier);
    const size_t premier = m_echantillons.m_elements.size();
    for (std::int32_t i = 0; i < nombre; ++i) {
        auto echantillon = std::make_unique<CEchantillon_compteur>();
        m_document.m_nombre_echantillons = static_cast<int>(m_echantillons.m_elements.size());
        echantillon->serialise(ar, &m_document);
        // What the record wrote back into the data folder is this session's.
        if (m_document.m_ecrit_images)
            for (const CImage_echantillon& image : echantillon->m_images)
                if (image.taille != 0 && !image.chemin.IsEmpty())
                    m_fichiers_ecrits.push_back(image.chemin);
        verifie_chiffres_lus(*echantillon, nom_fichier, static_cast<int>(m_echantillons.m_elements.size() - premier) + 1);
        try {
            ajoute_sans_vignettes(std::move(echantillon));
        } catch (...) {
            AfxThrowArchiveException(CArchiveException::badIndex, nom_fichier);
        }
    }
    ar.Flush();
    m_longueur_fichier = ar.GetFile()->GetPosition();
    // Bytes after the counted records are no records: what a store writes
    // ends with the last counted one. They are left unread (a crash's
    // zeros, an append cut short before its count, a change): the session
    // opens with its counted samples and is told as changed outside the
    // program, never written over. A file without a header, or whose count
    // gives no sample, is no session read by the right rules: refused.
    const bool en_trop = ar.bytes_left() != 0;
    if (en_trop && (!version || m_echantillons.m_elements.size() == premier))
        AfxThrowArchiveException(CArchiveException::genericException, nom_fichier);
    note_octets_apres_session(nom_fichier, en_trop);
    if (en_trop)
        m_longueur_fichier = 0;  // the next save is a whole one
    if (m_vignettes)
        cree_vignettes_depuis(premier);
}

void CSession_compteur::ajoute_sans_vignettes(std::unique_ptr<CEchantillon_compteur> echantillon)
{
    if (!echantillon->m_images[0].chemin.IsEmpty())
        ++m_nombre_images;
    m_echantillons.m_elements.push_back(std::move(echantillon));
}

void CSession_compteur::cree_vignettes_depuis(size_t premier)
{
    // Each sample's pictures are its own: shared among threads, the
    // thumbnails come out the same as one by one.
    const long long n = static_cast<long long>(m_echantillons.m_elements.size());
#pragma omp parallel for schedule(dynamic)
    for (long long i = static_cast<long long>(premier); i < n; ++i) {
        CEchantillon_compteur& e = *m_echantillons.m_elements[static_cast<size_t>(i)];
        if (e.m_images[0].chemin.IsEmpty())
            continue;
        try {
            cree_vignettes(e.m_images[0].chemin, 64, 32, e.m_vignettes[0], e.m_vignettes[1]);
        } catch (...) {
            // A sample without thumbnails is shown without them.
        }
    }
}

void CSession_compteur::enregistre(const CString& chemin, const CString& nom_parametre, int echelle)
{
    CFile fichier(chemin, CFile::modeCreate | CFile::modeWrite | CFile::shareExclusive);
    try {
        CArchive ar(&fichier, CArchive::store | CArchive::bNoFlushOnDelete);
        ecrit(ar, nom_parametre, echelle);
        ar.Close();
        fichier.Close();
        note_images_ecrites(chemin);
    } catch (...) {
        fichier.Abort();
        m_longueur_fichier = 0;  // the file on disk is not what was being written
        throw;
    }
}

bool CSession_compteur::ajoute_dernier_echantillon(const CString& chemin)
{
    CFile fichier;
    if (!fichier.Open(chemin, CFile::modeReadWrite | CFile::shareExclusive))
        return false;
    const bool fait = ajoute_dernier_echantillon(fichier);
    try {
        fichier.Close();
    } catch (...) {
        return false;
    }
    return fait;
}

bool CSession_compteur::ajoute_dernier_echantillon(CFile& fichier)
{
    // A record the readers would refuse, or whose picture can be had from
    // nowhere, is not appended (a whole save says why).
    if (m_echantillons.m_elements.empty() || m_longueur_fichier == 0 || m_position_nombre + 4 > m_longueur_fichier ||
        !chiffres_plausibles(*m_echantillons.m_elements.back()))
        return false;
    if (m_images_incorporees)
        for (const CImage_echantillon& image : m_echantillons.m_elements.back()->m_images)
            if (image.taille > 0 && !image_disponible(image.chemin, image.taille, image.en_memoire, image.origines))
                return false;
    OrigineImage avant;
    const bool avant_connu = identite_session(fichier.GetFilePath().ToUtf8(), avant);
    std::uint64_t longueur = 0;
    std::uint8_t ancien[4] = {};
    try {
        longueur = fichier.GetLength();
        if (longueur != m_longueur_fichier)
            return false;
        fichier.Seek(static_cast<std::int64_t>(m_position_nombre), CFile::begin);
        if (fichier.Read(ancien, 4) != 4)
            return false;
    } catch (...) {
        return false;
    }
    std::uint8_t attendu[4];
    ecrit_entier_le(attendu, static_cast<std::int32_t>(m_echantillons.m_elements.size() - 1));
    if (std::memcmp(ancien, attendu, 4) != 0)
        return false;

    const bool images = m_document.m_images_incluses;
    m_document.m_images_incluses = m_images_incorporees;
    m_document.m_version = VERSION_FICHIER;
    try {
        // The record first: until the count says so, a reader never sees it.
        fichier.Seek(0, CFile::end);
        m_places_images.clear();
        {
            CArchive ar(&fichier, CArchive::store | CArchive::bNoFlushOnDelete);
            m_document.m_places_ecrites = &m_places_images;
            m_echantillons.m_elements.back()->serialise(ar, &m_document);
            m_document.m_places_ecrites = nullptr;
            ar.Close();
        }
        fichier.Flush();
        const std::uint64_t nouvelle_longueur = fichier.GetPosition();
        std::uint8_t nombre[4];
        ecrit_entier_le(nombre, static_cast<std::int32_t>(m_echantillons.m_elements.size()));
        fichier.Seek(static_cast<std::int64_t>(m_position_nombre), CFile::begin);
        fichier.Write(nombre, 4);
        fichier.Flush();
        m_longueur_fichier = nouvelle_longueur;
        m_document.m_images_incluses = images;
        // The bytes before the former end are as they were (but the count):
        // the pictures read from there can still be had from this file.
        OrigineImage apres;
        if (avant_connu && identite_session(fichier.GetFilePath().ToUtf8(), apres))
            reporte_images(avant, apres, longueur);
        note_images_ecrites(fichier.GetFilePath());
        return true;
    } catch (...) {
        m_document.m_places_ecrites = nullptr;
        m_places_images.clear();
        // Back to the file as it was: its length, then its count.
        try {
            fichier.SetLength(longueur);
            fichier.Seek(static_cast<std::int64_t>(m_position_nombre), CFile::begin);
            fichier.Write(ancien, 4);
            fichier.Flush();
        } catch (...) {
            // Nothing better can be done here; the length no longer matches
            // what this session knows, so the next save is a full one.
            m_longueur_fichier = 0;
        }
        m_document.m_images_incluses = images;
        return false;
    }
}

void CSession_compteur::ajoute_a_la_liste(std::unique_ptr<CEchantillon_compteur> echantillon)
{
    ajoute_sans_vignettes(std::move(echantillon));
    if (m_vignettes)
        cree_vignettes_depuis(m_echantillons.m_elements.size() - 1);
}

void CSession_compteur::vide()
{
    m_echantillons.m_elements.clear();
    m_nombre_images = 0;
}

void lit_session_compteur(std::span<const std::uint8_t> octets, CSession_compteur& session,
                          const Cliste_parametre* liste)
{
    CMemFile fichier(std::vector<std::uint8_t>(octets.begin(), octets.end()));
    CArchive ar(&fichier, CArchive::load);
    session.m_document.m_ecrit_images = false;
    session.m_vignettes = false;
    session.lit(ar, liste, 0);
}
