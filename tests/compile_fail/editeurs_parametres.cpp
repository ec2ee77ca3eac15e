// A window's code over the parameter-set editors of both modes: the editor
// window the notifications hand the mode's sets, the editor's state behind
// it and the editor's link. Each `#if ECRIT == n // reason` block writes a
// set of the list in one of the ways such a window could try, and must be
// refused for that reason: the sets an editor is handed, its list and the
// set its edit is of are read only (Save, a new set and a renaming go
// through the sets' commands), and so is the set its link is asked to bring
// up to date with the file.

#include "model/reglages/jeux_parametres.h"
#include "model/reglages/notifications_parametres.h"
#include "parameters/antibio/edition_parametre_antibio.h"
#include "parameters/compteur/edition_parametre.h"

class EditeurFenetre final : public EditeurParametres<Cliste_parametre> {
public:
    void set_liste_parametre(JeuxParametres<Cliste_parametre>& jeux, int indice) override
    {
        m_sensibilite = jeux.liste().element(indice)->m_sensibilite;
#if ECRIT == 1 // read-only
        jeux.liste().element(indice)->m_sensibilite = 1;
#endif
#if ECRIT == 2 // read-only
        for (const auto& p : jeux.liste())
            p->m_volume_inocule = 2;
#endif
    }
    bool cree_fenetre(int) override { return true; }
    CSize taille() const override { return {}; }
    void place(int, int) override {}
    void premier_plan() override {}
    void detruit_fenetre() override {}

    int m_sensibilite = 0;
};

struct LiaisonFenetre final : LiaisonEditeurParametre {
    void signale_modif_parametre(int, int) override {}
    void signale_ajout_parametre() override {}
    void signale_renommage_parametre(int) override {}
    void signale_suppression_parametre(int) override {}
    void ferme_dialogue_parametre(int) override {}
    void ajoute_audit_trail(const CString&) override {}
    CString nom_parametre_courant() override { return {}; }
    void sur_fermeture_parametre(bool) override {}
    bool actualise_parametre(const Cparametre* set, Cparametre* travail, const Cparametre*) override
    {
        travail->m_sensibilite = set->m_sensibilite;
#if ECRIT == 3 // read-only
        set->m_sensibilite = 1;
#endif
        return true;
    }
};

int lit_editeurs(const EditionParametre& compteur, const EditionParametreAntibio& zones)
{
    int total = 0;
    if (const Cliste_parametre* liste = compteur.liste())
        total += liste->element(0)->m_sensibilite;
    if (const Cparametre* cible = compteur.cible())
        total += cible->m_sensibilite;
    if (const Cparametre_antibio* cible = zones.cible())
        total += cible->m_nom.GetLength();
#if ECRIT == 4 // read-only
    compteur.liste()->element(0)->m_sensibilite = 1;
#endif
#if ECRIT == 5 // read-only
    compteur.cible()->m_sensibilite = 1;
#endif
#if ECRIT == 6 // read-only
    zones.liste()->element(0)->m_nom = u"renamed";
#endif
#if ECRIT == 7 // read-only
    zones.cible()->copie(Cparametre_antibio());
#endif
    return total;
}

// The unit an editor's Save keeps is applied by the sets' commands, under
// the trail they are given: a window has no way in to apply it without its
// lines.
VoiesEdition<Cparametre> voies_de_fenetre()
{
    VoiesEdition<Cparametre> voies;
    voies.verifie_droit = [] { return true; };
#if ECRIT == 8 // no-member
    voies.applique = [](ModificationTracee& unite) {
        return unite.applique() ? IssueModification::faite : IssueModification::refusee;
    };
#endif
    return voies;
}
