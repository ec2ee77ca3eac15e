// One program of a lab's machine folder, for the tests that run several at
// once: it holds the colony-counter sets and the accounts as a running
// program does, and applies one change at a time through the model's own
// code, as its test tells it on its standard input. Each command is
// answered on one line: "ok" or "refus", then the boxes shown, each as
// " [its first line]".
//
//   charge                      load the sets as the start does ('_' in a
//                               set's name stands for a space)
//   champ <set> <field> <value> a change of one field from the settings view
//   debut <set>                 the editor takes the set
//   edite <field> <value>       the editor's copy changes
//   garde                       the editor's Save
//   cree <set>                  a new set
//   deplace <set> <place>       the preset list's drag
//   reponse oui|non             the answer to the next question
//   compte <user> [password]    a new account, as the account editor makes it
//   premier <user> [password]   the first administrator
//   niveau|verrou <user> <n>    an account's level, or its lock, changed
//   supprime <user>             an account deleted
//   lit                         the accounts read again
//   qui <user>                  "<level> <locked> <attempts>" as held here
//   droit <user> <right>        may <user> do <right> (modifie, approuve,
//                               reglage, comptes) as the store holds now
//   politique <code>            the lock-out policy written
//   echec <user>                a wrong password counted

#include "model/comptes/commandes_comptes.h"
#include "model/modification_tracee.h"
#include "model/reglages/fichiers_parametres.h"
#include "model/reglages/modification_parametre.h"
#include "model/reglages/reglages_application.h"
#include "platform/core/paths.h"
#include "platform/core/resources.h"
#include "platform/core/services.h"
#include "security/audit/audit_trail.h"
#include "security/comptes/compte_utilisateur.h"
#include "security/comptes/droits_actuels.h"
#include "platform/core/profile.h"
#include "tests/support/fake_identity.h"
#include "tests/support/files.h"

#include <algorithm>
#include <deque>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>

namespace {

class Reponses final : public UiServices {
public:
    std::deque<int> reponses;
    std::string vues;
    // Each box as " [its first line]".
    int message_box(const CString& texte, unsigned, int, const CString&) override
    {
        const std::string t = texte.ToUtf8();
        vues += " [" + t.substr(0, t.find('\n')) + "]";
        if (reponses.empty())
            return IDOK;
        const int r = reponses.front();
        reponses.pop_front();
        return r;
    }
    bool choose_file(FileChoice&, std::vector<CString>&) override { return false; }
    void set_clipboard_text(const CString&) override {}
    bool shell_open(const CString&, const CString&) override { return false; }
    void wait_cursor(bool) override {}
};

struct HoteTrail final : AuditTrailHost {
    bool fenetre_principale_existe() const override { return false; }
    void demande_fermeture() override {}
    void ferme_ecran_accueil() override {}
};

// The fields the tests change, with their line.
struct Champ {
    const char* nom;
    CString (*texte)(const Cparametre&);
    void (*pose)(Cparametre&, double);
};

const Champ champs[] = {
    {"debris", [](const Cparametre& p) { return CString::Formatted(u"%.2f", double(p.m_diametre_debris)); },
     [](Cparametre& p, double v) { p.m_diametre_debris = float(v); }},
    {"limites", [](const Cparametre& p) { return CString::Formatted(u"%d", p.m_limites); },
     [](Cparametre& p, double v) { p.m_limites = int(v); }},
    {"sensibilite", [](const Cparametre& p) { return CString::Formatted(u"%d", p.m_sensibilite); },
     [](Cparametre& p, double v) { p.m_sensibilite = int(v); }},
};

const Champ* champ(const std::string& nom)
{
    for (const Champ& c : champs)
        if (nom == c.nom)
            return &c;
    return nullptr;
}

// "<set> <field>: <before> -> <after>" for every field that differs.
std::vector<AuditLine> lignes(const Cparametre& avant, const Cparametre& apres)
{
    std::vector<AuditLine> l;
    for (const Champ& c : champs)
        if (c.texte(avant) != c.texte(apres))
            l.push_back({u"prog", apres.m_nom + u" " + CString::FromUtf8(c.nom) + u": " + c.texte(avant) + u" -> " +
                                      c.texte(apres)});
    return l;
}

struct Programme {
    CReglages_application& app;
    CAuditTrail& trail;
    CComptesUtilisateurs comptes;
    Cliste_parametre liste;
    std::unique_ptr<Cparametre> debut, travail;
    Cparametre* cible = nullptr;

