// Recovery copies of the open sessions: written at the recovery interval and
// when the system ends the program, offered back at the next start, removed
// once their session is saved or closed.

#include "app/main_window.h"
#include "app/retrait_copie.h"
#include "app/zent_app.h"
#include "platform/core/file_lock.h"

#include "antibio/antibio_doc.h"
#include "counter/compteur_doc.h"
#include "model/fichiers/dossier_utilisateur.h"
#include "model/fichiers/noms_tenus.h"
#include "platform/core/regular_file.h"
#include "platform/core/shared_access.h"

#include "platform/core/message_box.h"
#include "platform/core/message_format.h"
#include "platform/core/paths.h"
#include "platform/core/profile.h"
#include "platform/core/resources.h"
#include "platform/core/trace.h"

#include <QCoreApplication>
#include <QMainWindow>

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace {

bool dossier_utilisable(const CString& dossier)
{
    std::error_code ec;
    return !dossier.IsEmpty() && std::filesystem::is_directory(to_fs_path(dossier), ec);
}

// How a session is named in the texts: its file, else its title.
CString nom_session(const CString& session, const CString& titre) { return session.IsEmpty() ? titre : session; }
CString nom_session(const CDocument& document) { return nom_session(document.GetPathName(), document.GetTitle()); }

} // namespace

// The folder of this user's recovery list: the user's own folder in the data
// folder, else the user's own application folder.
CString CZentApp::dossier_liste_recuperation() const
{
    const CString propre = m_reglages.dossier_utilisateur();
    return dossier_utilisable(propre) ? propre : paths().folder(Folder::user_app_data);
}

CListe_recuperation CZentApp::liste_recuperation() const
{
    return CListe_recuperation(chemin_liste_recuperation(dossier_liste_recuperation(), true));
}

// Where a copy and its line go when the usual place cannot take them (a full
// data or session folder): the user's own data folder, documents and
// runtime folder, each on a disk of its own more often than not.
std::vector<CString> CZentApp::dossiers_secours() const
{
    std::vector<CString> dossiers;
    for (const CString& d : {m_reglages.dossier_utilisateur(), paths().folder(Folder::user_app_data),
                             paths().folder(Folder::documents), dossier_execution()})
        if (dossier_utilisable(d) && std::find(dossiers.begin(), dossiers.end(), d) == dossiers.end())
            dossiers.push_back(d);
    return dossiers;
}

// The folders where this program puts its copies and working pictures: a
// listed copy or picture anywhere else is none of its own.
std::vector<CString> CZentApp::lieux_recuperation() const
{
    std::vector<CString> lieux = dossiers_secours();
    for (const CString& d : {m_reglages.chemin_sca(), m_dossier_session, m_reglages.dossier_donnees_utilisable()})
        if (!d.IsEmpty())
            lieux.push_back(d);
    return lieux;
}

// Whether this program may act on a listed entry of this user's; a line
// naming anything else is left as it is, and traced once a run.
bool CZentApp::entree_recevable(const CListe_recuperation& liste, const CopieRecuperation& copie)
{
    const RefusEntree refus = refus_entree_recuperation(copie, lieux_recuperation());
    if (!refus.refusee())
        return true;
    const CString trace = liste.chemin() + u"\n" + refus.chemin;
    if (std::find(m_lignes_ignorees.begin(), m_lignes_ignorees.end(), trace) == m_lignes_ignorees.end()) {
        m_lignes_ignorees.push_back(trace);
        ajoute_audit_trail(nom_utilisateur(), format_message(load_string(IDS_AUDIT_LIGNE_RECUPERATION_IGNOREE),
                                                             {liste.chemin(), refus.chemin, refus.cause}));
    }
    return false;
}

// The room kept beside this user's recovery list for an end on a full disk.
// (Named after the list all users shared, as it always was: one a user.)
CString CZentApp::reserve_recuperation() const
{
    return chemin_reserve_recuperation(chemin_ancienne_liste_recuperation(dossier_liste_recuperation(), true),
                                       auteur_courant().utilisateur);
}

