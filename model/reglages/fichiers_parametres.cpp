#include "model/reglages/fichiers_parametres.h"

#include "model/fichiers/copie_fichier.h"
#include "model/reglages/reglages_application.h"
#include "platform/core/archive.h"
#include "platform/core/file_lock.h"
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

// Every program holds the file's lock from its reading to its writing.
bool verrouille(const FileLock& verrou, const CString& chemin)
{
    if (verrou.locked())
        return true;
    signale_non_ecrit(CString::FromUtf8("\"" + (chemin + u".lock").ToUtf8() + "\": " + verrou.refusal()));
    return false;
}

std::string chemin_verrou(const CString& chemin) { return (chemin + u".lock").ToUtf8(); }

// Under the file's lock.
template <class Liste>
bool ecrit_mode(const CReglages_application& app, const Liste& liste, const CString& chemin)
{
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

// Takes the file's lock and reads the file as it is now, then hands it to
// `change`, which writes it while the lock is held. A file missing or
// unreadable is written whole from the list.
template <class Liste, class Change>
bool relit_sous_verrou(const CReglages_application& app, const Liste& liste, const CString& chemin,
                       Chargeur<Liste> charge, Change&& change)
{
    const FileLock verrou(chemin_verrou(chemin));
    if (!verrouille(verrou, chemin))
        return false;
    const auto lit = [&](CArchive& ar, Liste& l, bool p) { return charge(app, ar, l, p); };
    Liste fichier;
    if (!fichier_existe(chemin) || lit_fichier(chemin, fichier, true, lit))
        return ecrit_mode(app, liste, chemin);
    return change(fichier);
}

// The whole list in its order (a reorder, a set added by the plater): the
// sets other programs added to the file since, unknown here, stay after it.
template <class Liste>
bool enregistre_mode(const CReglages_application& app, const Liste& liste, const CString& chemin,
                     Chargeur<Liste> charge)
{
    if (chemin.IsEmpty())
        return true;  // a refused data folder, told at the start: nothing is written through it
    return relit_sous_verrou(app, liste, chemin, charge, [&](Liste& fichier) {
        Liste ecrite;
        for (const auto& set : liste)
            if (set->m_persistant)
                ecrite.ajoute(std::make_unique<std::remove_cvref_t<decltype(*set)>>(*set));
        while (fichier.GetCount() > 0) {
            auto set = fichier.retire(0);
            if (liste.cherche_nom(set->m_nom) < 0)
                ecrite.ajoute(std::move(set));
        }
        return ecrit_mode(app, ecrite, chemin);
    });
}

// The set of that name in the list (the zone list's names are exact).
template <class Liste>
int indice_nom(const Liste& liste, const CString& nom)
{
    return liste.cherche_nom(nom);
}

template <class Liste, class Parametre>
bool enregistre_changement_mode(const CReglages_application& app, Liste& liste, const CString& chemin,
                                Chargeur<Liste> charge, const ChangementParametre<Parametre>& changement,
                                int* ajoutes)
{
    if (ajoutes)
        *ajoutes = 0;
    if (chemin.IsEmpty())
        return true;
    // A set merged from the common file is never written to this one.
    if (changement.valeurs && !changement.valeurs->m_persistant)
        return true;
    return relit_sous_verrou(app, liste, chemin, charge, [&](Liste& fichier) {
        using N = NatureChangementParametre;
        const int trouve = changement.nature == N::ajout ? -1 : indice_nom(fichier, changement.nom);
        if (changement.nature == N::suppression) {
            if (trouve >= 0)
                fichier.retire(trouve);
            // The last set gone: the default set the list took in its place is
            // the file's too, as a list is never empty.
            if (fichier.IsEmpty())
                for (const auto& set : liste)
                    if (set->m_persistant && set->m_nom != changement.nom)
                        fichier.ajoute(std::make_unique<Parametre>(*set));
        } else if (changement.valeurs) {
            auto set = std::make_unique<Parametre>(*changement.valeurs);
            set->m_persistant = true;
            if (trouve >= 0) {
                fichier.element(trouve)->copie(*set);
                fichier.element(trouve)->m_persistant = true;
            } else {
                // A new set, or one another program deleted meanwhile, goes after
                // the nearest set that stands before it in the list (the head when
                // none does): a deletion given back keeps its place.
                int place = 0;
                for (int j = indice_nom(liste, set->m_nom) - 1; j >= 0; --j) {
                    const int dans_fichier = indice_nom(fichier, liste.element(j)->m_nom);
                    if (dans_fichier >= 0) {
                        place = dans_fichier + 1;
                        break;
                    }
                }
                fichier.ajoute(std::move(set));
                fichier.deplace(fichier.GetCount() - 1, place);
            }
        }
        if (!ecrit_mode(app, fichier, chemin))
            return false;
        // The list follows the file: the sets others added come at its end.
        int suivis = 0;
        for (int i = 0; i < fichier.GetCount(); ++i) {
            const Parametre* set = fichier.element(i);
            if (indice_nom(liste, set->m_nom) >= 0)
                continue;
            if (changement.nature == N::suppression && set->m_nom == changement.nom)
                continue;
            auto copie = std::make_unique<Parametre>(*set);
            copie->m_persistant = true;
            liste.ajoute(std::move(copie));
            ++suivis;
        }
        if (ajoutes)
            *ajoutes = suivis;
        return true;
    });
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
    return enregistre_mode<Cliste_parametre>(app, liste, chemin_parametres(app), &charge_compteur);
}

bool enregistre_parametres_antibio(const CReglages_application& app, const Cliste_parametre_antibio& liste)
{
    return enregistre_mode<Cliste_parametre_antibio>(app, liste, chemin_parametres_antibio(app), &charge_antibio);
}

bool enregistre_changement(const CReglages_application& app, Cliste_parametre& liste,
                           const ChangementParametre<Cparametre>& changement, int* ajoutes)
{
    return enregistre_changement_mode<Cliste_parametre, Cparametre>(app, liste, chemin_parametres(app),
                                                                    &charge_compteur, changement, ajoutes);
}

bool enregistre_changement(const CReglages_application& app, Cliste_parametre_antibio& liste,
                           const ChangementParametre<Cparametre_antibio>& changement, int* ajoutes)
{
    return enregistre_changement_mode<Cliste_parametre_antibio, Cparametre_antibio>(
        app, liste, chemin_parametres_antibio(app), &charge_antibio, changement, ajoutes);
}

namespace {

template <class Liste>
bool enregistre_etat(const CReglages_application& app, Liste& liste, const CString& nom, int* ajoutes)
{
    using Parametre = std::remove_pointer_t<decltype(liste.element(0))>;
    const int i = liste.cherche_nom(nom);
    ChangementParametre<Parametre> changement;
    changement.nom = nom;
    if (i >= 0 && liste.element(i)->m_persistant) {
        changement.nature = NatureChangementParametre::modification;
        changement.valeurs = liste.element(i);
    } else {
        changement.nature = NatureChangementParametre::suppression;
    }
    return enregistre_changement(app, liste, changement, ajoutes);
}

} // namespace

bool enregistre_etat_parametre(const CReglages_application& app, Cliste_parametre& liste, const CString& nom,
                               int* ajoutes)
{
    return enregistre_etat(app, liste, nom, ajoutes);
}

bool enregistre_etat_parametre(const CReglages_application& app, Cliste_parametre_antibio& liste,
                               const CString& nom, int* ajoutes)
{
    return enregistre_etat(app, liste, nom, ajoutes);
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
