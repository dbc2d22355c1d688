// The temporaries of the program's one writer: one fixed name beside each target, and the removal of what a
// write cut short left at it or at the names of the writer before, by the rule that only the program's own
// goes (a regular file of the user's, or a link, never followed) and nothing of any other name. Used to be:
// each write took a random name, so that nothing could ever tell a kill's leftover from another file.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "platform/checked_file.h"
#include "platform/open_folder.h"
#include "platform/temporary_file.h"
#include "support/app_fixture.h"
#include "support/entry_layouts.h"
#include "support/ordinary_user.h"

namespace {

// Names that only look like the program's leftovers, beside a target "settings.json".
const QStringList kLookAlikes = {
    "settings.json.0BADF00D.new",  "settings.json.badf00d.new",      "settings.json.0badf00d.new.old",
    "settings.json.0badf00dd.new", "settings.json.tidrello-tmp.old", "settings.jsonx.0badf00d.new",
    "xsettings.json.0badf00d.new", "settings.json.tidrello-tmp-wal", "other.json.tidrello-tmp"};

}  // namespace

TEST(StaleTemporaries, OnlyTheProgramsOwnGoLinksAsLinksAndWhatElseStandsThereIsNamed) {
    struct Case {
        EntryKind kind;
        bool foreign_file;
        bool stays;
        FileKind named;
    } cases[] = {
        {EntryKind::file, false, false, FileKind::other},
        {EntryKind::link, false, false, FileKind::other},
        {EntryKind::dangling_link, false, false, FileKind::other},
        {EntryKind::folder, false, true, FileKind::folder},
        {EntryKind::fifo, false, true, FileKind::fifo},
        {EntryKind::socket, false, true, FileKind::socket},
        {EntryKind::file, true, true, FileKind::regular},
    };
    for (const char* name : {"settings.json.tidrello-tmp", "settings.json.tidrello-tmp-journal",
                             "settings.json.0badf00d.new", "settings.json.c3092ccf.new"}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(name) + " " + entry_kind_name(c.kind) +
                         (c.foreign_file ? " of another user" : ""));
            QTemporaryDir dir;
            const QString folder = dir.filePath("json");
            QDir().mkpath(folder);
            const QString at = QDir(folder).filePath(name);
            if (c.foreign_file) {
                // In a folder of a third owner: in one of the user's own, the file would be the user's.
                if (!place_foreign_file(at) || ::chown(QFile::encodeName(folder).constData(), 11111, 11111) != 0) {
                    continue;
                }
            } else {
                ASSERT_TRUE(place_entry(at, c.kind, "the program's unfinished file"));
            }
            write_bytes(QDir(folder).filePath("settings.json"), "the settings");
            for (const QString& look_alike : kLookAlikes) {
                write_bytes(QDir(folder).filePath(look_alike), "someone's own");
            }
            const QStringList before = names_in_folder(folder);

            const QList<StayingEntry> staying = remove_stale_temporaries(OpenFolder(folder), "settings.json");
            QStringList expected = before;
            if (c.stays) {
                ASSERT_EQ(staying.size(), 1);
                EXPECT_EQ(staying.first().path, at);
                EXPECT_EQ(staying.first().kind, c.named);
                EXPECT_TRUE(staying.first().foreign());
            } else {
                EXPECT_TRUE(staying.isEmpty());
                expected.removeOne(name);
            }
            EXPECT_EQ(names_in_folder(folder), expected);
            // A link goes as a link: what it leads to stays.
            if (c.kind == EntryKind::link) {
                EXPECT_EQ(read_bytes(QDir::cleanPath(link_target_for(at))), "the program's unfinished file");
            }
            EXPECT_EQ(read_bytes(QDir(folder).filePath("settings.json")), "the settings");
        }
    }
}

// A file at a temporary's name that shows another owner is the user's own in a folder the user may write and
// that shows the user, or that same owner, as its own: a mount that maps owners (sshfs without idmap, CIFS
// without uid=) shows every file the user wrote there under another owner. Used to be: such a leftover of
// the program's own stopped every start until the user removed it by hand.
TEST(StaleTemporaries, AFileShowingAnotherOwnerGoesInAFolderOfTheUsersThatTheUserMayWrite) {
    constexpr uid_t kFileOwner = 54321;
    struct Case {
        const char* name;
        uid_t folder_owner;
        mode_t folder_mode;
        bool stays;
    } cases[] = {
        {"a folder of the user's", ::geteuid(), 0755, false},
        {"a folder showing the file's owner, writable", kFileOwner, 0777, false},
        {"a folder of a third owner, writable", 11111, 0777, true},
        {"a folder of the user's that may not be written", ::geteuid(), 0555, true},
        {"a folder showing the file's owner that may not be written", kFileOwner, 0555, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString folder = dir.filePath("json");
        QDir().mkpath(folder);
        const QString at = QDir(folder).filePath("settings.json.tidrello-tmp");
        if (!place_foreign_file(at)) {
            GTEST_SKIP() << "files of another owner need root";
        }
        const QByteArray encoded = QFile::encodeName(folder);
        ASSERT_EQ(::chown(encoded.constData(), c.folder_owner, c.folder_owner), 0);
        ASSERT_EQ(::chmod(encoded.constData(), c.folder_mode), 0);
        QList<StayingEntry> staying;
        {
            OrdinaryUser user;
            staying = remove_stale_temporaries(OpenFolder(folder), "settings.json");
        }
        ::chmod(encoded.constData(), 0755);
        EXPECT_EQ(QFileInfo::exists(at), c.stays);
        ASSERT_EQ(staying.size(), c.stays ? 1 : 0);
        if (c.stays) {
            EXPECT_EQ(staying.first().kind, FileKind::regular);
            EXPECT_FALSE(staying.first().users_own);
        }
    }
}

// The one writer takes the same temporary name each time: a write that finds a leftover there writes over
// nothing and leaves nothing; one that finds something else there fails and says what stands there.
TEST(StaleTemporaries, TheNextWriteOfTheFileRemovesItsLeftoversOrNamesWhatIsInTheWay) {
    QTemporaryDir dir;
    const QString file = dir.filePath("settings.json");
    write_bytes(file, "old");
    write_bytes(file + ".tidrello-tmp", "half a");
    write_bytes(file + ".1a2b3c4d.new", "a whole earlier");
    write_bytes(dir.filePath("notes.txt"), "mine");
    EXPECT_EQ(temporary_file_name("settings.json"), "settings.json.tidrello-tmp");

    QString error;
    ASSERT_TRUE(write_whole_file(file, "new", &error)) << error.toStdString();
    EXPECT_EQ(read_bytes(file), "new");
    EXPECT_EQ(names_in_folder(dir.path()), QStringList({"notes.txt", "settings.json"}));

    for (EntryKind kind : {EntryKind::folder, EntryKind::fifo}) {
        SCOPED_TRACE(entry_kind_name(kind));
        ASSERT_TRUE(place_entry(file + ".tidrello-tmp", kind));
        EXPECT_FALSE(write_whole_file(file, "newer", &error));
        EXPECT_TRUE(error.contains("settings.json.tidrello-tmp is " +
                                   file_kind_words(file_kind(file + ".tidrello-tmp"))))
            << error.toStdString();
        EXPECT_EQ(read_bytes(file), "new");
        EXPECT_EQ(names_in_folder(dir.path()),
                  QStringList({"notes.txt", "settings.json", "settings.json.tidrello-tmp"}));
        QFile::remove(file + ".tidrello-tmp");
        QDir(file + ".tidrello-tmp").removeRecursively();
    }
}
