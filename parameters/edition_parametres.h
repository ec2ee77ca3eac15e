#pragma once
// What the parameter-set editors of both modes share, without their windows:
// which set of the list they edit, the copy kept when they took it, the edit
// state, Save, Cancel, the close box, renaming, new and duplicated sets and
// switching sets. Each mode adds its audit lines and its pages.
//
// An editor works on its own copy of the set: the list, the documents and
// the set file keep the set as last traced until the change is kept (Save,
// the close box, leaving for another set), which applies the set, writes its
// file and its lines as one traced unit; then the documents follow. A change
// not kept (Cancel, the end of the program, another mode taking over) is
// given back by dropping the copy: nothing of it was ever outside the editor.

#include "model/modification_tracee.h"
#include "model/reglages/fichiers_parametres.h"
#include "model/reglages/jeux_parametres.h"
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

// What an editor calls elsewhere. The list notifications tell the documents
// (they write no file); ferme_dialogue_parametre destroys the editor, so it
// is always the last call.
class LiaisonEditeurParametre {
public:
    LiaisonEditeurParametre() = default;
    // Its default trail points back at it.
    LiaisonEditeurParametre(const LiaisonEditeurParametre&) = delete;
    LiaisonEditeurParametre& operator=(const LiaisonEditeurParametre&) = delete;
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
    // Writes one set's change into the set file as it is now (other
    // programs' sets stay). False: not written, the user told why.
    virtual bool enregistre_changement(const ChangementParametre<Cparametre>&) { return enregistre_liste(); }
    virtual bool enregistre_changement(const ChangementParametre<Cparametre_antibio>&) { return enregistre_liste(); }
    // Before the edit `travail` of the list's `set` (begun from `debut`) is
    // kept and traced: both take what other programs saved of the set
    // meanwhile, the user asked about a field both changed
    // (actualise_parametre). False: it cannot be kept (told).
    virtual bool actualise_parametre(const Cparametre*, Cparametre*, const Cparametre*) { return true; }
    virtual bool actualise_parametre(const Cparametre_antibio*, Cparametre_antibio*, const Cparametre_antibio*)
    {
        return true;
    }
    // At the moment a set's change is kept: whether the user still has the
    // settings right as the account store holds it now. False: refused and
    // told.
    virtual bool verifie_droit_reglages() { return true; }
    // The trail a kept change's lines go to, and the user they name: the
    // sets' commands apply the change under it themselves. By default the
    // lines of one change go through ecrit_lignes_audit, as one write.
    virtual AuditSink& trace_parametres() { return m_trace_par_lignes; }
    virtual CString utilisateur_parametres() { return {}; }
    // Name of the active document's current set.
    virtual CString nom_parametre_courant() = 0;
    // The counter's sample use: the editor closes, nothing applied.
    virtual void sur_fermeture_parametre(bool applique) = 0;
    // The active colony-counter document (its image, its settings view);
    // none when no counter document is active.
    virtual DocumentCompteurEditeur* document_compteur_actif() { return nullptr; }
    // The application's instrument link; none without an instrument.
    virtual CCom_Zent* lien_instrument() { return nullptr; }

private:
    // A trail whose units write their lines through the link.
    class TraceParLignes final : public AuditSink {
    public:
        explicit TraceParLignes(LiaisonEditeurParametre& liaison) : m_liaison(liaison) {}
        bool ajoute_audit_trail(CString, CString message) override
        {
            m_liaison.ajoute_audit_trail(message);
            return true;
        }
        std::unique_ptr<AuditUnit> open_unit() override { return std::make_unique<Unite>(m_liaison); }

    private:
        class Unite final : public AuditUnit {
        public:
            explicit Unite(LiaisonEditeurParametre& liaison) : m_liaison(liaison) {}
            bool write(const std::vector<AuditLine>& lignes) override
            {
                std::vector<CString> messages;
                for (const AuditLine& ligne : lignes)
                    messages.push_back(ligne.message);
                return m_liaison.ecrit_lignes_audit(messages);
            }

        private:
            LiaisonEditeurParametre& m_liaison;
        };
        LiaisonEditeurParametre& m_liaison;
    };
    TraceParLignes m_trace_par_lignes{*this};
};

template <class Parametre, class Liste>
class EditionParametres {
public:
    explicit EditionParametres(LiaisonEditeurParametre& liaison) : m_liaison(liaison) {}
    virtual ~EditionParametres();
    EditionParametres(const EditionParametres&) = delete;
    EditionParametres& operator=(const EditionParametres&) = delete;

    // Binds a copy of the set at `indice` of the mode's sets, which change
    // only through their commands; an index outside the list is refused
    // (false) and leaves the editor as it was.
    bool set_liste_parametre(JeuxParametres<Liste>& jeux, int indice);
#ifdef ZENT_TESTS
    // The tests edit a list of their own.
    bool set_liste_parametre(Liste* liste, int indice)
    {
        if (!liste)
            return false;
        m_jeux_propres = std::make_unique<JeuxParametres<Liste>>(*liste);
        return set_liste_parametre(*m_jeux_propres, indice);
    }
#endif
    void set_index_parametre(int indice) { m_index_parametre = indice; }

