// Start-up loads and exit saves of the two modes: their parameter-set lists,
// the FFTW wisdom file and their settings keys.

#include "analysis/fourier/plans_fftw.h"
#include "model/reglages/fichiers_parametres.h"
#include "model/reglages/notifications_parametres.h"
#include "model/reglages/reglages_application.h"
#include "model/reglages/reglages_modes.h"

// The wisdom import is skipped when no data folder is usable; the parameter sets and settings keys
// are read either way.
void charge_reglages_compteur(CReglages_application& app)
{
    charge_parametres(app);
    if (const CString dossier = app.dossier_donnees_utilisable(); !dossier.IsEmpty())
        importe_wisdom_fftw(join_path(dossier, u"wisdom.dat"));
    ferme_editeurs_compteur();
    lit_reglages_compteur(app);
}

// Counterpart of charge_reglages_compteur: the wisdom imported there is written back here, a step
// the antibio mode does not have.
void enregistre_reglages_compteur(CReglages_application& app)
{
    liste_parametres_compteur().vide();
    ecrit_reglages_compteur(app);
    enregistre_fichier_wisdom(app);
}

void charge_reglages_antibio(CReglages_application& app)
{
    // No wisdom import here: only charge_reglages_compteur does it.
    charge_parametres_antibio(app);
    ferme_editeurs_antibio();
    lit_reglages_antibio(app);
}

void enregistre_reglages_antibio(CReglages_application& app)
{
    liste_parametres_antibio().vide();
    ecrit_reglages_antibio(app);
}
