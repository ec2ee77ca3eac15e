/*
 * Prepares the traced append of a session's last sample as callbacks that hold the session by
 * reference, so the session must outlive the returned object.
 */
#include "model/compteur/ajout_session_compteur.h"

std::unique_ptr<ModificationAjoutSession> ajout_session_compteur(CSession_compteur& session, const CString& chemin,
                                                                 std::vector<AuditLine> lignes)
{
    // Read before the append can change it, since the state callback puts this length back on an
    // undo.
    const std::uint64_t avant = session.m_longueur_fichier;
    auto ajout = std::make_unique<ModificationAjoutSession>(
        chemin, avant, session.m_position_nombre, [&session, chemin] { return session.ajoute_dernier_echantillon(chemin); },
        // A file whose state is not known is saved whole next time.
        [&session, avant](bool comme_avant) { session.m_longueur_fichier = comme_avant ? avant : 0; },
        std::move(lignes));
    ajout->reporte_images_apres_coupe([&session](const OrigineImage& de, const OrigineImage& vers,
                                                 std::uint64_t jusqua) { session.reporte_images(de, vers, jusqua); });
    return ajout;
}
