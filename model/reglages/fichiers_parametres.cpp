#include "model/reglages/fichiers_parametres.h"

#include "model/fichiers/copie_fichier.h"
#include "model/reglages/reglages_application.h"
#include "platform/core/archive.h"
#include "platform/core/identity.h"
#include "platform/core/audit_unit_hold.h"
#include "platform/core/message_box.h"

#include <optional>

namespace {

constexpr const char16_t* FICHIER_COMPTEUR = u"parameters_V6.dat";
constexpr const char16_t* FICHIER_ANTIBIO = u"parameters_V4.dat";
constexpr int TAILLE_MESSAGE_MAX = 1024;

// Empty where the user's sets would go into a refused data folder: nothing
// is read or written through it.
CString chemin_propre(const CReglages_application& app, const char16_t* nom)
{
    if (app.nb_comptes() >= 2)
        return join_path(app.dossier_commun(), nom);
    const CString dossier = app.dossier_donnees_utilisable();
    return dossier.IsEmpty() ? CString() : join_path(dossier, nom);
}

CString chemin_commun(const CReglages_application& app, const char16_t* nom)
{
    if (app.nb_comptes() >= 2)
        return join_path(app.dossier_commun(), nom);
    return join_path(join_path(paths().folder(Folder::common_app_data), u"ZentK5"), nom);
}

// Loads a file into the list; the error when it could not be read whole.
template <class Liste, class Charge>
std::optional<CString> lit_fichier(const CString& chemin, Liste& liste, bool persist, Charge charge)
{
    try {
        CFile fichier(chemin, CFile::modeRead | CFile::shareDenyWrite);
        CArchive ar(&fichier, CArchive::load, 4096);
        if (!charge(ar, liste, persist))
            return CArchiveException(CArchiveException::endOfFile, chemin).GetErrorMessage();
        return std::nullopt;
    } catch (const CException& e) {
        return e.GetErrorMessage();
    }
}

bool charge_compteur(const CReglages_application& app, CArchive& ar, Cliste_parametre& liste, bool persist)
{
    return liste.serialise(ar, persist, app.modele());
}

bool charge_antibio(const CReglages_application&, CArchive& ar, Cliste_parametre_antibio& liste, bool persist)
{
    liste.serialise(ar, persist);
    return true;
}

template <class Liste>
using Chargeur = bool (*)(const CReglages_application&, CArchive&, Liste&, bool);

template <class Liste>
void lit_communs(const CReglages_application& app, Liste& liste, const CString& chemin, Chargeur<Liste> charge)
{
    const auto lit = [&](CArchive& ar, Liste& l, bool p) { return charge(app, ar, l, p); };
    if (fichier_existe(chemin) && lit_fichier(chemin, liste, false, lit))
        liste.vide(); // damaged common sets are left out
}

template <class Liste>
void charge_mode(const CReglages_application& app, Liste& liste, const CString& chemin, const CString& usine,
                 Chargeur<Liste> charge, void (*communs)(const CReglages_application&, Liste&),
                 bool (*enregistre)(const CReglages_application&, const Liste&))
{
    const auto lit = [&](CArchive& ar, Liste& l, bool p) { return charge(app, ar, l, p); };
    liste.vide();
    bool endommage = false;
    if (chemin.IsEmpty()) {
        // No data folder to keep the user's sets: the factory's serve.
        endommage = true;
        if (fichier_existe(usine) && lit_fichier(usine, liste, true, lit))
            liste.vide();
    } else if (fichier_existe(chemin)) {
        if (const auto erreur = lit_fichier(chemin, liste, true, lit)) {
            // The damaged file stays as it is until the user saves a change;
            // the factory sets serve meanwhile.
            endommage = true;
            liste.vide();
            message_box(*erreur, MB_OK | MB_ICONWARNING);
            if (fichier_existe(usine) && lit_fichier(usine, liste, true, lit))
                liste.vide();
        }
    }
    if (app.nb_comptes() < 2 && !est_administrateur()) {
        Liste partages;
        communs(app, partages);
        liste.retire_identiques(partages);
        liste.transfere(partages, true);
    }
    if (liste.IsEmpty()) {
        liste.ajoute(std::make_unique<std::remove_pointer_t<decltype(liste.element(0))>>());
        if (!endommage)
            enregistre(app, liste);
    }
}

// A set file not written: told once the trail's unit that wrote it (its
// change and line) has let the trail go.
void signale_non_ecrit(const CString& texte)
{
    after_audit_unit([texte = texte.Left(TAILLE_MESSAGE_MAX - 1)] { message_box(texte, MB_OK); });
}

template <class Liste>
bool enregistre_mode(const CReglages_application& app, const Liste& liste, const CString& chemin)
{
    if (chemin.IsEmpty())
        return true;  // a refused data folder, told at the start: nothing is written through it
    // The file is replaced whole or not at all: a write error, a full disk
    // or a folder that refuses it leaves the former file, and is told.
    try {
        CFile fichier;
        CFileException erreur;
        if (!fichier.Open(chemin, CFile::modeCreate | CFile::modeReadWrite, &erreur)) {
            signale_non_ecrit(erreur.GetErrorMessage());
            return false;
        }
        CArchive ar(&fichier, CArchive::store, 4096);
        liste.enregistre(ar);
        ar.Close();
        fichier.Close();
    } catch (const CException& e) {
        signale_non_ecrit(e.GetErrorMessage());
        return false;
    }
    app.autorise_acces_tous(chemin);
    return true;
}

} // namespace

