#pragma once
// One sample of a colony-counter session: identity, the counts and
// concentrations of the count as corrected by the user, the dilution rate, the
// parameter set, dish outline, exclusion polygons, hand-made colony marks,
// review state, history of changes and its two picture files.

#include "model/echantillons/document_echantillons.h"
#include "model/echantillons/images_incluses.h"
#include "model/echantillons/entree_historique.h"
#include "model/echantillons/vignette.h"
#include "model/exclusion.h"
#include "model/liste_colonies.h"
#include "model/mire.h"
#include "model/parametre.h"
#include "model/taux_dilution.h"
#include "platform/core/cstring.h"

#include <memory>

#include <optional>
#include <vector>

struct ImageEnMemoire;

class CArchive;

constexpr int NOMBRE_CLASSES_MAX = 7;  // colour classes of a count

struct CDiametres {
    double moyen = 0;
    double min = 0;
    double max = 0;
    friend bool operator==(const CDiametres&, const CDiametres&) = default;
};

struct CImage_echantillon {
    CImage_echantillon() = default;
    CImage_echantillon(CString c, int t) : chemin(std::move(c)), taille(t) {}

    CString chemin;  // a file the program wrote; empty: none
    int taille = 0;
    // The picture a session file gave when no file could be written for it.
    std::shared_ptr<const ImageEnMemoire> en_memoire;
    // Where its bytes stand in session files read or written (a save takes
    // them from there when the working file is no longer the program's).
    OriginesImage origines;
};

class CEchantillon_compteur {
public:
    // The layout every store writes.
    static constexpr int VERSION_ARCHIVE = 641;

    CEchantillon_compteur();
    CEchantillon_compteur(const CEchantillon_compteur& autre);
    CEchantillon_compteur& operator=(const CEchantillon_compteur& autre);

    void copie(const CEchantillon_compteur& autre);
    // Takes a changed copy of itself (ListeEchantillons::modifie): every
    // field the copy holds, keeping what a copy does not carry (the
    // thumbnails, the stamps of the history entries it already had).
    void prend_modification(const CEchantillon_compteur& modifie);
    bool est_egal(const CEchantillon_compteur& autre) const;
    // Stores the latest layout, or loads the layout of doc->m_version (a
    // version-325 session may turn into 330 here, for the rest of the load).
    // Throws CArchiveException (endOfFile, badIndex) on a damaged record.
    void serialise(CArchive& ar, CDocument_echantillons* doc);

    void evalue_limites_ufc();
    void note_limites_ufc();
    void note_corrections_manuelles();
    // The hand corrections on a fresh count: each removed mark takes the
    // nearest detected colony within 3 pixels off the counts (a removal that
    // finds none is dropped) and the added marks count again. A recount keeps
    // in the removed mark the class, size and counting of the colony it took;
    // the settings form's preview keeps the mark as drawn and takes only a
    // colony of a category (0 to NOMBRE_CATEGORIES_MAX - 1).
    enum class RepriseCorrections { recompte, apercu };
    void applique_corrections_manuelles(RepriseCorrections reprise = RepriseCorrections::recompte);
    bool est_compte_automatique() const;

    // ---- corrections of a count by hand (the record dialog's)
    // What a correction did beyond the counts, for the canvas to follow.
    struct EffetCorrection {
        bool applique = false;             // the sample changed
        bool devient_force = false;        // now forced: every category hidden, picture A alone
        bool devient_automatique = false;  // automatic again: the result with pictures A and B
        bool recompte = false;             // the record is to be counted again
    };
    // A forced total in place of the count (the same total of a forced count
    // changes nothing); `repartition` spreads it over the classes.
    EffetCorrection force_total(int total, bool repartition);
    // Clips the class counts of a forced count to its total (class 0 takes
    // what is left); 9999 forces every class to 9999. True when a class changed.
    bool repartit_compte_force();
    // A class count (1 to the number of classes) typed, or emptied (no
    // value): the class is then counted again. Typing the last automatic
    // class forces the whole count to the sum of the classes.
    EffetCorrection corrige_classe(int classe, std::optional<int> compte);
    // The counts of classes 1 to the number of classes, summed.
    int somme_classes() const;
    // A colony mark of `categorie` added or restored (`pas` 1) or removed
    // (-1) on the canvas; `compte`: it counts in the total; `halo`: the
    // newest added mark is a colony with a halo (value 1).
    void compte_colonie_manuelle(int categorie, int pas, bool compte, bool halo);
    // A colony added by hand in category 1 of a Baird-Parker set has a halo.
    bool colonie_a_halo(int categorie) const;

    int type_image(int index) const;
    // Reads picture A (index 0) or B (1) into `image`, already created with
    // the recorded width and height at 24 bits. A picture of the first
    // 640-wide cameras is shown cut to its middle square (`image` is then
    // square); the record and its file stay as they are, so that reading a
    // record never changes it. One with no square to cut (taller than 640)
    // is left as read.
    bool charge_image(CSimple_image_DIB& image, int index) const;
    static CVignette cree_vignette(const CString& chemin, int cote);

    CString m_numero = u"1";
    bool m_valide = false;
    int m_statut_revision = STATUT_NON_REVISE;
    CString m_reviseur;
    CString m_approbateur;
    int m_nombre_ufc = 0;
    bool m_compte_automatique = false;
    CTauxDilution m_taux_dilution;
    float m_concentration = 1.0f;
    int m_nombre_classes = 0;
    int m_ufc_classe[NOMBRE_CATEGORIES_MAX] = {};
    float m_concentration_classe[NOMBRE_CATEGORIES_MAX] = {};
    bool m_automatique_classe[NOMBRE_CLASSES_MAX + 1] = {};
    CDiametres m_diametres_classe[NOMBRE_CLASSES_MAX + 1];
    float m_volume = 0;
    float m_champ_mm = 0;
    CString m_heure_comptage;
    CString m_date_comptage;
    CString m_heure_revision;
    CString m_date_revision;
    CString m_heure_approbation;
    CString m_date_approbation;
    int m_statut_limite_total = LIMITE_RESPECTEE;
    int m_statut_limite_caracteristique = LIMITE_RESPECTEE;
    bool m_relief = true;
    CString m_commentaire;
    CDiametres m_diametres;
    CImage_echantillon m_images[2];
    int m_hauteur_image = 0;
    int m_largeur_image = 0;
    CMire m_mire;
    Cparametre m_parametre;
    CListe_exclusions m_exclusions;
    CListe_colonies m_colonies_detectees;
    CListe_colonies m_colonies_ajoutees;
    CListe_colonies m_colonies_supprimees;
    CVignette m_vignettes[2];  // thumbnails of pictures A and B; never copied
    int m_nombre_modifications = 0;
    std::vector<CEntree_historique> m_historique;
    bool m_supprime = false;
    bool m_prorata = true;

private:
    void ecrit(CArchive& ar, const CDocument_echantillons& doc) const;
    void lit(CArchive& ar, CDocument_echantillons& doc);
    void lit_version_100(CArchive& ar);
    void type_mire_du_parametre();
    float volume_ancien() const;
    float champ_ancien(const CDocument_echantillons& doc) const;
    void lit_images(CArchive& ar, const CDocument_echantillons& doc);
};

// The comment that stands for "no comment" in a record.
CString texte_sans_commentaire();
