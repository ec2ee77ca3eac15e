/*
 * Opens the login dialog at start-up, when the session has idled too long, when the logged-in
 * account is no longer usable, and to sign records. The paths share the EtatConnexion of the
 * context: start-up fills the policies and session folder, then raises m_connexion_faite, without
 * which the two re-login paths do nothing. Those paths also raise m_reconnexion so that one login
 * box is not stacked on another. A refused start-up or re-login ends in a quit request, whereas a
 * refused signature just returns false.
 */
#include "accounts/connexion_demarrage.h"

#include "platform/core/message_box.h"
#include "platform/core/paths.h"
#include "accounts/dialog_connexion.h"
#include "accounts/dialog_mot_de_passe.h"
#include "resource_ids.h"

#include <filesystem>

namespace {

void abandonne_demarrage(ContexteComptes& ctx)
{
    // The quit is only posted, so control comes back to the caller; this flag is what records that
    // start-up did not complete.
    ctx.etat.m_echec_init = true;
    ctx.hote.quitte_application();
}

} // namespace

bool changement_mot_de_passe_du(const CString& utilisateur, const CString& date, int validite,
                                std::chrono::system_clock::time_point maintenant)
{
    const bool zero = date == k_date_changement_force;
    // Code 3 is "never", and an empty date has no age to measure, so only the forced-change marker
    // counts in these cases. An old ordinary date gives false with code 3 but is passed to
    // mot_de_passe_expire with code 0.
    if (validite == 3 || date.IsEmpty())
        return zero;
    // The built-in account's password never expires by age.
    if (utilisateur == k_compte_integre)
        return zero;
    return zero || mot_de_passe_expire(date, validite, maintenant);
}

void connexion_demarrage(ContexteComptes& ctx)
{
    EtatConnexion& etat = ctx.etat;
    CReglages_application& reglages = ctx.reglages;
    if (ctx.nb_comptes() >= 2) {
        ctx.hote.ferme_ecran_accueil();
        // The three policies as the settings file holds them; only the
        // attempts code matters before the login.
        etat.m_politiques = lit_politiques(reglages.chemin_ini());
        {
            CDialogConnexion dlg(ctx, ctx.hote.fenetre_principale());
            if (dlg.DoModal() != IDOK) {
                abandonne_demarrage(ctx);
                return;
            }
        }
        // Read again: another program may have changed them while the login
        // box was open.
        etat.m_politiques = lit_politiques(reglages.chemin_ini());
        if (changement_mot_de_passe_du(ctx.utilisateur_courant(), etat.m_date_mot_de_passe,
                                       etat.m_politiques.m_delai_expiration_mdp, clock_service().now())) {
            CDialogExpirationMotDePasse dlg(ctx);
            if (dlg.DoModal() != IDOK) {
                abandonne_demarrage(ctx);
                return;
            }
        }
        etat.m_dossier_sessions = reglages.GetProfileString(k_section_politiques, k_cle_dossier_sessions, u"");
        std::error_code ec;
        // The error_code overload does not throw: a path that cannot be examined counts as absent.
        // The user is only told, and the login carries on.
        if (!etat.m_dossier_sessions.IsEmpty() && !std::filesystem::exists(to_fs_path(etat.m_dossier_sessions), ec))
            message_box(IDS_DOSSIER_SESSIONS_ABSENT, MB_OK, {etat.m_dossier_sessions});
    }
    // Must come before calcule_droits, which consults the store for the actor only once this flag
    // is set.
    etat.m_connexion_faite = true;
    ctx.calcule_droits();
    ctx.hote.maj_toutes_vues();
    ctx.hote.titre_fenetre_principale(titre_application(ctx));
}

void expiration_session(ContexteComptes& ctx)
{
    EtatConnexion& etat = ctx.etat;
    if (ctx.nb_comptes() < 2 || !etat.m_connexion_faite || etat.m_reconnexion)
        return;
    // Raised before the box opens, because its modal loop still dispatches timer messages: a
    // second expiry then stops at the test above.
    etat.m_reconnexion = true;
    ctx.trace(ctx.utilisateur_courant(), IDS_SESSION_EXPIREE);
    CDialogConnexion dlg(ctx);
    if (dlg.DoModal() != IDOK)
        ctx.hote.quitte_application();
}

void connexion_requise(ContexteComptes& ctx)
{
    EtatConnexion& etat = ctx.etat;
    if (ctx.nb_comptes() < 2 || !etat.m_connexion_faite || etat.m_reconnexion)
        return;
    etat.m_reconnexion = true;
    CDialogConnexion dlg(ctx);
    if (dlg.DoModal() != IDOK)
        ctx.hote.quitte_application();
}

void arme_minuterie_inactivite(TimerService& minuteries, int id, ContexteComptes& ctx)
{
    const int periode = duree_inactivite_ms(ctx.etat.m_politiques.m_temps_inactivite);
    if (periode <= 0) {
        minuteries.stop(id);
        return;
    }
    // The callback keeps a reference to ctx, which must therefore outlive the timer. Starting
    // again at each input message pushes the expiry back by a full period.
    minuteries.start(id, periode, [&ctx] { expiration_session(ctx); });
}

bool signature_par_connexion(ContexteComptes& ctx)
{
    ctx.etat.m_signature = true;
    CDialogConnexion dlg(ctx);
    return dlg.DoModal() == IDOK;
}