    bool champ_seul(const CString& nom, const Champ& c, double valeur)
    {
        const int i = liste.cherche_nom(nom);
        if (i < 0)
            return false;
        Cparametre* p = liste.element(i);
        return modifie_parametre<Cparametre>(
                   trail, u"prog", *p,
                   [&](Cparametre& set) {
                       const Cparametre avant(set);
                       c.pose(set, valeur);
                       std::vector<CString> m;
                       for (const AuditLine& l : lignes(avant, set))
                           m.push_back(l.message);
                       return m;
                   },
                   [&] { return enregistre_etat_parametre(app, liste, nom); },
                   [&] { return actualise_parametre(app, liste, p) == ActualisationParametre::faite; }) ==
               IssueModification::faite;
    }

    bool garde()
    {
        if (!cible || !travail)
            return false;
        if (actualise_parametre(app, liste, cible, travail.get(), debut.get()) != ActualisationParametre::faite)
            return false;
        const Cparametre avant(*cible);
        const std::vector<AuditLine> l = lignes(avant, *travail);
        if (l.empty())
            return true;  // the edit ends as the file holds the set: nothing to keep
        ModificationFonctions unite;
        unite.fait = [&] {
            cible->copie(*travail);
            if (enregistre_changement(app, liste,
                                      ChangementParametre<Cparametre>{NatureChangementParametre::modification,
                                                                      avant.m_nom, cible}))
                return true;
            cible->copie(avant);
            return false;
        };
        unite.donne_lignes = [&] { return l; };
        return applique_modification(trail, unite) == IssueModification::faite;
    }

    bool cree(const CString& nom)
    {
        ModificationFonctions unite;
        unite.fait = [&] {
            auto p = std::make_unique<Cparametre>();
            p->m_nom = nom;
            Cparametre* ajoute = p.get();
            liste.ajoute(std::move(p));
            if (enregistre_changement(app, liste,
                                      ChangementParametre<Cparametre>{NatureChangementParametre::ajout, {}, ajoute}))
                return true;
            liste.retire(liste.indice(ajoute));
            return false;
        };
        unite.donne_lignes = [&] { return std::vector<AuditLine>{{u"prog", u"Create new settings: " + nom}}; };
        return applique_modification(trail, unite) == IssueModification::faite;
    }
};

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
        return 2;
    const std::filesystem::path racine = argv[1];
    set_paths(paths_under_root(racine));
    FakeIdentity identite;
    Reponses ui;
    set_ui_services(&ui);
    CReglages_application app;
    app.definit_nb_comptes(2);
    app.definit_nom_utilisateur(u"prog");
    HoteTrail hote;
    CAuditTrail trail(from_fs_path(racine / "common/audit"), from_fs_path(racine / "common/audit_backup.log"), hote);
    Programme prog{app, trail, CComptesUtilisateurs(from_fs_path(racine / "common/comptes/user_accounts.txt")), {}, {}, {},
                   nullptr};

