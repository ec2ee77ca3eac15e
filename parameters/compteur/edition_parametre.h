#pragma once
// The rules of the colony-counter parameter-set editor, without its window:
// which set it edits (a list's own element, or one sample's set with no
// list), the copy kept when it took the set, the edit state, the commit of
// every change, Save, Cancel, renaming, new and duplicated sets, switching
// sets, and what the Plating and Medium pages do to the set.
//
// The window forwards its controls here and redisplays from the set.

#include "model/parametre.h"
#include "platform/core/cstring.h"

#include <memory>
#include <optional>

class CCom_Zent;
class Cliste_parametre;
class DocumentCompteurEditeur;

// Edit state of the editor.
enum ETAT_EDITION_PARAMETRE : int {
    ETAT_EDITION_INCHANGE = 0,  // nothing changed since the set was taken
    ETAT_EDITION_MODIFIE = 1,
    ETAT_EDITION_CREE = 2,      // a set was created in this editor
};

// Change kinds passed with every commit (the views re-apply by kind).
enum NATURE_MODIF_PARAMETRE : int {
    MODIF_ECLAIRAGE = 0,
    MODIF_VOLUME = 2,
    MODIF_MARQUAGE = 3,
    MODIF_COULEURS = 4,
    MODIF_DIAMETRE = 7,
    MODIF_ENSEMENCEMENT = 9,
    MODIF_MILIEU = 10,
};

// Pages of the editor.
enum PAGE_PARAMETRE : int {
    PAGE_ENSEMENCEMENT = 0,
    PAGE_MILIEU = 1,
    PAGE_AFFICHAGE = 2,
    PAGE_COULEUR = 3,
    PAGE_ECLAIRAGE = 4,
};

// What the editor calls elsewhere. The four list notifications also
// rewrite the parameter-set file; ferme_dialogue_parametre destroys the
// editor, so it is always the last call.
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
    // Name of the active counter document's current set.
    virtual CString nom_parametre_courant() = 0;
    // The sample use: the editor closes, nothing applied.
    virtual void sur_fermeture_parametre(bool applique) = 0;
    // The active colony-counter document (its image, its settings view);
    // none when no counter document is active.
    virtual DocumentCompteurEditeur* document_compteur_actif() { return nullptr; }
    // The application's instrument link; none without an instrument.
    virtual CCom_Zent* lien_instrument() { return nullptr; }
};

struct Eclairage {
    int haut = 0;
    int bas = 1;
    int fond = 0;
    friend bool operator==(const Eclairage&, const Eclairage&) = default;
};

// The medium's default lighting on that instrument model; nothing for a
// medium without one (21 and unknown codes).
std::optional<Eclairage> eclairage_defaut_milieu(int milieu, int genre_colonies, const CString& modele);
// Ready-made plate types (their medium comes with the plate).
bool type_pret_a_l_emploi(int type);
// Medium a ready-made type sets; 0 for the others.
int milieu_du_type(int type);
// Media whose categories are not colour classes: the Color page is off.
bool milieu_sans_couleurs(int milieu);
// Rebuilds the defined-class count, index list and excluded flag from the
// entries' used flags.
void reconstruit_classes(Cparametre& parametre);
// Clears the classes a medium does not allow (8, 9, 23: all; 10: 2 to 7).
void limite_classes_milieu(Cparametre& parametre);

// The page after / before `page` among `nombre` pages, skipping a
// disabled one (Next and Previous of the creation mode).
int page_suivante(int page, int nombre, bool couleur_active);
int page_precedente(int page, bool couleur_active);

class EditionParametre {
public:
    explicit EditionParametre(LiaisonEditeurParametre& liaison, CString modele = {});
    ~EditionParametre();

    // Manager binding: the list's own element.
    void set_liste_parametre(Cliste_parametre* liste, int indice);
    // Sample binding: that set, no list.
    void set_parametre(Cparametre* parametre);
    void set_index_parametre(int indice) { m_index_parametre = indice; }

    Cparametre* parametre() const { return m_parametre; }
    const Cparametre& copie() const { return *m_copie_parametre; }
    Cliste_parametre* liste() const { return m_liste_parametre; }
    int indice() const { return m_index_parametre; }
    int etat() const { return m_etat_edition; }
    const CString& modele() const { return m_modele; }
    // Save is possible: a persisted set of a bound list.
    bool enregistrable() const;
    // The lighting "Set to default" applies.
    const Eclairage& eclairage_defaut() const { return m_eclairage_defaut; }
    // Recomputes it from the set's medium (unchanged for a medium without one).
    void calcule_eclairage_defaut();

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
    // New or duplicated set; answers its name.
    CString nouveau_parametre(bool duplique, const CString& texte_nom);
    // Another set of the list: the left one's lines are written first.
    void selectionne_parametre(int indice);
    // The editor goes without Save or Cancel (another mode took over): the
    // lines Save would have written for the changes already in the file.
    void quitte_sans_fermer();

    // --- Plating and Medium pages ---
    void choisit_type(int type);
    void choisit_milieu(int code, int genre_colonies);
    // The diameter typed; answers the text the edit must show instead when
    // it must change (a value above 160).
    std::optional<CString> modif_diametre(const CString& texte);
    void modif_volume(const CString& texte);
    // After the spiral dialog ended with OK; `avant` is the set before it.
    void apres_volumes(const Cparametre& avant);

    // --- Color page ---
    struct CouleurAcceptee {
        bool change = false;    // the set changed
        bool nouvelle = false;  // the entry was not defined before
        int classe = 0;         // the entry that now holds the colour
    };
    // The colour-range dialog accepted c for entry k: a new entry gets its
    // name (0..6) or sets the excluded colour (7); Petrifilm EC reorders its
    // two classes.
    CouleurAcceptee accepte_couleur(int k, COLORREF c);
    // Entry k no longer used (its colour and name stay in the entry).
    bool supprime_classe(int k);
    // The name edit of entry k lost the focus.
    bool renomme_classe(int k, const CString& texte);
    // Minus (-1) and plus (+1): within 1..100.
    bool pas_sensibilite(int pas);
    // The trackbar's position.
    bool change_sensibilite(int valeur);
    // The sensitivity edit (0 when empty); answers the text it must show
    // instead when the value was above 100.
    std::optional<CString> saisit_sensibilite(const CString& texte);

    // --- Display options page ---
    bool choisit_couleur_marqueur(int couleur);
    bool choisit_style_marqueur(int style);

    // --- Lighting page ---
    void met_lumiere_haute(int valeur);
    void met_lumiere_basse(int valeur);
    // False when the set already has that background.
    bool met_fond(int fond);

private:
    void ecrit_audit_en_attente();
    void ferme_avec(int indice);
    void applique_eclairage_defaut(int genre_colonies);

    LiaisonEditeurParametre& m_liaison;
    CString m_modele;
    Cparametre* m_parametre = nullptr;
    std::unique_ptr<Cparametre> m_copie_parametre;
    Cliste_parametre* m_liste_parametre = nullptr;
    int m_index_parametre = -1;
    int m_etat_edition = ETAT_EDITION_INCHANGE;
    Eclairage m_eclairage_defaut;
    bool m_termine = false;
};
