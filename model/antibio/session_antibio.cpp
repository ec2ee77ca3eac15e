#include "model/antibio/session_antibio.h"

#include "model/echantillons/chiffres_plausibles.h"
#include "model/echantillons/images_incluses.h"
#include "model/echantillons/fichier_session.h"
#include "model/echantillons/session_non_lue.h"
#include "platform/core/archive.h"
#include "platform/core/paths.h"
#include "platform/core/regular_file.h"

#include <array>
#include <optional>
#include <set>

namespace {

// U+0019, a tab and the magic word before the version number.
const CString MAGIQUE = CString(u"\x0019\tTOLVERAN__ V");

int version_de(const CString& entete)
{
    const CString chiffres = entete.Mid(MAGIQUE.GetLength()).SpanIncluding(u"0123456789");
    long long v = 0;
    for (char16_t c : chiffres.view()) {
        v = v * 10 + (c - u'0');
        if (v > 1000000)
            break;
    }
    return static_cast<int>(v);
}

std::uint64_t position(CArchive& ar)
{
    ar.Flush();
    return ar.GetFile()->GetPosition();
}

// `ecrites` receives the pictures written back, even when the reading fails.
SessionAntibioLue lit_une_fois(CArchive& ar, bool chaine_robot, CDocument_echantillons doc,
                               std::vector<CString>& ecrites)
{
    SessionAntibioLue lu;
    doc.m_images_ecrites = &ecrites;
    EnteteSessionAntibio& e = lu.entete;
    CString entete;
    ar >> entete;
    if (entete.Left(MAGIQUE.GetLength()) == MAGIQUE) {
        e.version = version_de(entete);
        if (e.version < VERSION_CHAINE_ROBOT && chaine_robot) {
            CString ignoree;
            ar >> ignoree;
        }
        ar >> e.nom_parametre;
        e.a_nom_parametre = true;
    } else {
        e.version = VERSION_SANS_ENTETE;
        e.a_nom_parametre = false;
    }
    // A later program's layout would be misread, and a header below the
    // first one is damage.
    if (e.version > VERSION_SESSION_ANTIBIO || e.version < VERSION_SANS_ENTETE)
        AfxThrowArchiveException(CArchiveException::badSchema, ar.GetFile()->GetFilePath());
    lu.positions.version = e.version;
    lu.positions.nombre = position(ar);
    int nombre = 0;
    ar >> nombre;
    // Every record takes more than one byte: a count the file cannot hold is
    // damage, found before anything is allocated.
    ar.check_count(nombre, 1);
    e.a_creation = e.version >= VERSION_CREATION;
    if (e.a_creation)
        ar >> e.date_creation >> e.heure_creation >> e.utilisateur_creation >> e.commentaire_creation;
    if (!textes_session_plausibles(e.date_creation, e.heure_creation, e.utilisateur_creation, e.commentaire_creation,
                                   e.nom_parametre))
        AfxThrowArchiveException(CArchiveException::genericException, ar.GetFile()->GetFilePath());
    doc.m_version = e.version;
    lu.echantillons.reserve(static_cast<size_t>(nombre));
    for (int i = 0; i < nombre; ++i) {
        if (i == nombre - 1)
            lu.positions.dernier = position(ar);
        auto echantillon = std::make_unique<CEchantillon_antibio>();
        doc.m_nombre_echantillons = static_cast<int>(lu.echantillons.size());
        echantillon->serialise(ar, &doc);
        if (!chiffres_plausibles(*echantillon, doc.m_version))
            throw CEchantillonInvraisemblable(ar.GetFile()->GetFilePath(), echantillon->m_numero,
                                              static_cast<int>(lu.echantillons.size()) + 1);
        lu.echantillons.push_back(std::move(echantillon));
    }
    lu.positions.fin = position(ar);
    lu.positions.echantillons = nombre;
    // Bytes after the counted records are no records: what a store writes
    // ends with the last counted one. They are left unread (a crash's
    // zeros, an append cut short before its count, a change): the session
    // opens with its counted samples and is told as changed outside the
    // program. A file without a header, or whose count gives no sample, is
    // no session read by the right rules (a file of zeros reads as an empty
    // one): refused.
    const bool en_trop = ar.bytes_left() != 0;
    if (en_trop && (!e.a_nom_parametre || nombre == 0))
        AfxThrowArchiveException(CArchiveException::genericException, ar.GetFile()->GetFilePath());
    note_octets_apres_session(ar.GetFile()->GetFilePath(), en_trop);
    // The file is not what a store of this list writes: the next save is a
    // whole one.
    if (en_trop)
        lu.positions.version = 0;
    lu.images_ecrites = ecrites;
    return lu;
}

// Inside the handler of a reading's failure: the refusal that says what
// the file is.
[[noreturn]] void refuse_lue(CFile& fichier, std::uint64_t debut)
{
    bool entete = false;
    try {
        fichier.Seek(static_cast<std::int64_t>(debut), CFile::begin);
        CArchive ar(&fichier, CArchive::load);
        CString texte;
        ar >> texte;
        entete = texte.Left(MAGIQUE.GetLength()) == MAGIQUE;
    } catch (const CException&) {
    }
    try {
        throw;
    } catch (const CArchiveException& e) {
        refuse_session_illisible(fichier, e, entete);
    }
}

void supprime_fichiers(const std::vector<CString>& chemins, const std::vector<CString>& garder = {})
{
    const std::set<CString> garde(garder.begin(), garder.end());
    for (const CString& c : chemins) {
        if (garde.count(c))
            continue;
        (void)remove_replaceable(c.ToUtf8(), OwnLink::remove);
    }
}

// With pictures kept, every picture is stored whole: one that can be had
// from nowhere refuses the write, naming the sample, before a byte is
// written.
template <class Liste>
void verifie_images_a_ecrire(const Liste& echantillons, const CDocument_echantillons& doc, const CString& fichier)
{
    if (!doc.m_images_incluses || !doc.m_images_exigees)
        return;
    for (const CEchantillon_antibio* e : echantillons)
        if (e->m_taille_image > 0 &&
            !image_disponible(e->m_chemin_image, e->m_taille_image, e->m_image_en_memoire, e->m_origines_image))
            throw CImageIntrouvable(fichier, e->m_numero);
}

void ecrit_echantillon(CArchive& ar, const CEchantillon_antibio& echantillon, CDocument_echantillons& doc)
{
    // A store only reads the record.
    const_cast<CEchantillon_antibio&>(echantillon).serialise(ar, &doc);
}

} // namespace

