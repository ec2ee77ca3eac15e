#pragma once
// The rules of the colony-counter parameter-set editor, without its window:
// which set it edits (a list's own element, or one sample's set with no
// list), the copy kept when it took the set, the edit state, the commit of
// every change, Save, Cancel, renaming, new and duplicated sets, switching
// sets, and what the Plating and Medium pages do to the set.
//
// The window forwards its controls here and redisplays from the set.

#include "model/parametre.h"
#include "model/reglages/editeur_compteur.h"
#include "parameters/edition_parametres.h"
#include "platform/core/cstring.h"

#include <memory>
#include <optional>

class CCom_Zent;
class Cliste_parametre;
class DocumentCompteurEditeur;

// Pages of the editor.
enum PAGE_PARAMETRE : int {
    PAGE_ENSEMENCEMENT = 0,
    PAGE_MILIEU = 1,
    PAGE_AFFICHAGE = 2,
    PAGE_COULEUR = 3,
    PAGE_ECLAIRAGE = 4,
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

// The dish diameters the set takes (mm; above the maximum, the maximum)
// and the inoculated volumes (mL): a typed number outside them is told.
constexpr float DIAMETRE_MIN = 10.0f;
constexpr float DIAMETRE_MAX = 160.0f;
bool diametre_recevable(double mm);
bool volume_recevable(double ml);

class EditionParametre final : public EditionParametres<Cparametre, Cliste_parametre> {
public:
    explicit EditionParametre(LiaisonEditeurParametre& liaison, CString modele = {});
    ~EditionParametre() override;

    // Sample binding: that set, no list.
    void set_parametre(Cparametre* parametre);

    const CString& modele() const { return m_modele; }
    // The lighting "Set to default" applies.
    const Eclairage& eclairage_defaut() const { return m_eclairage_defaut; }
    // Recomputes it from the set's medium (unchanged for a medium without one).
    void calcule_eclairage_defaut();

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
    // The sensitivity edit: a whole number is taken (held to the bounds of
    // every sensitivity), any other text changes nothing; answers the text
    // the edit must show instead when the value was out of the bounds.
    std::optional<CString> saisit_sensibilite(const CString& texte);
    // The sensitivity typed, as one whole number (one far too big held at
    // 1000); nothing for any other text.
    static std::optional<long long> lit_sensibilite(const CString& texte);

    // --- Display options page ---
    bool choisit_couleur_marqueur(int couleur);
    bool choisit_style_marqueur(int style);

    // --- Lighting page ---
    void met_lumiere_haute(int valeur);
    void met_lumiere_basse(int valeur);
    // False when the set already has that background.
    bool met_fond(int fond);

private:
    std::vector<LigneDecrite> lignes_modification(const CString& nom) override;
    CString ligne_creation() override;
    void apres_liaison(bool premiere) override;
    int nature_restauration() const override { return MODIF_ENSEMENCEMENT; }
    void apres_application(int indice) override;
    void applique_eclairage_defaut(int genre_colonies);

    CString m_modele;
    Eclairage m_eclairage_defaut;
};
