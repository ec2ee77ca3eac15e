#pragma once
// Recovery copies of the open sessions. A session with changes not yet saved
// is copied beside its file (never over it) at the recovery interval and when
// the system ends the program; the copies are listed in the data folder so
// that the next start offers them back (restore, keep for later or
// discard). A copy goes once its session is saved or discarded.
//
// This file keeps the names, the list and the interval; the application
// writes the copies and asks the user.

#include "platform/core/cstring.h"

#include <string>
#include <string_view>
#include <vector>

// How often the open sessions are copied: the automatic save keeps sessions
// saved sample by sample, so its interval is the shorter default; without it
// a session may stay unsaved for long and is copied every ten minutes.
inline constexpr int INTERVALLE_RECUPERATION_MS = 300000;
inline constexpr int INTERVALLE_RECUPERATION_SANS_SAUVEGARDE_MS = 600000;

// The recovery configuration: off until configured at start-up (never with
// a robot address, whose sessions the robot chain saves by itself).
struct ReglagesRecuperation {
    bool active = false;
    int intervalle_ms = 0;
};
ReglagesRecuperation reglages_recuperation(bool sauvegarde_automatique);

// Who wrote a copy: the user and the machine of the program, and that
// program's process (its stamp), so that a copy is offered only to its own
// user, and never while the program that writes it still runs.
struct AuteurCopie {
    CString utilisateur;
    CString machine;
    std::string processus;
    bool operator==(const AuteurCopie&) const = default;
};
// This program's user, machine and process.
AuteurCopie auteur_courant();

// One recovery copy and the session it stands for.
struct CopieRecuperation {
    bool compteur = true;  // the mode of the session: colony counter, else inhibition zones
    CString session;       // the session's own file; empty: never saved
    CString titre;         // the session's title when it was copied
    CString copie;         // the copy; empty: none could be written (a loss)
    // For a loss: the working pictures of the session's samples, kept where
    // the program wrote them.
    std::vector<CString> images;
    // Empty in a line written before copies had an owner.
    AuteurCopie auteur = {};
    // The copy is kept but its trail line could not be written when it was
    // made (losing the copy would lose work): the line is written at the
    // next start.
    bool ligne_due = false;

    bool perte() const { return copie.IsEmpty(); }
    bool operator==(const CopieRecuperation&) const = default;
};

// The copy of a session: "<file>.recovery" beside a saved session; for a
// session never saved, "<title>.recovery" in `dossier` (a '/' of the title
// becomes '_').
CString chemin_copie_recuperation(const CString& session, const CString& titre, const CString& dossier);

// What a start may do with a listed copy.
enum class DroitCopie {
    proposer,        // the user's own, left by a program that ended
    autre_programme, // the user's own, of a program still running
    autre_auteur,    // another user's or another machine's: left as it is
};
// A line without an owner belongs to the owner of its file (the copy, else
// the first kept picture); with neither, to whoever starts.
DroitCopie droit_copie(const CopieRecuperation& copie, const AuteurCopie& moi);

// Why a listed entry is none the program may offer, load, move or delete:
// its copy, or a picture kept by a loss, is a link, a folder, another
// user's file, a relative path or a name the program does not give, or a
// kept picture lies outside the program's places ("lieux": the folders
// where it puts working pictures). No cause when the entry is one of its
// own.
struct RefusEntree {
    CString chemin;  // the file named
    CString cause;   // in words: "is a symbolic link", "belongs to another user", ...
    bool refusee() const { return !cause.IsEmpty(); }
};
// Also refused: a session path that names no session file of the entry's
// mode (".sca" or ".bio", beginning with a session header; a session since
// removed passes), and a kept picture the program did not note as written
// (images_notees).
RefusEntree refus_entree_recuperation(const CopieRecuperation& copie, const std::vector<CString>& lieux);

// A file that is a session of that mode, or nothing at that full path.
bool est_fichier_session(const CString& chemin, bool compteur);

