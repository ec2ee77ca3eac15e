// Colony-counter session files (.sca) as opening one reads them, and the
// session's lock file (the holder's name). A session read must store, read
// back and store again to the same bytes.

// Sessions are filled, stored and read here as the tests do: the
// session's writers are otherwise its document's own.
#define ZENT_TESTS

#include "fuzz/archive_input.h"
#include "fuzz/scratch.h"
#include "model/compteur/session_compteur.h"
#include "model/compteur/verrou_session.h"

#include <cstdlib>
#include <memory>
#include <span>

namespace {

zent_fuzz::Bytes ecrit(CSession_compteur& session)
{
    return zent_fuzz::stored([&](CArchive& ar) { session.ecrit(ar, u"Set A", 0); });
}

void prepare(CSession_compteur& session)
{
    session.m_document.m_dossier_donnees = zent_fuzz::scratch_folder();
    session.m_document.m_utilisateur = u"fuzz";
    session.m_vignettes = false;
}

}  // namespace

ZENT_FUZZ_TARGET(data, size)
{
    zent_fuzz::install_quiet_services();
    const std::span<const std::uint8_t> octets(data, size);
    (void)detenteur_verrou(octets);

    CSession_compteur session;
    prepare(session);
    try {
        lit_session_compteur(octets, session);
    } catch (const CException&) {
        return;  // the reader's own error: fine
    }

    const zent_fuzz::Bytes premier = ecrit(session);
    CSession_compteur relue;
    prepare(relue);
    try {
        lit_session_compteur(premier, relue);
    } catch (const CException&) {
        std::abort();
    }
    if (relue.nombre() != session.nombre() || ecrit(relue) != premier)
        std::abort();
}

ZENT_FUZZ_SEEDS()
{
    std::vector<zent_fuzz::Bytes> graines;
    CSession_compteur session;
    prepare(session);
    graines.push_back(ecrit(session));

    auto polygone = std::make_unique<CExclusion>();
    polygone->Add(CPoint{960, 480});
    polygone->Add(CPoint{0, 96});
    polygone->Add(CPoint{500, 900});
    session.m_exclusions.AddTail(std::move(polygone));
    session.m_date_creation = u"12/13/2026";
    session.m_heure_creation = u"01:02:03";
    session.m_utilisateur_creation = u"bob";
    session.m_commentaire_creation = u"seed";
    for (int i = 0; i < 2; ++i) {
        auto e = std::make_unique<CEchantillon_compteur>();
        e->m_numero = i == 0 ? u"S-001" : u"S-002";
        e->m_nombre_ufc = 42 + i;
        // A count is held to the picture it was made on.
        e->m_largeur_image = e->m_hauteur_image = 10000;
        e->m_mire.m_type = MIRE_CERCLE;
        e->m_mire.m_centre = {5000, 5000};
        e->m_mire.m_rayon = 4500;
        e->m_colonies_ajoutees.AddTail({10, 20, 1, 3, 28, 1, 0});
        session.ajoute_a_la_liste(std::move(e));
    }
    graines.push_back(ecrit(session));

    // A lock file: "bob" in UTF-16LE with its NUL.
    graines.push_back({'b', 0, 'o', 0, 'b', 0, 0, 0});
    return graines;
}
