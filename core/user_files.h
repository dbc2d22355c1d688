#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

#include "platform/path_entry.h"
#include "platform/temporary_file.h"

// The files of the user's data in the working folder: the database of either configuration with its
// end-of-work copies, and what the program leaves beside them. Paths are relative to the working folder
// unless said otherwise.
namespace user_files {

// The suffixes of the end-of-work copies, the later copy first.
const QStringList& copy_suffixes();

// End-of-work copies that stand while no live database file of either configuration does (a moved
// file, a drive not mounted yet). `ending` is the configuration the copies belong to: the login file's
// when it has copies, else the first with copies.
struct MissingDatabase {
    QString ending;
    // Absolute paths with what stands there, every copy of both configurations.
    struct Copy {
        QString path;
        QString ending;
        PathEntry entry;
    };
    QList<Copy> copies;
};
// No value when a live database file stands (a folder or a link counts) or no copy does.
std::optional<MissingDatabase> find_missing_database(const QString& working_folder,
                                                     const QString& login_ending);

// What stands beside the database file `live_file` of SQLite's journals (rollback journal, write-ahead
// log), which hold changes that SQLite writes into whatever file stands at that name next: each one there.
QStringList journals_beside(const QString& live_file);

// A "database" entry that is a link while no live database file of either configuration lies behind
// it: a drive that is not mounted, or its bare mount point. No value for a real folder (however empty),
// or for a link that leads to a live database file.
struct LinkedDatabaseFolder {
    // Absolute, the link itself.
    QString path;
    QString target;
    // False when nothing, or no folder, stands at the target.
    bool target_is_folder = false;
};
std::optional<LinkedDatabaseFolder> find_unreachable_database_folder(const QString& working_folder);

// The folder into which the import of an earlier installation copies what goes into the folder it lies
// in, before it moves it into place: one in the working folder, in "json" and in "database" each, so that
// every move stays on the drive it ends on (a database folder may be a link to another drive).
QString import_staging_folder();

// The import's staging folder, made anew at import_staging_folder() in `folder` (a link to a folder is
// followed): one that an import cut short left there goes first (only the program's own, see
// remove_own_folder). It goes with everything in it when the object does.
class StagingFolder {
  public:
    explicit StagingFolder(const QString& folder);
    ~StagingFolder();
    StagingFolder(const StagingFolder&) = delete;
    StagingFolder& operator=(const StagingFolder&) = delete;

    bool isValid() const { return made_; }
    QString path() const { return working_.path() + "/" + import_staging_folder(); }
    // The folder it was made in, held open since.
    const OpenFolder& folder() const { return working_; }
    // Why it could not be made.
    const QString& errorString() const { return error_; }

  private:
    OpenFolder working_;
    bool made_ = false;
    QString error_;
};

// Whether removing leftovers follows a database or settings folder that is a link: the start does, as every
// write does (a database folder on a synchronised drive); deleting all data reaches nothing behind one.
enum class LinkedFolders { followed, refused };

// Removes what writes cut short (a kill, a crash, a power cut) left in the working folder, of this version
// and of the earlier ones: the temporaries of the login file, the settings and booking-link files and every
// database file of both configurations with its copies, the whole copy that the rotation of earlier
// versions wrote first, and the import's staging folders. Only the program's own goes (see
// remove_stale_temporaries and remove_own_folder); nothing of any other name is touched. Returns what stays.
QList<StayingEntry> remove_leftovers(const QString& working_folder,
                                     LinkedFolders linked = LinkedFolders::followed);

// An entry that deleting all data left in place, absolute; `target` is where a link, or a linked
// folder on the way, leads.
struct Remaining {
    QString path;
    QString target;
};
struct Deletion {
    QList<Remaining> remaining;
    // Set when the live file of the login file's configuration went while the other configuration's
    // live file stays: the login file stays with it but names the file that went, so the next start
    // needs the login file of the one that stays. Both absolute.
    QString deleted_login_database;
    QString staying_database;
};
// Deletes the user's data in the working folder: every database file of both configurations with its
// copies, what cut-short writes left (remove_leftovers) and SQLite's journal, the earlier installation kept
// in "database/previous version", then the login and settings files; what it cannot remove is returned.
// Never through a link: a database file that is a link, or lies behind a linked folder, stays and is
// returned with where it leads; a linked "database" folder behind which nothing can be found (a drive not
// mounted) is returned itself. While a live database file may stay, so do the login and settings files,
// so that the next start still opens it. Every copy goes before any live file, and while a copy stays every
// live file does; the live file of the login file's configuration goes last: a deletion cut short at any
// removal leaves what the next start opens, or what it takes for a sign-up. `login_ending` is the ending
// of the configuration the login file names.
Deletion delete_all_data(const QString& working_folder, const QString& login_ending);

// The files in the database folder, "previous version" included, that deleting all data leaves because
// they are not the program's own: a damaged database file the user renamed and kept, which still holds
// records, or notes of their own. Absolute, sorted. What stands at a name of the program's own and
// stays is named by delete_all_data instead.
QStringList files_kept_by_deletion(const QString& working_folder);

}  // namespace user_files