// A little room kept beside a recovery list, for the end of a run on a full
// disk: when no copy of a session can be written anywhere, the room is given
// back so that the loss is still noted (the list's line, the trail's lines)
// and the next start can tell the user. One file a user:
// ".<list>.<user>.reserve", made whole or not at all.
inline constexpr long TAILLE_RESERVE_RECUPERATION = 256 * 1024;
CString chemin_reserve_recuperation(const CString& liste, const CString& utilisateur);
// Makes the room where it is missing; false when it could not be made.
bool reserve_place_recuperation(const CString& reserve);
// Gives the room back (only this user's regular file); true when there was
// room to give.
bool libere_place_recuperation(const CString& reserve);
// True when the disk of the room has less free than the room holds: the
// end then gives the room back before it writes anything.
bool disque_plein_recuperation(const CString& reserve);

// A name for a new copy at `chemin` that no other copy takes: `chemin` when
// nothing is there, else "<name> (2).recovery", "(3)", ... The name is
// taken at once by an empty file (no other program can choose it); empty
// when none could be taken.
CString reserve_copie_recuperation(const CString& chemin);

// Each user of a folder keeps a list of their own there, so that no other
// user can write a line that this user's program would act on:
// "recovery.<uid>.lst" in the data folder, "zent-recovery.<uid>.lst" in the
// other folders that take copies (`donnees`: the data folder's name).
CString chemin_liste_recuperation(const CString& dossier, bool donnees);
// The list of the same folder that earlier versions shared between its
// users ("recovery.lst", "zent-recovery.lst"): still read, never written.
CString chemin_ancienne_liste_recuperation(const CString& dossier, bool donnees);
// A name of such a list, for the folder's own files.
bool est_nom_liste_recuperation(const std::string& nom);

// The list of the copies the program left, one line each (mode, session,
// title, copy, then the kept pictures of a loss; tab-separated UTF-8),
// replaced whole at each change (this user's alone to write, never through
// a link), under a lock of its own. A line with an owner has the mode
// marked "+" and the owner's user, machine and process before the session;
// a copy whose trail line is owed has its mode marked "!" after that.
// The entries of a recovery list's text, every line that can be read, in
// order. `douteuse`: a list of an earlier version that others could write,
// of which only this user's session copies are taken.
std::vector<CopieRecuperation> copies_liste_recuperation(std::string_view texte, bool douteuse);
// The text of a list of `copies`, a line each (tabs and line ends of a
// field made spaces).
std::string texte_liste_recuperation(const std::vector<CopieRecuperation>& copies);

class CListe_recuperation {
public:
    explicit CListe_recuperation(CString chemin) : m_chemin(std::move(chemin)) {}
    // A list an earlier version wrote, which every user of its folder could
    // write: read as a list of this user's while only this user could have
    // written it; otherwise only its copies are taken, each one that is a
    // session copy of this user's (its name, its kind, its owner and its
    // header), given the session its name was made from and nothing else
    // of the line; its losses name nothing. Never written.
    static CListe_recuperation ancienne(CString chemin);
    const CString& chemin() const { return m_chemin; }
    bool est_ancienne() const { return m_ancienne; }

    // The entries whose copy is still there, and the losses, in the order
    // they were noted; a line that cannot be read is skipped. Only a list
    // this user's program wrote names anything: a list of another user's,
    // a link, or one others may write names nothing (`du_programme`, when
    // given, says whether the list is the program's or absent).
    std::vector<CopieRecuperation> lit(bool* du_programme = nullptr) const;
    // Adds the entry, replacing one of the same copy. Throws CFileException
    // when the list cannot be written, or is not the program's.
    void note(const CopieRecuperation& copie) const;
    // Deletes the copy and removes its entry; false when the copy could not
    // be deleted (the entry stays, so that the copy is not forgotten).
    bool retire(const CString& copie) const;
    // Removes a loss once the user was told of it.
    void oublie_perte(const CopieRecuperation& perte) const;
    // The entries of a list of this user's program whose copy is gone
    // (never a loss, never a line of an earlier version's shared list).
    std::vector<CopieRecuperation> manquantes() const;
    // Removes the lines of the copies that are gone, once told.
    void oublie_manquantes() const;

private:
    std::vector<CopieRecuperation> lit_tout(bool* du_programme) const;
    void ecrit(const std::vector<CopieRecuperation>& copies) const;

    CString m_chemin;
    bool m_ancienne = false;
};
