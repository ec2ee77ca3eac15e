// The messages of the start about the shared files it cannot use: each says
// once what happened, to which file, and what the user can do; the name is
// left as it was.

#include "tests/app/machine.h"

#include "app/main_window.h"
#include "tests/support/files.h"
#include "tests/support/held_lock.h"
#include "tests/support/outside_files.h"
#include "resource_ids.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <optional>

#include <unistd.h>

namespace fs = std::filesystem;

namespace {

int nombre_boites(const Machine& m, int id)
{
    return static_cast<int>(std::count_if(m.hote.boxes.begin(), m.hote.boxes.end(),
                                          [&](const auto& b) { return b.string_id == id; }));
}

} // namespace

// The accounts store missing, damaged, held by another process or a name of
// another kind: the start stops on one box naming the file and the cause,
// which says "corrupted" only of a store whose content was altered.
TEST(MessagesFichiers, TheAccountsStoreIsNamedWithItsCause)
{
    struct Cas {
        const char* nom;
        std::optional<OutsideKind> genre;  // nothing: a regular file with altered content
        bool absent;
        int message;
        const char* cause = "";
        bool tenu = false;  // the store intact, held by another process
    };
    const Cas cas[] = {
        {"missing", std::nullopt, true, IDS_COMPTES_ILLISIBLES},
        {"altered content", std::nullopt, false, IDS_COMPTES_CORROMPUS},
        {"folder", OutsideKind::folder, false, IDS_COMPTES_ILLISIBLES, "folder"},
        {"named pipe", OutsideKind::fifo, false, IDS_COMPTES_ILLISIBLES, "named pipe"},
        {"device", OutsideKind::device, false, IDS_COMPTES_ILLISIBLES, "device"},
        {"socket", OutsideKind::socket, false, IDS_COMPTES_ILLISIBLES, "socket"},
        {"held by another process", std::nullopt, false, IDS_COMPTES_ILLISIBLES, "held by process ", true},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        Machine m;
        const fs::path nom = m.magasin_comptes();
        std::optional<HeldLock> tenu;
        const std::string intact = read_file(nom);
        if (c.tenu) {
            tenu.emplace(nom);
            ASSERT_TRUE(tenu->held());
        } else {
            fs::remove(nom);
        }
        if (c.genre) {
            std::string pourquoi;
            if (!make_outside_name(*c.genre, nom, {}, pourquoi)) {
                std::cout << "[ SKIPPED  ] accounts as a " << c.nom << ": " << pourquoi << "\n";
                continue;
            }
        } else if (!c.absent && !c.tenu) {
            write_file(nom, "0123456789abcdef0123456789abcdef\nadmin;x;1\n");
        }
        const std::string avant = c.genre || c.absent ? std::string() : read_file(nom);
        if (c.tenu) {
            EXPECT_EQ(avant, intact);
        }
        m.hote.expect_box(IDS_AUDIT_TRAIL_EFFACE, IDOK).expect_box(c.message, IDOK);
        {
            CZentApp app(m.services());
            EXPECT_FALSE(app.InitInstance());
            EXPECT_TRUE(m.hote.done());
            app.ExitInstance();
        }
        EXPECT_EQ(nombre_boites(m, c.message), 1);
        EXPECT_GE(m.hote.boxes.back().text.Find(from_fs_path(nom)), 0) << m.hote.boxes.back().text.ToUtf8();
        if (c.message == IDS_COMPTES_ILLISIBLES) {
            EXPECT_LT(m.hote.boxes.back().text.Find(u"corrupted"), 0);
        }
        if (c.message == IDS_COMPTES_ILLISIBLES && *c.cause) {
            EXPECT_NE(m.hote.boxes.back().text.Find(CString::FromUtf8(c.cause)), -1)
                << m.hote.boxes.back().text.ToUtf8();
        }
        if (tenu) {
            EXPECT_NE(m.hote.boxes.back().text.Find(CString::FromUtf8(std::to_string(tenu->pid()))), -1);
        }
        if (c.genre) {
            EXPECT_TRUE(outside_name_intact(*c.genre, nom)) << c.nom;
        } else if (!c.absent) {
            EXPECT_EQ(read_file(nom), avant);
        } else {
            EXPECT_FALSE(fs::exists(fs::symlink_status(nom)));
        }
    }
}

