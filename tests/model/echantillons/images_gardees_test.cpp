// A session's pictures can be had again from the file after each of its
// writes: once a zone session's sample is appended or its last record
// rewritten, a save that finds every working picture replaced takes each
// picture again from that file, at its place. A picture lost between a
// save's check and its write refuses the write, naming the sample, and the
// file on disk stays as it was: never an empty entry where a picture was.

#include "model/antibio/session_antibio.h"
#include "model/compteur/session_compteur.h"
#include "model/echantillons/images_incluses.h"
#include "model/session/stockage_session.h"
#include "platform/core/archive.h"
#include "platform/core/error_naming.h"
#include "platform/core/paths.h"
#include "tests/model/echantillons/sessions_deux_echantillons.h"
#include "tests/support/fake_services.h"
#include "tests/support/files.h"
#include "tests/support/session_antibio_test.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Another file renamed over a working picture: no longer the one the
// program wrote there.
void remplace_image(const CString& image)
{
    const fs::path chemin = to_fs_path(image);
    write_file(chemin.string() + ".autre", "not the picture the program wrote");
    fs::rename(chemin.string() + ".autre", chemin);
}

CDocument_echantillons document_ouverture(const fs::path& donnees)
{
    CDocument_echantillons doc;
    doc.m_ecrit_images = true;
    doc.m_dossier_donnees = from_fs_path(donnees);
    doc.m_utilisateur = u"ann";
    doc.m_numero_document = 7;
    return doc;
}

EnteteSessionAntibio entete_zones()
{
    EnteteSessionAntibio e;
    e.nom_parametre = u"Set AB";
    return e;
}

CDocument_echantillons document_images()
{
    CDocument_echantillons doc;
    doc.m_images_incluses = true;
    return doc;
}

// The pictures a zone session file holds, record by record, as an opening
// writes them back (empty: the record has none).
std::vector<std::string> images_zones(const fs::path& session, const fs::path& donnees)
{
    fs::create_directories(donnees);
    CFile f(from_fs_path(session), CFile::modeRead | CFile::shareDenyWrite);
    const SessionAntibioLue lu = lit_session_antibio(f, false, document_ouverture(donnees));
    std::vector<std::string> images;
    for (const auto& e : lu.echantillons)
        images.push_back(e->m_chemin_image.IsEmpty() ? std::string() : read_file(to_fs_path(e->m_chemin_image)));
    return images;
}

std::vector<std::string> noms(const fs::path& dossier)
{
    std::vector<std::string> n;
    for (const auto& entree : fs::directory_iterator(dossier))
        n.push_back(entree.path().filename().string());
    std::sort(n.begin(), n.end());
    return n;
}

// A file that runs `perte` at the first change asked of it, after the
// write's own check: what another process does between the two.
class FichierPiege final : public CFile {
public:
    explicit FichierPiege(std::function<void()> perte) : m_perte(std::move(perte)) {}
    void Write(const void* buffer, UINT count) override
    {
        declenche();
        CFile::Write(buffer, count);
    }
    std::uint64_t Seek(std::int64_t offset, UINT from) override
    {
        declenche();
        return CFile::Seek(offset, from);
    }
    void SetLength(std::uint64_t length) override
    {
        declenche();
        CFile::SetLength(length);
    }

private:
    void declenche()
    {
        if (m_perte)
            std::exchange(m_perte, nullptr)();
    }
    std::function<void()> m_perte;
};

OuvreFichier piege(std::function<void()> perte)
{
    return [perte](const CString& chemin, UINT drapeaux) {
        auto f = std::make_unique<FichierPiege>(perte);
        CFileException e;
        if (!f->Open(chemin, drapeaux, &e))
            throw e;
        return std::unique_ptr<CFile>(std::move(f));
    };
}

// The refusal names the sample, and the box the program shows with it too.
void verifie_refus(const CImageIntrouvable& refus, const CString& numero, const CString& chemin)
{
    EXPECT_EQ(refus.m_numero, numero);
    const CString texte = error_message_naming(refus, chemin);
    EXPECT_GE(texte.Find(u"\"" + numero + u"\""), 0) << texte.ToUtf8();
    EXPECT_GE(texte.Find(chemin), 0) << texte.ToUtf8();
}

} // namespace