PositionsSessionAntibio ecrit_session_antibio(CArchive& ar, const EnteteSessionAntibio& entete,
                                              const std::vector<const CEchantillon_antibio*>& echantillons,
                                              CDocument_echantillons& doc)
{
    const CString fichier = ar.GetFile() ? ar.GetFile()->GetFilePath() : CString();
    verifie_chiffres_a_ecrire(echantillons, fichier);
    verifie_images_a_ecrire(echantillons, doc, fichier);
    // The session's own texts are held to what its reader takes.
    if (!textes_session_plausibles(entete.date_creation, entete.heure_creation, entete.utilisateur_creation,
                                   entete.commentaire_creation, entete.nom_parametre))
        AfxThrowArchiveException(CArchiveException::genericException, fichier);
    PositionsSessionAntibio p;
    ar << MAGIQUE + CString::Formatted(u"%d", static_cast<int>(VERSION_SESSION_ANTIBIO));
    doc.m_version = VERSION_SESSION_ANTIBIO;
    ar << entete.nom_parametre;
    p.nombre = position(ar);
    ar << static_cast<int>(echantillons.size());
    ar << entete.date_creation << entete.heure_creation << entete.utilisateur_creation << entete.commentaire_creation;
    for (size_t i = 0; i < echantillons.size(); ++i) {
        if (i + 1 == echantillons.size())
            p.dernier = position(ar);
        ecrit_echantillon(ar, *echantillons[i], doc);
    }
    p.fin = position(ar);
    p.version = VERSION_SESSION_ANTIBIO;
    p.echantillons = static_cast<int>(echantillons.size());
    return p;
}

