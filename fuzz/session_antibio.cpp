// Inhibition-zone session files (.bio), read with either robot setting (the
// first byte). A session read must store, read back and store again to the
// same bytes.

#include "fuzz/archive_input.h"
#include "fuzz/scratch.h"
#include "model/antibio/session_antibio.h"

#include <cstdlib>
#include <span>

namespace {

zent_fuzz::Bytes ecrit(const SessionAntibioLue& session)
{
    // Borrowed pointers: the session keeps its samples and must outlive the store.
    std::vector<const CEchantillon_antibio*> echantillons;
    for (const auto& e : session.echantillons)
        echantillons.push_back(e.get());
    CDocument_echantillons doc;
    doc.m_ecrit_images = false;
    return zent_fuzz::stored([&](CArchive& ar) { ecrit_session_antibio(ar, session.entete, echantillons, doc); });
}

}  // namespace

ZENT_FUZZ_TARGET(data, size)
{
    zent_fuzz::install_quiet_services();
    zent_fuzz::Input entree(data, size);
    // Only the low bit counts, so 0 and 2 both mean no robot. The same setting serves both reads,
    // or the second would not be comparable with the first.
    const bool robot = (entree.take<std::uint8_t>() & 1) != 0;
    const zent_fuzz::Bytes reste = entree.rest();
    SessionAntibioLue session;
    try {
        session = lit_session_antibio(std::span<const std::uint8_t>(reste), robot);
    } catch (const CException&) {
        return;  // the reader's own error: fine
    }

    // The input may carry another version or lack the optional fields, so the header is set to one
    // fixed form before the first store. The session read back is left as it comes, so its own
    // header must lead to the same bytes.
    session.entete.version = VERSION_SESSION_ANTIBIO;
    session.entete.a_nom_parametre = true;
    session.entete.a_creation = true;
    const zent_fuzz::Bytes premier = ecrit(session);
    SessionAntibioLue relue;
    try {
        relue = lit_session_antibio(std::span<const std::uint8_t>(premier), robot);
    } catch (const CException&) {
        // A refusal here is a failure, unlike the one above: these bytes come from the program's
        // own writer.
        std::abort();
    }
    // The counts are compared first, then the second store byte for byte, which also covers the
    // header and each sample's stored fields.
    if (relue.echantillons.size() != session.echantillons.size() || ecrit(relue) != premier)
        std::abort();
}

ZENT_FUZZ_SEEDS()
{
    SessionAntibioLue session;
    session.entete.nom_parametre = u"Set A";
    session.entete.date_creation = u"12/13/2026";
    session.entete.heure_creation = u"01:02:03";
    session.entete.utilisateur_creation = u"bob";
    session.entete.commentaire_creation = u"seed";
    std::vector<zent_fuzz::Bytes> graines;
    // A header with no samples, stored before the loop below fills the same session.
    graines.push_back(zent_fuzz::with_header(std::uint8_t{0}, ecrit(session)));
    for (int i = 0; i < 2; ++i) {
        auto e = std::make_unique<CEchantillon_antibio>();
        e->m_numero = i == 0 ? u"AB-1" : u"AB-2";
        e->m_commentaire = u"plate";
        e->m_parametre.m_nom = u"Set A";
        e->m_parametre.m_nombre_antibiotiques = 6;
        e->m_nombre_zones = 6;
        session.echantillons.push_back(std::move(e));
    }
    const zent_fuzz::Bytes deux = ecrit(session);
    // The same two-sample bytes go in under both robot settings, so the fuzzer starts with each
    // way of reading them.
    graines.push_back(zent_fuzz::with_header(std::uint8_t{0}, deux));
    graines.push_back(zent_fuzz::with_header(std::uint8_t{1}, deux));
    return graines;
}
