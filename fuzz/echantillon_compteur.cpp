// Colony-counter records of every layout, as a session file holds them, then
// what opening a session does with a record: copies, limits, corrections,
// the outline and the exclusion areas. A record read must store and read
// back to the same bytes.

#include "fuzz/archive_input.h"
#include "fuzz/scratch.h"
#include "model/adaptateurs_moteur/exclusions_comptage.h"
#include "model/adaptateurs_moteur/mire_comptage.h"
#include "model/echantillons/echantillon_compteur.h"

#include <cstdlib>

namespace {

constexpr int k_versions[] = {100, 200, 201, 300, 310, 320, 325, 330, 335, 340, 600, 620, 630, 635, 636, 641};
constexpr std::size_t k_nombre_versions = sizeof k_versions / sizeof k_versions[0];

struct Entete {
    std::uint8_t version = 0;  // index in k_versions
    std::uint8_t drapeaux = 0;  // 1: pictures written back to files
};

// Builds the document through which a record is loaded. The modulo turns any byte into a valid
// index: with 16 versions, 17 gives index 1, which is layout 200. Only the lowest flag bit counts,
// so 3 acts as 1.
CDocument_echantillons document(const Entete& e)
{
    CDocument_echantillons doc;
    doc.m_version = k_versions[e.version % k_nombre_versions];
    doc.m_ecrit_images = (e.drapeaux & 1) != 0;
    doc.m_dossier_donnees = zent_fuzz::scratch_folder();
    doc.m_utilisateur = u"fuzz";
    doc.m_echelle_image = 90.0;
    return doc;
}

zent_fuzz::Bytes ecrit(const CEchantillon_compteur& e)
{
    CDocument_echantillons doc;
    return zent_fuzz::stored([&](CArchive& ar) { const_cast<CEchantillon_compteur&>(e).serialise(ar, &doc); });
}

}  // namespace

ZENT_FUZZ_TARGET(data, size)
{
    zent_fuzz::install_quiet_services();
    zent_fuzz::Input entree(data, size);
    const Entete entete = entree.take<Entete>();
    CDocument_echantillons doc = document(entete);
    CEchantillon_compteur e;
    if (!zent_fuzz::loaded(entree.rest(), [&](CArchive& ar) { e.serialise(ar, &doc); }))
        return;

    // The limits and corrections are applied to a copy, so the geometry and the round trip further
    // down still work on the record as it was read. Their results are not checked; the run only
    // needs them to return.
    CEchantillon_compteur copie = e;
    (void)copie.est_egal(e);
    copie.evalue_limites_ufc();
    copie.note_limites_ufc();
    copie.applique_corrections_manuelles();
    copie.note_corrections_manuelles();
    (void)copie.est_compte_automatique();

    const CContour_comptage contour = contour_comptage(e.m_mire);
    const CZones_liste_exclusions zones(e.m_exclusions);
    // A loaded record can carry a zero or negative height; 1000 then takes its place, so the
    // scaling of the areas is given a positive one.
    const int hauteur = e.m_hauteur_image > 0 ? e.m_hauteur_image : 1000;
    (void)zones.aire_dans_mire(contour, hauteur);
    (void)zones.en_pixels(hauteur)(contour.m_centre.x, contour.m_centre.y);
    (void)contour.contient(contour.m_centre.x, contour.m_centre.y);
    (void)e.m_mire.contient(e.m_mire.m_centre.x, e.m_mire.m_centre.y);

    // Whatever layout the record came from, it is stored, read back and stored again under the
    // current version, so a field that the two directions treat differently can show up as a
    // difference in bytes.
    CDocument_echantillons relu;
    relu.m_version = CEchantillon_compteur::VERSION_ARCHIVE;
    zent_fuzz::check_round_trip(
        e,
        [&](CArchive& ar, const CEchantillon_compteur& x) { const_cast<CEchantillon_compteur&>(x).serialise(ar, &relu); },
        [&](CArchive& ar, CEchantillon_compteur& x) { x.serialise(ar, &relu); });
}

ZENT_FUZZ_SEEDS()
{
    std::vector<zent_fuzz::Bytes> graines;
    CEchantillon_compteur e;
    e.m_numero = u"S-001";
    e.m_nombre_ufc = 42;
    e.m_hauteur_image = 1944;
    e.m_largeur_image = 2592;
    e.m_parametre.m_type_ensemencement = ENSEMENCEMENT_MANUEL;
    e.m_mire.m_type = MIRE_CERCLE;
    e.m_mire.m_centre = {5000, 5000};
    e.m_mire.m_rayon = 4500;
    // The triangle straddles the circle: taken in the same units, (4000, 9000) is about 4123 from
    // the centre, within the radius of 4500, while the other two corners lie outside. Its points
    // are added before the move, which leaves polygone null.
    auto polygone = std::make_unique<CExclusion>();
    polygone->Add({100, 100});
    polygone->Add({9000, 200});
    polygone->Add({4000, 9000});
    e.m_exclusions.AddTail(std::move(polygone));
    e.m_colonies_ajoutees.AddTail({10, 20, 1, 3, 28, 1, 0});
    e.m_colonies_supprimees.AddTail({30, 40, 0, 2, 12, 1, 0});
    e.m_nombre_classes = 2;
    e.m_taux_dilution = CTauxDilution(1, 100);
    const zent_fuzz::Bytes enregistrement = ecrit(e);
    // The index must fit the header's single byte: with more than 255 versions v would wrap to 0
    // and the loop would not end.
    for (std::uint8_t v = 0; v < k_nombre_versions; ++v)
        graines.push_back(zent_fuzz::with_header(Entete{v, 0}, enregistrement));
    return graines;
}