// This user's lists, in the order they take new lines, then the lists the
// earlier versions shared between the users of each folder, still read.
std::vector<CListe_recuperation> CZentApp::listes_recuperation() const
{
    std::vector<CListe_recuperation> listes{liste_recuperation()};
    const CString donnees = m_reglages.dossier_donnees_utilisable();
    const CString dossier_ancien = dossier_utilisable(donnees) ? donnees : dossier_liste_recuperation();
    std::vector<CListe_recuperation> anciennes{
        CListe_recuperation::ancienne(chemin_ancienne_liste_recuperation(dossier_ancien, true))};
    for (const CString& d : dossiers_secours()) {
        const CString chemin = chemin_liste_recuperation(d, false);
        listes.push_back(CListe_recuperation(chemin));
        anciennes.push_back(CListe_recuperation::ancienne(chemin_ancienne_liste_recuperation(d, false)));
    }
    // Earlier versions kept this user's lists in the data folder itself:
    // still this user's own, read, and emptied as their copies go (they
    // take new lines only when none of the above can).
    if (dossier_utilisable(donnees)) {
        for (const bool d : {true, false})
            listes.push_back(CListe_recuperation(chemin_liste_recuperation(donnees, d)));
        anciennes.push_back(CListe_recuperation::ancienne(chemin_ancienne_liste_recuperation(donnees, false)));
    }
    listes.insert(listes.end(), anciennes.begin(), anciennes.end());
    return listes;
}

// A recovery list the program cannot use (a folder, a pipe, a link to
// neither) is told once a run, with its file and why (once at all when
// another user holds the name); copies are noted in the next list
// meanwhile.
void CZentApp::signale_liste_inutilisable(const CListe_recuperation& liste) const
{
    const std::string chemin = liste.chemin().ToUtf8();
    std::error_code erreur;
    if (std::filesystem::is_regular_file(chemin, erreur))
        return;
    const std::string cause = name_kind_refusal(chemin);
    if (cause.empty() || std::find(m_listes_signalees.begin(), m_listes_signalees.end(), liste.chemin()) !=
                             m_listes_signalees.end())
        return;
    m_listes_signalees.push_back(liste.chemin());
    // Another member's pipe or link there: told as theirs, with where the
    // user's copies are listed instead, and only once: the user cannot
    // remove it, so the same thing at that name is not told at every start.
    if (const CString autre = detenteur_autre(liste.chemin()); !autre.IsEmpty()) {
        if (nom_tenu_deja_signale(dossier_liste_recuperation(), liste.chemin()))
            return;
        message_box(IDS_LISTE_TENUE, MB_ICONWARNING, {liste.chemin(), autre, dossier_liste_recuperation()});
        note_nom_tenu_signale(dossier_liste_recuperation(), liste.chemin());
    } else
        message_box(IDS_FICHIER_NON_ECRIT, MB_ICONWARNING, {liste.chemin(), CString::FromUtf8(cause)});
}

// A copy written in one of the other folders (its usual place full) is
// listed beside it first: the line and its copy stay on the same disk, and
// the room given back on a full data folder is left to the trail.
bool CZentApp::note_recuperation(const CopieRecuperation& copie) const
{
    std::vector<CListe_recuperation> listes = listes_recuperation();
    const std::filesystem::path dossier_copie = to_fs_path(copie.copie).parent_path().lexically_normal();
    if (!copie.copie.IsEmpty() && dossier_copie != to_fs_path(dossier_liste_recuperation()).lexically_normal()) {
        const auto beside = std::find_if(listes.begin(), listes.end(), [&](const CListe_recuperation& l) {
            return !l.est_ancienne() && to_fs_path(l.chemin()).parent_path().lexically_normal() == dossier_copie;
        });
        if (beside != listes.end())
            std::rotate(listes.begin(), beside, beside + 1);
    }
    for (const CListe_recuperation& liste : listes) {
        if (liste.est_ancienne())
            continue;
        try {
            liste.note(copie);
            return true;
        } catch (const CException&) {
            debug_output(u"recovery list not written: " + liste.chemin());
            signale_liste_inutilisable(liste);
        }
    }
    return false;
}

CString CZentApp::copie_recuperation(const CDocument* document) const
{
    const auto it = m_copies_recuperation.find(document);
    return it == m_copies_recuperation.end() ? CString() : it->second;
}

