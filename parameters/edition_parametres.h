#pragma once
// What the parameter-set editors of both modes share, without their windows:
// which set of the list they edit, the copy kept when they took it, the edit
// state, the commit of every change, Save, Cancel, the close box, renaming,
// new and duplicated sets and switching sets. Each mode adds its audit lines
// and its pages.

#include "platform/core/cstring.h"

#include <memory>
#include <vector>

class CCom_Zent;
class DocumentCompteurEditeur;

// Edit state of an editor.
enum ETAT_EDITION_PARAMETRE : int {
    ETAT_EDITION_INCHANGE = 0,  // nothing changed since the set was taken
    ETAT_EDITION_MODIFIE = 1,
    ETAT_EDITION_CREE = 2,      // a set was created in this editor
};

// What an editor calls elsewhere. The four list notifications also rewrite
// the parameter-set file; ferme_dialogue_parametre destroys the editor, so
// it is always the last call.
class LiaisonEditeurParametre {
public:
    virtual ~LiaisonEditeurParametre() = default;
    virtual void signale_modif_parametre(int indice, int nature) = 0;
    virtual void signale_ajout_parametre() = 0;
    virtual void signale_renommage_parametre(int indice) = 0;
    virtual void signale_suppression_parametre(int indice) = 0;
    virtual void ferme_dialogue_parametre(int indice) = 0;
    // One audit entry under the current user's name.
    virtual void ajoute_audit_trail(const CString& message) = 0;
    // The lines of one change of a set, under the current user's name, as
    // one append: all of them or none. False: none written, the user told
    // which file and why.
    virtual bool ecrit_lignes_audit(const std::vector<CString>& messages)
    {
        for (const CString& message : messages)
            ajoute_audit_trail(message);
        return true;
    }
    // Writes the set list to its file, whole or not at all. False: not
    // written, the former file kept and the user told why.
    virtual bool enregistre_liste() { return true; }
    // Name of the active document's current set.
    virtual CString nom_parametre_courant() = 0;
    // The counter's sample use: the editor closes, nothing applied.
    virtual void sur_fermeture_parametre(bool applique) = 0;
    // The active colony-counter document (its image, its settings view);
    // none when no counter document is active.
    virtual DocumentCompteurEditeur* document_compteur_actif() { return nullptr; }
    // The application's instrument link; none without an instrument.
    virtual CCom_Zent* lien_instrument() { return nullptr; }
};

template <class Parametre, class Liste>
class EditionParametres {
public:
    explicit EditionParametres(LiaisonEditeurParametre& liaison) : m_liaison(liaison) {}
    virtual ~EditionParametres();
    EditionParametres(const EditionParametres&) = delete;
    EditionParametres& operator=(const EditionParametres&) = delete;

    // Binds the list's own element; an index outside the list is refused
    // (false) and leaves the editor as it was.
    bool set_liste_parametre(Liste* liste, int indice);
    void set_index_parametre(int indice) { m_index_parametre = indice; }

    Parametre* parametre() const { return m_parametre; }
    const Parametre& copie() const { return *m_copie_parametre; }
    Liste* liste() const { return m_liste_parametre; }
    int indice() const { return m_index_parametre; }
    int etat() const { return m_etat_edition; }
    // Save is possible.
    virtual bool enregistrable() const { return m_liste_parametre && m_parametre && m_parametre->m_persistant; }

    bool m_mode_creation = false;

