/*
 * Checks the colony-count record on two sides: its storage and the corrections made by hand. For
 * storage, `remplit` gives a record known values, `ecrit` and `lit` take it to bytes and back
 * under a CDocument_echantillons, and `ecrit_ancien` writes older layouts for the same reader.
 * Damaged records are made by cutting or patching such bytes, and must raise an archive error. For
 * corrections, small records with marks placed by hand go through the replay, the notes and the
 * limit statuses, where the expected numbers follow from simple sums. A read can change the
 * document's version, so versions are tested with a document of their own.
 */
#include "model/echantillons/echantillon_compteur.h"
#include "model/echantillons/images_incluses.h"

#include "archives.h"
#include "petites_images.h"
#include "platform/core/paths.h"
#include "tests/support/files.h"

#include <utility>
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <limits>

namespace {

// Radius and surface are fixed, as the cases here differ in position, class and `compte`. Marks
// are counted by default; the removal marks of the replay tests pass 0.
CMarque_colonie marque(int x, int y, int classe, BYTE compte = 1)
{
    CMarque_colonie m;
    m.x = x;
    m.y = y;
    m.classe = classe;
    m.compte = compte;
    m.rayon = 4;
    m.surface = 50;
    return m;
}

// A record of a manual-plate count with three colour classes, every field set.
void remplit(CEchantillon_compteur& e, const CString& image_a, const CString& image_b)
{
    e.m_numero = u"A/7*";
    e.m_valide = true;
    e.m_statut_revision = STATUT_APPROUVE;
    e.m_reviseur = u"rev";
    e.m_approbateur = u"app";
    e.m_date_revision = u"01/02/2026";
    e.m_heure_revision = u"10:00:00";
    e.m_date_approbation = u"02/02/2026";
    e.m_heure_approbation = u"11:00:00";
    e.m_nombre_ufc = 321;
    e.m_compte_automatique = true;
    e.m_taux_dilution = CTauxDilution(1, 100);
    e.m_concentration = 3210.5f;
    e.m_volume = 0.1f;
    e.m_nombre_classes = 3;
    // Fills the nine entries although the record has three classes: the latest layout stores them
    // whatever the class count, and the comparison looks at them too.
    for (int i = 0; i < 9; ++i) {
        e.m_ufc_classe[i] = 10 * i + 1;
        e.m_concentration_classe[i] = 1.5f * static_cast<float>(i);
    }
    for (int i = 0; i < 8; ++i) {
        // Alternates, so that a shifted flag shows: classes 1 and 3 are not automatic, class 2 is.
        e.m_automatique_classe[i] = i % 2 == 0;
        e.m_diametres_classe[i] = {1.0 + i, 0.5 + i, 2.0 + i};
    }
    e.m_champ_mm = 85.25f;
    e.m_date_comptage = u"03/02/2026";
    e.m_heure_comptage = u"09:00:00";
    e.m_statut_limite_total = LIMITE_DEPASSEE;
    e.m_statut_limite_caracteristique = LIMITE_NON_ATTEINTE;
    // False here and for `m_prorata` below, because layouts without these fields read them as
    // true. A value that was lost is then told from one that was read.
    e.m_relief = false;
    e.m_commentaire = u"fine .. 2 CFU manually added -- ";
    e.m_diametres = {1.25, 0.75, 3.5};
    // The sizes are smaller than the real files, so the records carry the first 6 and 4 bytes of
    // the pictures.
    e.m_images[0] = {image_a, 6};
    e.m_images[1] = {image_b, 4};
    e.m_hauteur_image = 10000;  // polygons then come back exactly
    e.m_largeur_image = 10000;
    e.m_parametre.m_nom = u"set";
    e.m_parametre.m_type_ensemencement = ENSEMENCEMENT_MANUEL;
    e.m_mire.m_type = MIRE_CERCLE;
    e.m_mire.m_centre = CPoint{500, 510};
    e.m_mire.m_rayon = 480;
    auto polygone = std::make_unique<CExclusion>();
    polygone->Add(CPoint{10, 20});
    polygone->Add(CPoint{300, 20});
    polygone->Add(CPoint{300, 400});
    polygone->m_fermee = true;
    // The list takes over the polygon; `polygone` is empty after the move.
    e.m_exclusions.AddTail(std::move(polygone));
    e.m_colonies_ajoutees.AddTail(marque(5, 6, 1));
    e.m_colonies_ajoutees.AddTail(marque(7, 8, 2));
    e.m_colonies_supprimees.AddTail(marque(9, 10, 3));
    e.m_nombre_modifications = 2;
    e.m_historique.resize(2);
    e.m_historique[0].m_texte = u"count";
    e.m_historique[1].m_utilisateur = u"ann";
    e.m_supprime = true;
    e.m_prorata = false;
}

CDocument_echantillons document(int version, const TempFolder& dossier)
{
    CDocument_echantillons doc;
    doc.m_version = version;
    doc.m_images_incluses = true;
    doc.m_numero_document = 2;
    // The file names of pictures use the next number, so 6 gives the 7 in `e_u-1-_2_A-7-_7_A.png`.
    doc.m_nombre_echantillons = 6;
    doc.m_dossier_donnees = from_fs_path(dossier.path());
    doc.m_utilisateur = u"u<1>";
    // Default field size for layouts that store none: 100 for a manual plate, divided by 1.25 for
    // a Petrifilm, which gives 80.
    doc.m_echelle_image = 100.0;
    return doc;
}

Octets ecrit(const CEchantillon_compteur& e, CDocument_echantillons& doc)
{
    return ecrit_archive([&](CArchive& ar) { const_cast<CEchantillon_compteur&>(e).serialise(ar, &doc); });
}

// Fills a record given by the caller and does not create one, so a test can set fields beforehand
// and see which of them a layout leaves untouched.
void lit(const Octets& octets, CDocument_echantillons& doc, CEchantillon_compteur& e)
{
    lit_archive(octets, [&](CArchive& ar) { e.serialise(ar, &doc); });
}

TEST(EchantillonCompteur, FullRecordSurvivesWriteReadWriteWithBothPictures)
{
    TempFolder dossier;
    const std::string png = ecrit_petite_image(dossier / "a.png");
    const std::string bmp = ecrit_petite_image(dossier / "b.bmp");
    CEchantillon_compteur original;
    remplit(original, from_fs_path(dossier / "a.png"), from_fs_path(dossier / "b.bmp"));
    CDocument_echantillons doc = document(641, dossier);

    const Octets premier = ecrit(original, doc);
    CEchantillon_compteur relu;
    lit(premier, doc, relu);
    // No folder to write them into: the pictures stay in memory, and the
    // paths the file gave name nothing the record reads.
    for (int k = 0; k < 2; ++k) {
        EXPECT_TRUE(relu.m_images[k].chemin.IsEmpty()) << k;
        ASSERT_TRUE(relu.m_images[k].en_memoire) << k;
        EXPECT_EQ(relu.m_images[k].en_memoire->chemin, original.m_images[k].chemin) << k;
    }
    EXPECT_EQ(std::string(relu.m_images[1].en_memoire->octets.begin(), relu.m_images[1].en_memoire->octets.end()),
              bmp.substr(0, 4));
    // The read emptied the paths because the pictures stayed in memory. They are put back on a
    // copy, and `relu` stays as it was read for the second writing below.
    CEchantillon_compteur chemins_compris = relu;
    for (int k = 0; k < 2; ++k)
        chemins_compris.m_images[k].chemin = original.m_images[k].chemin;
    EXPECT_TRUE(chemins_compris.est_egal(original));
    EXPECT_TRUE(original.est_egal(chemins_compris));
    EXPECT_EQ(relu.m_historique[1].m_utilisateur, CString(u"ann"));
    // Stored again from memory: the same bytes.
    EXPECT_EQ(ecrit(relu, doc), premier);

    doc.m_ecrit_images = true;
    CEchantillon_compteur ecrit_retour;
    lit(premier, doc, ecrit_retour);
    // Equal although the pictures now have other paths, since the comparison leaves the path out.
    EXPECT_TRUE(ecrit_retour.est_egal(original));
    EXPECT_EQ(ecrit_retour.m_images[0].chemin, from_fs_path(dossier / "e_u-1-_2_A-7-_7_A.png"));
    // The recorded sizes (6 and 4 bytes) are what the records carry.
    EXPECT_EQ(read_file(dossier / "e_u-1-_2_A-7-_7_A.png"), png.substr(0, 6));
    EXPECT_EQ(read_file(dossier / "e_u-1-_2_A-7-_7_B.bmp"), bmp.substr(0, 4));
}

// A sample number too long for a file name once dropped the picture written
// back and left the record pointing at a missing file.
TEST(EchantillonCompteur, LongSampleNumberKeepsTheWrittenBackPicture)
{
    TempFolder dossier;
    const std::string png = ecrit_petite_image(dossier / "a.png");
    const std::string bmp = ecrit_petite_image(dossier / "b.bmp");
    CEchantillon_compteur e;
    remplit(e, from_fs_path(dossier / "a.png"), from_fs_path(dossier / "b.bmp"));
    // With 400 digits the sample number alone is longer than common file systems allow for a name,
    // so the name has to be shortened before the picture is written.
    e.m_numero = CString(u'7', 400);
    CDocument_echantillons doc = document(641, dossier);
    const Octets octets = ecrit(e, doc);
    doc.m_ecrit_images = true;
    CEchantillon_compteur relu;
    lit(octets, doc, relu);
    EXPECT_EQ(relu.m_numero, e.m_numero);
    EXPECT_EQ(read_file(to_fs_path(relu.m_images[0].chemin)), png.substr(0, 6));
    EXPECT_EQ(read_file(to_fs_path(relu.m_images[1].chemin)), bmp.substr(0, 4));
    // The A and B pictures share user, document, sample and rank. A shortening that dropped what
    // tells them apart would let the second overwrite the first.
    EXPECT_NE(relu.m_images[0].chemin, relu.m_images[1].chemin);
}

TEST(EchantillonCompteur, StoreWithoutEmbeddingAndPolygonsThroughPixels)
{
    TempFolder dossier;
    write_file(dossier / "a.png", "PNGPNG");
    CEchantillon_compteur e;
    remplit(e, from_fs_path(dossier / "a.png"), CString());
    e.m_images[1] = {};
    // A height below 10000 makes the polygon lose precision. The vertex 1234 is stored as 1234 ×
    // 480 / 10000 = 59.232, so pixel 59, and read back as 59 × 10000 / 480 = 1229.17, so 1229.
    e.m_hauteur_image = 480;
    (*e.m_exclusions.begin())->operator[](0) = CPoint{1234, 1234};
    // The text that stands for an absent comment is stored as such and comes back as an empty
    // comment.
    e.m_commentaire = texte_sans_commentaire();
    CDocument_echantillons doc = document(641, dossier);
    doc.m_images_incluses = false;
    doc.m_ecrit_images = true;
    CEchantillon_compteur relu;
    lit(ecrit(e, doc), doc, relu);
    EXPECT_TRUE(relu.m_images[0].chemin.IsEmpty());
    EXPECT_EQ(relu.m_images[0].taille, 0);
    EXPECT_EQ((*relu.m_exclusions.begin())->operator[](0), (CPoint{1229, 1229}));
    EXPECT_TRUE(relu.m_commentaire.IsEmpty());
}

TEST(EchantillonCompteur, PolygonsOfAPictureWithoutHeightKeepTheirValues)
{
    TempFolder dossier;
    CEchantillon_compteur e;
    remplit(e, CString(), CString());
    // No picture: one the record held could be had from nowhere.
    e.m_images[0] = e.m_images[1] = {};
    // Without a height there is no scale, and dividing by it is out of the question: the vertices
    // are stored as they are and come back exactly.
    e.m_hauteur_image = 0;
    (*e.m_exclusions.begin())->operator[](0) = CPoint{1234, 55};
    CDocument_echantillons doc = document(641, dossier);
    CEchantillon_compteur relu;
    lit(ecrit(e, doc), doc, relu);
    EXPECT_EQ((*relu.m_exclusions.begin())->operator[](0), (CPoint{1234, 55}));
    EXPECT_TRUE(relu.est_egal(e));
}

TEST(EchantillonCompteur, OutlineIsWrittenWithTheKindItsReaderGivesIt)
{
    TempFolder dossier;
    CEchantillon_compteur e;
    remplit(e, CString(), CString());
    e.m_images[0] = e.m_images[1] = {};  // no picture, as above
    e.m_mire.m_type = MIRE_AUCUNE;  // a manual plate's outline is read as a circle
    CDocument_echantillons doc = document(641, dossier);
    CEchantillon_compteur relu;
    lit(ecrit(e, doc), doc, relu);
    EXPECT_EQ(relu.m_mire.m_type, MIRE_CERCLE);
    EXPECT_EQ(relu.m_mire.m_rayon, 480);
    // The sample number is stored after the outline. It would come back wrong if the writer had
    // left out a circle that the reader, going by the plate type, expects.
    EXPECT_EQ(relu.m_numero, e.m_numero);
}

TEST(EchantillonCompteur, CopyComparesEqualForEveryOutlineKindWithPolygonsOfItsOwn)
{
    for (int type : {MIRE_AUCUNE, MIRE_CERCLE, MIRE_SPIRALE_QUADRANTS, MIRE_RECTANGLE, MIRE_SPIRALE_ENTIERE,
                     MIRE_SPIRALE_QUADRANTS_AUTRES}) {
        CEchantillon_compteur e;
        remplit(e, u"a.png", u"b.png");
        e.m_mire.m_type = type;
        e.m_mire.m_rayons[9] = 77;
        e.m_mire.m_rectangle = CRect{1, 2, 3, 4};
        CEchantillon_compteur copie(e);
        EXPECT_TRUE(copie.est_egal(e)) << type;
        // Compares the polygons' addresses: a copy sharing them with its source would change or
        // free them for both.
        EXPECT_NE(*copie.m_exclusions.begin(), *std::as_const(e.m_exclusions).begin());
        // Changes both the radius and the rectangle, so that the difference is seen whichever of
        // them the outline kind uses.
        copie.m_mire.m_rayon += 1;
        copie.m_mire.m_rectangle.left += 1;
        EXPECT_FALSE(copie.est_egal(e)) << type;
    }
    CEchantillon_compteur a, b;
    remplit(a, u"a.png", u"b.png");
    b = a;
    b.m_concentration_classe[8] = 2.0f;  // beyond the classes: still compared
    EXPECT_FALSE(b.est_egal(a));
    b = a;
    // Picture path, history text and detected colonies are left out of the comparison, so these
    // changes keep the records equal.
    b.m_images[0].chemin = u"other";
    b.m_historique[0].m_texte = u"other";
    b.m_colonies_detectees.AddTail(marque(1, 1, 1));
    EXPECT_TRUE(b.est_egal(a));
}

// Writes a record the way a session of `version` held it.
Octets ecrit_ancien(const CEchantillon_compteur& source, int version)
{
    auto& e = const_cast<CEchantillon_compteur&>(source);
    return ecrit_archive([&](CArchive& ar) {
        const int n = e.m_nombre_classes;
        if (version == 100) {
            ar << 0 << 0 << 0 << 0;
            return;  // completed by the caller
        }
        // The order is that of the reader: parameter set, outline, polygons, marks, then the
        // record's own fields. The polygons need the picture height to turn into pixels, although
        // the height itself is stored much later.
        e.m_parametre.Serialize(ar);
        e.m_mire.Serialize(ar);
        e.m_exclusions.serialise(ar, e.m_hauteur_image);
        if (version >= 300) {
            for (const CListe_colonies* liste : {&e.m_colonies_ajoutees, &e.m_colonies_supprimees}) {
                ar << liste->GetCount();
                for (const CMarque_colonie& m : *liste) {
                    ar << m.x << m.y;
                    if (version >= 330 || version == 325)  // the set's own version makes 325 a 330
                        ar << m.classe;
                }
            }
        }
        ar << e.m_numero;
        if (version >= 620)
            ar << e.m_valide;
        ar << e.m_nombre_ufc;
        e.m_taux_dilution.Serialize(ar);
        ar << e.m_concentration;
        if (version >= 310)
            ar << e.m_volume;
        if (version >= 600)
            ar << n;
        // Entry 0 comes with the classes, so n = 2 stores three counts and then three
        // concentrations. With n = 0 nothing is stored, not even entry 0.
        if (n > 0) {
            for (int i = 0; i <= n; ++i)
                ar << e.m_ufc_classe[i];
            for (int i = 0; i <= n; ++i)
                ar << e.m_concentration_classe[i];
        }
        // A picture size of 0 means that no picture bytes follow the record.
        ar << e.m_commentaire << CString(u"a.png") << 0;
        if (version >= 630)
            ar << CString(u"b.png") << 0;
        ar << e.m_hauteur_image << e.m_largeur_image << e.m_statut_limite_total;
        if (version >= 636)
            ar << e.m_statut_limite_caracteristique;
        if (version >= 320)
            ar << e.m_date_comptage << e.m_heure_comptage;
        if (version >= 325)
            ar << e.m_relief;
        // From 335 the layout holds the automatic flag of the count; false is written whatever the
        // source says, so that it differs from the true of older layouts.
        if (version >= 335)
            ar << false;
        if (version >= 635)
            for (int i = 0; i < n; ++i)
                ar << e.m_automatique_classe[i];
        if (version >= 340) {
            // One history entry, the deleted mark set and prorata off, followed by the four
            // strings of that entry.
            ar << e.m_champ_mm << 1 << true << false;
            ar << CString(u"d") << CString(u"t") << CString(u"u") << CString(u"x");
            ar << e.m_diametres.moyen << e.m_diametres.min << e.m_diametres.max;
        }
        // Here the mean comes before the minimum; in the 641 block below the minimum comes first.
        // Both orders belong to their layouts and must not be made alike.
        if (version >= 636)
            for (int i = 0; i < n; ++i)
                ar << e.m_diametres_classe[i].moyen << e.m_diametres_classe[i].min << e.m_diametres_classe[i].max;
        if (version >= 641) {
            ar << e.m_statut_revision << e.m_reviseur << e.m_approbateur << e.m_date_revision << e.m_heure_revision
               << e.m_date_approbation << e.m_heure_approbation;
            // From 641 the nine counts and concentrations and the eight flags and diameters are
            // stored whatever n is, so values beyond the used classes are kept as well. The first
            // n repeat what was written above.
            for (int i = 0; i < 9; ++i) {
                ar << e.m_ufc_classe[i] << e.m_concentration_classe[i];
                if (i < 8)
                    ar << e.m_automatique_classe[i] << e.m_diametres_classe[i].min << e.m_diametres_classe[i].moyen
                       << e.m_diametres_classe[i].max;
            }
        }
    });
}

TEST(EchantillonCompteur, OlderLayoutsReadWithTheirDefaults)
{
    TempFolder dossier;
    CEchantillon_compteur source;
    remplit(source, u"a.png", u"b.png");
    source.m_parametre.m_type_ensemencement = ENSEMENCEMENT_PETRIFILM;  // image field default ÷ 1.25
    // Layouts before 600 store no class count, and the reader takes it from the parameter set; 0
    // here agrees with the 0 that the writer is given below.
    source.m_parametre.m_nombre_classes_definies = 0;
    source.m_nombre_classes = 2;
    source.m_commentaire = u"No comment";
    for (int version : {300, 325, 335, 340, 600, 620, 630, 635, 636, 641}) {
        SCOPED_TRACE(version);
        CEchantillon_compteur e;
        // Values set before the read show which fields an older layout leaves alone: the count
        // date before 320 and the characteristic status before 636.
        e.m_date_comptage = u"before";
        e.m_statut_limite_caracteristique = 2;
        CDocument_echantillons doc = document(version, dossier);
        CEchantillon_compteur ecrit_par = source;
        if (version < 600)
            ecrit_par.m_nombre_classes = 0;  // n then comes from the parameter set
        const Octets octets = ecrit_ancien(ecrit_par, version);
        lit(octets, doc, e);
        const int n = version >= 600 ? 2 : 0;
        // Reading a 325 record raises the document's version to 330, which is why the document is
        // made anew for each version.
        EXPECT_EQ(doc.m_version, version == 325 ? 330 : version);
        EXPECT_EQ(e.m_nombre_classes, n);
        EXPECT_EQ(e.m_numero, source.m_numero);
        EXPECT_EQ(e.m_valide, version >= 620);
        // Before 310 the volume is worked out: the concentration 3210.5 at a 1/100 dilution gives
        // 32.105, and 321 / 32.105 is about 9.998.
        if (version >= 310)
            EXPECT_EQ(e.m_volume, 0.1f);
        else
            EXPECT_NEAR(e.m_volume, 321.0 / 32.105, 1e-4);  // total ÷ (1/100 of the concentration)
        EXPECT_EQ(e.m_colonies_ajoutees.GetCount(), 2);
        // Version 300 stores marks without a class, so the removed mark of class 3 comes back with
        // class 0.
        EXPECT_EQ(e.m_colonies_supprimees.begin()->classe, version >= 325 ? 3 : 0);
        EXPECT_EQ(e.m_ufc_classe[2], n > 0 ? 21 : 0);
        EXPECT_EQ(e.m_images[1].chemin, version >= 630 ? CString(u"b.png") : CString());
        EXPECT_EQ(e.m_statut_limite_caracteristique, version >= 636 ? LIMITE_NON_ATTEINTE : 2);
        EXPECT_EQ(e.m_date_comptage, version >= 320 ? source.m_date_comptage : CString(u"before"));
        EXPECT_EQ(e.m_relief, version < 325);
        EXPECT_EQ(e.m_compte_automatique, version < 335);
        // The text for an absent comment is turned into an empty one from 335 on; earlier layouts
        // give it back as it is.
        EXPECT_EQ(e.m_commentaire, version >= 335 ? CString() : CString(u"No comment"));
        for (int i = 0; i < n; ++i)
            EXPECT_EQ(e.m_automatique_classe[i], version >= 635 ? i % 2 == 0 : version < 335);
        EXPECT_EQ(e.m_champ_mm, version >= 340 ? 85.25f : 80.0f);
        EXPECT_EQ(e.m_nombre_modifications, version >= 340 ? 1 : 0);
        EXPECT_EQ(e.m_historique.size(), version >= 340 ? 1u : 0u);
        EXPECT_EQ(e.m_supprime, version >= 340);
        EXPECT_EQ(e.m_prorata, version < 340);
        EXPECT_EQ(e.m_diametres.max, version >= 340 ? 3.5 : 0.0);
        // The diameters of class 1 are set from its index, so the mean is 1.0 + 1 = 2.0.
        EXPECT_EQ(e.m_diametres_classe[1].moyen, version >= 636 ? 2.0 : 0.0);
        EXPECT_EQ(e.m_statut_revision, version >= 641 ? STATUT_APPROUVE : STATUT_NON_REVISE);
        EXPECT_EQ(e.m_reviseur, version >= 641 ? CString(u"rev") : CString());
        EXPECT_EQ((*e.m_exclusions.begin())->operator[](1), (CPoint{300, 20}));
    }
}

TEST(EchantillonCompteur, OldestLayoutRescalesSensitivityAndComputesTheVolume)
{
    TempFolder dossier;
    struct Cas {
        float concentration;
        int sensibilite;  // as stored by the oldest parameter-set layout
        float volume;
        int sensibilite_lue;
        // The volume is the total of 10 divided by the concentration: 10 / 50 = 0.2 and 10 / 4 =
        // 2.5. A concentration of 0 gives a volume of 0, without a division.
        bool taux_nan = false;  // a power of ten with a NaN mantissa and the largest exponent
    } cas[] = {{50.0f, 60, 0.2f, 12},
               {0.0f, 0, 0.0f, -11},
               {4.0f, -30, 2.5f, -22},
               // Hostile values: the rescale once overflowed an int, and the
               // NaN rate hung the volume's computation.
               {4.0f, INT_MAX, 2.5f, 838860788},
               {4.0f, INT_MIN, 2.5f, -838860806},
               {4.0f, 60, 0.0f, 12, true}};
    // A NaN rate (it once hung the volume's computation) makes the record a
    // damaged one, as typed text could never give it.
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.sensibilite);
        // Writes the oldest layout value by value, since the classes' own writers give later ones.
        // The types matter as much as the order: an int literal takes four bytes and a BYTE one,
        // so changing a literal's type moves what follows.
        const Octets octets = ecrit_archive([&](CArchive& ar) {
            ar << 1 << 2 << 3 << 4;
            ar << 0 << CString(u"old set") << 1 << 0 << 90.0f;  // manual plate
            for (int i = 0; i < 6; ++i)
                ar << 1.0f;
            CTauxDilution().Serialize(ar);
            ar << 30 << 300 << 0.0f << 0 << 0 << c.sensibilite << 0 << 0 << 0 << 0 << 0 << 0 << 1.0f;
            ar << 500 << 510 << 480;  // circle outline
            for (int i = 0; i < 7; ++i)
                ar << 0;
            ar << CString(u"S1") << 10;
            if (c.taux_nan)
                ar << -3 << std::numeric_limits<float>::quiet_NaN() << INT_MAX;
            else
                CTauxDilution().Serialize(ar);
            ar << c.concentration << CString(u"No comment") << CString(u"dropped") << CString(u"x.png") << 3;
            ar << 480 << 640 << LIMITE_NON_ATTEINTE;
            // The three picture bytes announced by the size 3 come last, after the height, the
            // width and the limit status. They are expected back as the file content "abc".
            ar << BYTE{'a'} << BYTE{'b'} << BYTE{'c'};
        });
        CDocument_echantillons doc = document(100, dossier);
        doc.m_ecrit_images = true;
        CEchantillon_compteur e;
        // The read throws, so there is no whole record to check and the row ends here.
        if (c.taux_nan) {
            EXPECT_THROW(lit(octets, doc, e), CArchiveException);
            continue;
        }
        lit(octets, doc, e);
        EXPECT_EQ(e.m_parametre.m_sensibilite, c.sensibilite_lue);
        EXPECT_EQ(e.m_volume, c.volume);
        EXPECT_EQ(e.m_mire.m_type, MIRE_CERCLE);
        EXPECT_EQ(e.m_mire.m_rayon, 480);
        EXPECT_EQ(e.m_numero, CString(u"S1"));
        EXPECT_EQ(e.m_commentaire, CString(u"No comment"));
        EXPECT_EQ(e.m_statut_limite_total, LIMITE_NON_ATTEINTE);
        EXPECT_EQ(e.m_largeur_image, 640);
        EXPECT_EQ(e.m_champ_mm, 100.0f);
        EXPECT_TRUE(e.m_relief);
        EXPECT_TRUE(e.m_exclusions.IsEmpty());
        EXPECT_TRUE(e.m_images[1].chemin.IsEmpty());
        EXPECT_EQ(read_file(dossier / "e_u-1-_2_S1_7_A.png"), "abc");
    }
}

