#pragma once
// CDialog_info_reglages: when the current parameter set changes, reminds the
// user of the lights and background its plates must be photographed under,
// with two pictures of the instrument in that state, and offers the
// parameter-set editor of the mode ("Parameters" ends the dialog with -1;
// the caller then posts command ID_OUVRE_EDITEUR_PARAMETRES to the main window).

#include "model/liens/com_zent.h"  // LIAISON_USB: the link type that never shows the reminder
#include "platform/ui/dialog.h"
#include "resource_ids.h"

class Cparametre;
class Cparametre_antibio;

// The result of "Parameters".
inline constexpr INT_PTR RESULTAT_PARAMETRES = -1;

// What the reminder needs of the application.
struct EtatInfoReglages {
    bool mode_compteur = true;
    CString modele;               // instrument model
    int nombre_comptes = 0;       // user accounts
    bool droit_reglages = false;  // the user's settings right
    // Persist flag of the active document's current set: the program keeps
    // it in its own parameter file.
    bool parametre_persistant = true;
};

// The pictures of a set's state: top lights, then bottom lights and background.
struct ImagesEclairage {
    int haut;
    int bas;
    friend bool operator==(const ImagesEclairage&, const ImagesEclairage&) = default;
};
ImagesEclairage images_eclairage(int eclairage_haut, int eclairage_bas, int fond, const CString& modele);

// The callers' condition: the mode's flag, an instrument link object, and a
// link that is not the USB one.
bool rappel_eclairage_a_montrer(bool drapeau_mode, bool lien_present, int type_liaison);

class CDialog_info_reglages : public CDialog {
public:
    CDialog_info_reglages(const Cparametre* parametre, const EtatInfoReglages& etat, CWnd* parent = nullptr);
    // The integer is ignored (callers pass 1).
    CDialog_info_reglages(const Cparametre_antibio* parametre, int, const EtatInfoReglages& etat, CWnd* parent = nullptr);

    bool OnInitDialog() override;
    void OnParametres() { EndDialog(RESULTAT_PARAMETRES); }
    // Every click clears the reminder flag of the current mode; the box's
    // state is not read.
    void OnNePlusAfficher();

    const Cparametre* m_parametre = nullptr;
    const Cparametre_antibio* m_parametre_antibio = nullptr;

private:
    void installe();
    void affiche_etat();
    EtatInfoReglages m_etat;
    bool m_haut = false, m_bas = false, m_fond = false;
};

// What a settings view does after the current set changed: shows the
// reminder when `a_montrer`, and posts command ID_OUVRE_EDITEUR_PARAMETRES when the user asked
// for the editor. Answers the dialog's result (0 when not shown).
INT_PTR montre_rappel_eclairage(CDialog_info_reglages& dialogue, bool a_montrer);
