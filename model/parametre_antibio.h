#pragma once
// One named set of inhibition-zone settings: the antibiotic discs and their
// kind, the agar, the bacterium, the interpretation standard and the
// expected lighting. Its archive form carries its own version; every older
// layout is read.

#include "analysis/codes/codes_analyse.h"
#include "platform/core/cstring.h"

class CArchive;

constexpr int NOMBRE_ANTIBIOTIQUES_MAX = 16;

// The fields of a set, copied by the compiler: a field added here travels
// with every copy.
struct Cparametre_antibio_champs {
    static constexpr int VERSION = 6;

    int m_version = VERSION;
    CString m_nom;
    int m_nombre_antibiotiques = 6;
    int m_type_disque = DISQUE_PAPIER;
    int m_reserve_1 = 0;  // the reserved ints: nothing sets them, 0 keeps files stable
    int m_reserve_2 = 0;
    int m_diametre_disque = DIAMETRE_DISQUE_6_MM;
    CString m_bacterie;
    int m_indice_bacterie = 0;
    int m_codes_antibiotiques[NOMBRE_ANTIBIOTIQUES_MAX] = {};
    CString m_antibiotiques[NOMBRE_ANTIBIOTIQUES_MAX];
    bool m_antibiotiques_par_nom = true;
    bool m_persistant = true;
    int m_fond = 0;
    int m_eclairage_haut = 1;
    int m_eclairage_bas = 1;
    int m_eclairage_defini = 0;
    int m_reserve_3 = 0;
    int m_norme = 1;
    CString m_version_regles;  // shown beside the standard; not stored, not copied
    int m_gelose = 1;
};

class Cparametre_antibio : public Cparametre_antibio_champs {
public:
    Cparametre_antibio();
    Cparametre_antibio(const Cparametre_antibio& autre);
    Cparametre_antibio& operator=(const Cparametre_antibio& autre);

    // Copies every field but those that stay with the object (see copie).
    void copie(const Cparametre_antibio& autre);
    bool est_egal(const Cparametre_antibio& autre) const;
    // Stores the current layout or loads any version; throws CArchiveException.
    void Serialize(CArchive& ar);
};
