#pragma once
// The rules every session spreadsheet export shares, whatever the mode: the
// title block above the rows, the encoding of the CSV file by language, and
// the typed cells a workbook receives (dates and times as serial values of
// the record's date and time texts).

#include "platform/core/cstring.h"
#include "platform/core/locale_info.h"

// Text IDS_VERSIONS with the product name (nom_produit of the instrument
// model), the program's product version (empty when the version data cannot
// be read) and the firmware version.
CString texte_versions(const CString& modele, const CString& version_firmware);

// The title block: the versions line, the operator, and for a workbook the
// session's name.
struct TitreExportTableur {
    CString versions;
    CString operateur;
    CString session;
};

// The name shown for a session: its file name, or the document's title when
// it was never saved.
CString nom_session_export(const CString& chemin, const CString& titre);

// The name an export's chooser offers for the session: the session's file
// name, as Save session as offers it, with `extension` in place of its own;
// for a session never saved, the name its first save offers, with
// `extension`.
CString nom_fichier_export_session(const CString& chemin, const CString& titre, const CString& extension);

// "Operator name :", as the title block labels the user.
CString libelle_operateur();

// The CSV title lines, each beginning with the separator (the first column
// stays empty) and ended by CR LF: the versions, the operator, the date and
// time text `moment`. A cell holding the separator or a double quote goes
// between double quotes, so the lines keep their columns.
CString lignes_titre_csv(const TitreExportTableur& titre, const CString& separateur, const CString& moment);

// The encoding of a CSV export (a CTextFileBase encoding): UTF-8 with its mark
// for "FRA", "ENU" or no language (any case), so that spreadsheets and UTF-8
// readers both keep "N°" and "Ø"; else UTF-16LE with its mark.
int encodage_csv(const CString& code_langue);

// One cell of a workbook row.
struct CelluleTableur {
    enum class Genre { vide, texte, entier, nombre, date };
    Genre genre = Genre::vide;
    CString texte;
    double valeur = 0;  // entier and nombre; date: days since 30 December 1899

    static CelluleTableur de_texte(const CString& texte) { return {Genre::texte, texte, 0}; }
    friend bool operator==(const CelluleTableur&, const CelluleTableur&) = default;
};

// The format dates of the lists are read with: the program's date format
// (string IDS_FORMAT_DATE) when it is the US or the French one, else the locale's.
CString format_lecture_date(const Locale& locale = current_locale());

// The serial of a civil date (proleptic Gregorian): days since 30 December
// 1899, the origin every spreadsheet date counts from.
double serie_jour(int annee, int mois, int jour);
// Today by the UTC calendar, at midnight, as a serial date: the date a
// workbook export is stamped with.
double serie_aujourdhui_utc();

// A date text as the serial of that day; 0.0 for a text that is not a date in
// `format`, -1.0 for a date that does not exist (month 13, 31 April).
double serie_date(const CString& texte, const CString& format, const Locale& locale = current_locale());
// A time text (the locale's time format) as its fraction of a day, with the
// same failure values.
double serie_heure(const CString& texte, const Locale& locale = current_locale());