// The document is a copy because reading can raise its version, which would change how the next
// record is read. A cause of -1 accepts any archive error, as the truncations can fail in
// different ways.
void attend_exception(const Octets& octets, CDocument_echantillons doc, int cause)
{
    CEchantillon_compteur e;
    try {
        lit(octets, doc, e);
        ADD_FAILURE() << "no exception";
    } catch (const CArchiveException& ex) {
        if (cause >= 0) {
            EXPECT_EQ(ex.m_cause, cause);
        }
    }
}

TEST(EchantillonCompteur, DamagedRecordsRaiseArchiveErrors)
{
    TempFolder dossier;
    ecrit_petite_image(dossier / "a.png");
    ecrit_petite_image(dossier / "b.bmp");
    CEchantillon_compteur e;
    remplit(e, from_fs_path(dossier / "a.png"), from_fs_path(dossier / "b.bmp"));
    CDocument_echantillons doc = document(641, dossier);
    // Written before the pictures are allowed into the folder; the truncated reads that follow run
    // with them allowed. Each shorter length is tried, from no byte to all but the last.
    const Octets complet = ecrit(e, doc);
    doc.m_ecrit_images = true;
    for (size_t n = 0; n < complet.size(); ++n)
        attend_exception(Octets(complet.begin(), complet.begin() + static_cast<long>(n)), doc, -1);

    struct Cas {
        const char* nom;
        int classes;
        int classe_marque;
        int historique;
        int taille_image;
        int cause;
    } cas[] = {
        {"class count 8", 8, 1, 0, 0, CArchiveException::badIndex},
        {"negative class count", -1, 1, 0, 0, CArchiveException::badIndex},
        {"mark class 9", 2, 9, 0, 0, CArchiveException::badIndex},
        {"negative history", 2, 1, -3, 0, CArchiveException::badIndex},
        {"huge history", 2, 1, 0x7FFFFFFF, 0, CArchiveException::endOfFile},
        {"negative picture", 2, 1, 0, -8, CArchiveException::badIndex},
        {"huge picture", 2, 1, 0, 0x7FFFFFF0, CArchiveException::endOfFile},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        CEchantillon_compteur d;
        remplit(d, CString(), CString());
        // Without pictures the writer has no files to look for, and the size in the bytes is 0
        // until a row patches it.
        d.m_images[0] = {};
        d.m_images[1] = {};
        d.m_nombre_classes = c.classes;
        d.m_colonies_ajoutees.RemoveAll();
        d.m_colonies_ajoutees.AddTail(marque(1, 1, c.classe_marque));
        d.m_nombre_modifications = c.historique;
        // The entries are cleared while the count above may still announce some, so the bytes
        // promise a history that is not there.
        d.m_historique.clear();
        Octets octets;
        // A class count out of range is put into finished bytes, because the writer uses the count
        // as a loop bound and as an index. The record is written with 0 classes and the stored
        // number is replaced.
        if (c.classes < 0 || c.classes > 7) {
            d.m_nombre_classes = 0;
            octets = ecrit_ancien(d, 600);
            // n sits right before the comment when it is 0: patch it.
            CDocument_echantillons d600 = document(600, dossier);
            CEchantillon_compteur essai;
            // The bytes have to read well before the patch; the error expected later then comes
            // from the patched class count and from nothing else.
            lit(octets, d600, essai);
            // A lone 0 would match in many places. Searching for it together with the comment that
            // follows finds the class count.
            const Octets commentaire = ecrit_archive([&](CArchive& ar) { ar << 0 << d.m_commentaire; });
            auto p = std::search(octets.begin(), octets.end(), commentaire.begin(), commentaire.end());
            ASSERT_NE(p, octets.end());
            const int n = c.classes;
            std::memcpy(&*p, &n, 4);
            attend_exception(octets, d600, c.cause);
            continue;
        }
        // The current writer stores a wrong history count as it is, so these rows need no patch.
        if (c.historique != 0) {
            octets = ecrit(d, doc);
            attend_exception(octets, doc, c.cause);
            continue;
        }
        d.m_nombre_modifications = 0;
        octets = ecrit_ancien(d, 635);
        if (c.taille_image != 0) {
            // Searches for the first picture's path and its size together. The size is the last
            // four bytes of the match, hence the step back by 4 when it is replaced.
            const Octets chemin = ecrit_archive([&](CArchive& ar) { ar << CString(u"a.png") << 0; });
            auto p = std::search(octets.begin(), octets.end(), chemin.begin(), chemin.end());
            ASSERT_NE(p, octets.end());
            std::memcpy(&*(p + static_cast<long>(chemin.size()) - 4), &c.taille_image, 4);
        }
        attend_exception(octets, document(635, dossier), c.cause);
    }
}