SessionAntibioLue lit_session_antibio(CFile& fichier, bool robot_configure, const CDocument_echantillons& doc)
{
    // No date of the file is later than its writing.
    const DatesJusquA dates(moment_ecriture_fichier(fichier.GetFilePath()));
    const std::uint64_t debut = fichier.GetPosition();
    // Below 335 the extra string is there when no robot is configured.
    const bool chaine = !robot_configure;
    std::vector<CString> ecrites_premiere;
    try {
        CArchive ar(&fichier, CArchive::load);
        return lit_une_fois(ar, chaine, doc, ecrites_premiere);
    } catch (const CArchiveException&) {
        // The other reading only differs for an old header; anything else
        // is damage.
        bool autre_lecture = false;
        try {
            fichier.Seek(static_cast<std::int64_t>(debut), CFile::begin);
            CArchive ar(&fichier, CArchive::load);
            CString entete;
            ar >> entete;
            autre_lecture = entete.Left(MAGIQUE.GetLength()) == MAGIQUE && version_de(entete) < VERSION_CHAINE_ROBOT;
        } catch (const CArchiveException&) {
        }
        if (!autre_lecture) {
            supprime_fichiers(ecrites_premiere);
            refuse_lue(fichier, debut);
        }
        std::vector<CString> ecrites_seconde;
        try {
            fichier.Seek(static_cast<std::int64_t>(debut), CFile::begin);
            CArchive ar(&fichier, CArchive::load);
            SessionAntibioLue lu = lit_une_fois(ar, !chaine, doc, ecrites_seconde);
            supprime_fichiers(ecrites_premiere, lu.images_ecrites);
            return lu;
        } catch (const CArchiveException&) {
            supprime_fichiers(ecrites_premiere);
            supprime_fichiers(ecrites_seconde);
        }
        refuse_lue(fichier, debut);
    }
}

SessionAntibioLue lit_session_antibio(std::span<const std::uint8_t> octets, bool robot_configure)
{
    CMemFile memoire(std::vector<std::uint8_t>(octets.begin(), octets.end()));
    CDocument_echantillons doc;
    doc.m_ecrit_images = false;
    return lit_session_antibio(memoire, robot_configure, doc);
}

std::unique_ptr<CFile> ouvre_fichier_disque(const CString& chemin, UINT drapeaux)
{
    return std::make_unique<CFile>(chemin, drapeaux);
}

namespace {

// The places of pictures a store writes are noted on its records for as
// long as it runs (not for a recovery copy, which keeps no record's place).
class PlacesNotees {
public:
    explicit PlacesNotees(CDocument_echantillons& doc) : m_doc(doc)
    {
        m_doc.m_places_ecrites = m_doc.m_images_exigees ? &m_places : nullptr;
    }
    ~PlacesNotees() { m_doc.m_places_ecrites = nullptr; }
    PlacesNotees(const PlacesNotees&) = delete;
    PlacesNotees& operator=(const PlacesNotees&) = delete;

    // Once the file at `chemin` is final, `avant` having been its identity
    // before the write and its bytes before `jusqua` kept: every record's
    // picture can be had again from it, the pictures written and those
    // that stood in the kept bytes.
    void note(const CString& chemin, const std::vector<const CEchantillon_antibio*>& echantillons,
              const std::optional<OrigineImage>& avant, std::uint64_t jusqua)
    {
        OrigineImage apres;
        if (avant && identite_session(chemin.ToUtf8(), apres))
            reporte_images_session(echantillons, *avant, apres, jusqua);
        note_places_images(m_places, chemin);
    }

private:
    CDocument_echantillons& m_doc;
    std::vector<PlaceImageEcrite> m_places;
};

std::optional<OrigineImage> identite_avant(const CString& chemin)
{
    OrigineImage avant;
    if (!identite_session(chemin.ToUtf8(), avant))
        return std::nullopt;
    return avant;
}

} // namespace

PositionsSessionAntibio enregistre_session_antibio(const CString& chemin, const EnteteSessionAntibio& entete,
                                                   const std::vector<const CEchantillon_antibio*>& echantillons,
                                                   CDocument_echantillons& doc, const OuvreFichier& ouvre)
{
    std::unique_ptr<CFile> fichier = ouvre(chemin, CFile::modeCreate | CFile::modeWrite | CFile::shareExclusive);
    try {
        PlacesNotees places(doc);
        CArchive ar(fichier.get(), CArchive::store | CArchive::bNoFlushOnDelete);
        const PositionsSessionAntibio p = ecrit_session_antibio(ar, entete, echantillons, doc);
        ar.Close();
        fichier->Close();
        // The records' pictures can be had again from the new file.
        places.note(chemin, echantillons, std::nullopt, 0);
        return p;
    } catch (...) {
        fichier->Abort();
        throw;
    }
}