// The accounts' lock (beside the store) a name of another kind or a file
// without rights: the start stops on one box naming the lock and why, as it
// does for the store, never reads the accounts without it, and leaves the
// lock and the store as they were.
TEST(MessagesFichiers, TheAccountsLockIsNamedWithItsCause)
{
    struct Cas {
        const char* nom;
        std::optional<OutsideKind> genre;  // nothing: a regular file without rights
        const char* cause;
    };
    const Cas cas[] = {
        {"folder", OutsideKind::folder, "folder"},
        {"named pipe", OutsideKind::fifo, "named pipe"},
        {"link", OutsideKind::link_to_regular, "symbolic link"},
        {"dangling link", OutsideKind::dangling_link, "symbolic link"},
        {"file without rights", std::nullopt, "Permission denied"},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        Machine m;
        const fs::path verrou = m.magasin_comptes().parent_path() / ".zent_user_account.lock";
        const std::string magasin = read_file(m.magasin_comptes());
        if (c.genre) {
            std::string pourquoi;
            ASSERT_TRUE(make_outside_name(*c.genre, verrou, "lock", pourquoi)) << pourquoi;
        } else {
            if (::geteuid() == 0) {
                std::cout << "[ SKIPPED  ] the accounts' lock without rights: the administrator opens any file\n";
                continue;
            }
            write_file(verrou, "");
            fs::permissions(verrou, fs::perms::none, fs::perm_options::replace);
        }
        m.hote.expect_box(IDS_AUDIT_TRAIL_EFFACE, IDOK).expect_box(IDS_COMPTES_ILLISIBLES, IDOK);
        {
            CZentApp app(m.services());
            EXPECT_FALSE(app.InitInstance());
            EXPECT_TRUE(m.hote.done());
            app.ExitInstance();
        }
        EXPECT_EQ(nombre_boites(m, IDS_COMPTES_ILLISIBLES), 1);
        const CString texte = m.hote.boxes.back().text;
        EXPECT_GE(texte.Find(from_fs_path(verrou)), 0) << texte.ToUtf8();
        EXPECT_GE(texte.Find(CString::FromUtf8(c.cause)), 0) << texte.ToUtf8();
        EXPECT_LT(texte.Find(u"corrupted"), 0) << texte.ToUtf8();
        if (c.genre) {
            EXPECT_TRUE(outside_name_intact(*c.genre, verrou));
        } else {
            EXPECT_EQ(fs::status(verrou).permissions() & fs::perms::all, fs::perms::none);
            fs::permissions(verrou, fs::perms::owner_all, fs::perm_options::replace);
        }
        EXPECT_EQ(read_file(m.magasin_comptes()), magasin);
    }
}

// The live trail's name held by a folder, a pipe, a device or a socket: one
// box at the start names it, never "corrupted" nor "archived"; nothing is
// archived or put in its place, and the exit says nothing more.
TEST(MessagesFichiers, ATrailOfAnotherKindIsNamedOnce)
{
    for (const OutsideKind genre : {OutsideKind::folder, OutsideKind::fifo, OutsideKind::device, OutsideKind::socket}) {
        SCOPED_TRACE(kind_name(genre));
        Machine m;
        std::string pourquoi;
        if (!make_outside_name(genre, m.trail(), {}, pourquoi)) {
            std::cout << "[ SKIPPED  ] trail as a " << kind_name(genre) << ": " << pourquoi << "\n";
            continue;
        }
        m.hote.expect_box(IDS_AUDIT_TRAIL_REFUSE, IDOK).expect_box(0, IDOK);
        {
            CZentApp app(m.services());
            app.InitInstance();
            app.ferme_programme();
            app.ExitInstance();
        }
        EXPECT_EQ(nombre_boites(m, IDS_AUDIT_TRAIL_REFUSE), 1);
        EXPECT_EQ(nombre_boites(m, IDS_AUDIT_TRAIL_CORROMPU), 0);
        EXPECT_EQ(nombre_boites(m, IDS_AUDIT_TRAIL_EFFACE), 0);
        for (const auto& b : m.hote.boxes) {
            EXPECT_LT(b.text.Find(u"is archived"), 0) << b.text.ToUtf8();
            EXPECT_LT(b.text.Find(u"could not be archived"), 0) << b.text.ToUtf8();
        }
        const auto boite = std::find_if(m.hote.boxes.begin(), m.hote.boxes.end(),
                                        [](const auto& b) { return b.string_id == IDS_AUDIT_TRAIL_REFUSE; });
        ASSERT_NE(boite, m.hote.boxes.end());
        EXPECT_GE(boite->text.Find(from_fs_path(m.trail())), 0) << boite->text.ToUtf8();
        EXPECT_TRUE(outside_name_intact(genre, m.trail()));
        for (const auto& e : fs::directory_iterator(m.commun()))
            EXPECT_EQ(e.path().filename().string().find("_C.log"), std::string::npos) << e.path();
    }
}
