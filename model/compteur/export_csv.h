#pragma once
// The automatic CSV results file of the colony counter: one line per
// recorded sample, appended to a file that grows across sessions and runs.
// Its columns, their header texts and their order come from the settings
// file (section "ColonyCounter"), read once at start-up; a column exists
// only when its key holds a header text. The file is UTF-8 without a
// byte-order mark, CR LF line ends, the locale's list separator; it gets its
// header line when it is created.
//
// The settings and the last file error are the program's, shared by every
// counter document (as the settings file itself).

#include "platform/core/cstring.h"

#include <array>

class CEchantillon_compteur;
class CReglages_application;

// Columns of the file, in file order.
enum COLONNE_EXPORT_CSV : int {
    CSV_NUMERO,       // "SampleNumberField"
    CSV_VOLUME,       // "VolField"
    CSV_DILUTION,     // "DilutionRateField"
    CSV_UFC,          // "UFCAutoField"
    CSV_UFC_ML,       // "UFCPermLAutoField " (read as "UFCPermLAutoField")
    CSV_SURFACE,      // "AreaField"
    CSV_SENSIBILITE,  // "SensitivityField"
    CSV_PARAMETRE,    // "ParameterSetField"
    CSV_AUTO_FORCE,   // "Auto_ForcedField"
    CSV_DIAMETRE_MOYEN,  // "MeanCFUDiameterField"
    CSV_DIAMETRE_MIN,    // "MinCFUDiameterField"
    CSV_DIAMETRE_MAX,    // "MaxCFUDiameterField"
    CSV_DEBRIS,       // "DebrisField"
    CSV_COMMENTAIRE,  // "CommentsField"
    CSV_DATE,         // "DateField"
    CSV_HEURE,        // "TimeField"
    CSV_AUTEUR,       // "AuthorField"
    NOMBRE_COLONNES_CSV
};
// Then per class c (1 to 7): "UFCAutoField_c<c>", "UFCPermLAutoField_c<c>".
inline constexpr int NOMBRE_COLONNES_CLASSES_CSV = 14;

struct ReglagesExportCsv {
    CString fichier;  // "Export_CSV"; empty: no automatic CSV
    std::array<CString, NOMBRE_COLONNES_CSV> entetes;
    std::array<CString, NOMBRE_COLONNES_CLASSES_CSV> entetes_classes;
};

// Puts `reglages` in force.
void definit_reglages_export_csv(const ReglagesExportCsv& reglages);

// Reads the settings; when a file is configured, opens it or creates it
// (with its header line). False on a file error (message_erreur_export_csv).
bool lit_reglages_export_csv(const CReglages_application& reglages);
// A file was configured at start-up ("Export_CSV" not empty).
bool export_csv_actif();

// Appends the sample's line (creating the file with its header when it is
// missing). False on a file error, the file as it was.
bool ecrit_ligne_export_csv(const CEchantillon_compteur& echantillon);
// The header line and the sample's line, each ending with CR LF.
CString construit_entete_export_csv();
CString construit_ligne_export_csv(const CEchantillon_compteur& echantillon);
// The text of the last file error (at most 350 characters).
CString message_erreur_export_csv();
