#include "model/compteur/saisie_reglage.h"

#include "model/compteur/regles_reglages_compteur.h"
#include "model/reglages/champs_decrits_parametre.h"
#include "platform/core/message_format.h"
#include "platform/core/resources.h"
#include "resource_ids.h"

#include <algorithm>
#include <iterator>

namespace {

CString entier(int v) { return CString::Formatted(u"%d", v); }

CString reel(float v) { return CString::Formatted(u"%f", static_cast<double>(v)); }

// The limit fields in the order of ReglageSaisi from ufc_min.
struct Limite {
    int id_audit;
    int Cparametre::*champ;
    std::uint64_t genre;
};
constexpr Limite LIMITES[] = {
    {IDS_AUDIT_UFC_MIN, &Cparametre::m_ufc_min, ligne_parametre::ufc_min},
    {IDS_AUDIT_UFC_MAX, &Cparametre::m_ufc_max, ligne_parametre::ufc_max},
    {IDS_AUDIT_UFC_CARACTERISTIQUES_MIN, &Cparametre::m_ufc_caracteristiques_min,
     ligne_parametre::ufc_caracteristiques_min},
    {IDS_AUDIT_UFC_CARACTERISTIQUES_MAX, &Cparametre::m_ufc_caracteristiques_max,
     ligne_parametre::ufc_caracteristiques_max},
};

// The line that opens a set's change: it tells no field of its own.
LigneDecrite ligne_modification(const Cparametre& p)
{
    return {format_message(load_string(IDS_AUDIT_MODIF_PARAMETRE), {p.m_nom})};
}

} // namespace

EffetSaisie applique_saisie(Cparametre& p, ReglageSaisi champ, double valeur, bool robot)
{
    // A value that ends as it was is no change: no line, nothing done.
    EffetSaisie effet;
    effet.audit.push_back(ligne_modification(p));
    if (champ == ReglageSaisi::sensibilite) {
        int v = static_cast<int>(valeur);
        borne_sensibilite(v);
        if (v == p.m_sensibilite)
            return {};
        effet.audit.push_back({format_message(load_string(IDS_AUDIT_SENSIBILITE), {entier(v), entier(p.m_sensibilite)}),
                               ligne_parametre::sensibilite});
        p.m_sensibilite = v;
        effet.recompte = !robot;
        effet.enregistre = true;
        return effet;
    }
    if (champ == ReglageSaisi::debris) {
        float mm = static_cast<float>(valeur);
        borne_debris(mm);
        if (mm == p.m_diametre_debris)
            return {};
        effet.audit.push_back({format_message(load_string(IDS_AUDIT_TAILLE_DEBRIS), {reel(mm), reel(p.m_diametre_debris)}),
                               ligne_parametre::debris});
        p.m_diametre_debris = mm;
        effet.recompte = true;
        effet.enregistre = true;
        return effet;
    }
    const Limite& l = LIMITES[static_cast<int>(champ) - static_cast<int>(ReglageSaisi::ufc_min)];
    // A negative limit is stored as 0, and the line says what is stored.
    int v = static_cast<int>(valeur);
    if (v < 0) {
        v = 0;
        effet.remis_a_zero = true;
    }
    if (v == p.*l.champ) {
        EffetSaisie inchange;
        inchange.remis_a_zero = effet.remis_a_zero;
        return inchange;
    }
    effet.audit.push_back({format_message(load_string(l.id_audit), {entier(v), entier(p.*l.champ)}), l.genre});
    p.*l.champ = v;
    const bool total = champ == ReglageSaisi::ufc_min || champ == ReglageSaisi::ufc_max;
    // A pair that cannot apply is kept in the set (and its file, with its
    // line); the sample's copy waits until it is corrected.
    effet.limites = total ? limites_coherentes(p.m_ufc_min, p.m_ufc_max)
                          : limites_coherentes(p.m_ufc_caracteristiques_min, p.m_ufc_caracteristiques_max);
    effet.enregistre = true;
    return effet;
}

EffetCaseLimites applique_case_limites(Cparametre& p, bool actives, const std::array<int, 4>& tapees)
{
    EffetCaseLimites effet;
    const int avant = p.m_limites;
    p.m_limites = actives ? 1 : 0;
    const auto etat = [](int limites) { return load_string(limites ? IDS_LIMITES_ACTIVES : IDS_LIMITES_INACTIVES); };
    effet.audit.push_back(ligne_modification(p));
    effet.audit.push_back(
        {format_message(load_string(IDS_AUDIT_LIMITES_UFC), {etat(p.m_limites), etat(avant)}), ligne_parametre::limites});
    effet.enregistre = true;
    if (!actives)
        return effet;
    // A negative limit is 0, and a maximum below its minimum is cleared (0:
    // no maximum), so that both pairs apply; each value the set takes from
    // the fields has its line.
    std::array<int, 4> valeurs{};
    for (size_t i = 0; i < valeurs.size(); ++i)
        valeurs[i] = std::max(tapees[i], 0);
    for (size_t minimum : {size_t{0}, size_t{2}})
        if (!limites_coherentes(valeurs[minimum], valeurs[minimum + 1]))
            valeurs[minimum + 1] = 0;
    for (size_t i = 0; i < std::size(LIMITES); ++i) {
        effet.remis_a_zero[i] = valeurs[i] != tapees[i];
        int& champ = p.*LIMITES[i].champ;
        if (valeurs[i] != champ)
            effet.audit.push_back({format_message(load_string(LIMITES[i].id_audit), {entier(valeurs[i]), entier(champ)}),
                                   LIMITES[i].genre});
        champ = valeurs[i];
    }
    effet.limites = true;
    return effet;
}
