// Every byte of a two-sample session, outside its kept pictures' pixels
// (their headers are swept), changed five ways (0x00, 0xFF, +1, -1, bit 7),
// each copy read by the program's own readers: no copy opens with a figure
// the record table refuses (the records' own parameter sets, disc fields,
// texts and the relations between fields among them, the kept pictures'
// sizes) or that the writer refuses to write again; a changed side of a kept
// picture is refused by the table alone; and every
// copy whose figures differ from the original's is refused or told as
// changed outside the program (its digest file, written when the program
// saved it, no longer matches). Without a digest file the table alone
// stands: the counts of copies opened with changed figures are printed.

#include "tests/model/echantillons/sessions_deux_echantillons.h"

#include "model/antibio/session_antibio.h"
#include "model/compteur/session_compteur.h"
#include "model/echantillons/chiffres_plausibles.h"
#include "model/echantillons/empreinte_session.h"
#include "model/echantillons/images_incluses.h"
#include "analysis/image/taille_entete.h"
#include "platform/core/archive.h"
#include "platform/core/file.h"
#include "tests/support/fake_services.h"
#include "tests/support/files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fcntl.h>
#include <sys/stat.h>
#include <cstdint>
#include <functional>
#include <iostream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace {

using Octets = std::vector<std::uint8_t>;

Octets octets_de(const fs::path& chemin)
{
    const std::string s = read_file(chemin);
    return Octets(s.begin(), s.end());
}

// What a reading gives: nothing when refused, else the session as the
// program would write it again (its figures, whole), and the figures the
// record table is held to.
struct Lecture {
    bool refusee = true;
    Octets figures;
    bool plausible = true;
};

// The re-written form of a session, pictures left out; their paths, sizes
// and headers as read are added.
template <class Ecrit>
Octets forme_ecrite(Ecrit&& ecrit)
{
    CMemFile memoire;
    {
        CArchive ar(&memoire, CArchive::store);
        ecrit(ar);
        ar.Close();
    }
    return memoire.Detach();
}

void ajoute(Octets& o, const CString& texte, int taille, const std::shared_ptr<const ImageEnMemoire>& memoire = nullptr)
{
    const std::string t = texte.ToUtf8() + "|" + std::to_string(taille) + "|";
    o.insert(o.end(), t.begin(), t.end());
    if (memoire)
        o.insert(o.end(), memoire->octets.begin(),
                 memoire->octets.begin() + static_cast<std::ptrdiff_t>(
                                               std::min(memoire->octets.size(), OCTETS_ENTETE_IMAGE)));
}

Lecture lit_compteur(const Octets& octets)
{
    Lecture l;
    CSession_compteur session;
    try {
        lit_session_compteur(octets, session);
    } catch (const CArchiveException&) {
        return l;
    }
    l.refusee = false;
    l.plausible = textes_session_plausibles(session.m_date_creation, session.m_heure_creation,
                                            session.m_utilisateur_creation, session.m_commentaire_creation);
    for (const auto& e : session.echantillons())
        l.plausible = l.plausible && chiffres_plausibles(*e);
    try {
        l.figures = forme_ecrite([&](CArchive& ar) { session.ecrit(ar, u"set", 0); });
    } catch (const CEchantillonNonEnregistrable&) {
        l.plausible = false;  // opened with a record the writer refuses
        l.figures = {0xEE};
    } catch (const std::exception&) {
        l.figures = {0xEE};  // not written again: certainly not the original's
    }
    for (const auto& e : session.echantillons())
        for (const CImage_echantillon& image : e->m_images)
            ajoute(l.figures, image.chemin, image.taille, image.en_memoire);
    return l;
}

Lecture lit_antibio(const Octets& octets)
{
    Lecture l;
    SessionAntibioLue lu;
    try {
        lu = lit_session_antibio(octets, false);
    } catch (const CArchiveException&) {
        return l;
    }
    l.refusee = false;
    l.plausible = textes_session_plausibles(lu.entete.date_creation, lu.entete.heure_creation,
                                            lu.entete.utilisateur_creation, lu.entete.commentaire_creation);
    std::vector<const CEchantillon_antibio*> liste;
    for (const auto& e : lu.echantillons) {
        l.plausible = l.plausible && chiffres_plausibles(*e);
        liste.push_back(e.get());
    }
    try {
        CDocument_echantillons doc;
        l.figures = forme_ecrite([&](CArchive& ar) { ecrit_session_antibio(ar, lu.entete, liste, doc); });
    } catch (const CEchantillonNonEnregistrable&) {
        l.plausible = false;
        l.figures = {0xEE};
    } catch (const std::exception&) {
        l.figures = {0xEE};
    }
    // The header's own fields: a version read differently is a change.
    ajoute(l.figures, lu.entete.nom_parametre, lu.entete.version);
    for (const auto& e : lu.echantillons)
        ajoute(l.figures, e->m_chemin_image, e->m_taille_image, e->m_image_en_memoire);
    return l;
}

