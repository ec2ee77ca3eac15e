#pragma once
// CDialog_spiral: the modal "Dispensed volumes" dialog of a spiral-plated
// set: the plater and its deposition mode, the dispensed volume, the grid,
// and the volume of each counting area (computed for the maker's platers,
// typed for another one). OK stores them into the set.

#include "platform/ui/dialog.h"

class Cparametre;
class CComboBox;

class CDialog_spiral : public CDialog {
public:
    CDialog_spiral(Cparametre* parametre, CWnd* parent = nullptr);

    bool OnInitDialog() override;
    void OnOK() override;

private:
    void installe();
    CComboBox* combo(int id) const;
    int code_selectionne() const;
    bool grande_boite() const;
    void remplit_modes(int code);
    void remplit_volumes(int code);
    void affiche_lignes();
    void active_choix();
    void calcule_volumes(double volume);
    // Selects the volume text when it is an item; else keeps it typed when
    // `garde`, else takes the first item; then computes the areas.
    void place_texte_volume(bool garde);
    void montre_diagramme(int image);
    void diagramme_defaut();
    void sur_ensemenceur();
    void sur_mode();
    void sur_selection_volume();
    void sur_saisie_volume();
    void sur_fabricant(bool fabricant);
    void sur_grille(bool standard);
    // Stores the values into the set; false when the dialog must stay open.
    bool stocke();
    // True when field `id` holds one number (or still shows `actuel`); else
    // the user is told and the field shows `actuel` again.
    bool volume_accepte(int id, float actuel);

    Cparametre* m_parametre;
    int m_nombre_secteurs = 0;
    bool m_fabricant = true;
    bool m_standard = true;
    int m_mode = 0;
    CString m_texte_volume;
    CString m_noms_modes[3];
    bool m_remplissage = false;
};