TEST(EchantillonCompteur, ManualCorrectionsReplayOnANewCount)
{
    CEchantillon_compteur e;
    e.m_nombre_ufc = 10;
    e.m_ufc_classe[1] = 4;
    e.m_ufc_classe[2] = 6;
    e.m_colonies_detectees.AddTail(marque(100, 100, 2, 1));
    e.m_colonies_detectees.AddTail(marque(200, 200, 1, 1));
    e.m_colonies_ajoutees.AddTail(marque(10, 10, 1));
    e.m_colonies_ajoutees.AddTail(marque(20, 20, 1));
    e.m_colonies_supprimees.AddTail(marque(102, 101, 0, 0));  // over the class-2 colony
    e.m_colonies_supprimees.AddTail(marque(500, 500, 0, 0));  // over nothing: dropped
    // The two added marks are in class 1 and the removal lies over a class 2 colony: the total
    // goes 10 + 2 - 1 = 11, class 1 goes 4 + 2 = 6 and class 2 goes 6 - 1 = 5.
    e.applique_corrections_manuelles();
    EXPECT_EQ(e.m_nombre_ufc, 11);
    EXPECT_EQ(e.m_ufc_classe[1], 6);
    EXPECT_EQ(e.m_ufc_classe[2], 5);
    ASSERT_EQ(e.m_colonies_detectees.GetCount(), 1);
    EXPECT_EQ(e.m_colonies_detectees.begin()->x, 200);
    ASSERT_EQ(e.m_colonies_supprimees.GetCount(), 1);
    // The mark went in with class 0 and `compte` 0 and takes both from the colony it removes, so
    // that the correction can later be undone in the right class.
    EXPECT_EQ(e.m_colonies_supprimees.begin()->classe, 2);
    EXPECT_EQ(e.m_colonies_supprimees.begin()->compte, 1);
}