// A zone session of two samples opened (its pictures written back), a third
// analysed and appended, its last record rewritten longer, then another
// appended: after each write every working picture is replaced, and Save As
// holds every picture of the session, each at its own record.
TEST(ImagesGardees, AZoneSessionsPicturesAreHadFromItsFileAfterEachAppendAndRewrite)
{
    TempFolder dossier;
    const fs::path bio = session_antibio_deux_echantillons(dossier.path());
    const CString chemin = from_fs_path(bio);
    std::vector<std::string> attendues = images_zones(bio, dossier / "relue");
    ASSERT_EQ(attendues.size(), 2u);
    ASSERT_FALSE(attendues[0].empty());

    const fs::path donnees = dossier / "data";
    fs::create_directories(donnees);
    CFile f(chemin, CFile::modeRead | CFile::shareDenyWrite);
    SessionAntibioLue lu = lit_session_antibio(f, false, document_ouverture(donnees));
    f.Close();
    std::vector<std::unique_ptr<CEchantillon_antibio>>& echantillons = lu.echantillons;
    PositionsSessionAntibio positions = lu.positions;
    const auto liste = [&] {
        std::vector<const CEchantillon_antibio*> l;
        for (const auto& e : echantillons)
            l.push_back(e.get());
        return l;
    };
    // A sample analysed now: its picture only in its working file.
    const auto analyse = [&](int rang) {
        auto e = echantillon_antibio_test(CString::Formatted(u"B%d", rang), 3);
        const fs::path image = image_echantillon(dossier / "data", 20 + rang, e->m_hauteur_image);
        e->m_chemin_image = from_fs_path(image);
        e->m_taille_image = static_cast<int>(fs::file_size(image));
        attendues.push_back(read_file(image));
        echantillons.push_back(std::move(e));
    };

    CDocument_echantillons doc = document_images();
    const std::vector<std::pair<const char*, std::function<void()>>> ecritures = {
        {"third sample appended",
         [&] {
             analyse(3);
             ajoute_echantillon_session(chemin, liste(), doc, positions);
         }},
        {"last record rewritten longer",
         [&] {
             echantillons.back()->m_commentaire = CString(u'x', 700);
             reecrit_dernier_echantillon_session(chemin, liste(), doc, positions);
         }},
        {"fourth sample appended after the rewrite",
         [&] {
             analyse(4);
             ajoute_echantillon_session(chemin, liste(), doc, positions);
         }},
        {"last record rewritten shorter",
         [&] {
             echantillons.back()->m_commentaire = CString();
             reecrit_dernier_echantillon_session(chemin, liste(), doc, positions);
         }},
    };
    int tour = 0;
    for (const auto& [nom, ecrit] : ecritures) {
        SCOPED_TRACE(nom);
        ecrit();
        ASSERT_EQ(images_zones(bio, dossier / ("apres" + std::to_string(tour))), attendues);
        for (const auto& e : echantillons)
            if (fs::exists(to_fs_path(e->m_chemin_image)))
                remplace_image(e->m_chemin_image);

        // Save As: every picture, from the session file; then set aside, so
        // that the next write's file is the only source.
        const fs::path sous = dossier / ("sous" + std::to_string(tour) + ".bio");
        try {
            enregistre_session_antibio(from_fs_path(sous), lu.entete, liste(), doc);
        } catch (const CImageIntrouvable& refus) {
            FAIL() << "refused for " << refus.m_numero.ToUtf8();
        }
        EXPECT_EQ(images_zones(sous, dossier / ("sous" + std::to_string(tour))), attendues);
        fs::remove(sous);
        ++tour;
    }
}