// Where the kept pictures' bytes stand in the file, in the order of the
// records (two pictures may hold the same bytes).
std::vector<std::pair<size_t, size_t>> places_images(const Octets& fichier, const std::vector<fs::path>& images)
{
    std::vector<std::pair<size_t, size_t>> places;
    auto depuis = fichier.begin();
    for (const fs::path& image : images) {
        const Octets motif = octets_de(image);
        const auto it = std::search(depuis, fichier.end(), motif.begin(), motif.end());
        depuis = it == fichier.end() ? depuis : it + static_cast<std::ptrdiff_t>(motif.size());
        EXPECT_NE(it, fichier.end()) << image;
        if (it != fichier.end())
            places.emplace_back(static_cast<size_t>(it - fichier.begin()),
                                static_cast<size_t>(it - fichier.begin()) + motif.size());
    }
    return places;
}

struct Tableau {
    int copies = 0;
    int refusees = 0;
    int dites = 0;                  // opened, told as changed (digest)
    int dites_memes_chiffres = 0;   // of which the figures are the original's
    int sans_empreinte_changees = 0;  // no digest file: opened with changed figures, no word
    int sans_empreinte_inchangees = 0;
    int invraisemblables = 0;       // opened with a figure the table refuses
    int changees_non_dites = 0;     // opened with changed figures, not told
    int cotes_changes = 0;          // a side in a kept picture's header changed
    int cotes_ouverts = 0;          // of which opened
};

Tableau balaie(const Octets& original, const std::vector<std::pair<size_t, size_t>>& images,
               const std::function<Lecture(const Octets&)>& lit)
{
    const Lecture reference = lit(original);
    EXPECT_FALSE(reference.refusee);
    EXPECT_TRUE(reference.plausible);
    const std::string empreinte = texte_empreinte_session(original);
    EXPECT_EQ(verifie_empreinte_session(original, empreinte), EtatEmpreinte::conforme);

    const std::function<std::uint8_t(std::uint8_t)> manieres[] = {
        [](std::uint8_t) { return std::uint8_t{0x00}; },
        [](std::uint8_t) { return std::uint8_t{0xFF}; },
        [](std::uint8_t o) { return static_cast<std::uint8_t>(o + 1); },
        [](std::uint8_t o) { return static_cast<std::uint8_t>(o - 1); },
        [](std::uint8_t o) { return static_cast<std::uint8_t>(o ^ 0x80); },
    };
    Tableau t;
    Octets copie = original;
    for (size_t i = 0; i < original.size(); ++i) {
        // A picture's pixels are not read by the table; its header is.
        if (std::any_of(images.begin(), images.end(),
                        [&](const auto& p) { return i >= p.first + OCTETS_ENTETE_IMAGE && i < p.second; }))
            continue;
        // A PNG's width and height in its IHDR chunk.
        const bool cote = std::any_of(images.begin(), images.end(),
                                      [&](const auto& p) { return i >= p.first + 16 && i < p.first + 24; });
        for (const auto& maniere : manieres) {
            const std::uint8_t change = maniere(original[i]);
            if (change == original[i])
                continue;
            copie[i] = change;
            ++t.copies;
            const Lecture l = lit(copie);
            t.cotes_changes += cote ? 1 : 0;
            if (cote && !l.refusee) {
                ++t.cotes_ouverts;
                ADD_FAILURE() << "byte " << i << " -> " << int(change) << ": a picture of another size opened";
            }
            if (l.refusee) {
                ++t.refusees;
            } else {
                const bool memes = l.figures == reference.figures;
                if (!l.plausible) {
                    ++t.invraisemblables;
                    ADD_FAILURE() << "byte " << i << " -> " << int(change) << ": opened with a figure no record holds";
                }
                if (verifie_empreinte_session(copie, empreinte) == EtatEmpreinte::changee) {
                    ++t.dites;
                    t.dites_memes_chiffres += memes ? 1 : 0;
                } else if (!memes) {
                    ++t.changees_non_dites;
                    ADD_FAILURE() << "byte " << i << " -> " << int(change) << ": changed figures, not told";
                }
                // The same copy without its digest file: as before this change.
                (memes ? t.sans_empreinte_inchangees : t.sans_empreinte_changees) += 1;
            }
            copie[i] = original[i];
        }
    }
    return t;
}

