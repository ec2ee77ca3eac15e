/*
 * Holds the decisions and conversions behind the counter settings form, apart from any window.
 * Callbacks supply the camera's state, the waiting, the journal and the settings keys. Dilutions
 * pass between the file's notation and the desktop's decimal sign, and debris sizes between
 * millimetres, trackbar steps and edit text, with the borne_ functions holding values in range. No
 * state is kept here between calls: results come back as return values or through reference
 * arguments.
 */
#include "model/compteur/regles_reglages_compteur.h"

#include "model/compteur/dilution_refusee.h"
#include "model/reglages/reglages_application.h"
#include "platform/core/locale_info.h"
#include "platform/core/number_text.h"

#include <algorithm>

int code_resultat_robot(bool erreur_bdd, bool maj_reussie, bool source_bdd, bool a_conserver, int total)
{
    if (erreur_bdd)
        return CODE_ROBOT_ECHEC;
    // maj_reussie and a_conserver count only with a data source; without one the answer is 1 or 2
    // whatever they hold.
    if (source_bdd) {
        if (!maj_reussie)
            return CODE_ROBOT_ECHEC;
        if (a_conserver)
            return total > 0 ? 3 : 4;
    }
    return total > 0 ? 1 : 2;
}

int attend_camera(const std::function<bool()>& prete, const std::function<void(int ms)>& attend,
                  const std::function<void(const CString&)>& journal)
{
    int attentes = 0;
    // The limit is tested before `prete`, so the camera is not asked again once the 20 waits are
    // spent.
    while (attentes < ATTENTES_CAMERA_MAX && !prete()) {
        attend(ATTENTE_CAMERA_MS);
        ++attentes;
    }
    // The first round used every wait: the second neither waits nor writes.
    if (attentes >= ATTENTES_CAMERA_MAX)
        return attentes;
    attend(ATTENTE_CAMERA_PAUSE_MS);
    while (attentes < ATTENTES_CAMERA_MAX && !prete()) {
        attend(ATTENTE_CAMERA_MS);
        if (++attentes == ATTENTES_CAMERA_MAX)
            journal(u"On est en butée de temps de mise au point camera");
    }
    return attentes;
}

std::vector<CString> dilutions_standard(char16_t separateur)
{
    // The order matters: entry i is the default for key i in liste_dilutions. One entry here,
    // twelve powers of ten and the three at the end make the 16 of NOMBRE_DILUTIONS_STANDARD.
    std::vector<CString> table{u"1"};
    for (int i = 1; i <= 12; ++i) {
        CString t;
        t.Format(u"1e-%d", i);
        table.push_back(t);
    }
    CString demi;
    demi.Format(u"%3.1f", 0.5);
    table.push_back(with_decimal_sign(demi, separateur));
    table.push_back(u"1/5");
    table.push_back(u"1/50");
    return table;
}

CString cle_dilution(int indice)
{
    CString cle;
    cle.Format(u"Taux dilution %d", indice);
    return cle;
}

CString dilution_affichee(const CString& texte_fichier, char16_t separateur)
{
    CString t = with_decimal_sign(texte_fichier, separateur);
    t.Replace(u',', separateur);
    return t;
}

CString dilution_enregistree(const CString& texte_liste, char16_t separateur)
{
    CString t = texte_liste;
    // The way back to the file: with ',' as the separator "0,5" becomes "0.5"; with '.' nothing
    // changes.
    t.Replace(separateur, u'.');
    return t;
}

std::vector<CString> liste_dilutions(int nombre, const std::function<CString(const CString&, const CString&)>& lit,
                                     char16_t separateur)
{
    const std::vector<CString> table = dilutions_standard(separateur);
    // A smaller or negative count is raised to 16, so the built-in entries are looked up in any
    // case.
    nombre = std::max(nombre, NOMBRE_DILUTIONS_STANDARD);
    std::vector<CString> liste;
    for (int i = 0; i < nombre; ++i) {
        const bool standard = i < static_cast<int>(table.size());
        const CString valeur =
            dilution_affichee(lit(cle_dilution(i), standard ? table[static_cast<size_t>(i)] : CString()), separateur);
        // Beyond the built-in table a missing key has no text to stand for
        // it; a text the field refuses (written by hand, or by an earlier
        // version that listed every typed text) is never offered.
        if (juge_dilution_saisie(valeur, separateur) == DilutionSaisie::utilisable)
            liste.push_back(valeur);
    }
    return liste;
}

bool borne_sensibilite(int& valeur)
{
    const int bornee = std::clamp(valeur, SENSIBILITE_MIN, SENSIBILITE_MAX);
    if (bornee == valeur)
        return false;
    valeur = bornee;
    return true;
}

bool borne_debris(float& mm)
{
    if (mm > DEBRIS_MAX_MM) {
        mm = DEBRIS_MAX_MM;
        return true;
    }
    if (mm < 0) {
        mm = 0;
        return true;
    }
    return false;
}

int position_debris(float mm) { return static_cast<int>(mm * PAS_DEBRIS_PAR_MM + 0.5f); }

float debris_de_position(int position) { return static_cast<float>(position) / PAS_DEBRIS_PAR_MM; }

CString texte_debris(float mm) { return show_number(u"%.2f", static_cast<double>(mm)); }

CString texte_debris_corrige(float mm) { return show_number(u"%3.1f", static_cast<double>(mm)); }

std::optional<CString> texte_pas_debris(int position, int pas)
{
    const double mm = static_cast<double>(position) / PAS_DEBRIS_PAR_MM;
    // Position 100 is 5 mm, so a step up gives nothing there, as a step down does at 0; from
    // position 10 a step up shows 0.55.
    if ((pas < 0 && mm > 0) || (pas > 0 && mm < DEBRIS_MAX_MM))
        return show_number(u"%.2f", mm + pas * (1.0 / PAS_DEBRIS_PAR_MM));
    return std::nullopt;
}

std::optional<DebrisTape> lit_debris(const CString& texte)
{
    const std::optional<double> lu = read_whole_number(texte);
    if (!lu)
        return std::nullopt;
    DebrisTape d;
    d.mm = static_cast<float>(*lu);
    // A value of 7 becomes 5 with `corrige` true; 5 itself is left alone with `corrige` false.
    d.corrige = borne_debris(d.mm);
    return d;
}

bool limites_coherentes(int minimum, int maximum) { return maximum == 0 || maximum >= minimum; }

void prend_paire_limites(int& minimum, int& maximum, int minimum_parametre, int maximum_parametre)
{
    // Take a set's pair of 10 and 5, which does not apply: a record holding 2 and 8 keeps them,
    // while one holding 9 and 3 ends with 10 and 0.
    if (limites_coherentes(minimum_parametre, maximum_parametre)) {
        minimum = minimum_parametre;
        maximum = maximum_parametre;
    } else if (!limites_coherentes(minimum, maximum)) {
        minimum = minimum_parametre;
        maximum = 0;
    }
}

char16_t separateur_decimal()
{
    return current_locale().decimal_char();
}
