#include "model/antibio/revue_antibio.h"

#include "model/antibio/changement_zone_rapport.h"
#include "model/antibio/fiche_antibio.h"
#include "model/antibio/indexe_regles.h"
#include "model/antibio/modification_parametre_antibio.h"
#include "model/antibio/zones_rapport.h"
#include "platform/core/message_format.h"
#include "platform/core/resources.h"
#include "resource_ids.h"

#include <type_traits>

bool corrige_copie(CEchantillon_antibio& e, const CorrectionRevue& correction, int nombre_antibiotiques,
                   std::vector<CString>& textes)
{
    const CEchantillon_antibio avant = e;
    OrigineDisques origine;
    if (!correction(e, origine))
        return false;
    const std::vector<CString> messages = audite_corrections(avant, e, origine, nombre_antibiotiques);
    if (messages.empty()) {
        // Below what the record shows (a ring within its tenth of a
        // millimetre): no entry tells it, so nothing changes.
        e = avant;
        return false;
    }
    textes.insert(textes.end(), messages.begin(), messages.end());
    return true;
}

IssueModification corrige_revue(ListeEchantillonsAntibio& liste, const CEchantillon_antibio& revu,
                                const CorrectionRevue& correction, int nombre_antibiotiques,
                                const CEntree_historique& modele, AuditSink& audit)
{
    return liste.modifie(revu, audit, [&](CEchantillon_antibio& e, std::vector<AuditLine>& lignes) {
        std::vector<CString> textes;
        if (!corrige_copie(e, correction, nombre_antibiotiques, textes))
            return false;
        note_entrees_historique(e, textes, modele, lignes);
        return true;
    });
}

IssueModification corrige_revue(ListeEchantillonsAntibio& liste, const CEchantillon_antibio& revu,
                                const CorrectionCanevas& correction, const InterpretationRevue& interpretation,
                                const CEntree_historique& modele, AuditSink& audit, std::vector<int>* categories)
{
    std::vector<int> codes;
    const CorrectionRevue geste = [&](CEchantillon_antibio& e, OrigineDisques& origine) {
        return std::visit(
            [&](const auto& c) {
                using C = std::decay_t<decltype(c)>;
                if constexpr (std::is_same_v<C, AnneauTire>) {
                    // The canvas classified the ring itself and its disc
                    // keeps that code; the zone takes the record's
                    // breakpoints again.
                    if (!applique_anneau(e, c.zone, c.x, c.y, c.rayon_pixels))
                        return false;
                    zone_editee_rapport(e, c.zone);
                    return true;
                } else if constexpr (std::is_same_v<C, DisqueDeplace>) {
                    return applique_disque_deplace(e, c.disque, c.x, c.y);
                } else {
                    origine = origine_disques(e.m_disques, c.disques.data(), nombre_antibiotiques_fiche(e));
                    // Each place keeps the set's antibiotic of that place:
                    // a disc added carries the antibiotic of the place it
                    // stands in, every disc after it the one of its own new
                    // place; every place is interpreted again.
                    applique_ordre_disques(e, c.disques.data(), c.changement);
                    if (const Cparametre_antibio* p = interpretation.parametre)
                        codes = reinterprete_zones_disques(e, p->m_nombre_antibiotiques, p->m_norme,
                                                           interpretation.regles ? *interpretation.regles
                                                                                 : std::vector<CRegle_antibiotique>{});
                    return true;
                }
            },
            correction);
    };
    const IssueModification issue =
        corrige_revue(liste, revu, geste, nombre_antibiotiques_fiche(revu), modele, audit);
    if (categories && issue == IssueModification::faite)
        *categories = std::move(codes);
    return issue;
}

IssueModification change_parametre_revue(ListeEchantillonsAntibio& liste, const CEchantillon_antibio& revu,
                                         const ChangementParametreRevue& changement, const CEntree_historique& modele,
                                         AuditSink& audit, EffetParametreRevue* effet)
{
    const Cparametre_antibio& p = changement.parametre;
    EffetParametreRevue fait;
    const IssueModification issue =
        liste.modifie(revu, audit, [&](CEchantillon_antibio& e, std::vector<AuditLine>& lignes) {
            fait = {};
            if (changement.antibiotiques) {
                prend_antibiotiques_parametre(e, p);
                // A place whose rule is gone from the rules loses its
                // antibiotic in the set the places are read from.
                Cparametre_antibio avec_regles = p;
                efface_antibiotiques_sans_regle(avec_regles, changement.regles);
                for (int i = 0; i < positions_antibiotiques(avec_regles); ++i) {
                    const bool garde =
                        applique_regle_position(e, i, regle_position(avec_regles, i, changement.regles));
                    if (garde)
                        change_antibiotique_zone(e, i, avec_regles.m_norme);
                    else
                        perd_regle_zone(e, i);
                    fait.regles_gardees.push_back(garde);
                }
            }
            if (changement.bacterie)
                fait.bacterie = change_bacterie(e, p.m_indice_bacterie, changement.bacteries);
            if (changement.norme)
                applique_norme(e, p);
            note_entrees_historique(e, {format_message(load_string(IDS_AUDIT_MODIF_PARAMETRE), {p.m_nom})}, modele,
                                    lignes);
            return true;
        });
    if (effet && issue == IssueModification::faite)
        *effet = std::move(fait);
    return issue;
}
