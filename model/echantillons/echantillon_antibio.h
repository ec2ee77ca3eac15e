#pragma once
// One sample of an inhibition-zone session: number, comment, the plate
// picture, the parameter set it was analysed with and one result row per
// antibiotic of that set, plus its history of changes.

#include "analysis/antibio/disque_antibiotique.h"
#include "model/echantillons/document_echantillons.h"
#include "model/echantillons/images_incluses.h"
#include "model/echantillons/entree_historique.h"
#include "model/echantillons/vignette.h"
#include "model/parametre_antibio.h"
#include "platform/core/cstring.h"

#include <memory>

#include <vector>

struct ImageEnMemoire;

class CArchive;

class CEchantillon_antibio {
public:
    // The layout every store writes.
    static constexpr int VERSION_ARCHIVE = 338;

    CEchantillon_antibio();
    CEchantillon_antibio(const CEchantillon_antibio& autre);
    CEchantillon_antibio& operator=(const CEchantillon_antibio& autre);

    void copie(const CEchantillon_antibio& autre);
    // The analysis date and time and the texts of the history entries are not
    // compared.
    bool est_egal(const CEchantillon_antibio& autre) const;
    // Stores the latest layout, or loads the layout of doc->m_version.
    // Throws CArchiveException (endOfFile, badIndex) on a damaged record.
    void serialise(CArchive& ar, CDocument_echantillons* doc);
    int type_image() const;
    static CVignette cree_vignette(const CString& chemin, int cote);
    // Both thumbnails (64 and 32 pixels) made from the sample's picture.
    void cree_vignettes();

    CString m_numero = u"1";
    CString m_heure_analyse;
    CString m_date_analyse;
    CString m_commentaire;
    CString m_chemin_image;
    int m_hauteur_image = 0;
    int m_largeur_image = 0;
    float m_champ_mm = 0;
    Cparametre_antibio m_parametre;
    int m_taille_image = 0;
    // The picture a session file gave when no file could be written for it.
    std::shared_ptr<const ImageEnMemoire> m_image_en_memoire;
    // Where the picture's bytes stand in session files read or written: not
    // the record's content, kept up to date by every store of it.
    mutable OriginesImage m_origines_image;
    CVignette m_vignettes[2];  // thumbnails; never copied
    int m_nombre_zones = 0;
    int m_rayon_disques = 0;
    float m_rayons_zones[NOMBRE_ANTIBIOTIQUES_MAX] = {-1.0f};
    CString m_noms_antibiotiques[NOMBRE_ANTIBIOTIQUES_MAX];
    CString m_codes_antibiotiques[NOMBRE_ANTIBIOTIQUES_MAX];
    CString m_interpretations[NOMBRE_ANTIBIOTIQUES_MAX];
    int m_seuils_bas[NOMBRE_ANTIBIOTIQUES_MAX] = {};
    int m_seuils_haut[NOMBRE_ANTIBIOTIQUES_MAX] = {};
    CString m_remarques[NOMBRE_ANTIBIOTIQUES_MAX];
    CDisque_antibiotique m_disques[NOMBRE_ANTIBIOTIQUES_MAX];
    int m_seuils_bas_2[NOMBRE_ANTIBIOTIQUES_MAX] = {};
    int m_seuils_haut_2[NOMBRE_ANTIBIOTIQUES_MAX] = {};
    CString m_notes_regles[NOMBRE_ANTIBIOTIQUES_MAX];
    int m_nombre_modifications = 0;
    std::vector<CEntree_historique> m_historique;
    bool m_supprime = false;
    CString m_norme;
    CString m_libelle_regles;

private:
    void ecrit(CArchive& ar, const CDocument_echantillons& doc) const;
    void lit(CArchive& ar, CDocument_echantillons& doc);
    void lit_ancien(CArchive& ar, const CDocument_echantillons& doc);
    void lit_ligne(CArchive& ar, int i, int version);
    void ecrit_ligne(CArchive& ar, int i) const;
    void lit_fin(CArchive& ar, const CDocument_echantillons& doc, int version);
};
