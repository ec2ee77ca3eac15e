// Inhibition-zone records of every layout, as a session file holds them. A
// record read must store and read back to the same bytes.

#include "fuzz/archive_input.h"
#include "fuzz/scratch.h"
#include "model/echantillons/echantillon_antibio.h"

#include <cstdlib>

namespace {

constexpr int k_versions[] = {300, 331, 332, 333, 334, 335, 336, 337, 338};
constexpr std::size_t k_nombre_versions = sizeof k_versions / sizeof k_versions[0];

struct Entete {
    std::uint8_t version = 0;  // index in k_versions
    std::uint8_t drapeaux = 0;  // 1: pictures written back to files
};

// serialise serves both loading and storing, so it is not const; the cast lets a const record go
// through its storing side.
zent_fuzz::Bytes ecrit(const CEchantillon_antibio& e)
{
    CDocument_echantillons doc;
    return zent_fuzz::stored([&](CArchive& ar) { const_cast<CEchantillon_antibio&>(e).serialise(ar, &doc); });
}

}  // namespace

ZENT_FUZZ_TARGET(data, size)
{
    zent_fuzz::install_quiet_services();
    zent_fuzz::Input entree(data, size);
    // An input shorter than the two header bytes gives a zero header and an empty rest, so it is
    // read as version 300 with the picture flag off.
    const Entete entete = entree.take<Entete>();
    CDocument_echantillons doc;
    doc.m_version = k_versions[entete.version % k_nombre_versions];
    doc.m_ecrit_images = (entete.drapeaux & 1) != 0;
    doc.m_dossier_donnees = zent_fuzz::scratch_folder();
    doc.m_utilisateur = u"fuzz";
    doc.m_echelle_image = 90.0;
    CEchantillon_antibio e;
    if (!zent_fuzz::loaded(entree.rest(), [&](CArchive& ar) { e.serialise(ar, &doc); }))
        return;
    const CEchantillon_antibio copie = e;
    (void)copie.est_egal(e);

    // The round trip compares two stores of the record, not a store with the input, which may be
    // in an older layout. One document serves both directions, so the reader is given the same
    // version as the writer.
    CDocument_echantillons relu;
    relu.m_version = CEchantillon_antibio::VERSION_ARCHIVE;
    zent_fuzz::check_round_trip(
        e, [&](CArchive& ar, const CEchantillon_antibio& x) { const_cast<CEchantillon_antibio&>(x).serialise(ar, &relu); },
        [&](CArchive& ar, CEchantillon_antibio& x) { x.serialise(ar, &relu); });
}

ZENT_FUZZ_SEEDS()
{
    std::vector<zent_fuzz::Bytes> graines;
    CEchantillon_antibio e;
    e.m_numero = u"AB-7";
    e.m_commentaire = u"seed";
    const zent_fuzz::Bytes enregistrement = ecrit(e);
    // The record is stored once and that one body goes under each version index, so the seeds
    // differ only in their first byte.
    for (std::uint8_t v = 0; v < k_nombre_versions; ++v)
        graines.push_back(zent_fuzz::with_header(Entete{v, 0}, enregistrement));
    return graines;
}
