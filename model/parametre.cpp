/*
 * Builds, copies, compares and archives a set of counting parameters. Storing writes the current
 * layout alone, while loading walks through the same stream order with a branch wherever a version
 * differs, and gives absent values a default or leaves them as they were. The surface and the
 * class counters are worked out again during a load instead of being trusted from the file. The
 * archive has no field tags, so a read that is missing or out of order shifts everything after it.
 */
#include "model/parametre.h"

#include "model/taux_dilution.h"
#include "platform/core/archive.h"
#include "platform/core/numeric.h"
#include "platform/core/resources.h"
#include "resource_ids.h"

#include <cmath>

namespace {

// Area volumes stored by the current layout: a large dish uses all of them.
int nombre_volumes_stockes(float diametre)
{
    // The diameter is stored just before the volumes, so the reader can work out the same count
    // from it. This limit must stay equal to the one in Serialize's loading part.
    return diametre >= 130.0f ? NOMBRE_VOLUMES_SECTEURS : 6;
}

// Consumes ints that older layouts hold and no field takes, so that the next read starts at the
// right place.
void saute_entiers(CArchive& ar, int nombre)
{
    for (int i = 0; i < nombre; ++i) {
        int ignore = 0;
        ar >> ignore;
    }
}

void lit_classe(CArchive& ar, CClasse_couleur& classe)
{
    // An absent entry is stored as its flag alone. Its colour and name then keep what the object
    // held, so they mean nothing unless m_presente is true.
    ar >> classe.m_presente;
    if (classe.m_presente) {
        int couleur = 0;
        ar >> couleur >> classe.m_nom;
        classe.m_couleur = static_cast<COLORREF>(couleur);
    }
}

}  // namespace

CString nom_parametres_par_defaut(int identifiant)
{
    CString nom = load_string(identifiant);
    return nom.IsEmpty() ? CString(u"Default parameters") : nom;
}

Cparametre::Cparametre()
{
    m_nom = nom_parametres_par_defaut(IDS_PARAMETRES_DEFAUT);
    calcule_surface();
}

// The copy starts as a default set, so the two fields that copie leaves alone hold their defaults:
// m_persistant true and m_reserve_1 0.
Cparametre::Cparametre(const Cparametre& autre) : Cparametre()
{
    copie(autre);
}

Cparametre& Cparametre::operator=(const Cparametre& autre)
{
    if (this != &autre)
        copie(autre);
    return *this;
}

void Cparametre::copie(const Cparametre& autre)
{
    // Whether the set is kept in the settings belongs to the list holding
    // it, and the reserved int keeps the files stable: neither travels.
    const bool persistant = m_persistant;
    const int reserve_1 = m_reserve_1;
    Cparametre_champs::operator=(autre);
    m_persistant = persistant;
    m_reserve_1 = reserve_1;
}

// The name counts as a difference too. Some fields are compared only when another choice brings
// them into use, such as the limits when m_limites is not 0. The surface, the reserved ints and
// m_persistant are left out.
bool Cparametre::est_egal(const Cparametre& autre) const
{
    if (m_nom != autre.m_nom)
        return false;
    if (m_type_ensemencement != autre.m_type_ensemencement || m_limites != autre.m_limites ||
        m_diametre_debris != autre.m_diametre_debris || m_sensibilite != autre.m_sensibilite ||
        m_type_milieu_personnalise != autre.m_type_milieu_personnalise ||
        m_couleur_marquage != autre.m_couleur_marquage || m_type_marquage != autre.m_type_marquage ||
        m_milieu != autre.m_milieu)
        return false;

    if (m_type_ensemencement == ENSEMENCEMENT_SPIRALE) {
        if (m_ensemenceur != autre.m_ensemenceur || m_grille_standard != autre.m_grille_standard)
            return false;
        if (m_ensemenceur == ENSEMENCEUR_AUTRE) {
            const int n = m_diametre_boite < 130.0f ? 6 : 11;
            for (int i = 0; i < n; ++i)
                if (m_volumes_secteurs[i] != autre.m_volumes_secteurs[i])
                    return false;
        } else if (m_volume_spirale != autre.m_volume_spirale || m_mode_depot != autre.m_mode_depot) {
            return false;
        }
    } else {
        if (m_volume_inocule != autre.m_volume_inocule)
            return false;
        if (m_type_ensemencement == ENSEMENCEMENT_MANUEL && m_diametre_boite != autre.m_diametre_boite)
            return false;
    }

    if (m_limites && (m_ufc_min != autre.m_ufc_min || m_ufc_max != autre.m_ufc_max ||
                      m_ufc_caracteristiques_min != autre.m_ufc_caracteristiques_min ||
                      m_ufc_caracteristiques_max != autre.m_ufc_caracteristiques_max))
        return false;

    if (m_eclairage_haut != autre.m_eclairage_haut || m_eclairage_bas != autre.m_eclairage_bas ||
        m_fond != autre.m_fond)
        return false;

    const bool meme_sensibilite_couleur = m_sensibilite_couleur == autre.m_sensibilite_couleur;

    for (int i = 0; i < NOMBRE_ENTREES_CLASSES; ++i) {
        const CClasse_couleur& a = m_classes[i];
        const CClasse_couleur& b = autre.m_classes[i];
        if (a.m_presente != b.m_presente)
            return false;
        // Both flags are equal here, so testing one side is enough; leftover colours and names of
        // absent entries do not make sets differ.
        if (a.m_presente && (a.m_couleur != b.m_couleur || a.m_nom != b.m_nom))
            return false;
    }
    return meme_sensibilite_couleur;
}