    // The set the editor shows and changes: its own copy while it edits a
    // set of a list (the sample's own set in the sample use).
    Parametre* parametre() const { return m_parametre; }
    // The list's set the edit is of, as last traced; none for a set created
    // here and not saved yet, and in the sample use.
    const Parametre* cible() const { return m_cible; }
    const Parametre& copie() const { return *m_copie_parametre; }
    const Liste* liste() const { return m_liste_parametre; }
    int indice() const { return m_index_parametre; }
    int etat() const { return m_etat_edition; }
    // Save is possible.
    virtual bool enregistrable() const { return m_liste_parametre && m_parametre && m_parametre->m_persistant; }

    bool m_mode_creation = false;

    // After every change of the editor's copy: the state becomes 1 unless
    // it is 2. Nothing leaves the editor.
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
    // The editor goes without Save or Cancel (the program ends, another mode
    // took over): its change is given back. Never throws.
    void quitte_sans_fermer() noexcept;

protected:
    // The lines of a changed set, header first (`nom`: the set the header
    // names), each with the kinds of change it tells, and the one line of a
    // set created in the editor.
    virtual std::vector<LigneDecrite> lignes_modification(const CString& nom) = 0;
    virtual CString ligne_creation() = 0;
    // The edited set, persisted, takes what its controls show before it is
    // left for another set.
    virtual void lit_controles() {}
    // Cancel gave a changed set back; the close follows.
    virtual void apres_restauration() {}
    // A kept change was applied to the list's set at `indice`: the
    // documents follow it.
    virtual void apres_application(int indice) { m_liaison.signale_modif_parametre(indice, nature_restauration()); }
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
    // The editor's copy (m_parametre while a list's set is edited).
    std::unique_ptr<Parametre> m_travail;
    // The list's set as last traced; none for a created set not saved yet.
    const Parametre* m_cible = nullptr;
    std::unique_ptr<Parametre> m_copie_parametre;
    // The mode's sets: read here, changed through their commands.
    const Liste* m_liste_parametre = nullptr;
    JeuxParametres<Liste>* m_jeux = nullptr;
    std::unique_ptr<JeuxParametres<Liste>> m_jeux_propres;
    int m_index_parametre = -1;
    int m_etat_edition = ETAT_EDITION_INCHANGE;
    bool m_termine = false;

private:
    // Keeps the pending change of the edited set (state 1: its change
    // lines, under `nom`; state 2: the created set and its line) through
    // the sets' commands: the list's set takes the copy, the file and the
    // lines are written as one traced unit, then the documents follow. True when kept or when there
    // was nothing to keep; false: nothing of it is kept, the user told.
    bool garde_travail(const CString& nom);
    // garde_travail but for what the file's refusal says, which it gathers.
    bool applique_travail(const CString& nom);
    // Tells the user the edited set's change is not kept, and why.
    void dit_non_garde() const;
    // What the sets' commands go through: this editor's link.
    VoiesEdition<Parametre> voies();
    bool m_fichier_refuse = false;
    // Why the file refused the last keep, told with the editor's note.
    std::vector<CString> m_refus_fichier;
    // The settings right was refused at the keep (told then).
    bool m_droit_refuse = false;
    // Takes a copy of the list's set at `indice` as the edited set.
    void prend(int indice);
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
    bool enregistre_changement(const ChangementParametre<Cparametre>& c) override
    {
        return m_dehors.enregistre_changement(c);
    }
    bool enregistre_changement(const ChangementParametre<Cparametre_antibio>& c) override
    {
        return m_dehors.enregistre_changement(c);
    }
    bool actualise_parametre(const Cparametre* s, Cparametre* t, const Cparametre* d) override
    {
        return m_dehors.actualise_parametre(s, t, d);
    }
    bool actualise_parametre(const Cparametre_antibio* s, Cparametre_antibio* t, const Cparametre_antibio* d) override
    {
        return m_dehors.actualise_parametre(s, t, d);
    }
    bool verifie_droit_reglages() override { return m_dehors.verifie_droit_reglages(); }
    AuditSink& trace_parametres() override { return m_dehors.trace_parametres(); }
    CString utilisateur_parametres() override { return m_dehors.utilisateur_parametres(); }
    CString nom_parametre_courant() override { return m_dehors.nom_parametre_courant(); }
    void sur_fermeture_parametre(bool applique) override { m_dehors.sur_fermeture_parametre(applique); }
    DocumentCompteurEditeur* document_compteur_actif() override { return m_dehors.document_compteur_actif(); }
    CCom_Zent* lien_instrument() override { return m_dehors.lien_instrument(); }

protected:
    Interface& m_dehors;
};
