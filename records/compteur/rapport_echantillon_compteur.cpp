// Print and PDF of a counter record: the report of the record dialog.

#include "records/compteur/dialog_echantillon_compteur.h"

void CDialog_echantillon_compteur::imprime() {}

void CDialog_echantillon_compteur::exporte_pdf() {}

void CDialog_echantillon_compteur::construit_pdf(const CString& nom, int nombre_echantillons)
{
    (void)nom;
    (void)nombre_echantillons;
}