// A session never saved is copied where the sessions of this configuration
// go: the robot chain's folder, the session folder, else the data folder.
CString CZentApp::dossier_copies(const CDocument& document) const
{
    (void)document;
    for (const CString& dossier : {m_reglages.chemin_sca(), m_dossier_session, m_reglages.dossier_utilisateur()})
        if (dossier_utilisable(dossier))
            return dossier;
    return paths().folder(Folder::user_app_data);
}

void CZentApp::demarre_recuperation()
{
    if (!m_fenetre)
        return;
    const ReglagesRecuperation& r = m_reglages.recuperation();
    if (r.active && r.intervalle_ms > 0)
        m_fenetre->SetTimer(TIMER_RECUPERATION, static_cast<UINT>(r.intervalle_ms));
    else
        m_fenetre->KillTimer(TIMER_RECUPERATION);
}

int CZentApp::ecrit_copies_recuperation(bool fin)
{
    int copiees = 0;
    for (const auto& t : templates()) {
        for (const auto& d : t->documents()) {
            CDocument& document = *d;
            if (!document.IsModified()) {
                // Saved since its last copy (by a route that leaves the flag alone).
                if (!fin && m_copies_recuperation.count(&document))
                    retire_copie(document, IDS_AUDIT_COPIE_RETIREE_ENREGISTREE);
                continue;
            }
            CString copie = copie_recuperation(&document);
            const bool nouvelle = copie.IsEmpty();
            const auto ecrit_copie = [&] {
                if (!nouvelle)
                    return write_recovery_copy(document, copie);
                // A name of its own: another user's session, or a copy kept
                // for later, may have the same title. A session folder this
                // user cannot write, or a full disk: the other folders in turn.
                CString nom = document.GetPathName();
                nom = nom.IsEmpty() ? document.GetTitle() : nom.Mid(nom.ReverseFind(u'/') + 1);
                std::vector<CString> essais{
                    chemin_copie_recuperation(document.GetPathName(), document.GetTitle(), dossier_copies(document))};
                for (const CString& dossier : dossiers_secours())
                    essais.push_back(chemin_copie_recuperation(CString(), nom, dossier));
                for (const CString& essai : essais) {
                    copie = reserve_copie_recuperation(essai);
                    if (copie.IsEmpty())
                        continue;
                    if (write_recovery_copy(document, copie))
                        return true;
                    remove_replaceable(copie.ToUtf8(), OwnLink::keep);
                    copie.Empty();
                }
                return false;
            };
            bool ecrite = ecrit_copie();
            // No place could take it as the program ends: the room kept for
            // this is given back, for the copy if it fits, else for the
            // note of the loss.
            if (!ecrite && fin && libere_place_recuperation(reserve_recuperation()))
                ecrite = ecrit_copie();
            const bool compteur = t.get() == modele_compteur();
            if (!ecrite) {
                ajoute_audit_trail(nom_utilisateur(),
                                   format_message(load_string(IDS_AUDIT_COPIE_NON_ECRITE), {nom_session(document)}));
                if (fin)
                    garde_images_perdues(document, compteur);
                continue;
            }
            // The copy is there; without its line the next start cannot
            // offer it. It is kept whatever the trail says (losing it loses
            // work): listed first as owing its trail line, which the next
            // start writes when this run cannot.
            const bool sans_ligne = std::find(m_copies_sans_ligne.begin(), m_copies_sans_ligne.end(), copie) !=
                                    m_copies_sans_ligne.end();
            const bool a_tracer = nouvelle || fin || sans_ligne;
            CopieRecuperation notee{compteur, document.GetPathName(), document.GetTitle(), copie, {}, auteur_courant(),
                                    a_tracer};
            (void)note_recuperation(notee);
            m_copies_recuperation[&document] = copie;
            ++copiees;
            if (!a_tracer)
                continue;
            if (!trace_copie(document, copie)) {
                if (!sans_ligne)
                    m_copies_sans_ligne.push_back(copie);
                continue;
            }
            std::erase(m_copies_sans_ligne, copie);
            notee.ligne_due = false;
            (void)note_recuperation(notee);
        }
    }
    return copiees;
}

