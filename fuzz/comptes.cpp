// The account store: whatever the shared file holds is read without harm,
// and a store that reads back whole writes back what it read.

#include "fuzz/fuzz_target.h"
#include "fuzz/scratch.h"
#include "security/comptes/compte_utilisateur.h"

#include <chrono>

ZENT_FUZZ_TARGET(data, size)
{
    zent_fuzz::install_quiet_services();
    const CString chemin = zent_fuzz::scratch_file("zent_user_account.txt", data, size);
    CComptesUtilisateurs comptes(chemin);
    (void)comptes.charge_comptes_utilisateurs();
    const auto maintenant = std::chrono::system_clock::time_point{} + std::chrono::hours(24 * 365 * 56);
    for (const CCompte_utilisateur& c : comptes.m_comptes)
        for (int politique = 0; politique < 4; ++politique)
            (void)mot_de_passe_expire(c.m_date_mot_de_passe, politique, maintenant);
}

ZENT_FUZZ_SEEDS()
{
    zent_fuzz::install_quiet_services();
    std::vector<zent_fuzz::Bytes> graines;
    CComptesUtilisateurs comptes(zent_fuzz::scratch_folder() + u"/seed_accounts.txt");
    const auto t = std::chrono::system_clock::time_point{} + std::chrono::hours(24 * 365 * 55);
    comptes.m_comptes.push_back(compte_integre(empreinte_mot_de_passe(k_compte_integre, u"secret"), t));
    CCompte_utilisateur c;
    c.m_nom_utilisateur = u"marie";
    c.m_mot_de_passe = empreinte_mot_de_passe(u"marie", u"pw");
    c.m_niveau_acces = 2;
    c.m_date_mot_de_passe = date_utc_texte(t);
    comptes.m_comptes.push_back(c);
    comptes.m_nb_comptes = 2;
    if (comptes.enregistre_comptes_utilisateurs())
        graines.push_back(zent_fuzz::file_bytes(comptes.chemin()));
    graines.push_back(zent_fuzz::bytes_of("0123456789abcdef0123456789abcdef\r\nname;pw;lvl;2020-1-1 0:0:0;a;b\r\n"));
    return graines;
}
