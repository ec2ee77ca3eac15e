/*
 * Writes session files into a temporary folder, reads them back and compares samples, byte
 * positions and raw bytes. A full save returns a PositionsSessionAntibio, which later appends and
 * rewrites of the last sample take and update, so that record has to follow its file from call to
 * call. Other cases feed the reader hand-built older layouts and cut or altered bytes, which must
 * be read or end in an archive exception. The last ones make writes run out of space and check
 * that the earlier samples stay readable and that the next append still works.
 */
#include "model/antibio/session_antibio.h"
#include "model/session/stockage_session.h"
#include "tests/support/fake_services.h"

#include "../echantillons/echantillon_antibio_ancien.h"
#include "../echantillons/petites_images.h"
#include "platform/core/archive.h"
#include "platform/core/paths.h"
#include "tests/support/files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <random>

namespace {

namespace fs = std::filesystem;

// Number and comment both derive from `numero`, so records that get swapped or shifted show up
// when read back. The six discs, radii and codes C0 to C5 are filled whatever `zones` says; only
// the zone count and the disc radius depend on it.
CEchantillon_antibio echantillon(const CString& numero, int zones = 6, const CString& image = {}, int taille = 0)
{
    CEchantillon_antibio e;
    e.m_numero = numero;
    e.m_commentaire = u"plate " + numero;
    e.m_parametre.m_nom = u"Set A";
    e.m_parametre.m_nombre_antibiotiques = 6;
    e.m_nombre_zones = zones;
    e.m_rayon_disques = zones > 0 ? 20 : 0;
    e.m_chemin_image = image;
    e.m_taille_image = taille;
    // A kept picture was analysed at its size.
    if (taille > 0)
        e.m_hauteur_image = e.m_largeur_image = 1000;
    for (int i = 0; i < 6; ++i) {
        e.m_disques[i].x = 100 + i;
        e.m_rayons_zones[i] = 10.0f + static_cast<float>(i);
        e.m_codes_antibiotiques[i] = CString::Formatted(u"C%d", i);
    }
    return e;
}

EnteteSessionAntibio entete()
{
    EnteteSessionAntibio e;
    e.nom_parametre = u"Set A";
    e.date_creation = u"12/13/2026";
    e.heure_creation = u"01:02:03";
    e.utilisateur_creation = u"bob";
    e.commentaire_creation = u"Creation of the session";
    return e;
}

// The writer and the reader share these settings. The user and the document number enter the names
// of the picture files a load creates, and the data folder is where they land, beside the session.
// Tests that look at the session bytes alone pass false to keep pictures out.
CDocument_echantillons document(const TempFolder& dossier, bool inclut_images = true)
{
    CDocument_echantillons doc;
    doc.m_images_incluses = inclut_images;
    doc.m_ecrit_images = true;
    doc.m_numero_document = 3;
    doc.m_dossier_donnees = from_fs_path(dossier.path());
    doc.m_utilisateur = u"bob";
    doc.m_echelle_image = 90.0;
    return doc;
}

// The pointers borrow from `v`, and a push_back may move its elements. That is why callers build
// this list anew for each call instead of keeping one.
std::vector<const CEchantillon_antibio*> pointeurs(const std::vector<CEchantillon_antibio>& v)
{
    std::vector<const CEchantillon_antibio*> p;
    for (const auto& e : v)
        p.push_back(&e);
    return p;
}

// The file is closed when this returns, so a later append to the same path does not meet the write
// lock. `robot` tells the reader which of two older layouts to expect first.
SessionAntibioLue lit_chemin(const CString& chemin, const CDocument_echantillons& doc, bool robot = false)
{
    CFile f(chemin, CFile::modeRead | CFile::shareDenyWrite);
    return lit_session_antibio(f, robot, doc);
}

std::vector<CString> numeros(const SessionAntibioLue& s)
{
    std::vector<CString> n;
    for (const auto& e : s.echantillons)
        n.push_back(e->m_numero);
    return n;
}

// This is a view, not a copy: the string has to outlive it. A temporary such as the result of
// substr is fine as an argument, because it lives until the whole call expression ends.
std::span<const std::uint8_t> octets_de(const std::string& s)
{
    return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

TEST(SessionAntibio, NewFileStartsWithTheVersionHeader)
{
    TempFolder dossier;
    CDocument_echantillons doc = document(dossier);
    const CString chemin = from_fs_path(dossier / "s.bio");
    enregistre_session_antibio(chemin, entete(), {}, doc);
    const std::string octets = read_file(dossier / "s.bio");
    // FF FE FF announces a UTF-16 string and the next byte is its length in characters. 0x11 is
    // 17: a control character, a tab, ten characters of name, a space and the four of V338.
    std::string attendu = "\xFF\xFE\xFF\x11";
    // Each character goes out low byte first, so 'V' becomes 56 00.
    for (char16_t c : std::u16string(u"\x0019\tTOLVERAN__ V338")) {
        attendu += static_cast<char>(c & 0xFF);
        attendu += static_cast<char>(c >> 8);
    }
    EXPECT_EQ(octets.substr(0, attendu.size()), attendu);
}

TEST(SessionAntibio, SessionWithPicturesSurvivesWriteReadWrite)
{
    TempFolder dossier;
    CDocument_echantillons doc = document(dossier);
    // The pictures sit where a load writes them back, so the second store
    // names them alike.
    std::vector<CEchantillon_antibio> samples;
    for (int i = 0; i < 3; ++i) {
        const CString numero = CString::Formatted(u"S%d", i + 1);
        // For i = 0 the name ends in 3_S1_1.png: document number, sample number, then the rank
        // counted from one. With another pattern the reloaded paths would differ and the byte
        // comparison at the end would fail.
        const fs::path image = dossier / ("ea_bob_3_" + numero.ToUtf8() + "_" + std::to_string(i + 1) + ".png");
        // A real picture, whole: a session carries only pictures that decode.
        const std::string octets = ecrit_petite_image(image, 1000, 1000);  // the record's size
        samples.push_back(echantillon(numero, 6, from_fs_path(image), static_cast<int>(octets.size())));
    }
    const CString premier = from_fs_path(dossier / "one.bio"), second = from_fs_path(dossier / "two.bio");
    const PositionsSessionAntibio p = enregistre_session_antibio(premier, entete(), pointeurs(samples), doc);
    EXPECT_EQ(p.echantillons, 3);
    EXPECT_EQ(p.fin, fs::file_size(dossier / "one.bio"));
    // A load writes its pictures only as new files: the names are freed
    // first, so that the second store names them alike.
    for (const CEchantillon_antibio& e : samples)
        fs::remove(to_fs_path(e.m_chemin_image));

    // Reading must find the same positions the writer returned; appends after a load rely on them
    // just as appends after a save do.
    SessionAntibioLue lu = lit_chemin(premier, doc);
    EXPECT_EQ(lu.positions.nombre, p.nombre);
    EXPECT_EQ(lu.positions.dernier, p.dernier);
    EXPECT_EQ(lu.positions.fin, p.fin);
    EXPECT_EQ(lu.images_ecrites.size(), 3u);
    EXPECT_EQ(lu.entete.commentaire_creation, CString(u"Creation of the session"));
    std::vector<const CEchantillon_antibio*> relus;
    for (const auto& e : lu.echantillons)
        relus.push_back(e.get());
    // `relus` only borrows the samples, so `lu` has to stay alive until this second save is done.
    enregistre_session_antibio(second, lu.entete, relus, doc);
    EXPECT_EQ(read_file(dossier / "two.bio"), read_file(dossier / "one.bio"));
}

// A session file the way an older version wrote it.
std::string session_ancienne(int version, bool chaine_robot, const std::vector<CEchantillon_antibio>& samples)
{
    // The layout depends on the version: header text, perhaps an extra string, the set name, the
    // sample count and, from 332 on, four creation texts after the count. Without a header, a
    // plain text stands in front of the count instead.
    const Octets debut = ecrit_archive([&](CArchive& ar) {
        if (version != VERSION_SANS_ENTETE) {
            ar << CString(u"\x0019\tTOLVERAN__ V") + CString::Formatted(u"%d", version);
            if (chaine_robot)
                ar << CString(u"dropped");
            ar << CString(u"Set B");
        } else {
            ar << CString(u"no header at all");
        }
        ar << static_cast<int>(samples.size());
        if (version >= 332)
            ar << CString(u"12/13/2026") << CString(u"01:02:03") << CString(u"u") << CString(u"c");
    });
    std::string s(debut.begin(), debut.end());
    // Records are appended as raw bytes right behind the archive. A file without a header has no
    // version of its own, so its records take the 330 layout.
    for (const auto& e : samples) {
        const Octets r = ecrit_echantillon_antibio_ancien(e, version == VERSION_SANS_ENTETE ? 330 : version);
        s.append(r.begin(), r.end());
    }
    return s;
}

TEST(SessionAntibio, OlderFilesReadWithTheirDefaults)
{
    const std::vector<CEchantillon_antibio> samples = {echantillon(u"A1"), echantillon(u"A2")};
    const struct {
        int version;
        bool chaine;  // the file carries the extra string
        bool robot;   // the running program has a robot configured
    } cas[] = {
        {VERSION_SANS_ENTETE, false, false}, {331, true, false}, {332, true, false}, {334, true, false},
        {334, false, true}, {338, false, false},
        // Read on another machine: the configured reading fails, the other one reads.
        {334, true, true}, {334, false, false}, {331, false, false},
    };
    // The reader is not told whether the string is there. At 334 it expects one without a robot
    // and none with a robot; the crossed cases check that it falls back to the other layout.
    for (const auto& c : cas) {
        SCOPED_TRACE(std::to_string(c.version) + (c.chaine ? " with" : " without") + " string, robot " +
                     std::to_string(c.robot));
        const std::string octets = session_ancienne(c.version, c.chaine, samples);
        const SessionAntibioLue lu = lit_session_antibio(octets_de(octets), c.robot);
        EXPECT_EQ(lu.entete.version, c.version);
        EXPECT_EQ(lu.entete.a_nom_parametre, c.version != VERSION_SANS_ENTETE);
        EXPECT_EQ(lu.entete.nom_parametre, c.version != VERSION_SANS_ENTETE ? CString(u"Set B") : CString());
        EXPECT_EQ(lu.entete.a_creation, c.version >= 332);
        EXPECT_EQ(lu.entete.commentaire_creation, c.version >= 332 ? CString(u"c") : CString());
        EXPECT_EQ(numeros(lu), (std::vector<CString>{u"A1", u"A2"}));
        EXPECT_EQ(lu.positions.version, c.version);
        // The end position equals the file size, which shows that no bytes were left over. A wrong
        // guess about the extra string could otherwise pass unnoticed.
        EXPECT_EQ(lu.positions.fin, octets.size());
    }
}

TEST(SessionAntibio, DamagedFilesRaiseArchiveErrors)
{
    TempFolder dossier;
    CDocument_echantillons doc = document(dossier, false);
    std::vector<CEchantillon_antibio> samples = {echantillon(u"1"), echantillon(u"2"), echantillon(u"3")};
    const Octets complet = ecrit_archive([&](CArchive& ar) { ecrit_session_antibio(ar, entete(), pointeurs(samples), doc); });
    const std::string octets(complet.begin(), complet.end());
    CMemFile f(complet);
    // Record boundaries, the count field and inside the header.
    std::vector<size_t> coupes = {0, 1, 3, 10, 40};
    {
        const SessionAntibioLue lu = lit_session_antibio(octets_de(octets), false);
        // These three cuts leave no count, half of it, and a whole count with nothing after it.
        // The cut at `dernier` keeps two full records where the count promises three.
        coupes.push_back(lu.positions.nombre);
        coupes.push_back(lu.positions.nombre + 2);
        coupes.push_back(lu.positions.nombre + 4);
        coupes.push_back(lu.positions.dernier);
        coupes.push_back(lu.positions.dernier + 7);
        coupes.push_back(octets.size() - 1);
    }
    for (size_t coupe : coupes) {
        SCOPED_TRACE(coupe);
        EXPECT_THROW(lit_session_antibio(octets_de(octets.substr(0, coupe)), false), CArchiveException);
    }
    const size_t position_nombre = lit_session_antibio(octets_de(octets), false).positions.nombre;
    // The file holds three records: 4 asks for one too many, 1000000 for far more than the bytes
    // can hold, and -1 is no count at all. Each must end in an archive exception rather than a
    // short list.
    for (std::int32_t nombre : {4, 1000000, -1}) {
        std::string abime = octets;
        // The count is patched low byte first, as the archive stores it: 1000000 is 0x000F4240 and
        // becomes 40 42 0F 00.
        for (int k = 0; k < 4; ++k)
            abime[position_nombre + static_cast<size_t>(k)] = static_cast<char>(static_cast<std::uint32_t>(nombre) >> (8 * k));
        EXPECT_THROW(lit_session_antibio(octets_de(abime), false), CArchiveException) << nombre;
    }
}

TEST(SessionAntibio, ArbitraryBytesAreReadOrRefused)
{
    TempFolder dossier;
    CDocument_echantillons doc = document(dossier, false);
    std::vector<CEchantillon_antibio> samples = {echantillon(u"1"), echantillon(u"2")};
    const Octets base = ecrit_archive([&](CArchive& ar) { ecrit_session_antibio(ar, entete(), pointeurs(samples), doc); });
    // The fixed seed makes each run produce the same 300 damaged inputs, so a failure can be
    // repeated.
    std::mt19937 alea(44);
    for (int essai = 0; essai < 300; ++essai) {
        std::string octets(base.begin(), base.end());
        // One to eight bytes are overwritten, depending on the trial. Every fifth trial also cuts
        // the file to a random length, which the modulo keeps below the full one.
        for (int k = 0; k < 1 + essai % 8; ++k)
            octets[alea() % octets.size()] = static_cast<char>(alea());
        if (essai % 5 == 0)
            octets.resize(alea() % octets.size());
        // Either outcome is accepted, a reading or an archive exception. Another exception type
        // escapes this block and fails the test.
        try {
            (void)lit_session_antibio(octets_de(octets), essai % 2 == 0);
        } catch (const CArchiveException&) {
        }
    }
}

TEST(SessionAntibio, AppendsAndRewritesKeepEverySample)
{
    TempFolder dossier;
    CDocument_echantillons doc = document(dossier, false);
    const CString chemin = from_fs_path(dossier / "s.bio");
    std::vector<CEchantillon_antibio> samples = {echantillon(u"1")};
    PositionsSessionAntibio p = enregistre_session_antibio(chemin, entete(), pointeurs(samples), doc);

    samples.push_back(echantillon(u"2"));
    // The call gets the whole list and writes its last sample; `p` comes back updated for the next
    // call.
    ajoute_echantillon_session(chemin, pointeurs(samples), doc, p);
    EXPECT_EQ(numeros(lit_chemin(chemin, doc)), (std::vector<CString>{u"1", u"2"}));

    // A shorter then a longer last sample, then an append after it.
    samples.back().m_commentaire = u"";
    // The empty comment makes the record shorter, so the file has to shrink with it. Old bytes
    // left behind the new end would make the file size differ from p.fin.
    reecrit_dernier_echantillon_session(chemin, pointeurs(samples), doc, p);
    EXPECT_EQ(p.fin, fs::file_size(dossier / "s.bio"));
    // 300 characters do not fit a one-byte string length, so this also covers the longer length
    // form.
    samples.back().m_commentaire = CString(u'x', 300);
    reecrit_dernier_echantillon_session(chemin, pointeurs(samples), doc, p);
    EXPECT_EQ(p.fin, fs::file_size(dossier / "s.bio"));
    samples.push_back(echantillon(u"3"));
    ajoute_echantillon_session(chemin, pointeurs(samples), doc, p);

    const SessionAntibioLue lu = lit_chemin(chemin, doc);
    EXPECT_EQ(numeros(lu), (std::vector<CString>{u"1", u"2", u"3"}));
    EXPECT_EQ(lu.echantillons[1]->m_commentaire, CString(u'x', 300));
    EXPECT_EQ(lu.positions.dernier, p.dernier);
    EXPECT_EQ(lu.positions.fin, p.fin);
    EXPECT_EQ(p.echantillons, 3);
    // The same bytes as a full save of the same list.
    const CString complet = from_fs_path(dossier / "full.bio");
    enregistre_session_antibio(complet, entete(), pointeurs(samples), doc);
    EXPECT_EQ(read_file(dossier / "full.bio"), read_file(dossier / "s.bio"));
}

// A file whose writes fail once `limite` bytes went through it.
class FichierDefaillant final : public CFile {
public:
    explicit FichierDefaillant(std::uint64_t limite) : m_reste(limite) {}
    void Write(const void* buffer, UINT count) override
    {
        // The part that still fits is written before the throw, which leaves a torn record as a
        // full disk would. With a limit of 60, writes of 50 and 30 bytes put 50 and then 10 into
        // the file. Afterwards the rest is 0 and further non-empty writes fail too.
        if (count > m_reste) {
            CFile::Write(buffer, static_cast<UINT>(m_reste));
            m_reste = 0;
            throw CFileException(CFileException::diskFull, 28, GetFilePath());
        }
        m_reste -= count;
        CFile::Write(buffer, count);
    }

private:
    std::uint64_t m_reste;
};

OuvreFichier defaillant(std::uint64_t limite)
{
    // Each file opened through this function gets its own full allowance, so the limit counts per
    // opened file and not per test.
    return [limite](const CString& chemin, UINT drapeaux) {
        auto f = std::make_unique<FichierDefaillant>(limite);
        CFileException e;
        if (!f->Open(chemin, drapeaux, &e))
            throw e;
        return std::unique_ptr<CFile>(std::move(f));
    };
}

// Exactly one regular file means that no temporary or backup file stayed beside the session.
bool seul_fichier(const TempFolder& dossier)
{
    int n = 0;
    for (const auto& entree : fs::directory_iterator(dossier.path()))
        n += entree.is_regular_file() ? 1 : 0;
    return n == 1;
}

// An append through the session store, refused at its line or failing
// halfway on a full disk: the file keeps the very bytes it had (no partial
// record past its counted ones), the positions go back, and the next append
// goes on from there.
TEST(SessionAntibio, AnAppendNotKeptLeavesTheFormerBytes)
{
    const struct {
        const char* nom;
        bool ligne_refusee;
        std::optional<std::uint64_t> limite;  // the write fails past these bytes
    } k_cas[] = {
        {"line not written", true, std::nullopt},
        {"disk full at once", false, 0},
        {"disk full within the record", false, 60},
        {"disk full near the record's end", false, 400},
    };
    for (const auto& c : k_cas) {
        SCOPED_TRACE(c.nom);
        TempFolder dossier;
        CDocument_echantillons doc = document(dossier, false);
        const CString chemin = from_fs_path(dossier / "s.bio");
        std::vector<CEchantillon_antibio> samples = {echantillon(u"1"), echantillon(u"2")};
        PositionsSessionAntibio p = enregistre_session_antibio(chemin, entete(), pointeurs(samples), doc);
        const std::string avant = read_file(dossier / "s.bio");
        const PositionsSessionAntibio positions_avant = p;

        samples.push_back(echantillon(u"3"));
        RecordingAudit audit;
        audit.writes_fail = c.ligne_refusee;
        // Without a limit the ordinary opener is used, so in the first case the refused audit line
        // is the sole cause of failure.
        const OuvreFichier ouvre = c.limite ? defaillant(*c.limite) : OuvreFichier(ouvre_fichier_disque);
        // The end and count positions are handed over before the append changes `p`. The first
        // function reports a full disk as false instead of throwing; the second puts the caller's
        // positions back, and its argument must say that the file is as it was.
        ModificationAjoutSession ajout(
            chemin, p.fin, p.nombre,
            [&] {
                try {
                    ajoute_echantillon_session(chemin, pointeurs(samples), doc, p, ouvre);
                    return true;
                } catch (const CFileException&) {
                    return false;
                }
            },
            [&](bool comme_avant) {
                EXPECT_TRUE(comme_avant);
                p = positions_avant;
            },
            {{u"alice", u"Save session file"}});
        EXPECT_NE(applique_modification(audit, ajout), IssueModification::faite);
        EXPECT_TRUE(read_file(dossier / "s.bio") == avant);
        EXPECT_TRUE(seul_fichier(dossier));
        EXPECT_TRUE(audit.entries.empty());

        // This append uses the ordinary opener and the restored positions. Had `p` kept the failed
        // end, the new record would not follow the second one.
        ajoute_echantillon_session(chemin, pointeurs(samples), doc, p);
        EXPECT_EQ(numeros(lit_chemin(chemin, doc)), (std::vector<CString>{u"1", u"2", u"3"}));
    }
}

TEST(SessionAntibio, FailedWritesLeaveEveryEarlierSample)
{
    for (std::uint64_t limite : {0, 5, 60, 200, 400}) {
        SCOPED_TRACE(limite);
        TempFolder dossier;
        CDocument_echantillons doc = document(dossier, false);
        const CString chemin = from_fs_path(dossier / "s.bio");
        std::vector<CEchantillon_antibio> samples = {echantillon(u"1"), echantillon(u"2")};
        PositionsSessionAntibio p = enregistre_session_antibio(chemin, entete(), pointeurs(samples), doc);
        const PositionsSessionAntibio avant = p;

        samples.push_back(echantillon(u"3"));
        // The failing save goes to the path of the existing session, so the two old samples must
        // survive it. It returns nothing, and `p` still describes the old file.
        EXPECT_THROW(enregistre_session_antibio(chemin, entete(), pointeurs(samples), doc, defaillant(limite)),
                     CFileException);
        EXPECT_EQ(numeros(lit_chemin(chemin, doc)), (std::vector<CString>{u"1", u"2"}));
        EXPECT_TRUE(seul_fichier(dossier));

        EXPECT_THROW(ajoute_echantillon_session(chemin, pointeurs(samples), doc, p, defaillant(limite)), CFileException);
        EXPECT_EQ(numeros(lit_chemin(chemin, doc)), (std::vector<CString>{u"1", u"2"}));
        EXPECT_EQ(p.fin, avant.fin);
        EXPECT_TRUE(seul_fichier(dossier));

        samples[1].m_commentaire = CString(u'y', 200);
        // The list now holds three samples while the file holds two, so the pointers are given by
        // hand: the last one must be the sample that ends the file.
        EXPECT_THROW(reecrit_dernier_echantillon_session(chemin, {&samples[0], &samples[1]}, doc, p, defaillant(limite)),
                     CFileException);
        const SessionAntibioLue lu = lit_chemin(chemin, doc);
        EXPECT_EQ(numeros(lu), (std::vector<CString>{u"1", u"2"}));
        // The memory copy has the 200-character comment, but the file must still show the old
        // text, because the rewrite did not complete.
        EXPECT_EQ(lu.echantillons[1]->m_commentaire, CString(u"plate 2"));
        EXPECT_TRUE(seul_fichier(dossier));

        // The next append cuts what the failed one left and follows the last record.
        ajoute_echantillon_session(chemin, pointeurs(samples), doc, p);
        EXPECT_EQ(numeros(lit_chemin(chemin, doc)), (std::vector<CString>{u"1", u"2", u"3"}));
        EXPECT_EQ(fs::file_size(dossier / "s.bio"), p.fin);
    }
}

} // namespace