// The preview's replay and the recount's differ only in what the removed mark
// keeps and in leaving out a colony of no category.
TEST(EchantillonCompteur, ManualCorrectionsOfThePreviewAndOfTheRecount)
{
    using Reprise = CEchantillon_compteur::RepriseCorrections;
    struct Cas {
        Reprise reprise;
        int detectees, ufc, classe_2;
        int classe_retiree;  // of the first removed mark kept
    } cas[] = {{Reprise::recompte, 1, 10, 5, 2}, {Reprise::apercu, 2, 11, 5, 0}};
    for (const Cas& c : cas) {
        SCOPED_TRACE(static_cast<int>(c.reprise));
        CEchantillon_compteur e;
        e.m_nombre_ufc = 12;
        e.m_ufc_classe[2] = 6;
        e.m_colonies_detectees.AddTail(marque(100, 100, 2, 1));
        e.m_colonies_detectees.AddTail(marque(300, 300, -1, 1));  // of no category
        // No removal mark lies near this colony, so it stays in both replays.
        e.m_colonies_detectees.AddTail(marque(400, 400, 1, 0));
        e.m_colonies_supprimees.AddTail(marque(101, 102, 0, 0));
        e.m_colonies_supprimees.AddTail(marque(300, 301, 0, 0));
        e.applique_corrections_manuelles(c.reprise);
        EXPECT_EQ(e.m_colonies_detectees.GetCount(), c.detectees);
        EXPECT_EQ(e.m_nombre_ufc, c.ufc);
        EXPECT_EQ(e.m_ufc_classe[2], c.classe_2);
        // A removal mark is kept when it has removed a colony, so with three colonies at the start
        // the marks kept and the colonies left add up to 3.
        ASSERT_EQ(e.m_colonies_supprimees.GetCount(), 3 - c.detectees);
        EXPECT_EQ(e.m_colonies_supprimees.begin()->classe, c.classe_retiree);
        // The kept mark stays where the user put it, at 101, and does not move to the colony's
        // 100.
        EXPECT_EQ(e.m_colonies_supprimees.begin()->x, 101);
    }
}