// A copy's own line: written once, when the copy is made, or as soon as the
// trail takes it.
bool CZentApp::trace_copie(const CDocument& document, const CString& copie)
{
    return ajoute_audit_trail(nom_utilisateur(), format_message(load_string(IDS_AUDIT_COPIE_RECUPERATION),
                                                                {nom_session(document), copie}));
}

// A copy an earlier run kept without its line: the line now, then the mark
// goes (kept while the trail still refuses it). True while the line is owed.
bool CZentApp::trace_copie_due(const CListe_recuperation& liste, const CopieRecuperation& copie)
{
    if (!copie.ligne_due || copie.perte())
        return false;
    if (!ajoute_audit_trail(nom_utilisateur(),
                            format_message(load_string(IDS_AUDIT_COPIE_RECUPERATION_DUE),
                                           {nom_session(copie.session, copie.titre), copie.copie})))
        return true;
    CopieRecuperation tracee = copie;
    tracee.ligne_due = false;
    try {
        liste.note(tracee);
    } catch (const CException&) {
        debug_output(u"recovery list not written: " + liste.chemin());
    }
    return false;
}

// No copy of the session could be written anywhere as the program ends:
// its working pictures stay where they are, and the next start says what
// was lost and where the pictures are.
void CZentApp::garde_images_perdues(CDocument& document, bool compteur)
{
    CopieRecuperation perte{compteur, document.GetPathName(), document.GetTitle(), CString(), {}, auteur_courant()};
    if (auto* doc = dynamic_cast<CCompteurDoc*>(&document))
        perte.images = doc->garde_fichiers_ecrits();
    else if (auto* doc_antibio = dynamic_cast<CAntibioDoc*>(&document))
        perte.images = doc_antibio->garde_images_propres();
    (void)note_recuperation(perte);
}

void CZentApp::retire_copie(const CDocument& document, int id_audit)
{
    const auto it = m_copies_recuperation.find(&document);
    if (it == m_copies_recuperation.end())
        return;
    const CString copie = it->second;
    m_copies_recuperation.erase(it);
    // A copy still owing its line has it before the line of its removal.
    if (std::find(m_copies_sans_ligne.begin(), m_copies_sans_ligne.end(), copie) != m_copies_sans_ligne.end() &&
        trace_copie(document, copie))
        std::erase(m_copies_sans_ligne, copie);
    const CString nom = nom_session(document);
    retire_copie_tracee(*this, listes_recuperation(), copie, nom,
                        {nom_utilisateur(), format_message(load_string(id_audit), {nom, copie})});
}

void CZentApp::OnDocumentSaved(CDocument& document)
{
    if (!m_fin_systeme)
        retire_copie(document, IDS_AUDIT_COPIE_RETIREE_ENREGISTREE);
}

void CZentApp::OnDocumentClosing(CDocument& document)
{
    // Closed by its own path (saved, or its changes given up by the user):
    // the copy goes. Closed because the program is ending otherwise: kept.
    if (m_fin_systeme || m_en_destruction) {
        m_copies_recuperation.erase(&document);
        return;
    }
    retire_copie(document, IDS_AUDIT_COPIE_RETIREE_FERMEE);
}

void CZentApp::fin_systeme()
{
    if (m_fin_systeme)
        return;
    m_fin_systeme = true;
    // From now on no lock held by another process is waited for.
    note_end_requested();
    // A full disk: the room kept for this end is given back first, for the
    // copies, their lines and the trail's.
    if (const CString reserve = reserve_recuperation(); disque_plein_recuperation(reserve))
        (void)libere_place_recuperation(reserve);
    const int copiees = ecrit_copies_recuperation(true);
    ajoute_audit_trail(nom_utilisateur(), format_message(load_string(IDS_AUDIT_FIN_SYSTEME), {copiees}));
    // Every loop returns, a modal one included; a loop started later returns at once.
    if (m_services.arrete_boucles)
        m_services.arrete_boucles();
    else
        QCoreApplication::exit(0);
}

