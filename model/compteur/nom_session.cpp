/*
 * Builds the names and paths of session files from a title, and renames such a file without
 * overwriting another. The text functions work on strings alone and never look at the disk; the
 * rename is the one function that calls the system, with both paths converted to UTF-8.
 */
#include "model/compteur/nom_session.h"

#include "platform/core/clock_time.h"
#include "platform/core/paths.h"

#include <cerrno>

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

CString titre_horodate(std::chrono::system_clock::time_point instant)
{
    const auto secondes = std::chrono::duration_cast<std::chrono::seconds>(instant.time_since_epoch()).count();
    CString titre = format_calendar(u"%Y-%m-%d-%H-%M-%S", local_calendar(secondes));
    return titre.GetLength() > 128 ? titre.Left(128) : titre;
}

CString nom_fichier_session(const CString& titre, const CString& extension)
{
    // Cuts at the first of these characters, so "12:30/a" with ".csv" gives "12.csv"; a title that
    // starts with one leaves just the extension.
    const int coupe = titre.FindOneOf(u":/\\");
    return (coupe >= 0 ? titre.Left(coupe) : titre) + extension;
}

CString chemin_session_dossier(const CString& dossier, const CString& titre)
{
    const bool extension = titre.GetLength() >= 4 && titre.Right(4) == CString(u".sca");
    return join_path(dossier, extension ? titre : titre + u".sca");
}

CString chemin_session_ancienne(const CString& chemin_session)
{
    // The four characters are dropped without being looked at: "a/b.sca" gives "a/b_Old.sca", and
    // a path shorter than four gives "_Old.sca".
    const int n = chemin_session.GetLength();
    return (n >= 4 ? chemin_session.Left(n - 4) : CString()) + u"_Old.sca";
}

bool renomme_sans_remplacer(const CString& de, const CString& vers)
{
    const std::string source = de.ToUtf8();
    const std::string cible = vers.ToUtf8();
#ifdef RENAME_NOREPLACE
    if (::renameat2(AT_FDCWD, source.c_str(), AT_FDCWD, cible.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    // EINVAL and ENOSYS lead on to the hard link below; any other error, such as EEXIST for a
    // taken name, is final.
    if (errno != EINVAL && errno != ENOSYS)
        return false;
#endif
    // A file system without the no-replace rename: a hard link fails when
    // the name exists, then the old name goes.
    if (::link(source.c_str(), cible.c_str()) != 0)
        return false;
    ::unlink(source.c_str());
    return true;
}