void reporte_images_session(const std::vector<const CEchantillon_antibio*>& echantillons, const OrigineImage& de,
                            const OrigineImage& vers, std::uint64_t jusqua)
{
    for (const CEchantillon_antibio* e : echantillons)
        reporte_origines(e->m_origines_image, de, vers, jusqua);
}

void ajoute_echantillon_session(const CString& chemin, const std::vector<const CEchantillon_antibio*>& echantillons,
                                CDocument_echantillons& doc, PositionsSessionAntibio& positions,
                                const OuvreFichier& ouvre)
{
    const CEchantillon_antibio& echantillon = *echantillons.back();
    verifie_chiffres_a_ecrire(std::array{&echantillon}, chemin);
    verifie_images_a_ecrire(std::array{&echantillon}, doc, chemin);
    std::unique_ptr<CFile> fichier = ouvre(chemin, CFile::modeReadWrite | CFile::shareExclusive);
    const std::optional<OrigineImage> avant = identite_avant(chemin);
    PositionsSessionAntibio p = positions;
    // The record after the last counted one, over anything an interrupted
    // append left; on disk before the count says it is there.
    fichier->SetLength(p.fin);
    fichier->Seek(static_cast<std::int64_t>(p.fin), CFile::begin);
    doc.m_version = VERSION_SESSION_ANTIBIO;
    PlacesNotees places(doc);
    {
        CArchive ar(fichier.get(), CArchive::store | CArchive::bNoFlushOnDelete);
        p.dernier = p.fin;
        ecrit_echantillon(ar, echantillon, doc);
        ar.Flush();
        p.fin = fichier->GetPosition();
        fichier->Flush();
        fichier->Seek(static_cast<std::int64_t>(p.nombre), CFile::begin);
        ar << static_cast<int>(p.echantillons + 1);
        ar.Close();
    }
    fichier->Flush();
    fichier->Close();
    // The bytes before the former end are as they were, but the count.
    places.note(chemin, echantillons, avant, positions.fin);
    p.echantillons += 1;
    positions = p;
}

void reecrit_dernier_echantillon_session(const CString& chemin,
                                         const std::vector<const CEchantillon_antibio*>& echantillons,
                                         CDocument_echantillons& doc, PositionsSessionAntibio& positions,
                                         const OuvreFichier& ouvre)
{
    const CEchantillon_antibio& echantillon = *echantillons.back();
    verifie_chiffres_a_ecrire(std::array{&echantillon}, chemin);
    verifie_images_a_ecrire(std::array{&echantillon}, doc, chemin);
    const std::optional<OrigineImage> avant = identite_avant(chemin);
    std::unique_ptr<CFile> nouveau = ouvre(chemin, CFile::modeCreate | CFile::modeWrite | CFile::shareExclusive);
    try {
        PositionsSessionAntibio p = positions;
        {
            // The former bytes up to the last record.
            CFile ancien(chemin, CFile::modeRead | CFile::shareDenyNone);
            std::vector<std::uint8_t> bloc(64 * 1024);
            for (std::uint64_t reste = p.dernier; reste > 0;) {
                const UINT n = ancien.Read(bloc.data(), static_cast<UINT>(std::min<std::uint64_t>(reste, bloc.size())));
                if (n == 0)
                    throw CFileException(CFileException::endOfFile, -1, chemin);
                nouveau->Write(bloc.data(), n);
                reste -= n;
            }
        }
        doc.m_version = VERSION_SESSION_ANTIBIO;
        PlacesNotees places(doc);
        CArchive ar(nouveau.get(), CArchive::store | CArchive::bNoFlushOnDelete);
        ecrit_echantillon(ar, echantillon, doc);
        ar.Flush();
        p.fin = nouveau->GetPosition();
        ar.Close();
        nouveau->Close();
        // The new file holds the former bytes before the last record.
        places.note(chemin, echantillons, avant, p.dernier);
        positions = p;
    } catch (...) {
        nouveau->Abort();
        throw;
    }
}
