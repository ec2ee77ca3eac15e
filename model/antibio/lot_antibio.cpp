#include "model/antibio/lot_antibio.h"

#include "model/compteur/lot_compteur.h"
#include "model/numero_echantillon.h"
#include "model/reglages/liste_parametre.h"
#include "platform/core/paths.h"

#include <algorithm>

ResultatLotAntibio LotAntibio::execute(const CString& image_choisie, const Cliste_parametre_antibio& jeux)
{
    const CString dossier = image_choisie.Left(std::max(0, image_choisie.ReverseFind(u'/')));
    const CString nom_dossier = dossier.Mid(dossier.ReverseFind(u'/') + 1);
    // As a choice in the combo: the set with its standard's rules, so that
    // the batch interprets without the editor having been opened.
    if (const int indice = jeux.cherche_nom(nom_dossier); indice >= 0)
        m_pas.choisit_parametre(indice);
    else
        m_pas.parametre_inconnu(nom_dossier);
    ResultatLotAntibio r;
    m_pas.debut_lot();
    // The counter's batch listing, without a medium of its own here.
    for (const std::filesystem::path& fichier : fichiers_lot(to_fs_path(dossier), 0)) {
        if (!m_pas.trace_possible()) {
            r.refuse = true;
            break;
        }
        // A picture that does not decode leaves the plate before it on
        // screen: nothing is analysed in its name.
        if (m_pas.importe_image(from_fs_path(fichier))) {
            const CString numero =
                numero_libre(nom_lot(fichier), [&](const CString& n) { return m_pas.numero_pris(n); });
            if (!m_pas.analyse(numero)) {
                r.refuse = true;
                break;
            }
            ++r.analysees;
        }
        if (m_pas.arret_demande()) {
            r.arrete = true;
            break;
        }
    }
    m_pas.fin_lot();
    // Refused, the save would meet the same trail: the session stays
    // modified, for the user to save once the trail takes lines again.
    if (!r.refuse)
        m_pas.enregistre_session();
    return r;
}
