#include "model/antibio/revue_antibio.h"

#include "model/antibio/fiche_antibio.h"

IssueModification corrige_revue(ListeEchantillonsAntibio& liste, const CEchantillon_antibio& revu,
                                const CorrectionRevue& correction, int nombre_antibiotiques,
                                const CEntree_historique& modele, AuditSink& audit)
{
    return liste.modifie(revu, audit, [&](CEchantillon_antibio& e, std::vector<AuditLine>& lignes) {
        const CEchantillon_antibio avant = e;
        OrigineDisques origine;
        if (!correction(e, origine))
            return false;
        note_entrees_historique(e, messages_corrections(avant, e, origine, nombre_antibiotiques), modele, lignes);
        return true;
    });
}

IssueModification change_parametre_revue(ListeEchantillonsAntibio& liste, const CEchantillon_antibio& revu,
                                         const CString& texte,
                                         const std::function<void(CEchantillon_antibio&)>& applique,
                                         const CEntree_historique& modele, AuditSink& audit)
{
    return liste.modifie(revu, audit, [&](CEchantillon_antibio& e, std::vector<AuditLine>& lignes) {
        if (applique)
            applique(e);
        note_entrees_historique(e, {texte}, modele, lignes);
        return true;
    });
}
