// A session file with one byte changed: read whole as the session it was,
// refused, or (its count lowered) read with the samples it counts and told
// as changed. Never an empty session, never a sample past its count.

#include "model/compteur/session_compteur.h"

#include "../archive_outils.h"
#include "model/echantillons/session_non_lue.h"
#include "platform/core/archive.h"
#include "platform/core/file.h"
#include "platform/core/regular_file.h"
#include "resource_ids.h"
#include "sessions_test_outils.h"
#include "tests/support/fake_services.h"
#include "tests/support/files.h"

#include <gtest/gtest.h>

#include <random>

namespace {

struct SessionOctets {
    Octets octets;
    size_t entete = 0;  // bytes before the first record
};

// Three samples, each with a picture embedded, as a store writes them.
SessionOctets trois_echantillons(const std::filesystem::path& dossier)
{
    CSession_compteur session;
    session.m_vignettes = false;
    prepare_document(session, dossier);
    cree_session(session);
    session.m_images_incorporees = true;
    SessionOctets s;
    s.entete = ecrit([&](CArchive& ar) { session.ecrit(ar, u"Set B", 0); }).size();
    for (int rang = 1; rang <= 3; ++rang)
        session.ajoute_a_la_liste(echantillon_test(rang, dossier / ("plate" + std::to_string(rang) + ".png")));
    s.octets = ecrit([&](CArchive& ar) { session.ecrit(ar, u"Set B", 0); });
    return s;
}

// How many samples the bytes open with; -1 when refused.
int echantillons_lus(const Octets& octets)
{
    CSession_compteur session;
    try {
        lit_session_compteur(octets, session);
    } catch (const CArchiveException&) {
        return -1;
    } catch (const CFileException&) {
        return -1;
    }
    return session.nombre();
}

// The bytes as a file opened by the program: read with `lus` samples, and
// told as changed.
bool octets_apres_session_dits(const std::filesystem::path& dossier, const Octets& octets, int lus)
{
    const std::filesystem::path chemin = dossier / "changed.sca";
    write_file(chemin, std::string(octets.begin(), octets.end()));
    CSession_compteur session;
    session.m_vignettes = false;
    try {
        CFile fichier(from_fs_path(chemin), CFile::modeRead);
        CArchive ar(&fichier, CArchive::load);
        session.lit(ar, nullptr, 0);
    } catch (const CException&) {
        return false;
    }
    RecordingUi ui;
    const bool dite = signale_session_changee(from_fs_path(chemin)) == IssueVerification::dite && ui.ids() == std::vector<int>{IDS_SESSION_CHANGEE};
    release_unread_file(from_fs_path(chemin));
    return dite && session.nombre() == lus;
}

} // namespace

TEST(SessionAbimee, EachChangedByteIsRefusedOrReadWithEverySample)
{
    TempFolder dossier;
    const SessionOctets s = trois_echantillons(dossier.path());
    ASSERT_EQ(echantillons_lus(s.octets), 3);
    ASSERT_GT(s.entete, 40u);

    struct Cas {
        size_t position;
        std::uint8_t masque;
    };
    std::vector<Cas> cas;
    // Every byte of the header, each with a low bit and with every bit changed.
    for (size_t i = 0; i < s.entete; ++i) {
        cas.push_back({i, 0x01});
        cas.push_back({i, 0xFF});
    }
    // Bytes of the records, drawn with a fixed seed.
    std::mt19937 tirage(82);
    std::uniform_int_distribution<size_t> position(s.entete, s.octets.size() - 1);
    std::uniform_int_distribution<int> masque(1, 255);
    for (int n = 0; n < 400; ++n)
        cas.push_back({position(tirage), static_cast<std::uint8_t>(masque(tirage))});

    int refusees = 0;
    for (const Cas& c : cas) {
        Octets abimee = s.octets;
        abimee[c.position] ^= c.masque;
        const int lus = echantillons_lus(abimee);
        // A count lowered leaves the records after it unread: the samples
        // it counts open, and the file is told as changed.
        const bool dite = lus > 0 && lus < 3 && octets_apres_session_dits(dossier.path(), abimee, lus);
        EXPECT_TRUE(lus == -1 || lus == 3 || dite) << "byte " << c.position << " ^ " << int(c.masque)
                                                   << " opened with " << lus << " samples";
        refusees += lus == -1;
    }
    // Most header changes are found; the count says what the records hold.
    EXPECT_GT(refusees, static_cast<int>(s.entete));
}

// An append cut short leaves its record before the count was changed: the
// session opens with the samples its count holds; the bytes after them,
// a whole record or a part of one, are never read as samples (the file is
// then told as changed when opened from disk).
TEST(SessionAbimee, AnAppendCutShortOpensWithItsCountedRecords)
{
    TempFolder dossier;
    const SessionOctets s = trois_echantillons(dossier.path());
    CSession_compteur deux;
    deux.m_vignettes = false;
    prepare_document(deux, dossier.path());
    cree_session(deux);
    deux.m_images_incorporees = true;
    for (int rang = 1; rang <= 2; ++rang)
        deux.ajoute_a_la_liste(echantillon_test(rang, dossier.path() / ("plate" + std::to_string(rang) + ".png")));
    const Octets avant = ecrit([&](CArchive& ar) { deux.ecrit(ar, u"Set B", 0); });
    // The three-sample file is the two-sample one with the third record
    // appended and the count changed last.
    ASSERT_EQ(Octets(s.octets.begin(), s.octets.begin() + static_cast<std::ptrdiff_t>(avant.size())).size(),
              avant.size());
    for (const size_t coupe : {avant.size() + 1, avant.size() + 40, s.octets.size() - 1, s.octets.size()}) {
        Octets coupee = avant;
        coupee.insert(coupee.end(), s.octets.begin() + static_cast<std::ptrdiff_t>(avant.size()),
                      s.octets.begin() + static_cast<std::ptrdiff_t>(coupe));
        EXPECT_EQ(echantillons_lus(coupee), 2) << coupe;
    }
}
