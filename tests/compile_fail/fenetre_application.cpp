// A window's code over the application object: it reads the trail's path
// and the account store. Each `#if ECRIT == n // reason` block writes the
// trail or the store in one of the ways a window could try, and must be
// refused for that reason: the trail object (making the file anew, a line
// with a digest of the caller's choice) is the start-up's and the model's,
// a window traces through the application's ajoute_audit_trail; the store
// is read only there, and through the account context the application
// hands the account windows, which change it by the model's typed commands
// alone (each with its lines): never a field written, the store saved, or
// its generic change given a lambda of the window's choosing. Nor can a
// window make a store of its own from the store's path and save it: the
// store's writers are declared to the model and the tests alone.

#include "app/zent_app.h"

int lit_application(CZentApp& app)
{
    int total = app.comptes().m_nb_comptes;
    if (const CAuditTrail* trail = app.audit_trail())
        total += trail->chemin_audit_trail().GetLength();
    total += app.ajoute_audit_trail(u"someone", u"a line through the application's own entry") ? 1 : 0;
    ContexteComptes& ctx = app.contexte_comptes();
    total += ctx.comptes.m_nb_comptes + ctx.index_compte(u"bob");
#if ECRIT == 1 // read-only
    app.audit_trail()->cree_audit_trail();
#endif
#if ECRIT == 2 // read-only
    app.audit_trail()->ecrit_ligne_audit_trail(u"0123456789abcdef0123456789abcdef", u"", u"a forged line");
#endif
#if ECRIT == 3 // read-only
    app.comptes().m_comptes[0].m_niveau_acces = 0;
#endif
#if ECRIT == 4 // no-member
    app.comptes().enregistre_comptes_utilisateurs();
#endif
#if ECRIT == 5 // read-only
    ctx.comptes.m_comptes[1].m_niveau_acces = 0;
#endif
#if ECRIT == 6 // read-only
    ctx.comptes.m_comptes[2].m_verrouille = 0;
#endif
#if ECRIT == 7 // no-member
    ctx.comptes.enregistre_comptes_utilisateurs();
#endif
#if ECRIT == 8 // no-member
    ctx.comptes.modifie([](std::vector<CCompte_utilisateur>& comptes) {
        comptes[2].m_verrouille = 0;
        return true;
    });
#endif
#if ECRIT == 9 // no-member
    ctx.enregistre_comptes();
#endif
#if ECRIT == 10 // no-member
    CComptesUtilisateurs propre(app.comptes().chemin());
    propre.charge_comptes_utilisateurs();
    propre.m_comptes[1].m_niveau_acces = 0;
    propre.enregistre_comptes_utilisateurs();
#endif
#if ECRIT == 11 // no-member
    CComptesUtilisateurs propre(ctx.comptes.chemin());
    propre.modifie([](std::vector<CCompte_utilisateur>& comptes) {
        comptes[1].m_verrouille = 0;
        return true;
    });
#endif
#if ECRIT == 12 // no-member
    CComptesUtilisateurs propre(ctx.comptes.chemin());
    propre.modifie_avec(
        [](std::vector<CCompte_utilisateur>& comptes) {
            comptes.clear();
            return true;
        },
        [] { return true; });
#endif
    return total;
}