void montre(const char* nom, const Tableau& t)
{
    std::cout << nom << ": " << t.copies << " copies; refused " << t.refusees << ", told as changed " << t.dites
              << " (of which same figures " << t.dites_memes_chiffres << "), opened unchanged untold "
              << (t.copies - t.refusees - t.dites) << "; without digest file: opened with changed figures "
              << t.sans_empreinte_changees << ", opened with the same figures " << t.sans_empreinte_inchangees
              << "; impossible figures opened " << t.invraisemblables << "; picture sides changed "
              << t.cotes_changes << ", of which opened " << t.cotes_ouverts << "\n";
}

} // namespace

TEST(BalayageOctets, CounterSessionEveryChangedByteIsRefusedOrTold)
{
    TempFolder dossier;
    const fs::path chemin = session_compteur_deux_echantillons(dossier.path());
    const Octets original = octets_de(chemin);
    const auto images = places_images(original, {dossier / "plate1.png", dossier / "plate2.png"});
    ASSERT_EQ(images.size(), 2u);
    const Tableau t = balaie(original, images, lit_compteur);
    montre(".sca", t);
    EXPECT_GT(t.copies, 1000);
    EXPECT_EQ(t.invraisemblables, 0);
    EXPECT_EQ(t.changees_non_dites, 0);
    EXPECT_GT(t.cotes_changes, 60);
    EXPECT_EQ(t.cotes_ouverts, 0);
}

TEST(BalayageOctets, ZoneSessionEveryChangedByteIsRefusedOrTold)
{
    TempFolder dossier;
    const fs::path chemin = session_antibio_deux_echantillons(dossier.path());
    const Octets original = octets_de(chemin);
    const auto images = places_images(original, {dossier / "plate11.png", dossier / "plate12.png"});
    ASSERT_EQ(images.size(), 2u);
    const Tableau t = balaie(original, images, lit_antibio);
    montre(".bio", t);
    EXPECT_GT(t.copies, 1000);
    EXPECT_EQ(t.invraisemblables, 0);
    EXPECT_EQ(t.changees_non_dites, 0);
    EXPECT_GT(t.cotes_changes, 60);
    EXPECT_EQ(t.cotes_ouverts, 0);
}

namespace {

// A hand edit of a saved session: the `rang`-th text `avant` of the file
// (from 0) replaced by `apres`, of the same length, as a text editor leaves
// a file of UTF-16 strings.
struct Retouche {
    const char* nom;
    std::u16string avant;
    int rang;
    std::u16string apres;
    bool lue;  // the edited file opens (the digest aside)
};

Octets utf16(const std::u16string& t)
{
    Octets o;
    for (const char16_t c : t) {
        o.push_back(static_cast<std::uint8_t>(c & 0xFF));
        o.push_back(static_cast<std::uint8_t>(c >> 8));
    }
    return o;
}

// `octets` with the edit made; empty when the text is not there.
Octets retouche(Octets octets, const Retouche& r)
{
    const Octets avant = utf16(r.avant), apres = utf16(r.apres);
    EXPECT_EQ(avant.size(), apres.size()) << r.nom;
    auto it = octets.begin();
    for (int n = 0;; ++n, ++it) {
        it = std::search(it, octets.end(), avant.begin(), avant.end());
        if (it == octets.end())
            return {};
        if (n == r.rang)
            break;
    }
    std::copy(apres.begin(), apres.end(), it);
    return octets;
}

// The edited file read from disk as opening it reads it: written on
// 15 December 2026 at 18:00 (its modification time), so that its dates are
// held to that day.
bool ouvre_retouchee(const fs::path& chemin, const Octets& octets, bool compteur)
{
    write_file(chemin, std::string(octets.begin(), octets.end()));
    const std::int64_t ecriture = std::chrono::system_clock::to_time_t(local_time_point(2026, 12, 15, 18, 0, 0));
    const timespec temps[2] = {{ecriture, 0}, {ecriture, 0}};
    EXPECT_EQ(::utimensat(AT_FDCWD, chemin.c_str(), temps, 0), 0);
    try {
        CFile fichier(from_fs_path(chemin), CFile::modeRead);
        if (compteur) {
            CSession_compteur session;
            session.m_vignettes = false;
            CArchive ar(&fichier, CArchive::load);
            session.lit(ar, nullptr, 0);
        } else {
            (void)lit_session_antibio(fichier, false, CDocument_echantillons());
        }
        return true;
    } catch (const CArchiveException&) {
        return false;
    }
}

} // namespace

