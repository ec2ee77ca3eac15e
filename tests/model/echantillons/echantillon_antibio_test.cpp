/*
 * Checks that an inhibition-zone record comes back from an archive as it went in, and that older
 * layouts and damaged bytes are dealt with. A record with known values goes through `ecrit` to
 * bytes and through `lit` to a new record, both steered by a CDocument_echantillons that holds the
 * version, the picture options and the data folder. The document is shared between steps, so the
 * moment its flags change matters: the round trip first reads with `m_ecrit_images` off, then
 * turns it on and reads the same bytes again. Older layouts come from a separate writer.
 */
#include "model/echantillons/echantillon_antibio.h"
#include "model/echantillons/images_incluses.h"

#include "archives.h"
#include "echantillon_antibio_ancien.h"
#include "petites_images.h"
#include "platform/core/paths.h"
#include "tests/support/files.h"

#include <gtest/gtest.h>

namespace {

// A record analysed with 12 antibiotics, every field set.
CEchantillon_antibio record_complet(const CString& image)
{
    CEchantillon_antibio e;
    e.m_numero = u"S/12:7";
    e.m_commentaire = u"growth ok";
    e.m_chemin_image = image;
    // Shorter than the real picture on purpose: the record carries this many bytes, so the file
    // written back holds the first 5 bytes of the picture.
    e.m_taille_image = 5;
    e.m_hauteur_image = 1024;
    e.m_largeur_image = 1024;
    e.m_champ_mm = 88.5f;
    e.m_date_analyse = u"12/12/2026";
    e.m_heure_analyse = u"10:11:12";
    e.m_parametre.m_nom = u"Set A";
    e.m_parametre.m_nombre_antibiotiques = 12;
    e.m_nombre_zones = 11;
    e.m_rayon_disques = 23;
    // The numbers depend on the index, so a disk read into the wrong place shows up as a wrong
    // value and not as an equal neighbour.
    for (int i = 0; i < 12; ++i) {
        CDisque_antibiotique& d = e.m_disques[i];
        d.x = 100 + i;
        d.y = 200 + i;
        d.angle = 0.25f * static_cast<float>(i);
        d.rayon_zone = 40.125 + i;
        d.categorie = i % 3;
        // Neighbouring flags differ, both within a disk and from one disk to the next, so a
        // shifted flag is noticed. Disk 11, flag 4 gives 15 % 2 = 1.
        for (int k = 0; k < 5; ++k)
            d.drapeaux[k] = static_cast<std::uint8_t>((i + k) % 2);
        e.m_rayons_zones[i] = 10.5f + static_cast<float>(i);
        e.m_noms_antibiotiques[i] = CString::Formatted(u"Antibiotic %d", i);
        e.m_codes_antibiotiques[i] = CString::Formatted(u"C%d", i);
        e.m_interpretations[i] = u"S";
        e.m_seuils_bas[i] = 10 + i;
        e.m_seuils_haut[i] = 20 + i;
        e.m_remarques[i] = u"*^";
        e.m_seuils_bas_2[i] = 30 + i;
        e.m_seuils_haut_2[i] = 40 + i;
        e.m_notes_regles[i] = u"note";
    }
    // The count and the size of the history are set together, as both describe the same entries.
    e.m_nombre_modifications = 2;
    e.m_historique.resize(2);
    e.m_historique[0].m_texte = u"first";
    e.m_historique[1].m_utilisateur = u"bob";
    e.m_supprime = true;
    e.m_norme = u"EUCAST";
    e.m_libelle_regles = u"rules 2026";
    return e;
}

CDocument_echantillons document(int version, const TempFolder& dossier)
{
    CDocument_echantillons doc;
    doc.m_version = version;
    doc.m_images_incluses = true;
    doc.m_ecrit_images = false;
    doc.m_numero_document = 3;
    // The number in a picture's file name is one more than this: 4 here gives the 5 at the end of
    // `ea_lab-user_3_S-12-7_5.png`. The colon in the user name below becomes a hyphen there.
    doc.m_nombre_echantillons = 4;
    doc.m_dossier_donnees = from_fs_path(dossier.path());
    doc.m_utilisateur = u"lab:user";
    // Layouts before 332 store no field size, and the record then takes this value: 90 instead of
    // the 88.5 of the source.
    doc.m_echelle_image = 90.0;
    return doc;
}

Octets ecrit(const CEchantillon_antibio& e, CDocument_echantillons& doc)
{
    // `serialise` both reads and writes and so is not const; the cast lets a const record be
    // stored.
    return ecrit_archive([&](CArchive& ar) { const_cast<CEchantillon_antibio&>(e).serialise(ar, &doc); });
}

CEchantillon_antibio lit(const Octets& octets, CDocument_echantillons& doc)
{
    CEchantillon_antibio e;
    lit_archive(octets, [&](CArchive& ar) { e.serialise(ar, &doc); });
    return e;
}

TEST(EchantillonAntibio, FullRecordSurvivesWriteReadWriteWithItsPicture)
{
    TempFolder dossier;
    const std::string png = ecrit_petite_image(dossier / "plate.png");
    const CEchantillon_antibio original = record_complet(from_fs_path(dossier / "plate.png"));
    CDocument_echantillons doc = document(338, dossier);

    const Octets premier = ecrit(original, doc);
    const CEchantillon_antibio relu = lit(premier, doc);
    // No folder to write it into: the picture stays in memory, and the path
    // the file gave names nothing the record reads.
    EXPECT_TRUE(relu.m_chemin_image.IsEmpty());
    ASSERT_TRUE(relu.m_image_en_memoire);
    EXPECT_EQ(relu.m_image_en_memoire->chemin, original.m_chemin_image);
    // The path was emptied by the read, so it is put back on a copy; the comparison then covers
    // the rest of the record in both directions.
    CEchantillon_antibio chemin_compris = relu;
    chemin_compris.m_chemin_image = original.m_chemin_image;
    EXPECT_TRUE(chemin_compris.est_egal(original));
    EXPECT_TRUE(original.est_egal(chemin_compris));
    EXPECT_EQ(relu.m_historique[1].m_utilisateur, CString(u"bob"));
    EXPECT_EQ(relu.m_date_analyse, original.m_date_analyse);
    // Storing the record that was read, with its picture taken from memory, has to give the same
    // bytes, the original path included.
    EXPECT_EQ(ecrit(relu, doc), premier);

    // Written back: the picture becomes a file of the data folder.
    doc.m_ecrit_images = true;
    const CEchantillon_antibio ecrit_retour = lit(premier, doc);
    // The name joins the user, the document number, the sample number and the rank. Characters
    // unfit for a file name become hyphens, so S/12:7 appears as S-12-7.
    const auto attendu = dossier / "ea_lab-user_3_S-12-7_5.png";
    EXPECT_EQ(ecrit_retour.m_chemin_image, from_fs_path(attendu));
    EXPECT_EQ(read_file(attendu), png.substr(0, 5));
    EXPECT_EQ(ecrit_retour.m_taille_image, 5);
}

TEST(EchantillonAntibio, WithoutEmbeddingThePictureEntryIsEmpty)
{
    TempFolder dossier;
    // Five bytes, to agree with the picture size that `record_complet` sets.
    write_file(dossier / "plate.png", "PNG!!");
    CDocument_echantillons doc = document(338, dossier);
    doc.m_images_incluses = false;
    // Writing pictures back is allowed here, so the empty path and the size 0 come from the bytes
    // holding no picture, not from a read that kept it in memory.
    doc.m_ecrit_images = true;
    const CEchantillon_antibio relu = lit(ecrit(record_complet(from_fs_path(dossier / "plate.png")), doc), doc);
    EXPECT_TRUE(relu.m_chemin_image.IsEmpty());
    EXPECT_EQ(relu.m_taille_image, 0);
}

TEST(EchantillonAntibio, ComparisonIgnoresAnalysisTimeAndHistoryTexts)
{
    const CEchantillon_antibio a = record_complet(u"x.png");
    CEchantillon_antibio b(a);
    EXPECT_TRUE(b.est_egal(a));
    b.m_heure_analyse = u"other";
    b.m_historique[0].m_texte = u"other";
    EXPECT_TRUE(b.est_egal(a));
    // Flips the last flag of the last disk from 1 to 0, which shows that the comparison runs to
    // the end of both ranges.
    b.m_disques[11].drapeaux[4] ^= 1;
    EXPECT_FALSE(b.est_egal(a));
    // Starts again from an equal record; otherwise the flag changed above would already make the
    // next check pass.
    b = a;
    b.m_notes_regles[11] = u"changed";
    EXPECT_FALSE(b.est_egal(a));
}

Octets ecrit_ancien(const CEchantillon_antibio& e, int version) { return ecrit_echantillon_antibio_ancien(e, version); }

TEST(EchantillonAntibio, OlderLayoutsReadWithTheirDefaults)
{
    TempFolder dossier;
    const CEchantillon_antibio source = record_complet(u"x.png");
    for (int version : {330, 331, 332, 333, 334, 335, 336, 337, 338}) {
        SCOPED_TRACE(version);
        CDocument_echantillons doc = document(version, dossier);
        const CEchantillon_antibio e = lit(ecrit_ancien(source, version), doc);
        const int n = version >= 332 ? 12 : 6;
        EXPECT_EQ(e.m_parametre.m_nombre_antibiotiques, n);
        // Layouts before 332 store no zone count, and the record then takes the six disks as its
        // zones.
        EXPECT_EQ(e.m_nombre_zones, version >= 332 ? 11 : 6);
        EXPECT_EQ(e.m_numero, source.m_numero);
        EXPECT_EQ(e.m_commentaire, source.m_commentaire);
        EXPECT_EQ(e.m_rayon_disques, 23);
        EXPECT_EQ(e.m_chemin_image, CString(u"old.bmp"));
        EXPECT_TRUE(e.m_historique.empty());
        EXPECT_FALSE(e.m_supprime);
        EXPECT_EQ(e.m_champ_mm, version >= 332 ? 88.5f : 90.0f);
        EXPECT_EQ(e.m_norme, version >= 334 ? CString(u"EUCAST") : CString(u"MY DATA"));
        EXPECT_EQ(e.m_libelle_regles, version >= 334 ? CString(u"rules 2026") : CString());
        for (int i = 0; i < n; ++i) {
            const CDisque_antibiotique& d = e.m_disques[i];
            EXPECT_EQ(d.x, 100 + i);
            // The fraction survives from 336 on: disk 3 reads 43.125 there and 43 before.
            EXPECT_EQ(d.rayon_zone, version >= 336 ? 40.125 + i : 40.0 + i);
            // Flags missing from a layout read as 0. The first is in each layout tested, the
            // others came with 331, 333 and 334.
            EXPECT_EQ(d.drapeaux[0], 1);
            EXPECT_EQ(d.drapeaux[1], version >= 331 ? 1 : 0);
            EXPECT_EQ(d.drapeaux[3], version >= 333 ? 1 : 0);
            EXPECT_EQ(d.drapeaux[4], version >= 334 ? 1 : 0);
            EXPECT_EQ(e.m_seuils_haut[i], 20 + i);
            EXPECT_EQ(e.m_remarques[i], version >= 337 ? CString(u"*^") : CString());
            EXPECT_EQ(e.m_seuils_bas_2[i], version >= 338 ? 30 + i : 0);
            EXPECT_EQ(e.m_notes_regles[i], version >= 338 ? CString(u"note") : CString());
        }
        // Without a stored antibiotic set, the set has to hold these defaults and not whatever the
        // source had.
        if (version < 332) {
            EXPECT_EQ(e.m_parametre.m_norme, 3);
            EXPECT_EQ(e.m_parametre.m_indice_bacterie, -1);
            EXPECT_TRUE(e.m_parametre.m_nom.IsEmpty());
            EXPECT_FALSE(e.m_parametre.m_antibiotiques_par_nom);
        }
    }
    // A later version reads as the latest layout.
    CDocument_echantillons doc = document(400, dossier);
    EXPECT_TRUE(lit(ecrit_ancien(source, 338), doc).m_notes_regles[0] == CString(u"note"));
}

// Takes the document by value, so a read cannot alter the settings for the next call. A cause of
// -1 accepts any archive error. Another type of exception is not caught and fails the test.
void attend_exception(const Octets& octets, CDocument_echantillons doc, int cause)
{
    try {
        lit(octets, doc);
        ADD_FAILURE() << "no exception";
    } catch (const CArchiveException& e) {
        if (cause >= 0) {
            EXPECT_EQ(e.m_cause, cause);
        }
    }
}

TEST(EchantillonAntibio, DamagedRecordsRaiseArchiveErrors)
{
    TempFolder dossier;
    ecrit_petite_image(dossier / "plate.png");
    CDocument_echantillons doc = document(338, dossier);
    CEchantillon_antibio e = record_complet(from_fs_path(dossier / "plate.png"));
    const Octets complet = ecrit(e, doc);
    // Turned on after the bytes were made, so the truncated reads below also run with pictures
    // going to the folder. The loop stops one byte short of the full length, which would read
    // without error.
    doc.m_ecrit_images = true;

    // Every truncation of a whole record.
    for (size_t n = 0; n < complet.size(); ++n)
        attend_exception(Octets(complet.begin(), complet.begin() + static_cast<long>(n)), doc, -1);

    // Too many antibiotics.
    e.m_parametre.m_nombre_antibiotiques = 17;
    const Octets trop = ecrit_archive([&](CArchive& ar) {
        e.m_parametre.Serialize(ar);
        ar << CString(u"1") << 0 << 0 << 0 << false << CString();
    });
    attend_exception(trop, doc, CArchiveException::badIndex);

    // A damaged history count and picture sizes.
    struct Cas {
        int historique;
        int taille;
        int cause;
    } cas[] = {{-1, 0, CArchiveException::badIndex},
               {0x7FFFFFFF, 0, CArchiveException::endOfFile},
               {0, -5, CArchiveException::badIndex},
               {0, 0x7FFFFFF0, CArchiveException::endOfFile}};
    // A set of 0 antibiotics leaves no disks to write, so the damaged field is soon reached. A
    // negative number is a bad index; a huge one is accepted as a number and then runs out of
    // data.
    for (const Cas& c : cas) {
        const Octets octets = ecrit_archive([&](CArchive& ar) {
            Cparametre_antibio p;
            p.m_nombre_antibiotiques = 0;
            p.Serialize(ar);
            ar << CString(u"1") << 0 << 0 << c.historique << false << CString();
            // The picture entry follows when the history is empty. In the other rows the read is
            // expected to fail on the history, so the bytes end here.
            if (c.historique == 0)
                ar << CString(u"a.png") << c.taille << 1 << 1 << CString() << CString() << 1.0f << CString()
                   << CString();
        });
        attend_exception(octets, doc, c.cause);
    }
}

}  // namespace