int Cparametre::nombre_categories() const
{
    switch (m_milieu) {
    case MILIEU_PETRIFILM_ENTERO:
    case MILIEU_PETRIFILM_CC:
    case MILIEU_BAIRD_PARKER:
        return 3;
    case MILIEU_PETRIFILM_EC_CC:
        return 4;
    default:
        // A load counts the excluded colour among the defined classes. Three classes plus that
        // colour give 4 defined and 5 categories, and nombre_classes then returns 5 - 1 - 1 = 3.
        return m_nombre_classes_definies + 1;
    }
}

int Cparametre::nombre_classes() const
{
    return nombre_categories() - 1 - (m_couleur_exclue ? 1 : 0);
}

// Must run again whenever the seeding type or the diameter changes. A manual set of diameter 86
// gets 86 * 86 * pi / 4, about 5808.8; a type not listed keeps the surface it had.
void Cparametre::calcule_surface()
{
    switch (m_type_ensemencement) {
    case ENSEMENCEMENT_SPIRALE:
        m_surface = 0.0f;
        break;
    case ENSEMENCEMENT_MANUEL:
    case ENSEMENCEMENT_MEMBRANES:
        m_surface = m_diametre_boite * 3.1415927f * m_diametre_boite * 0.25f;
        break;
    case ENSEMENCEMENT_PETRIFILM:
    case ENSEMENCEMENT_COMPACT_DRY:
        m_surface = 1963.4955f;
        break;
    case ENSEMENCEMENT_SANITA_KUN:
        m_surface = 2025.0f;
        break;
    case ENSEMENCEMENT_SUPPORT_53:
        m_surface = 2206.1833f;
        break;
    default:
        break;
    }
}

void Cparametre::lit_format_ancien(CArchive& ar)
{
    // The value -1 is a signal to Serialize: the first int is then read but not taken as a
    // version, and V stays at -1, which selects the oldest branches. Serialize ends by restoring
    // VERSION, so the signal serves for one load.
    m_version = -1;
    Serialize(ar);
}