// Every working picture replaced between the save's check and its write
// (the first change the write makes to a file): the full save and the
// incremental writes of both modes are refused naming the sample, and the
// file on disk is the one it was, with nothing beside it.
TEST(ImagesGardees, APictureLostBetweenTheCheckAndTheWriteRefusesItAndLeavesTheFile)
{
    struct Cas {
        const char* nom;
        // Writes the session as it was, then adds sample 2 (or changes the
        // last); returns the write to refuse, its losses given, which tells
        // whether it wrote (a write that throws names the sample).
        std::function<std::function<bool(const std::function<void()>& perte)>(const fs::path& dossier,
                                                                              const fs::path& fichier)>
            prepare;
    };
    // Kept alive by the writes the cases return.
    struct Zones {
        std::vector<std::unique_ptr<CEchantillon_antibio>> echantillons;
        CDocument_echantillons doc = document_images();
        PositionsSessionAntibio positions;
        std::vector<const CEchantillon_antibio*> liste() const
        {
            std::vector<const CEchantillon_antibio*> l;
            for (const auto& e : echantillons)
                l.push_back(e.get());
            return l;
        }
        void ajoute(const fs::path& dossier, int rang)
        {
            auto e = echantillon_antibio_test(CString::Formatted(u"B%d", rang), 3);
            const fs::path image = image_echantillon(dossier, 10 + rang, e->m_hauteur_image);
            e->m_chemin_image = from_fs_path(image);
            e->m_taille_image = static_cast<int>(fs::file_size(image));
            echantillons.push_back(std::move(e));
        }
    };
    const auto zones = [](const fs::path& dossier, const fs::path& fichier, int avant) {
        auto z = std::make_shared<Zones>();
        for (int rang = 1; rang <= avant; ++rang)
            z->ajoute(dossier, rang);
        if (avant > 0)
            z->positions = enregistre_session_antibio(from_fs_path(fichier), entete_zones(), z->liste(), z->doc);
        return z;
    };
    const auto compteur = [](const fs::path& dossier, const fs::path& fichier, int avant) {
        auto s = std::make_shared<CSession_compteur>();
        s->m_vignettes = false;
        s->m_images_incorporees = true;
        for (int rang = 1; rang <= avant; ++rang)
            s->ajoute_a_la_liste(echantillon_compteur_balayage(dossier, rang));
        if (avant > 0)
            s->enregistre(from_fs_path(fichier), u"Default parameters", 0);
        return s;
    };
    const Cas cas[] = {
        {"zone session, full save",
         [&](const fs::path& dossier, const fs::path& fichier) {
             auto z = zones(dossier, fichier, 1);
             z->ajoute(dossier, 2);
             return [z, fichier](const std::function<void()>& perte) {
                 enregistre_session_antibio(from_fs_path(fichier), entete_zones(), z->liste(), z->doc,
                                            piege(perte));
                 return true;
             };
         }},
        {"zone session, append",
         [&](const fs::path& dossier, const fs::path& fichier) {
             auto z = zones(dossier, fichier, 1);
             z->ajoute(dossier, 2);
             return [z, fichier](const std::function<void()>& perte) {
                 ajoute_echantillon_session(from_fs_path(fichier), z->liste(), z->doc, z->positions, piege(perte));
                 return true;
             };
         }},
        {"zone session, rewrite of the last record",
         [&](const fs::path& dossier, const fs::path& fichier) {
             auto z = zones(dossier, fichier, 2);
             z->echantillons.back()->m_commentaire = u"checked again";
             return [z, fichier](const std::function<void()>& perte) {
                 reecrit_dernier_echantillon_session(from_fs_path(fichier), z->liste(), z->doc, z->positions,
                                                     piege(perte));
                 return true;
             };
         }},
        {"counter session, full save",
         [&](const fs::path& dossier, const fs::path& fichier) {
             auto s = compteur(dossier, fichier, 1);
             s->ajoute_a_la_liste(echantillon_compteur_balayage(dossier, 2));
             return [s, fichier](const std::function<void()>& perte) {
                 FichierPiege f(perte);
                 f.Open(from_fs_path(fichier), CFile::modeCreate | CFile::modeWrite | CFile::shareExclusive);
                 try {
                     CArchive ar(&f, CArchive::store | CArchive::bNoFlushOnDelete);
                     s->ecrit(ar, u"Default parameters", 0);
                     ar.Close();
                     f.Close();
                 } catch (...) {
                     f.Abort();
                     throw;
                 }
                 return true;
             };
         }},
        {"counter session, append",
         [&](const fs::path& dossier, const fs::path& fichier) {
             auto s = compteur(dossier, fichier, 1);
             s->ajoute_a_la_liste(echantillon_compteur_balayage(dossier, 2));
             return [s, fichier](const std::function<void()>& perte) {
                 FichierPiege f(perte);
                 f.Open(from_fs_path(fichier), CFile::modeReadWrite | CFile::shareExclusive);
                 // Refused without a word: the whole save that follows says why.
                 return s->ajoute_dernier_echantillon(f);
             };
         }},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        TempFolder dossier;
        const fs::path fichier = dossier / "session";
        const auto ecrit = c.prepare(dossier.path(), fichier);
        const std::string avant = read_file(fichier);
        const std::vector<std::string> noms_avant = noms(dossier.path());
        // The picture of sample 2: its working file, and the session file
        // when it was there already.
        const auto perte = [&] {
            const fs::path image = dossier / (c.nom[0] == 'z' ? "plate12.png" : "plate2.png");
            remplace_image(from_fs_path(image));
            if (std::string(c.nom).find("rewrite") != std::string::npos) {
                // The rewrite reads the former file while it writes a new
                // one: that file changed too.
                std::string change = read_file(fichier);
                change.back() = static_cast<char>(change.back() ^ 1);
                write_file(fichier, change);
            }
        };
        try {
            EXPECT_FALSE(ecrit(perte)) << "written without its picture";
        } catch (const CImageIntrouvable& refus) {
            verifie_refus(refus, c.nom[0] == 'z' ? u"B2" : u"S2", from_fs_path(fichier));
        }
        std::string apres = read_file(fichier);
        if (std::string(c.nom).find("rewrite") != std::string::npos)
            apres.back() = static_cast<char>(apres.back() ^ 1);
        EXPECT_TRUE(apres == avant) << "the file changed";
        EXPECT_EQ(noms(dossier.path()), noms_avant);
    }
}
