#include "model/reglages/fichiers_parametres.h"

#include "model/fichiers/copie_fichier.h"
#include "model/reglages/reglages_application.h"
#include "model/reglages/refus_fichier_parametres.h"
#include "platform/core/archive.h"
#include "platform/core/file.h"
#include "platform/core/file_lock.h"
#include "platform/core/identity.h"
#include "platform/core/audit_unit_hold.h"
#include "platform/core/message_box.h"
#include "model/reglages/champs_parametre.h"
#include "model/reglages/forme_stockee.h"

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

// Under its lock the shared file is read whole, whatever this instrument
// lists: a K3 leaves the colour-class sets to the other workstations, and
// its writes keep them in the file.
bool charge_compteur_entier(const CReglages_application&, CArchive& ar, Cliste_parametre& liste, bool persist)
{
    return liste.serialise(ar, persist);
}

bool charge_antibio(const CReglages_application&, CArchive& ar, Cliste_parametre_antibio& liste, bool persist)
{
    liste.serialise(ar, persist);
    return true;
}

bool liste_ici(const CReglages_application& app, const Cparametre& set) { return liste_par_modele(set, app.modele()); }
bool liste_ici(const CReglages_application&, const Cparametre_antibio&) { return true; }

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
            // The damaged file stays as it is, never written over, until it
            // is restored; the factory sets serve meanwhile.
            endommage = true;
            liste.vide();
            message_box(*erreur, MB_OK | MB_ICONWARNING);
            if (fichier_existe(usine) && lit_fichier(usine, liste, true, lit))
                liste.vide();
        } else {
            for (const auto& set : liste)
                liste.definit_base(set.get(), *set);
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
// change and line) has let the trail go, or by whoever gathers it.
void signale_non_ecrit(const CString& texte)
{
    const CString court = texte.Left(TAILLE_MESSAGE_MAX - 1);
    if (!RefusFichierParametres::recueille(court))
        after_audit_unit([court] { message_box(court, MB_OK); });
}

// What another program did that this program's change meets, told.
CString texte_illisible(const CString& chemin, const CString& cause)
{
    return u"The parameter-set file " + chemin + u" cannot be read as ZENT writes it: " + cause +
           u".\n\nIt is left as it is, untouched, and the change was not saved. Ask your administrator to restore "
           u"that file.";
}

CString texte_nom_pris(const CString& nom)
{
    return u"The parameter set \"" + nom +
           u"\" was not saved: another program has just saved a set of that name in the parameter-set file.\n\n"
           u"Choose another name.";
}

CString texte_supprime_ailleurs(const CString& nom)
{
    return u"The change of the parameter set \"" + nom +
           u"\" was not saved: another program has deleted that set from the parameter-set file.";
}

CString texte_change_entre_temps(const CString& nom, const CString& champs)
{
    return u"The change of the parameter set \"" + nom + u"\" was not saved: another program changed its " + champs +
           u" meanwhile.\n\nMake the change again: it will start from the values the file holds now.";
}

CString texte_conflit(const CString& nom, const CString& champs)
{
    return u"Another program changed the " + champs + u" of the parameter set \"" + nom +
           u"\" since you began changing it. The file now holds its values.\n\nYes: apply your values over "
           u"theirs.\nNo: keep their values.";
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

// What the file holds now, read under its lock (held by the caller).
enum class EtatFichier { absent, lu, illisible };

template <class Liste>
EtatFichier lit_sous_verrou(const CReglages_application& app, Liste& fichier, const CString& chemin,
                            Chargeur<Liste> charge)
{
    if (!fichier_existe(chemin))
        return EtatFichier::absent;
    const auto lit = [&](CArchive& ar, Liste& l, bool p) { return charge(app, ar, l, p); };
    if (const auto erreur = lit_fichier(chemin, fichier, true, lit)) {
        // Another user's bytes, a damaged file: never written over from
        // what this program holds; it stays as it is for whoever may
        // restore it.
        signale_non_ecrit(texte_illisible(chemin, *erreur));
        return EtatFichier::illisible;
    }
    return EtatFichier::lu;
}

// The list's bases of the sets written whole (new here): what the file
// now holds of them.
template <class Liste>
void note_ecrits(const Liste& liste)
{
    for (const auto& set : liste)
        if (set->m_persistant && !liste.base(set))
            liste.definit_base(set, *set);
}

// Takes the file's lock and reads the file as it is now, then hands it to
// `change`, which writes it while the lock is held. A missing file is
// written whole from the list (there is nothing of another program's to
// keep); a file that cannot be read is not written at all.
template <class Liste, class Change>
bool relit_sous_verrou(const CReglages_application& app, const Liste& liste, const CString& chemin,
                       Chargeur<Liste> charge, Change&& change)
{
    const FileLock verrou(chemin_verrou(chemin));
    if (!verrouille(verrou, chemin))
        return false;
    Liste fichier;
    switch (lit_sous_verrou(app, fichier, chemin, charge)) {
    case EtatFichier::absent:
        // The file now holds each set as the list does: their bases.
        if (!ecrit_mode(app, liste, chemin))
            return false;
        note_ecrits(liste);
        return true;
    case EtatFichier::illisible:
        return false;
    case EtatFichier::lu:
        break;
    }
    return change(fichier);
}

// The set of that name in the list (the zone list's names are exact).
template <class Liste>
int indice_nom(const Liste& liste, const CString& nom)
{
    return liste.cherche_nom(nom);
}

// The list follows the file: the sets another program added (unknown here
// by their name) come at its end, as the file holds them. How many.
template <class Liste>
int suit_le_fichier(const CReglages_application& app, Liste& liste, const Liste& fichier, const CString& sauf = {})
{
    using Parametre = std::remove_pointer_t<decltype(liste.element(0))>;
    int suivis = 0;
    for (const auto& set : fichier) {
        if (indice_nom(liste, set->m_nom) >= 0 || (!sauf.IsEmpty() && set->m_nom == sauf) || !liste_ici(app, *set))
            continue;
        auto copie = std::make_unique<Parametre>(*set);
        copie->m_persistant = true;
        const Parametre* ajoute = copie.get();
        liste.ajoute(std::move(copie));
        liste.definit_base(ajoute, *set);
        ++suivis;
    }
    return suivis;
}

// `set` takes the file's set's fields that differ from it as the file
// would keep it: what the file does not keep (the rules' indexes, ...)
// stays as this program has it.
template <class Parametre>
void prend_du_fichier(Parametre& set, const Parametre& fichier)
{
    const Parametre lu = tel_que_lu(set);
    const auto champs = champs_de<Parametre>();
    for (size_t k = 0; k < champs.size(); ++k)
        if (!champs[k].egal(lu, fichier))
            champs[k].prend(set, fichier);
}

template <class Parametre>
CString noms_champs(const std::vector<int>& indices)
{
    const auto champs = champs_de<Parametre>();
    CString noms;
    for (int i : indices) {
        if (!noms.IsEmpty())
            noms += u", ";
        noms += CString::FromUtf8(champs[size_t(i)].nom);
    }
    return noms;
}

// The list's order (a reorder drag) and the sets this program made that
// the file never held (the plater's set): the values of every set the file
// holds stay the file's, a set another program deleted stays deleted, and
// the sets other programs added stay after the list's.
template <class Liste>
bool enregistre_mode(const CReglages_application& app, const Liste& liste, const CString& chemin,
                     Chargeur<Liste> charge)
{
    if (chemin.IsEmpty())
        return true;  // a refused data folder, told at the start: nothing is written through it
    using Parametre = std::remove_const_t<std::remove_pointer_t<decltype(liste.element(0))>>;
    const bool ecrit = relit_sous_verrou(app, liste, chemin, charge, [&](Liste& fichier) {
        Liste ecrite;
        for (const auto& set : liste) {
            if (!set->m_persistant)
                continue;
            if (const int j = indice_nom(fichier, set->m_nom); j >= 0)
                ecrite.ajoute(fichier.retire(j));
            else if (!liste.base(set))
                ecrite.ajoute(std::make_unique<Parametre>(*set));
        }
        // The sets other programs added stay; one this list holds as a
        // common set was left out here as its copy, and goes.
        while (fichier.GetCount() > 0) {
            auto set = fichier.retire(0);
            if (liste.cherche_nom(set->m_nom) < 0)
                ecrite.ajoute(std::move(set));
        }
        return ecrit_mode(app, ecrite, chemin);
    });
    if (ecrit)
        note_ecrits(liste);
    return ecrit;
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
    using N = NatureChangementParametre;
    // The list's own set, which follows what the file ends holding.
    Parametre* propre = nullptr;
    if (changement.valeurs)
        if (const int i = liste.indice(changement.valeurs); i >= 0)
            propre = liste.element(i);
    const Parametre* base = changement.debut ? changement.debut : propre ? liste.base(propre) : nullptr;
    const bool ecrit = relit_sous_verrou(app, liste, chemin, charge, [&](Liste& fichier) {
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
            const Parametre& voulu = *changement.valeurs;
            const int homonyme = indice_nom(fichier, voulu.m_nom);
            // A set this program holds without having read it from the file
            // (a list made elsewhere): compared with the file's own.
            std::optional<Parametre> sans_base;
            if (trouve >= 0 && !base) {
                sans_base.emplace(*fichier.element(trouve));
                base = &*sans_base;
            }
            if (trouve >= 0 && base) {
                // Only the fields changed here, onto the set as the file
                // holds it: another program's change of another field stays.
                Parametre& dans = *fichier.element(trouve);
                const Parametre voulu_lu = tel_que_lu(voulu);
                const Parametre base_lu = tel_que_lu(*base);
                std::vector<int> conflits;
                const auto champs = champs_de<Parametre>();
                for (size_t k = 0; k < champs.size(); ++k) {
                    if (champs[k].egal(voulu_lu, base_lu))
                        continue;
                    if (!champs[k].egal(dans, base_lu) && !champs[k].egal(dans, voulu_lu))
                        conflits.push_back(int(k));
                    else
                        champs[k].prend(dans, voulu);
                }
                if (!conflits.empty()) {
                    signale_non_ecrit(texte_change_entre_temps(changement.nom, noms_champs<Parametre>(conflits)));
                    return false;
                }
                if (homonyme >= 0 && homonyme != trouve) {
                    signale_non_ecrit(texte_nom_pris(voulu.m_nom));
                    return false;
                }
            } else if (trouve >= 0 || homonyme >= 0 || base) {
                // A set this program never read there under that name: the
                // name is another program's set now; or the set this change
                // is of was deleted by another program.
                if (trouve < 0 && homonyme < 0)
                    signale_non_ecrit(texte_supprime_ailleurs(changement.nom));
                else
                    signale_non_ecrit(texte_nom_pris(voulu.m_nom));
                return false;
            } else {
                // A new set goes after the nearest set that stands before it
                // in the list (the head when none does).
                auto set = std::make_unique<Parametre>(voulu);
                set->m_persistant = true;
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
        if (propre) {
            // The list's set is what the file now holds of it.
            const int j = indice_nom(fichier, propre->m_nom);
            if (j >= 0) {
                prend_du_fichier(*propre, *fichier.element(j));
                liste.definit_base(propre, *fichier.element(j));
            }
        }
        const int suivis =
            suit_le_fichier(app, liste, fichier, changement.nature == N::suppression ? changement.nom : CString());
        if (ajoutes)
            *ajoutes = suivis;
        return true;
    });
    if (ecrit && !propre)
        note_ecrits(liste);
    return ecrit;
}

template <class Liste, class Parametre>
ActualisationParametre actualise_mode(const CReglages_application& app, Liste& liste, const CString& chemin,
                                      Chargeur<Liste> charge, Parametre* set, Parametre* travail,
                                      const Parametre* debut, int* ajoutes)
{
    if (ajoutes)
        *ajoutes = 0;
    if (chemin.IsEmpty() || !set || !set->m_persistant || liste.indice(set) < 0)
        return ActualisationParametre::faite;
    Liste fichier;
    {
        const FileLock verrou(chemin_verrou(chemin));
        if (!verrouille(verrou, chemin))
            return ActualisationParametre::fichier_illisible;
        switch (lit_sous_verrou(app, fichier, chemin, charge)) {
        case EtatFichier::absent:
            return ActualisationParametre::faite;
        case EtatFichier::illisible:
            return ActualisationParametre::fichier_illisible;
        case EtatFichier::lu:
            break;
        }
    }
    const int suivis = suit_le_fichier(app, liste, fichier);
    if (ajoutes)
        *ajoutes = suivis;
    const Parametre* base = liste.base(set);
    if (!base)
        return ActualisationParametre::faite;  // new here: its save tells a name taken meanwhile
    const int j = indice_nom(fichier, base->m_nom);
    if (j < 0) {
        signale_non_ecrit(texte_supprime_ailleurs(base->m_nom));
        return ActualisationParametre::absent_du_fichier;
    }
    const Parametre& dans = *fichier.element(j);
    const Parametre base_lu = tel_que_lu(*base);
    const Parametre set_lu = tel_que_lu(*set);
    const Parametre travail_lu = travail ? tel_que_lu(*travail) : set_lu;
    const Parametre debut_lu = debut ? tel_que_lu(*debut) : base_lu;
    Parametre nouvelle_base(*base);
    std::vector<int> conflits;
    const auto champs = champs_de<Parametre>();
    for (size_t k = 0; k < champs.size(); ++k) {
        if (champs[k].egal(dans, base_lu))
            continue;  // the file's field is as this program last knew it
        if (champs[k].egal(set_lu, base_lu))
            champs[k].prend(*set, dans);
        champs[k].prend(nouvelle_base, dans);
        if (!travail)
            continue;
        if (champs[k].egal(travail_lu, debut_lu))
            champs[k].prend(*travail, dans);  // not changed in this edit: the file's value
        else if (!champs[k].egal(travail_lu, dans))
            conflits.push_back(int(k));
    }
    liste.definit_base(set, nouvelle_base);
    if (!conflits.empty() &&
        message_box(texte_conflit(set->m_nom, noms_champs<Parametre>(conflits)), MB_YESNO | MB_ICONQUESTION) != IDYES)
        for (int k : conflits)
            champs[size_t(k)].prend(*travail, dans);
    return ActualisationParametre::faite;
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
    return enregistre_mode<Cliste_parametre>(app, liste, chemin_parametres(app), &charge_compteur_entier);
}

bool enregistre_parametres_antibio(const CReglages_application& app, const Cliste_parametre_antibio& liste)
{
    return enregistre_mode<Cliste_parametre_antibio>(app, liste, chemin_parametres_antibio(app), &charge_antibio);
}

bool enregistre_changement(const CReglages_application& app, Cliste_parametre& liste,
                           const ChangementParametre<Cparametre>& changement, int* ajoutes)
{
    return enregistre_changement_mode<Cliste_parametre, Cparametre>(app, liste, chemin_parametres(app),
                                                                    &charge_compteur_entier, changement, ajoutes);
}

bool enregistre_changement(const CReglages_application& app, Cliste_parametre_antibio& liste,
                           const ChangementParametre<Cparametre_antibio>& changement, int* ajoutes)
{
    return enregistre_changement_mode<Cliste_parametre_antibio, Cparametre_antibio>(
        app, liste, chemin_parametres_antibio(app), &charge_antibio, changement, ajoutes);
}

ActualisationParametre actualise_parametre(const CReglages_application& app, Cliste_parametre& liste, Cparametre* set,
                                           Cparametre* travail, const Cparametre* debut, int* ajoutes)
{
    return actualise_mode<Cliste_parametre, Cparametre>(app, liste, chemin_parametres(app), &charge_compteur_entier,
                                                        set, travail, debut, ajoutes);
}

ActualisationParametre actualise_parametre(const CReglages_application& app, Cliste_parametre_antibio& liste,
                                           Cparametre_antibio* set, Cparametre_antibio* travail,
                                           const Cparametre_antibio* debut, int* ajoutes)
{
    return actualise_mode<Cliste_parametre_antibio, Cparametre_antibio>(
        app, liste, chemin_parametres_antibio(app), &charge_antibio, set, travail, debut, ajoutes);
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