// Hand edits of the dates and of the session's own texts of saved sessions:
// no date later than the file's writing (a day's grace for clocks) and no
// control character in the session's set name, creator or comment opens,
// whether the field is a record's or the session's; the same edit within
// bounds opens.
TEST(BalayageOctets, HandEditedDatesAndSessionTextsAreHeldToTheRecordsTable)
{
    TempFolder dossier;
    const Octets sca = octets_de(session_compteur_deux_echantillons(dossier.path()));
    const Octets bio = octets_de(session_antibio_deux_echantillons(dossier.path()));
    // In a .sca, "12/15/2026" stands for the session's creation, then for
    // each record its count, its history entry and its review.
    const Retouche compteur[] = {
        {"the creation date, a day earlier", u"12/15/2026", 0, u"12/14/2026", true},
        {"the creation date, the day after the writing", u"12/15/2026", 0, u"12/16/2026", true},
        {"the creation date, two days after the writing", u"12/15/2026", 0, u"12/17/2026", false},
        {"the creation date in year 9999", u"12/15/2026", 0, u"12/17/9999", false},
        {"a count date in year 9999", u"12/15/2026", 1, u"12/17/9999", false},
        {"a history entry's date in year 9999", u"12/15/2026", 2, u"12/17/9999", false},
        {"a review date in year 9999", u"12/15/2026", 3, u"12/17/9999", false},
        {"the second record's count date in year 9999", u"12/15/2026", 4, u"12/17/9999", false},
        {"the session's set name with a control character", u"Default parameters", 0, u"Default\x01parameters",
         false},
        {"the session's set name with a line break", u"Default parameters", 0, u"Default\nparameters", false},
        {"the session's set name, another name", u"Default parameters", 0, u"Default Parameters", true},
        {"the creator with a control character", u"ann", 0, u"a\x1bn", false},
        {"the session's comment with a control character", u"two plates", 0, u"two\x02plates", false},
    };
    for (const Retouche& r : compteur) {
        SCOPED_TRACE(r.nom);
        const Octets copie = retouche(sca, r);
        ASSERT_FALSE(copie.empty());
        EXPECT_EQ(ouvre_retouchee(dossier / "retouche.sca", copie, true), r.lue);
        EXPECT_EQ(!lit_compteur(copie).refusee, r.lue || r.apres.find(u"2026") != std::u16string::npos);
    }
    // In a .bio, "12/15/2026" is the creation's; "01/02/2026" each record's
    // analysis, then its history entry.
    const Retouche antibio[] = {
        {"the creation date in year 9999", u"12/15/2026", 0, u"12/17/9999", false},
        {"the creation date, two days after the writing", u"12/15/2026", 0, u"12/17/2026", false},
        {"an analysis date in year 9999", u"01/02/2026", 0, u"01/02/9999", false},
        {"an analysis date, a day later", u"01/02/2026", 0, u"01/03/2026", true},
        {"a history entry's date in year 9999", u"01/02/2026", 1, u"01/02/9999", false},
        {"the session's set name with a control character", u"Set AB", 0, u"Set\x01" u"AB", false},
        {"the session's set name with a tab", u"Set AB", 0, u"Set\tAB", true},
    };
    for (const Retouche& r : antibio) {
        SCOPED_TRACE(r.nom);
        const Octets copie = retouche(bio, r);
        ASSERT_FALSE(copie.empty());
        EXPECT_EQ(ouvre_retouchee(dossier / "retouche.bio", copie, false), r.lue);
        EXPECT_EQ(!lit_antibio(copie).refusee, r.lue || r.apres.find(u"2026") != std::u16string::npos);
    }
}
