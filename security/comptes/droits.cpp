/*
 * Turns an access level, or group membership while the store has fewer than two entries, into the
 * four rights flags, and gives the account policy codes their meaning. lit_politiques and
 * ecrit_politique handle raw codes in one section of the settings file; duree_inactivite_ms and
 * tentatives_avant_verrouillage convert them and decide what an unknown code gives. Nothing is
 * remembered between calls.
 */
#include "security/comptes/droits.h"

#include "platform/core/profile.h"
#include "resource_ids.h"

const char16_t* const k_groupe_utilisateur_limite = u"VELMORANTICS_ZENT_LIMITED_USER";
const char16_t* const k_groupe_lecteur_donnees = u"VELMORANTICS_ZENT_DATA_READER";
const char16_t* const k_groupe_approbateur = u"VELMORANTICS_ZENT_APPROVER";

const char16_t* const k_section_politiques = u"ColonyCounter";
const char16_t* const k_cle_delai_expiration = u"Delai expiration mot de passe";
const char16_t* const k_cle_temps_inactivite = u"Temps inactivite session";
const char16_t* const k_cle_nb_max_tentatives = u"Nb max tentatives connexion";

int titre_niveau(int niveau)
{
    // Indexed by level, so the order must follow Niveau_acces: level 3 gives
    // IDS_NIVEAU_ADMINISTRATEUR.
    static const int titres[k_nb_niveaux_acces] = {IDS_NIVEAU_MANAGER_ADMIN, IDS_NIVEAU_ANALYSTE, IDS_NIVEAU_LECTEUR,
                                                     IDS_NIVEAU_ADMINISTRATEUR, IDS_NIVEAU_MANAGER, IDS_NIVEAU_APPROBATEUR};
    // NIVEAU_AUCUN is -1 and would otherwise index before the table.
    return (niveau >= 0 && niveau < k_nb_niveaux_acces) ? titres[niveau] : 0;
}

bool niveau_administrateur(int niveau) { return niveau == NIVEAU_MANAGER_ADMIN || niveau == NIVEAU_ADMINISTRATEUR; }

Droits_utilisateur calcule_droits(int nb_comptes, int niveau_acces,
                                  const std::function<bool(const CString&)>& est_membre_groupe)
{
    Droits_utilisateur d;
    // Entry 0 is the built-in account, so two entries mean at least one account of the
    // application's own.
    if (nb_comptes >= 2) {
        switch (niveau_acces) {
        case NIVEAU_MANAGER_ADMIN:
        case NIVEAU_MANAGER:
            d.droit_modification = d.droit_reglages = d.droit_reinitialisation = true;
            break;
        case NIVEAU_ANALYSTE:
            d.droit_modification = true;
            break;
        case NIVEAU_APPROBATEUR:
            d.droit_approbation = true;
            break;
        // Readers, administrators (level 3) and unknown levels get no flag; managing accounts is
        // decided by niveau_administrateur instead.
        default:
            break;
        }
        return d;
    }
    // Lambdas, so that a group is asked only when && reaches it.
    const auto L = [&] { return est_membre_groupe(k_groupe_utilisateur_limite); };
    const auto D = [&] { return est_membre_groupe(k_groupe_lecteur_donnees); };
    const auto A = [&] { return est_membre_groupe(k_groupe_approbateur); };
    // A member of the limited group alone keeps modification but loses settings and reset; an
    // approver alone gets approval only.
    d.droit_modification = !D() && !A();
    d.droit_reglages = !L() && !D() && !A();
    d.droit_reinitialisation = !L() && !D() && !A();
    d.droit_approbation = A();
    return d;
}

int duree_inactivite_ms(int code)
{
    switch (code) {
    case 0:
        return 900000;
    case 1:
        return 1800000;
    case 2:
        return 3600000;
    default:
        return 0;
    }
}

int tentatives_avant_verrouillage(int code)
{
    switch (code) {
    case 1:
        return 5;
    case 2:
        return 0;
    default:
        return 3;
    }
}

PolitiquesComptes lit_politiques(const CString& chemin_ini, const PolitiquesComptes& defaut)
{
    // Codes are returned as read, with no range check.
    PolitiquesComptes p;
    p.m_delai_expiration_mdp =
        GetPrivateProfileInt(k_section_politiques, k_cle_delai_expiration, defaut.m_delai_expiration_mdp, chemin_ini);
    p.m_temps_inactivite =
        GetPrivateProfileInt(k_section_politiques, k_cle_temps_inactivite, defaut.m_temps_inactivite, chemin_ini);
    p.m_nb_max_tentatives =
        GetPrivateProfileInt(k_section_politiques, k_cle_nb_max_tentatives, defaut.m_nb_max_tentatives, chemin_ini);
    return p;
}

bool ecrit_politique(const char16_t* cle, int code, const CString& chemin_ini)
{
    return WritePrivateProfileString(k_section_politiques, cle, CString::Formatted(u"%d", code), chemin_ini);
}