    const CString ini = from_fs_path(racine / "common/settings.ini");
    std::string ligne;
    while (std::getline(std::cin, ligne)) {
        std::istringstream mots(ligne);
        std::string commande, a, b;
        mots >> commande >> a >> b;
        // '_' stands for a space in a set's name.
        std::string nom_espace = a;
        std::replace(nom_espace.begin(), nom_espace.end(), '_', ' ');
        const CString nom = CString::FromUtf8(nom_espace);
        ui.vues.clear();
        bool ok = true;
        if (commande == "fin") {
            break;
        } else if (commande == "charge") {
            charge_parametres(app, prog.liste);
            prog.comptes.charge_comptes_utilisateurs();
        } else if (commande == "champ") {
            std::string valeur;
            mots >> valeur;
            const Champ* c = champ(b);
            ok = c && prog.champ_seul(nom, *c, std::stod(valeur));
        } else if (commande == "debut") {
            const int i = prog.liste.cherche_nom(nom);
            ok = i >= 0;
            if (ok) {
                prog.cible = prog.liste.element(i);
                prog.debut = std::make_unique<Cparametre>(*prog.cible);
                prog.travail = std::make_unique<Cparametre>(*prog.cible);
            }
        } else if (commande == "edite") {
            const Champ* c = champ(a);
            ok = c && prog.travail;
            if (ok)
                c->pose(*prog.travail, std::stod(b));
        } else if (commande == "garde") {
            ok = prog.garde();
        } else if (commande == "cree") {
            ok = prog.cree(nom);
        } else if (commande == "deplace") {
            const int i = prog.liste.cherche_nom(nom);
            ok = i >= 0;
            if (ok) {
                prog.liste.deplace(i, std::stoi(b));
                ok = enregistre_parametres(app, prog.liste);
            }
        } else if (commande == "reponse") {
            ui.reponses.push_back(a == "oui" ? IDYES : IDNO);
        } else if (commande == "compte" || commande == "premier") {
            // As the account editor makes them, on the accounts this program
            // holds since it last read the store.
            CComptesUtilisateurs& c = prog.comptes;
            if (commande == "premier") {
                c.m_comptes.resize(1);
                c.m_comptes[0] = compte_integre(k_empreinte_integre_usine, std::chrono::system_clock::now());
                c.m_nb_comptes = 1;
            }
            CCompte_utilisateur nouveau;
            nouveau.m_nom_utilisateur = nom;
            nouveau.m_mot_de_passe = empreinte_mot_de_passe(nom, CString::FromUtf8(b.empty() ? "mdp" : b));
            nouveau.m_niveau_acces = commande == "premier" ? NIVEAU_ADMINISTRATEUR : NIVEAU_ANALYSTE;
            nouveau.m_date_mot_de_passe = date_utc_texte(std::chrono::system_clock::now());
            c.m_comptes.push_back(nouveau);
            ++c.m_nb_comptes;
            ok = c.enregistre_comptes_utilisateurs();
        } else if (commande == "niveau" || commande == "verrou") {
            ok = false;
            for (CCompte_utilisateur& c : prog.comptes.m_comptes)
                if (c.m_nom_utilisateur == nom) {
                    (commande == "niveau" ? c.m_niveau_acces : c.m_verrouille) = std::stoi(b);
                    ok = prog.comptes.enregistre_comptes_utilisateurs();
                }
        } else if (commande == "supprime") {
            auto& l = prog.comptes.m_comptes;
            const auto avant = l.size();
            std::erase_if(l, [&](const CCompte_utilisateur& c) { return c.m_nom_utilisateur == nom; });
            prog.comptes.m_nb_comptes = int(l.size());
            ok = l.size() < avant && prog.comptes.enregistre_comptes_utilisateurs();
        } else if (commande == "lit") {
            ok = prog.comptes.relit();
        } else if (commande == "qui") {
            // What this program holds of an account: "<level> <locked> <attempts>".
            ok = false;
            for (const CCompte_utilisateur& c : prog.comptes.m_comptes)
                if (c.m_nom_utilisateur == nom) {
                    ui.vues = " " + std::to_string(c.m_niveau_acces) + " " + std::to_string(c.m_verrouille) + " " +
                              std::to_string(c.m_nb_tentatives);
                    ok = true;
                }
        } else if (commande == "droit") {
            const DroitRequis requis = b == "approuve"  ? DroitRequis::approbation
                                       : b == "reglage" ? DroitRequis::reglages
                                       : b == "comptes" ? DroitRequis::gestion_comptes
                                                        : DroitRequis::modification;
            const ActeurActuel acteur = verifie_acteur(prog.comptes, nom, requis, [](const CString&) { return false; });
            ok = acteur.etat == EtatActeur::autorise;
            ui.vues = " " + std::to_string(int(acteur.etat));
        } else if (commande == "politique") {
            ok = ecrit_politique(k_cle_nb_max_tentatives, std::stoi(a), ini);
        } else if (commande == "echec") {
            int index = -1;
            for (size_t i = 0; i < prog.comptes.m_comptes.size(); ++i)
                if (prog.comptes.m_comptes[i].m_nom_utilisateur == nom)
                    index = int(i);
            // The lock-out policy as the settings file holds it now.
            const int limite = index > 0 ? tentatives_avant_verrouillage(GetPrivateProfileInt(
                                               k_section_politiques, k_cle_nb_max_tentatives, 2, ini))
                                         : 0;
            const EchecMotDePasse e = applique_commande_compte(prog.comptes, trail, nom, EchecConnexion{nom, limite}).echec;
            ok = e.compte;
            ui.vues = e.verrouille ? " verrouille" : " " + std::to_string(e.restantes);
        } else {
            ok = false;
        }
        std::cout << (ok ? "ok" : "refus") << ui.vues << std::endl;
    }
    set_ui_services(nullptr);
    return 0;
}