void CZentApp::termine_apres_fin_systeme()
{
    // What changed while the loops returned is in the copies too (traced
    // only for a session copied now for the first time).
    ecrit_copies_recuperation(false);
    const ProfileBatch reglages;  // the windows' settings, written once
    for (const auto& t : templates())
        while (!t->documents().empty())
            t->documents().back()->OnCloseDocument();
    if (m_fenetre)
        m_fenetre->main_window()->close();
}

// The pictures a loss kept, in the data folder where the start clears the
// working pictures: taken into a folder of their own beside them, which the
// user is shown.
std::vector<CString> CZentApp::images_perdues() const
{
    std::vector<CString> images;
    for (const CListe_recuperation& liste : listes_recuperation())
        for (const CopieRecuperation& c : liste.est_ancienne() ? std::vector<CopieRecuperation>{} : liste.lit())
            images.insert(images.end(), c.images.begin(), c.images.end());
    return images;
}

void CZentApp::signale_perte(const CListe_recuperation& liste, const CopieRecuperation& perte)
{
    const CString nom = nom_session(perte.session, perte.titre);
    CString dossier;
    CString gardees;
    for (const CString& image : perte.images) {
        std::error_code ec;
        if (!std::filesystem::is_regular_file(to_fs_path(image), ec))
            continue;
        CString chemin = image;
        if (dossier.IsEmpty()) {
            const CString parent = image.Left(std::max(image.ReverseFind(u'/'), 0));
            dossier = join_path(parent, u"Recovered pictures");
            make_shared_folder(dossier, true);
        }
        const CString cible = join_path(dossier, image.Mid(image.ReverseFind(u'/') + 1));
        std::filesystem::rename(to_fs_path(image), to_fs_path(cible), ec);
        if (!ec)
            chemin = cible;
        gardees += u"\n" + chemin;
    }
    ajoute_audit_trail(nom_utilisateur(), format_message(load_string(IDS_AUDIT_RECUPERATION_PERDUE), {nom}));
    if (gardees.IsEmpty())
        message_box(IDS_RECUPERATION_PERDUE_SANS_IMAGE, MB_OK | MB_ICONEXCLAMATION, {nom});
    else
        message_box(IDS_RECUPERATION_PERDUE, MB_OK | MB_ICONEXCLAMATION, {nom, gardees});
    liste.oublie_perte(perte);
}

void CZentApp::propose_recuperation()
{
    // A copy noted in two lists (a restored copy noted again) is offered once.
    std::vector<CString> proposees;
    for (const CListe_recuperation& liste : listes_recuperation()) {
        if (!liste.est_ancienne())
            signale_liste_inutilisable(liste);
        propose_recuperation(liste, proposees);
    }
}

// A copy a list of this user's names and that is gone: told, once.
void CZentApp::signale_copies_manquantes(const CListe_recuperation& liste)
{
    const AuteurCopie moi = auteur_courant();
    bool signalee = false;
    for (const CopieRecuperation& c : liste.manquantes()) {
        if (droit_copie(c, moi) != DroitCopie::proposer)
            continue;
        const CString nom = nom_session(c.session, c.titre);
        ajoute_audit_trail(nom_utilisateur(),
                           format_message(load_string(IDS_AUDIT_RECUPERATION_MANQUANTE), {nom, c.copie}));
        message_box(IDS_RECUPERATION_MANQUANTE, MB_OK | MB_ICONEXCLAMATION, {nom, c.copie});
        signalee = true;
    }
    if (signalee)
        liste.oublie_manquantes();
}

// A copy that only a list earlier versions shared names: that line may have
// been written by any user of the machine, so it never leads to a deletion,
// a move or a line of the trail; the copy (this user's own session copy)
// may only be opened as a new session, not saved yet, and stays where it is.
void CZentApp::ouvre_copie_ancienne(const CopieRecuperation& c)
{
    const CString nom = nom_session(CString(), c.titre);
    if (ui_services().message_box(format_message(load_string(IDS_RECUPERATION_ANCIENNE), {nom, c.copie}),
                                  MB_YESNO | MB_ICONQUESTION, IDS_RECUPERATION_ANCIENNE, CString()) != IDYES ||
        m_fin_systeme || end_requested())
        return;
    CDocTemplate* modele = c.compteur ? modele_compteur() : modele_antibio();
    CDocument* document = modele ? modele->OpenDocumentFile(c.copie) : nullptr;
    if (!document) {
        message_box(IDS_RECUPERATION_ECHEC, MB_OK | MB_ICONEXCLAMATION, {c.copie});
        return;
    }
    document->SetPathName(CString(), false);
    document->SetTitle(c.titre);
    document->SetModifiedFlag(true);
    if (m_fenetre)
        m_fenetre->activation_changee();
}