Cliste_parametre& liste_parametres_compteur()
{
    static Cliste_parametre liste;
    return liste;
}

Cliste_parametre_antibio& liste_parametres_antibio()
{
    static Cliste_parametre_antibio liste;
    return liste;
}

CString chemin_parametres(const CReglages_application& app) { return chemin_propre(app, FICHIER_COMPTEUR); }
CString chemin_parametres_antibio(const CReglages_application& app) { return chemin_propre(app, FICHIER_ANTIBIO); }
CString chemin_parametres_communs(const CReglages_application& app) { return chemin_commun(app, FICHIER_COMPTEUR); }
CString chemin_parametres_antibio_communs(const CReglages_application& app)
{
    return chemin_commun(app, FICHIER_ANTIBIO);
}

void charge_parametres(const CReglages_application& app) { charge_parametres(app, liste_parametres_compteur()); }

void charge_parametres(const CReglages_application& app, Cliste_parametre& liste)
{
    charge_mode<Cliste_parametre>(app, liste, chemin_parametres(app),
                                  app.fichier_usine_parametres(), &charge_compteur, &lit_parametres_communs,
                                  &enregistre_parametres);
}

void charge_parametres_antibio(const CReglages_application& app)
{
    charge_mode<Cliste_parametre_antibio>(app, liste_parametres_antibio(), chemin_parametres_antibio(app),
                                          app.fichier_usine_parametres_antibio(), &charge_antibio,
                                          &lit_parametres_antibio_communs, &enregistre_parametres_antibio);
}

void lit_parametres_communs(const CReglages_application& app, Cliste_parametre& liste)
{
    lit_communs<Cliste_parametre>(app, liste, chemin_parametres_communs(app), &charge_compteur);
}

void lit_parametres_antibio_communs(const CReglages_application& app, Cliste_parametre_antibio& liste)
{
    lit_communs<Cliste_parametre_antibio>(app, liste, chemin_parametres_antibio_communs(app), &charge_antibio);
}

bool enregistre_parametres(const CReglages_application& app, const Cliste_parametre& liste)
{
    return enregistre_mode(app, liste, chemin_parametres(app));
}

bool enregistre_parametres_antibio(const CReglages_application& app, const Cliste_parametre_antibio& liste)
{
    return enregistre_mode(app, liste, chemin_parametres_antibio(app));
}

ReinitialisationParametres reinitialise_parametres_antibio(const CReglages_application& app)
{
    const CString usine = app.fichier_usine_parametres_antibio();
    if (!fichier_existe(usine))
        return ReinitialisationParametres::fichier_usine_absent;
    const CString cible = chemin_parametres_antibio(app);
    if (!copie_fichier(usine, cible, true))
        return ReinitialisationParametres::echec_copie;
    app.autorise_acces_tous(cible);
    charge_parametres_antibio(app);
    return ReinitialisationParametres::faite;
}
