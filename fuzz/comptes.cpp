// The account store: whatever the shared file holds is read without harm,
// from its bytes in memory by the reading the file gets. (The locks and the
// checks of the file's kind come before that reading and do not depend on
// what the file holds.)

// The seed is written through the store's own writer, as the tests do.
#define ZENT_TESTS

#include "fuzz/fuzz_target.h"
#include "fuzz/scratch.h"
#include "platform/core/file.h"
#include "platform/core/textfile.h"
#include "security/comptes/compte_utilisateur.h"

#include <chrono>

ZENT_FUZZ_TARGET(data, size)
{
    CMemFile fichier(zent_fuzz::Bytes(data, data + size));
    CTextFileRead lecteur(&fichier);
    std::vector<CCompte_utilisateur> comptes;
    (void)lit_comptes_utilisateurs(lecteur, comptes);
    const auto maintenant = std::chrono::system_clock::time_point{} + std::chrono::hours(24 * 365 * 56);
    for (const CCompte_utilisateur& c : comptes)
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
