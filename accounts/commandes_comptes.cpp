#include "accounts/commandes_comptes.h"

#include "platform/core/identity.h"
#include "platform/core/message_box.h"
#include "accounts/dialog_affichage_comptes.h"
#include "accounts/dialog_gestion_comptes.h"
#include "accounts/dialog_liste_audit_trail.h"
#include "resource_ids.h"

void gestion_comptes_utilisateurs(ContexteComptes& ctx)
{
    // The right is the one the store gives now: another copy may have
    // changed this user's level, or locked the account.
    if (ctx.nb_comptes() > 1 && !ctx.relit_comptes())
        return;
    if (ctx.nb_comptes() > 1 && niveau_administrateur(ctx.niveau_actuel())) {
        CDialogAffichageComptesUtilisateurs dlg(ctx);
        dlg.DoModal();
        return;
    }
    if (ctx.nb_comptes() <= 1 && !est_membre_groupe(k_groupe_utilisateur_limite) &&
        !est_membre_groupe(k_groupe_lecteur_donnees) && !est_membre_groupe(k_groupe_approbateur)) {
        // Once the accounts are made this run holds an Administrator's
        // rights, none of which saves a session: what is open is saved first.
        if (!ctx.hote.enregistre_sessions_modifiees())
            return;
        CDialogGestionComptesUtilisateurs dlg(ctx, MODE_PREMIER_ADMINISTRATEUR, u"");
        if (dlg.DoModal() == IDOK)
            ctx.hote.maj_toutes_vues();
        return;
    }
    message_box(IDS_ADMINISTRATEUR_REQUIS, MB_OK);
}

void affiche_liste_audit_trail(ContexteComptes& ctx)
{
    CDialogAffichageListeAuditTrail dlg(ctx.reglages.dossier_commun(), ctx.hote);
    dlg.DoModal();
}
