#pragma once
// A temporary machine for the account dialogs: every well-known folder under
// one root, a user of the system, a manual clock, the scripted host, and one
// program run at a time over the shared account store, settings file and
// audit trail. A restart is a new Programme on the same machine.

#include "platform/core/paths.h"
#include "platform/core/textfile.h"
#include "tests/support/window/scripted_host.h"
#include "accounts/contexte_comptes.h"
#include "security/audit/audit_trail.h"
#include "tests/support/files.h"
#include "tests/support/fake_identity.h"
#include "tests/support/fake_services.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

// What the shell was asked to do, recorded.
struct HoteEnregistre final : HoteComptes {
    void ferme_ecran_accueil() override { ++ecrans_fermes; }
    void quitte_application() override { ++quitte; }
    void ferme_fenetre_principale() override { ++fermetures; }
    void maj_toutes_vues() override { ++vues; }
    void applique_droits_document_actif() override { ++droits_document; }
    void titre_fenetre_principale(const CString& titre) override { titres.push_back(titre); }
    CString numero_serie() const override { return u"ZK5-0042"; }
    void exporte_audit_trail_pdf(const CString& chemin) override { exports.push_back(chemin); }
    void demande_connexion() override { ++connexions; }

    int ecrans_fermes = 0, quitte = 0, fermetures = 0, vues = 0, droits_document = 0, connexions = 0;
    std::vector<CString> titres;
    std::vector<CString> exports;
};

struct HoteTrail final : AuditTrailHost {
    bool fenetre_principale_existe() const override { return true; }
    void demande_fermeture() override { ++fermetures; }
    void ferme_ecran_accueil() override {}
    int fermetures = 0;
};

// One audit entry as read back from the live trail.
struct EntreeAudit {
    CString utilisateur;
    CString message;
    friend bool operator==(const EntreeAudit&, const EntreeAudit&) = default;
};
void PrintTo(const EntreeAudit& e, std::ostream* os);

struct MachineComptes {
    MachineComptes();
    ~MachineComptes();

    CString chemin(const std::string& relatif) const { return from_fs_path(racine / relatif); }
    CString dossier_commun() const { return chemin("common/Zent_Velmorantics"); }
    CString chemin_comptes() const { return chemin("common/Zent_Velmorantics/zent_user_account.lock"); }
    CString chemin_trail() const { return chemin("common/Zent_Velmorantics/zent_audit_trail.log"); }
    // A store holding only the built-in entry, as installed.
    void installe_store_integre();
    // A store of the built-in entry and these accounts (name, password, level).
    struct Compte {
        const char16_t* nom;
        const char16_t* mot_de_passe;
        int niveau;
        const char16_t* date = nullptr; // nullptr: the clock's present time
    };
    void installe_comptes(std::initializer_list<Compte> comptes);
    // The usual store: admin (administrator), bob (analyst), mia (manager).
    void installe_admin_bob_mia();
    // The store as the next run reads it.
    CComptesUtilisateurs relit_comptes() const;
    // Every audit entry after the product line, in order.
    std::vector<EntreeAudit> entrees_audit() const;

    TempFolder racine;
    FakeIdentity identite;
    ManualClock horloge;
};

// One run of the program on the machine: loads the store, opens the trail,
// picks the settings file as the start-up does.
struct Programme {
    explicit Programme(MachineComptes& machine);

    MachineComptes& machine;
    HoteTrail hote_trail;
    CAuditTrail trail;
    CComptesUtilisateurs comptes;
    CReglages_application reglages;
    EtatConnexion etat;
    HoteEnregistre hote;
    ContexteComptes ctx;
    bool store_valide = false;
};

inline const auto signale_echec = [](const std::string& m) { ADD_FAILURE() << m; };

// A user choosing item `index` of combo box `id`.
bool choisit(CWnd& fenetre, int id, int index);
// A user's click on the cell (row, column) of list `id`; false when the cell cannot be reached.
bool clique(CWnd& fenetre, int id, int rangee, int colonne);
// The text colour of control `id`.
COLORREF couleur_texte(CWnd& fenetre, int id);
