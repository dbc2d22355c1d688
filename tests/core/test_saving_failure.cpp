/*
 * Checks which reason is given when a folder could not be made, by putting one obstacle after
 * another into a temporary folder and asking SavingFailure::of_folder about it. Each row of the
 * table brings its own set-up, the reason and place expected, and the key of the text the user
 * reads. The loop runs a row's set-up, asks, takes rights and mounts back, and only then compares
 * and empties the folder for the next row. Rows that need a mount are passed over where mounting
 * is not allowed.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <functional>
#include <iostream>
#include <optional>

#include "core/json_util.h"
#include "core/saving_failure.h"
#include "support/app_fixture.h"
#include "support/entry_layouts.h"
#include "support/ordinary_user.h"
#include "support/read_only_mount.h"

namespace {

using Reason = SavingFailure::Reason;

// Why a folder could not be made is learnt by looking only: nothing is made while it is looked at, and
// what the user reads is a reason, never the folder's name alone.
TEST(FolderNotMade, TheReasonIsLookedAtWithoutMakingAnything) {
    const std::optional<ordered_json> languages =
        json_util::read_file(QString(TIDRELLO_SOURCE_DIR) + "/json/language.json");
    // The texts are dereferenced without another check further down, so the test has to end here
    // when they cannot be read.
    ASSERT_TRUE(languages.has_value());
    QTemporaryDir temporary;
    // Places are compared as text, so links in the temporary folder's own path are resolved before
    // any expected path is built from it.
    const QDir outside(QFileInfo(temporary.path()).canonicalFilePath());
    // Filled by a row's set-up and emptied after the question, so that each holds for one row.
    // Declared after the temporary folder, they are also destroyed before it when an ASSERT leaves
    // the test early.
    std::optional<OrdinaryUser> user;
    std::optional<ReadOnlyMount> read_only;
    std::optional<OtherDriveMount> full;
    // The place is the entry to blame, not always the folder asked for: for "stick/export" it is
    // "stick", and for a link it is the target.
    struct Case {
        const char* what;
        QString folder;
        std::function<void()> prepare;
        Reason reason;
        QString place;
        const char* key;
    };
    const Case cases[] = {
        {"a folder on the way is missing", outside.filePath("stick/export"), [] {}, Reason::missing_folder,
         outside.filePath("stick"), "saving_reason_missing_folder"},
        {"a link to a drive not mounted", outside.filePath("link"),
         [&] { ASSERT_TRUE(QFile::link(outside.filePath("unplugged"), outside.filePath("link"))); },
         Reason::missing_folder, outside.filePath("unplugged"), "saving_reason_missing_folder"},
        {"a file at its name", outside.filePath("a_file"), [&] { write_bytes(outside.filePath("a_file"), "x"); },
         Reason::not_a_folder, outside.filePath("a_file"), "saving_reason_not_a_folder"},
        {"a file where the folder it goes into stands", outside.filePath("a_file/export"),
         [&] { write_bytes(outside.filePath("a_file"), "x"); }, Reason::not_a_folder, outside.filePath("a_file"),
         "saving_reason_not_a_folder"},
        {"a folder on the way that may not be entered", outside.filePath("closed/export"),
         [&] {
             ASSERT_TRUE(outside.mkpath("closed"));
             // 0600 lacks the execute bit, without which nothing below the folder can be looked
             // up. Permission bits do not hold back root, so the row takes an OrdinaryUser too,
             // after the folder has been prepared.
             ASSERT_EQ(::chmod(QFile::encodeName(outside.filePath("closed")).constData(), 0600), 0);
             user.emplace();
         },
         Reason::no_permission, outside.filePath("closed"), "saving_reason_no_permission"},
        {"the folder it goes into may not be written", outside.filePath("read only/export"),
         [&] {
             ASSERT_TRUE(outside.mkpath("read only"));
             // 0555 lets the folder be entered and read but takes no new entry, so here the lookup
             // works and only the making would be refused.
             ASSERT_EQ(::chmod(QFile::encodeName(outside.filePath("read only")).constData(), 0555), 0);
             user.emplace();
         },
         Reason::no_permission, outside.filePath("read only"), "saving_reason_no_permission"},
        {"a drive mounted read-only", outside.filePath("card/export"),
         [&] {
             ASSERT_TRUE(outside.mkpath("card"));
             read_only.emplace(outside.filePath("card"));
         },
         Reason::read_only_drive, outside.filePath("card"), "saving_reason_read_only_drive"},
        {"a full drive", outside.filePath("full/export"),
         [&] {
             ASSERT_TRUE(outside.mkpath("full"));
             // Empty files use up inodes, not space: with 4 inodes in all, the 8 attempts below
             // must meet a refusal long before 1 MB is filled.
             full.emplace(outside.filePath("full"), "size=1m,nr_inodes=4,mode=0700");
             // Every file the drive can hold taken: the system refuses the folder as well.
             for (int i = 0; full->active() && i < 8; ++i) {
                 QFile file(outside.filePath("full/" + QString::number(i)));
                 if (!file.open(QIODevice::WriteOnly)) {
                     break;
                 }
             }
         },
         Reason::disk_full, outside.filePath("full"), "saving_reason_disk_full"},
        // Where the caller's attempt failed for a cause that is gone (the folder was made meanwhile, room
        // was freed), a folder made now would stand where the user was told none could be made.
        {"nothing in the way any more", outside.filePath("free"), [] {}, Reason::folder_not_made,
         outside.filePath("free"), "saving_reason_folder_not_made"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.prepare();
        // Both are empty at the start of each row, so a value here comes from this row's own
        // set-up.
        if ((read_only && !read_only->active()) || (full && !full->active())) {
            std::cout << "not tried here, no right to mount: " << c.what << "\n";
            read_only.reset();
            full.reset();
            // This goes past the emptying below; the bare mount folder that stays is in no other
            // row's way, as no other row uses its name.
            continue;
        }
        const bool existed = QFileInfo(c.folder).isDir();
        const SavingFailure failure = SavingFailure::of_folder(c.folder);
        EXPECT_EQ(QFileInfo(c.folder).isDir(), existed);
        // The order matters: rights come back first, then the mounts go, since a mount point
        // cannot be removed, and then closed folders are opened so that their contents can be
        // deleted.
        user.reset();
        read_only.reset();
        full.reset();
        restore_rights(outside.path());
        EXPECT_EQ(static_cast<int>(failure.reason), static_cast<int>(c.reason)) << failure.detail.toStdString();
        EXPECT_EQ(failure.place.toStdString(), c.place.toStdString());
        for (const char* language : {"english", "german"}) {
            auto text = [&](const QString& key) {
                return json_util::to_q((*languages)[language][key.toStdString()].get<std::string>());
            };
            // The expected sentence is built from the same language file, with the place put in
            // for %1, so a wrong key or place shows up without any wording being repeated here.
            EXPECT_EQ(failure.reason_text(text).toStdString(), text(c.key).arg(c.place).toStdString()) << language;
        }
        QDir(outside.path()).removeRecursively();
        // The removal took the folder itself as well, and the next row needs it.
        ASSERT_TRUE(QDir().mkpath(outside.path()));
    }
}

}  // namespace
