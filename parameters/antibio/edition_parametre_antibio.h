#pragma once
// The rules of the inhibition-zone parameter-set editor, without its window:
// what each field of the four pages does to the edited set, to the active
// document's rules and bacteria list, to its settings view and to the
// instrument, and what Save writes and Cancel restores. The edit states,
// renaming, new sets and switching are both editors' (EditionParametres).

#include "model/liens/com_zent.h"
#include "model/reglages/editeur_antibio.h"
#include "parameters/edition_parametres.h"

#include <optional>

class Cliste_parametre_antibio;

// What the editor calls elsewhere besides the list notifications and the
// audit trail.
class LiaisonEditeurAntibio : public LiaisonEditeurParametre {
public:
    // The active inhibition-zone document; none in a run without one.
    virtual DocumentEditeurAntibio* document_actif() = 0;
    // The instrument model ("K3", "K5", "K12", "K40" or none of them).
    virtual CString modele() = 0;
};

// What the sample page's controls show: the checked count and disc-type
// radios and the diameter item; nothing where none is.
struct ControlesEchantillon {
    std::optional<int> nombre;
    std::optional<int> type_disque;
    std::optional<int> diametre;
};

// What the rules ask of the editor's window.
class AffichageParametreAntibio {
public:
    virtual ~AffichageParametreAntibio() = default;
    virtual void remplit_bacteries() = 0;
    virtual void remplit_antibiotiques() = 0;
    virtual void affiche_echantillon() = 0;
    virtual void affiche_eclairage() = 0;
    // A light check box shows the instrument's state again (until it reports).
    virtual void coche_lumiere(bool haute, bool allumee) = 0;
    // The instrument moves the background: the lighting controls wait for
    // its report, the radio of `fond` checked.
    virtual void attend_fond(int fond) = 0;
    virtual ControlesEchantillon lit_controles() = 0;
};

// Models whose plates hold at most 7 discs.
bool modele_sans_grandes_boites(const CString& modele);

class EditionParametreAntibio final : public EditionParametres<Cparametre_antibio, Cliste_parametre_antibio> {
public:
    EditionParametreAntibio(LiaisonEditeurAntibio& liaison, AffichageParametreAntibio& affichage);
    ~EditionParametreAntibio() override;

    // Save closes any set of the list; the audit lines go with it.
    bool enregistrable() const override { return m_liste_parametre && m_parametre; }

    // The window opens: bacteria list, rules and lists of the bound set.
    void charge_regles_initiales();
    // The instrument link is there and of the USB type.
    bool lien_usb();
    CString modele() { return m_liaison_antibio.modele(); }

    // --- Standard and Medium pages ---
    void choisit_norme(int norme);
    void choisit_gelose(int gelose);
    // --- Sample page ---
    void choisit_nombre(int nombre);
    void choisit_type_disque(int type);
    // Position 1 to 16, item of its list (0: none); -1 (no item) is ignored.
    void choisit_antibiotique(int position, int item);
    void choisit_bacterie(int item);
    void choisit_diametre(int item);
    // The refills' bounds: an index outside the list becomes 0 in the set.
    int borne_bacterie(int nombre_bacteries);
    void borne_antibiotiques(int nombre_regles);
    // --- Lighting page ---
    void lumiere_haute(bool allumee);
    void lumiere_basse(bool allumee);
    void fond_blanc() { choisit_fond(1); }
    void fond_noir() { choisit_fond(0); }

private:
    std::vector<LigneDecrite> lignes_modification(const CString& nom) override;
    CString ligne_creation() override;
    void lit_controles() override;
    void apres_restauration() override;
    void apres_application(int indice) override;
    void avant_fermeture(bool confirme) override;

    void choisit_fond(int fond);
    void lumiere(bool haute, bool allumee);
    const std::vector<CRegle_antibiotique>& regles();
    void indexe_bacterie();
    void indexe_antibiotiques();
    VueReglagesAntibio* vue();

    LiaisonEditeurAntibio& m_liaison_antibio;
    AffichageParametreAntibio& m_affichage;
};
