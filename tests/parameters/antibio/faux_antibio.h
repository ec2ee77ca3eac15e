#pragma once
// Recording stand-ins for what the inhibition-zone editor works with: the
// settings view of the active document (it resolves indexes as the view
// does), the instrument link, and a document with a rules table.

#include "model/antibio/indexe_regles.h"
#include "model/liens/com_zent.h"
#include "model/reglages/editeur_antibio.h"

#include <string>
#include <vector>

struct VueEnregistree final : VueReglagesAntibio {
    explicit VueEnregistree(std::vector<std::string>& appels) : appels(appels) {}
    void indexe_bacterie() override
    {
        appels.push_back("vue indexe_bacterie");
        if (parametre)
            ::indexe_bacterie(*parametre, liste_bacteries);
    }
    void indexe_antibiotiques() override
    {
        appels.push_back("vue indexe_antibiotiques");
        if (parametre && regles)
            ::indexe_antibiotiques(*parametre, *regles);
    }
    void affiche_standard() override { appels.push_back("vue affiche_standard"); }
    void affiche_milieu() override { appels.push_back("vue affiche_milieu"); }
    void affiche_disposition() override { appels.push_back("vue affiche_disposition"); }
    void affiche_eclairage() override { appels.push_back("vue affiche_eclairage"); }

    std::vector<std::string>& appels;
    // The document's current set and rules.
    Cparametre_antibio* parametre = nullptr;
    const std::vector<CRegle_antibiotique>* regles = nullptr;
};

// A USB instrument link that reports what the test sets and records commands.
struct LienEnregistre final : CCom_Zent {
    int type_liaison() override { return type; }
    bool etat_lumiere_haute() override { return haute; }
    bool etat_lumiere_basse() override { return basse; }
    bool etat_fond(bool& en_mouvement) override
    {
        en_mouvement = false;
        return fond;
    }
    void passe_mode_mise_a_jour() override { commandes.push_back("mise a jour"); }
    void allume_lumiere_haute() override { commandes.push_back("allume haute"); }
    void eteint_lumiere_haute() override { commandes.push_back("eteint haute"); }
    void allume_lumiere_basse() override { commandes.push_back("allume basse"); }
    void eteint_lumiere_basse() override { commandes.push_back("eteint basse"); }
    void met_fond_blanc() override { commandes.push_back("fond blanc"); }
    void met_fond_noir() override { commandes.push_back("fond noir"); }
    void envoie_demarrage() override {}
    bool test_mecanique() override { return true; }

    int type = LIAISON_USB;
    bool haute = false, basse = false, fond = false;
    std::vector<std::string> commandes;
};

inline CRegle_antibiotique regle_test(const char16_t* code, const char16_t* nom)
{
    CRegle_antibiotique r;
    r.m_code = code;
    r.m_nom = nom;
    return r;
}