// Counts read from a file may already stand at the ends of the int range:
// corrections stop there instead of overflowing.
TEST(EchantillonCompteur, ManualCorrectionsHoldCountsAtTheEndsOfTheRange)
{
    struct Cas {
        int ufc, classe_1;
        bool ajoute;  // a colony added by hand, else one removed
        int ufc_attendu, classe_1_attendu;
    } cas[] = {{INT_MAX, INT_MAX, true, INT_MAX, INT_MAX},
               {INT_MIN, INT_MIN, false, INT_MIN, INT_MIN},
               {INT_MAX - 1, 0, true, INT_MAX, 1}};
    for (const Cas& c : cas) {
        CEchantillon_compteur e;
        e.m_nombre_ufc = c.ufc;
        e.m_ufc_classe[1] = c.classe_1;
        // One mark is enough to push a count past the end of the range. A removal needs a detected
        // colony under its mark, since a mark over nothing is dropped and would leave the counts
        // unchanged.
        if (c.ajoute) {
            e.m_colonies_ajoutees.AddTail(marque(10, 10, 1));
        } else {
            e.m_colonies_detectees.AddTail(marque(100, 100, 1, 1));
            e.m_colonies_supprimees.AddTail(marque(100, 100, 0, 0));
        }
        e.applique_corrections_manuelles();
        EXPECT_EQ(e.m_nombre_ufc, c.ufc_attendu) << c.ufc;
        EXPECT_EQ(e.m_ufc_classe[1], c.classe_1_attendu) << c.classe_1;
    }
}