void Cparametre::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        // A change to what is written from here on needs a higher VERSION and a matching branch in
        // the loading part, or files already stored would be misread.
        m_version = VERSION;
        ar << m_version << m_nom << m_type_ensemencement << m_surface << m_diametre_boite;
        for (int i = 0; i < nombre_volumes_stockes(m_diametre_boite); ++i)
            ar << m_volumes_secteurs[i];
        ar << m_ensemenceur << m_mode_depot << m_grille_standard;
        ar << m_limites << m_ufc_min << m_ufc_max << m_ufc_caracteristiques_min << m_ufc_caracteristiques_max;
        ar << m_diametre_debris << m_sensibilite << m_type_milieu_personnalise << m_reserve_2 << m_couleur_marquage;
        ar << m_volume_inocule << m_reserve_1 << m_eclairage_haut << m_eclairage_bas << m_fond;
        for (const CClasse_couleur& classe : m_classes) {
            ar << classe.m_presente;
            if (classe.m_presente)
                ar << static_cast<int>(classe.m_couleur) << classe.m_nom;
        }
        ar << m_sensibilite_couleur << m_type_marquage << m_milieu;
        ar << m_volume_spirale;
        return;
    }

    int V = -1;
    int lu = 0;
    ar >> lu;
    if (m_version != -1) {
        V = lu;
        m_version = lu;
    }

    ar >> m_nom;

    if (V >= 2) {
        ar >> m_type_ensemencement >> m_surface;
        if (m_type_ensemencement == ENSEMENCEMENT_INCORPORATION)
            m_type_ensemencement = ENSEMENCEMENT_MANUEL;
    } else {
        int ancien_type = 0;
        int ignore = 0;
        ar >> ancien_type >> ignore;
        m_type_ensemencement = ancien_type == 0 ? ENSEMENCEMENT_SPIRALE : ENSEMENCEMENT_MANUEL;
    }

    ar >> m_diametre_boite;
    int n = 6;
    // Layouts before 6 hold six volumes whatever the dish. Bringing the diameter down to 129.9
    // keeps the set on the six-volume side when it is stored again.
    if (V < 6) {
        if (m_diametre_boite >= 130.0f)
            m_diametre_boite = 129.9f;
    } else if (m_diametre_boite >= 130.0f) {
        // Versions 6 to 10 hold 11 volumes for a large dish; the last two entries then keep what
        // the object held.
        n = V < 11 ? 11 : NOMBRE_VOLUMES_SECTEURS;
    }
    // After the clamp, so that the surface matches the dish that is kept;
    // the stored surface is never used.
    calcule_surface();
    for (int i = 0; i < n; ++i)
        ar >> m_volumes_secteurs[i];

    if (V >= 6)
        ar >> m_ensemenceur >> m_mode_depot;
    else
        m_ensemenceur = ENSEMENCEUR_AUTRE;

    if (V >= 9)
        ar >> m_grille_standard;
    else
        m_grille_standard = true;

    // Older layouts hold a dilution here. It is read into a temporary only to move past it.
    if (V < 10) {
        CTauxDilution ancienne_dilution;
        ancienne_dilution.Serialize(ar);
    }

    // In versions 1 to 6 this stored int switches the debris diameter: 0 resets the diameter
    // below. Layouts before 1 lack it and count as 0; from 7 on it plays no part.
    int k = 1;
    if (V >= 1) {
        if (V < 7)
            ar >> k;
        ar >> m_limites;
    } else {
        m_limites = 0;
        k = 0;
    }

    ar >> m_ufc_min >> m_ufc_max;
    if (V >= 12) {
        ar >> m_ufc_caracteristiques_min >> m_ufc_caracteristiques_max;
    } else {
        m_ufc_caracteristiques_min = 0;
        m_ufc_caracteristiques_max = 0;
    }

    ar >> m_diametre_debris;
    if (V < 7) {
        if (k == 0)
            m_diametre_debris = 0.0f;
        saute_entiers(ar, 1);
    }
    if (V <= 5)
        saute_entiers(ar, 1);

    ar >> m_sensibilite;
    // A NaN differs even from itself, so est_egal would find a set unequal to its own copy.
    if (!std::isfinite(m_diametre_debris))
        m_diametre_debris = 0.0f;

    ar >> m_type_milieu_personnalise >> m_reserve_2 >> m_couleur_marquage;
    if (V <= -1)
        saute_entiers(ar, 3);

    ar >> m_volume_inocule;
    if (V >= 3)
        ar >> m_reserve_1 >> m_eclairage_haut >> m_eclairage_bas >> m_fond;

    if (V >= 4) {
        m_nombre_classes_definies = 0;
        m_couleur_exclue = false;
        // Versions 5 to 11 stop after the seven classes. The eighth entry is then marked absent,
        // or an object loaded a second time would keep its earlier excluded colour.
        const bool avec_couleur_exclue = V == 4 || V >= 12;
        const int entrees = avec_couleur_exclue ? NOMBRE_ENTREES_CLASSES : INDICE_COULEUR_EXCLUE;
        if (!avec_couleur_exclue)
            m_classes[INDICE_COULEUR_EXCLUE].m_presente = false;
        for (int i = 0; i < entrees; ++i) {
            lit_classe(ar, m_classes[i]);
            if (m_classes[i].m_presente) {
                // Lists the present entries in order: with 0, 2 and 7 present, the indices begin
                // 0, 2, 7, the count is 3 and m_couleur_exclue is true.
                m_indices_classes[m_nombre_classes_definies++] = i;
                if (i == INDICE_COULEUR_EXCLUE)
                    m_couleur_exclue = true;
            }
        }
        ar >> m_sensibilite_couleur >> m_type_marquage;
    }

    // Version 9 does not hold the medium although version 8 does, so a plain "V >= 8" would
    // misread it.
    if (V == 8 || V >= 10)
        ar >> m_milieu;
    else
        m_milieu = MILIEU_PERSONNALISE;

    // Sensitivities from these layouts are shifted down by 12: a stored 50 becomes 38.
    if (V <= 0)
        m_sensibilite = add_saturated(m_sensibilite, -12);

    // Before version 11 a single volume was stored. A spiral set holding 100 ends with 100 in
    // m_volume_spirale and 1 in m_volume_inocule; a manual set keeps its volume and gets the
    // default 50 for the spiral one.
    if (V >= 11) {
        ar >> m_volume_spirale;
    } else if (m_type_ensemencement == ENSEMENCEMENT_MANUEL) {
        m_volume_spirale = 50.0f;
    } else {
        m_volume_spirale = m_volume_inocule;
        m_volume_inocule = 1.0f;
    }

    m_version = VERSION;
}