void CZentApp::propose_recuperation(const CListe_recuperation& liste, std::vector<CString>& proposees)
{
    const AuteurCopie moi = auteur_courant();
    if (!liste.est_ancienne())
        signale_copies_manquantes(liste);
    for (const CopieRecuperation& c : liste.lit()) {
        // A copy is judged by the first list that names it: this user's own
        // before an earlier version's.
        if (!c.perte()) {
            if (std::find(proposees.begin(), proposees.end(), c.copie) != proposees.end())
                continue;
            proposees.push_back(c.copie);
        }
        // Another user's copy, and one of a program still running, are
        // neither offered nor touched; nor is a line that names what is not
        // the program's.
        if (droit_copie(c, moi) != DroitCopie::proposer)
            continue;
        if (liste.est_ancienne()) {
            if (!c.perte() && !refus_entree_recuperation(c, lieux_recuperation()).refusee())
                ouvre_copie_ancienne(c);
            continue;
        }
        if (!entree_recevable(liste, c))
            continue;
        if (c.perte()) {
            signale_perte(liste, c);
            continue;
        }
        const bool ligne_due = trace_copie_due(liste, c);
        const CString nom = nom_session(c.session, c.titre);
        const CString utilisateur = nom_utilisateur();
        ajoute_audit_trail(utilisateur,
                           format_message(load_string(IDS_AUDIT_RECUPERATION_PROPOSEE), {nom, c.copie}));
        int reponse = ui_services().message_box(
            format_message(load_string(IDS_RECUPERATION_PROPOSEE), {nom, c.copie}),
            MB_YESNOCANCEL | MB_ICONQUESTION, IDS_RECUPERATION_PROPOSEE, CString());
        // The system ended the program while the question was open: nobody
        // answered, the copy stays for a later start.
        if (m_fin_systeme || end_requested())
            reponse = IDCANCEL;
        if (reponse == IDNO) {
            retire_copie_tracee(*this, listes_recuperation(), c.copie, nom,
                                {utilisateur, format_message(load_string(IDS_AUDIT_RECUPERATION_ABANDONNEE), {nom, c.copie})});
            continue;
        }
        if (reponse != IDYES) {
            ajoute_audit_trail(utilisateur,
                               format_message(load_string(IDS_AUDIT_RECUPERATION_CONSERVEE), {nom, c.copie}));
            continue;
        }
        CDocTemplate* modele = c.compteur ? modele_compteur() : modele_antibio();
        CDocument* document = modele ? modele->OpenDocumentFile(c.copie) : nullptr;
        if (!document) {
            ajoute_audit_trail(utilisateur, format_message(load_string(IDS_AUDIT_RECUPERATION_ECHEC), {nom, c.copie}));
            message_box(IDS_RECUPERATION_ECHEC, MB_OK | MB_ICONEXCLAMATION, {c.copie});
            continue;
        }
        // The session takes back its own name and stays to be saved; its
        // copy stays until then.
        if (c.session.IsEmpty()) {
            document->SetPathName(CString(), false);
            document->SetTitle(c.titre);
        } else {
            document->SetPathName(c.session, false);
        }
        document->SetModifiedFlag(true);
        m_copies_recuperation[document] = c.copie;
        // From now on the copy is this program's: not offered to another
        // start while this one runs.
        CopieRecuperation reprise = c;
        reprise.auteur = moi;
        reprise.ligne_due = ligne_due;
        try {
            liste.note(reprise);
        } catch (const CException&) {
            debug_output(u"recovery list not written: " + liste.chemin());
        }
        ajoute_audit_trail(utilisateur,
                           format_message(load_string(IDS_AUDIT_RECUPERATION_RESTAUREE), {nom, c.copie}));
        if (m_fenetre)
            m_fenetre->activation_changee();
    }
}