// Polygons are stored in picture pixels and kept in 1/10000 of the height:
// a record read and written again gives the bytes it was read from, however
// far its vertices lie (single-precision scaling moved those beyond 2^24).
TEST(EchantillonCompteur, PolygonsReadBackAsWrittenAtEveryHeight)
{
    TempFolder dossier;
    for (const int hauteur : {0, 1, 480, 1944, 3000, 10000}) {
        SCOPED_TRACE(hauteur);
        CEchantillon_compteur e;
        e.m_hauteur_image = hauteur;
        auto p = std::make_unique<CExclusion>();
        // 16777217 is 2^24 + 1, the first whole number that single precision cannot hold. The
        // others add negative values, small ones that shrink to 0 at low heights, and some near
        // the ends of the int range.
        for (const CPoint& v : {CPoint(16777217, 33554435), CPoint(-16777219, 123), CPoint(3, 214748), CPoint(7, 9),
                                CPoint(2147483001, -2147480007), CPoint(1000000007, 999999999)})
            p->Add(v);
        e.m_exclusions.AddTail(std::move(p));
        CDocument_echantillons doc = document(CEchantillon_compteur::VERSION_ARCHIVE, dossier);
        doc.m_images_incluses = false;
        const Octets premier = ecrit(e, doc);
        CEchantillon_compteur relu;
        lit(premier, doc, relu);
        // At height 480 the vertex 16777217 is stored as pixel 805306 and read as 16777208. Scaled
        // again this gives 805305.984, which has to become 805306 once more; cutting off the
        // fraction would move the pixel at each save.
        const Octets second = ecrit(relu, doc);
        EXPECT_EQ(second, premier);
        if (hauteur == 0 || hauteur == 10000) {  // stored unscaled: read back exactly
            EXPECT_TRUE(relu.m_exclusions.est_egal(e.m_exclusions));
        }
        // The first writing may round a vertex, but a further round trip must not move it again.
        CEchantillon_compteur encore;
        lit(second, doc, encore);
        EXPECT_TRUE(encore.m_exclusions.est_egal(relu.m_exclusions));
    }
}