    // After every change of the set: tells the views and rewrites the file
    // (only with a list); the state becomes 1 unless it is 2.
    void change(int nature);
    // The name typed; answers the name the edit must show. Nothing for a
    // set that is not persisted or without a list.
    CString renomme(const CString& texte);
    // Save (after the creation mode's Next steps): commits the name, writes
    // the audit lines, closes. Does nothing without Save possible.
    void enregistre(const CString& texte_nom);
    // Cancel: restores or removes what this editor did, then closes.
    void annule();
    // Close box: Cancel for a set not persisted or in creation mode, else Save.
    void ferme(const CString& texte_nom);
    // New or duplicated set at the head of the list; answers its name.
    CString nouveau_parametre(bool duplique, const CString& texte_nom);
    // Another set of the list: the left one's lines are written first. An
    // index outside the list is refused (false): nothing changes.
    bool selectionne_parametre(int indice);
    // The editor goes without Save or Cancel (another mode took over): the
    // lines Save would have written for the changes already in the file.
    void quitte_sans_fermer();

protected:
    // The lines of a changed set, header first (`nom`: the set the header
    // names), and the one line of a set created in the editor.
    virtual std::vector<CString> lignes_modification(const CString& nom) = 0;
    virtual CString ligne_creation() = 0;
    // The edited set, persisted, takes what its controls show before it is
    // left for another set.
    virtual void lit_controles() {}
    // Cancel gave a changed set its kept values back; the close follows.
    virtual void apres_restauration() {}
    // The change kind that makes the views take a whole set again.
    virtual int nature_restauration() const { return 0; }
    // Save (`confirme`) or Cancel of a set of the list, just before the close.
    virtual void avant_fermeture(bool confirme) { (void)confirme; }
    // Another set became the edited one; `premiere`: the editor's binding.
    virtual void apres_liaison(bool premiere) { (void)premiere; }

    // Binds a set of no list (the counter's sample use).
    void lie(Parametre* parametre);

    LiaisonEditeurParametre& m_liaison;
    Parametre* m_parametre = nullptr;
    std::unique_ptr<Parametre> m_copie_parametre;
    Liste* m_liste_parametre = nullptr;
    int m_index_parametre = -1;
    int m_etat_edition = ETAT_EDITION_INCHANGE;
    bool m_termine = false;
    // The set a cancelled creation took out of the list: the views may still
    // point at it until the close tells them, so it goes with the editor.
    std::unique_ptr<Parametre> m_retire;

private:
    // Lines of the pending changes: in state 1 the change lines, in state 2
    // the creation line; _en_attente only for a set the file keeps, and
    // under its own name (the document may stand on another set by then).
    // The file is written with the set first. False: the file or the trail
    // refused them, no line written.
    bool ecrit_lignes(const CString& nom);
    // The audit lines of a changed set (state 1), header first, under `nom`;
    // none for a set that ends as it was kept.
    bool ecrit_audit_parametre(const CString& nom);
    bool ecrit_audit_en_attente();
    // The trail refused the lines of the edited set: the set is given back
    // what it held when it was taken (a set created here leaves the list),
    // the views and the file follow, and the user is told.
    void rejette_modification();
    // Tells the user the edited set's change is not kept, and why.
    void dit_non_garde() const;
    // The set file, then the trail, take a change: false when either
    // refused it (m_fichier_refuse says which).
    bool garde(const std::vector<CString>& lignes);
    bool m_fichier_refuse = false;
    void ferme_avec(int indice);
};

// A window's link that passes every call on to `dehors`; the window
// overrides what it must do itself (the close, which destroys it).
template <class Interface>
class RelaisLiaison : public Interface {
public:
    explicit RelaisLiaison(Interface& dehors) : m_dehors(dehors) {}
    void signale_modif_parametre(int indice, int nature) override { m_dehors.signale_modif_parametre(indice, nature); }
    void signale_ajout_parametre() override { m_dehors.signale_ajout_parametre(); }
    void signale_renommage_parametre(int indice) override { m_dehors.signale_renommage_parametre(indice); }
    void signale_suppression_parametre(int indice) override { m_dehors.signale_suppression_parametre(indice); }
    void ferme_dialogue_parametre(int indice) override { m_dehors.ferme_dialogue_parametre(indice); }
    void ajoute_audit_trail(const CString& message) override { m_dehors.ajoute_audit_trail(message); }
    bool ecrit_lignes_audit(const std::vector<CString>& messages) override
    {
        return m_dehors.ecrit_lignes_audit(messages);
    }
    bool enregistre_liste() override { return m_dehors.enregistre_liste(); }
    CString nom_parametre_courant() override { return m_dehors.nom_parametre_courant(); }
    void sur_fermeture_parametre(bool applique) override { m_dehors.sur_fermeture_parametre(applique); }
    DocumentCompteurEditeur* document_compteur_actif() override { return m_dehors.document_compteur_actif(); }
    CCom_Zent* lien_instrument() override { return m_dehors.lien_instrument(); }

protected:
    Interface& m_dehors;
};
