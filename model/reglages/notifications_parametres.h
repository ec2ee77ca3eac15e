#pragma once
// Keeping every open document of a mode in step with its parameter-set list:
// the notifications that tell each document's settings view what changed
// (then save the list), and the mode's modeless parameter-set editor, of
// which at most one is open.
//
// The documents, views and the editor window are the window layer's; they
// are reached here through the interfaces below.

#include "model/reglages/fichiers_parametres.h"
#include "platform/core/types.h"

#include <memory>
#include <vector>

class CReglages_application;
template <class Liste>
class JeuxParametres;

// What changed in the set list, told to each document's settings view.
enum MAJ_PARAMETRE : int {
    MAJ_PARAMETRE_AJOUTE = 2,
    MAJ_PARAMETRE_SUPPRIME = 3,
    MAJ_PARAMETRE_RENOMME = 4,
    MAJ_PARAMETRE_MODIFIE = 5,
    MAJ_PARAMETRE_SELECTIONNE = 6,
    MAJ_PARAMETRES_REORDONNES = 10,
    MAJ_PARAMETRES_REINITIALISES = 11,
};

// One notification of the set list, handed by value to each document.
struct NotificationParametre {
    MAJ_PARAMETRE nature = MAJ_PARAMETRE_AJOUTE;
    // The set concerned: the one added, renamed, modified or selected; one
    // more than the removed one's; the set every document selects after a
    // reset; 0 for a reorder.
    int indice = 0;
    // MAJ_PARAMETRE_MODIFIE only: the mode's kind of change
    // (NATURE_MODIF_PARAMETRE for the colony counter, NATURE_MODIF_ANTIBIO
    // for the zones); 0 otherwise.
    int modification = 0;

    bool operator==(const NotificationParametre&) const = default;
};

inline constexpr int IDD_DIALOG_PARAMETRE = 1137;
inline constexpr int IDD_DIALOG_PARAMETRE_ANTIBIO = 387;

// One open document of a mode, as the notifications see it.
class DocumentParametres {
public:
    virtual ~DocumentParametres() = default;
    // Hands the notification to its settings view.
    virtual void maj_vue_reglages(NotificationParametre notification) = 0;
    // Set while it is the active document.
    virtual bool actif() const = 0;
    // Index of its current set.
    virtual int indice_parametre() const = 0;
    // Client rectangle, in screen coordinates, of the view the editor is
    // centred on: the settings view (colony counter), the report view (zones).
    virtual CRect rect_vue_ecran() const = 0;
    // Its report view re-applies the shared column layout.
    virtual void applique_colonnes() = 0;
};

// The mode's parameter-set editor window.
template <class Liste>
class EditeurParametres {
public:
    virtual ~EditeurParametres() = default;
    // The mode's sets it edits (their list read only, their commands), and
    // the set it shows first.
    virtual void set_liste_parametre(JeuxParametres<Liste>& jeux, int indice) = 0;
    // Creates the window from the dialog template, parent the main window.
    virtual bool cree_fenetre(int id_modele) = 0;
    virtual CSize taille() const = 0;
    // Moves it there without resizing or changing the Z order, shows and updates it.
    virtual void place(int x, int y) = 0;
    // Brings it to the top and shows it where it is.
    virtual void premier_plan() = 0;
    virtual void detruit_fenetre() = 0;
    // What the editor shows first.
    unsigned char m_mode = 0;
};

// The window layer of one mode.
template <class Liste>
class FenetresParametres {
public:
    virtual ~FenetresParametres() = default;
    // The open documents of the mode, in the template's order.
    virtual std::vector<DocumentParametres*> documents() = 0;
    virtual DocumentParametres* document_actif() = 0;
    virtual std::unique_ptr<EditeurParametres<Liste>> cree_editeur() = 0;
    virtual CSize taille_ecran() const = 0;
    // The application's instrument-state refresh.
    virtual void etat_instrument() = 0;
};

// The notifications and the editor of one mode.
template <class Liste>
class NotificationsParametres {
public:
    NotificationsParametres(const CReglages_application& app, Liste& liste, FenetresParametres<Liste>& fenetres);
    // Over the model's sets (the run's list).
    NotificationsParametres(const CReglages_application& app, JeuxParametres<Liste>& jeux,
                            FenetresParametres<Liste>& fenetres);

    // Each of these tells the documents; the file is written by the change
    // itself, with its lines (enregistre_changement), never here.
    bool signale_ajout_parametre();
    bool signale_suppression_parametre(int indice);
    bool signale_renommage_parametre(int indice);
    // Kind 0 sends no hint.
    bool signale_modif_parametre(int indice, int nature);
    // Only the inactive documents: the active one reordered its own combo.
    // The list's new order is written to the file.
    bool signale_ordre_parametres();
    // The list was reloaded from the factory file (already on disk): every
    // document selects the set at `indice`.
    void signale_reinitialisation_parametres(int indice);
    // indice -1: no hint.
    void ferme_dialogue_parametre(int indice);
    void ouvre_dialogue_parametre(unsigned char mode);
    // Every document but the active one re-applies the column layout.
    void propage_colonnes_resultats();

    EditeurParametres<Liste>* editeur() const { return m_editeur.get(); }
    // Forgets the editor (the start-up loads, before any window exists).
    void oublie_editeur() { m_editeur.reset(); }

    // Writes the list to the mode's file; false: not written (told, the
    // former file kept).
    bool enregistre();
    // Writes one set's change into the file as it is now (see
    // enregistre_changement); the documents then add the sets the list
    // found there. False: not written (told, the former file kept).
    template <class Parametre>
    bool enregistre_changement(const ChangementParametre<Parametre>& changement);
    // The set of that name as the list holds it now (enregistre_etat_parametre).
    bool enregistre_etat(const CString& nom);
    // Before a change of the list's `set` is traced: it takes what other
    // programs saved of it (actualise_parametre); the documents add the
    // sets the list found there. False: the change cannot be made (told),
    // or `set` is not the list's.
    template <class Parametre>
    bool actualise(const Parametre* set, Parametre* travail = nullptr, const Parametre* debut = nullptr);

private:
    void envoie(NotificationParametre notification, bool inactifs_seulement = false);

    const CReglages_application& m_app;
    Liste& m_liste;
    // The editor's commands over m_liste (this object's own over a list it
    // was given).
    std::shared_ptr<JeuxParametres<Liste>> m_jeux;
    FenetresParametres<Liste>& m_fenetres;
    std::unique_ptr<EditeurParametres<Liste>> m_editeur;
};

using NotificationsCompteur = NotificationsParametres<Cliste_parametre>;
using NotificationsAntibio = NotificationsParametres<Cliste_parametre_antibio>;

// The instances of the run, installed by the application (none: the
// free functions below do nothing).
void installe_notifications(NotificationsCompteur* compteur, NotificationsAntibio* antibio);
NotificationsCompteur* notifications_compteur();
NotificationsAntibio* notifications_antibio();
// Clear the modes' editor pointers (start-up loads of the mode settings).
void ferme_editeurs_compteur();
void ferme_editeurs_antibio();