TEST(EchantillonCompteur, CorrectionNoteReplacesTheEarlierOne)
{
    struct Cas {
        const char16_t* avant;
        int ajoutees;
        int retirees;
        const char16_t* apres;
    } cas[] = {
        {u"user .. 3 CFU manually added -- tail", 1, 2,
         u"user .. 1 CFU manually added -- 2 CFU manually removed -- tail"},
        {u"plain text", 0, 1, u"1 CFU manually removed -- "},
        {u"plain text", 0, 0, u"plain text"},
        {u"x --", 1, 0, u"1 CFU manually added -- "},
    };
    for (const Cas& c : cas) {
        CEchantillon_compteur e;
        e.m_commentaire = c.avant;
        for (int i = 0; i < c.ajoutees; ++i)
            e.m_colonies_ajoutees.AddTail(marque(i, i, 1));
        for (int i = 0; i < c.retirees; ++i)
            e.m_colonies_supprimees.AddTail(marque(i, i, 1));
        e.note_corrections_manuelles();
        EXPECT_EQ(e.m_commentaire, CString(c.apres)) << CString(c.avant).ToUtf8();
    }
}

TEST(EchantillonCompteur, LimitStatusesAndTheirNote)
{
    struct Cas {
        int type;
        int limites;
        int total, caracteristique, classes;
        int statut_total, statut_caracteristique;
        const char16_t* commentaire_avant;
        const char16_t* commentaire_apres;
    } cas[] = {
        {2, 1, 20, 200, 2, 1, 0, u"", u"Nb characteristic CFU > 150 "},
        {2, 1, 20, 200, 2, 1, 0, u"mine .. ", u"mine .. \r\nNb characteristic CFU > 150 "},
        {2, 1, 5, 5, 1, 2, 2, u"", u"Nb characteristic CFU < 15 Nb CFU < 10 "},
        {2, 1, 500, 5, 0, 0, 1, u"", u"Nb CFU > 400 "},
        {2, 0, 500, 500, 2, 1, 1, u"", u"OK"},
        {1, 1, 500, 500, 2, 1, 1, u"kept", u"kept"},
    };
    for (const Cas& c : cas) {
        CEchantillon_compteur e;
        e.m_parametre.m_type_ensemencement = c.type;
        e.m_parametre.m_limites = c.limites;
        // The rows with a total of 20 have both total limits at 0, which means no limit: taken as
        // a maximum, 0 would make 20 too many. The other rows use 10 and 400.
        e.m_parametre.m_ufc_min = c.total == 20 ? 0 : 10;
        e.m_parametre.m_ufc_max = c.total == 20 ? 0 : 400;
        e.m_parametre.m_ufc_caracteristiques_min = 15;
        e.m_parametre.m_ufc_caracteristiques_max = 150;
        e.m_nombre_ufc = c.total;
        e.m_ufc_classe[1] = c.caracteristique;
        e.m_nombre_classes = c.classes;
        e.m_commentaire = c.commentaire_avant;
        e.evalue_limites_ufc();
        EXPECT_EQ(e.m_statut_limite_total, c.statut_total) << c.total;
        EXPECT_EQ(e.m_statut_limite_caracteristique, c.statut_caracteristique) << c.total;
        e.note_limites_ufc();
        EXPECT_EQ(e.m_commentaire, CString(c.commentaire_apres)) << e.m_commentaire.ToUtf8();
    }
}

TEST(EchantillonCompteur, AutomaticCountNeedsEveryUsedClassAutomatic)
{
    CEchantillon_compteur e;
    e.m_compte_automatique = true;
    e.m_nombre_classes = 2;
    // Classes 1 and 2; entry 0 (no class) and entries beyond n do not count.
    e.m_automatique_classe[1] = true;
    e.m_automatique_classe[2] = true;
    EXPECT_TRUE(e.est_compte_automatique());
    e.m_automatique_classe[2] = false;
    EXPECT_FALSE(e.est_compte_automatique());
    // With one class in use, the flag of class 2 is no longer looked at, although it is still
    // false.
    e.m_nombre_classes = 1;
    EXPECT_TRUE(e.est_compte_automatique());
    // The record's own flag comes first: when it is off, automatic classes do not make the count
    // automatic.
    e.m_compte_automatique = false;
    EXPECT_FALSE(e.est_compte_automatique());
}

}  // namespace
