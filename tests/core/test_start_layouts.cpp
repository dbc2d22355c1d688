// What the start makes of every kind of entry at every name it reads, as an ordinary user meets them:
// only a name that is truly free is free, everything else is named for what it is, and a start that stops
// changes no file. Used to be: a database folder it could not look into was taken for a first start (the
// login file deleted, the settings reset), a FIFO beside the database held the start for ever, a
// journal that is a folder, a socket or a file it may not read got "damaged, remove it", a lock file
// that is a link or cannot be read read as a running instance, and a database folder or file it could
// read but not write let a day be recorded that could never be saved.
#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QSysInfo>
#include <map>
#include <nlohmann/json.hpp>

#include "platform/linux_platform.h"
#include "support/app_fixture.h"
#include "support/entry_layouts.h"
#include "support/ordinary_user.h"
#include "support/read_only_mount.h"

namespace {

// The names the start reads, relative to the working folder; `live` stands for the database file of the
// configuration in use.
enum class Name { database_folder, live_file, journal, wal, shm, login_file, json_folder, settings_file, lock_file };

// The installation the entry is placed into: signed up in German; the same without its login file; or
// a first start, whose database folder is empty (with the German settings it keeps).
enum class Base { installed, without_login, first_start };

struct Layout {
    Name name;
    EntryKind kind;
    const char* config;
    Base base;
};

const char* name_text(Name name) {
    switch (name) {
    case Name::database_folder:
        return "database";
    case Name::live_file:
        return "live";
    case Name::journal:
        return "journal";
    case Name::wal:
        return "wal";
    case Name::shm:
        return "shm";
    case Name::login_file:
        return "login";
    case Name::json_folder:
        return "json";
    case Name::settings_file:
        return "settings";
    case Name::lock_file:
        return "lock";
    }
    return "";
}

std::string layout_name(const ::testing::TestParamInfo<Layout>& info) {
    const Layout& l = info.param;
    const char* base = l.base == Base::installed ? "installed" : l.base == Base::without_login ? "no_login" : "first_start";
    return std::string(name_text(l.name)) + "_" + entry_kind_name(l.kind) + "_" +
           (std::string(l.config) == "database_unencrypted" ? "plain" : "encrypted") + "_" + base;
}

std::vector<Layout> all_layouts() {
    const EntryKind kinds[] = {EntryKind::missing, EntryKind::file,   EntryKind::link,
                               EntryKind::dangling_link, EntryKind::link_loop, EntryKind::folder,
                               EntryKind::fifo,    EntryKind::socket, EntryKind::unreadable};
    const EntryKind closed[] = {EntryKind::closed_folder, EntryKind::unenterable_folder,
                                EntryKind::unlistable_folder, EntryKind::foreign_folder};
    std::vector<Layout> layouts;
    for (const char* config : {"database_unencrypted", "database_password_encrypted"}) {
        for (Name name : {Name::database_folder, Name::live_file, Name::journal, Name::wal, Name::shm,
                          Name::login_file, Name::json_folder, Name::settings_file, Name::lock_file}) {
            // The login file's own layouts are the login dimension; a first start has one as well.
            const Base second = name == Name::login_file ? Base::first_start : Base::without_login;
            for (Base base : {Base::installed, second}) {
                for (EntryKind kind : kinds) {
                    layouts.push_back({name, kind, config, base});
                }
                if (name == Name::database_folder || name == Name::json_folder) {
                    for (EntryKind kind : closed) {
                        layouts.push_back({name, kind, config, base});
                    }
                }
                // The day's times are written there: what can be read but not written stops the start too.
                if (name == Name::database_folder) {
                    layouts.push_back({name, EntryKind::read_only_folder, config, base});
                }
                if (name == Name::live_file) {
                    layouts.push_back({name, EntryKind::read_only_file, config, base});
                }
                if (name == Name::database_folder || name == Name::live_file) {
                    layouts.push_back({name, EntryKind::on_read_only_drive, config, base});
                }
            }
        }
    }
    return layouts;
}

// The texts of one language of the language file in the repository.
class Texts {
  public:
    explicit Texts(const char* language) {
        QFile file(QString(TIDRELLO_SOURCE_DIR) + "/json/language.json");
        if (file.open(QIODevice::ReadOnly)) {
            table_ = nlohmann::json::parse(file.readAll().toStdString()).at(language);
        }
    }
    QString operator()(const char* key) const {
        return table_.contains(key) ? QString::fromStdString(table_.at(key).get<std::string>())
                                    : QString("missing ") + key;
    }

  private:
    nlohmann::json table_;
};

// How a start ends: in the main window, at the sign-up (closed, so it ends with "sign up failed"), or
// with a start-failure text.
struct Said {
    enum class End { main_window, sign_up, failure };
    End end = End::main_window;
    QString text;
};
Said main_window() { return {}; }
Said sign_up() { return {Said::End::sign_up, "sign up failed"}; }
Said failure(const QString& text) { return {Said::End::failure, text}; }

// Where the entry stands, as the texts show it, and where a link leads.
struct Place {
    QString path;
    QString shown;
    QString target;
};

class StartLayout : public AppFixture, public ::testing::WithParamInterface<Layout> {
  protected:
    StartLayout() {
        // Links placed at the working folder's names lead beside it: into the temporary folder, too.
        working_folder = dir.filePath("work");
        QDir().mkpath(path("json"));
        install_data_files(working_folder);
    }
    ~StartLayout() override { restore_rights(dir.path()); }

    QString live() const {
        return path(QString("database/Tidrello_Database_User") +
                    (std::string(GetParam().config) == "database_unencrypted" ? ".db" : "_crypted.sql.gz"));
    }

    QString relative_name(Name name) const {
        switch (name) {
        case Name::database_folder:
            return "database";
        case Name::live_file:
            return QDir(working_folder).relativeFilePath(live());
        case Name::journal:
            return QDir(working_folder).relativeFilePath(live()) + "-journal";
        case Name::wal:
            return QDir(working_folder).relativeFilePath(live()) + "-wal";
        case Name::shm:
            return QDir(working_folder).relativeFilePath(live()) + "-shm";
        case Name::login_file:
            return "login.json";
        case Name::json_folder:
            return "json";
        case Name::settings_file:
            return "json/settings.json";
        case Name::lock_file:
            return instance_lock_name;
        }
        return {};
    }

    // Signs up a database of the layout's configuration in German, as a start does.
    void install() {
        const QString config = GetParam().config;
        gui->on_login = [this, config](const QString& kind) {
            if (kind == "sign_up") {
                app->default_language = "german";
                app->sign_up_dict.sign_up_db_config = config;
                app->sign_up_dict.sign_up_password = "secret";
                app->sign_up_user_input_successful = true;
            } else {
                app->sign_in_password = "secret";
                app->sign_in_user_input_successful = true;
            }
        };
        ASSERT_EQ(make_app().run(), 0);
        app.reset();
        platform.locked_folders.clear();
        message_box.boxes.clear();
        pending_gui = std::make_unique<FakeGui>();
        gui = pending_gui.get();
        if (GetParam().base == Base::without_login) {
            ASSERT_TRUE(QFile::remove(path("login.json")));
        } else if (GetParam().base == Base::first_start) {
            ASSERT_TRUE(QFile::remove(live()));
        }
    }

    // The content the entry's file (or a link's target) gets: what stood there, so that a file or a link
    // to one is the installation as it was.
    QByteArray content_for(Name name, const QString& at) const {
        if (name == Name::lock_file) {
            // The lock of a run that has ended on this machine: taken over.
            return "999999\nTidrello\n" + QSysInfo::machineHostName().toUtf8() + "\n";
        }
        return QFileInfo(at).isFile() ? read_bytes(at) : QByteArray();
    }

    // Every entry of the temporary folder with a digest of what it is, but for what any start makes as the
    // Parts say: the lock file, and the settings from their defaults where none were.
    std::map<std::string, std::string> snapshot() const {
        std::map<std::string, std::string> seen;
        const QMap<QString, QByteArray> files = files_with_bytes(dir.path());
        const QString lock = QDir(dir.path()).relativeFilePath(path(instance_lock_name));
        const QString settings = QDir(dir.path()).relativeFilePath(path("json/settings.json"));
        const bool settings_made = GetParam().name == Name::settings_file && GetParam().kind == EntryKind::missing;
        for (auto it = files.cbegin(); it != files.cend(); ++it) {
            if (it.key() == lock || (settings_made && it.key() == settings)) {
                continue;
            }
            seen[it.key().toStdString()] =
                QCryptographicHash::hash(it.value(), QCryptographicHash::Sha1).toHex().toStdString();
        }
        return seen;
    }

    // What the start must say for the layout, in the language it can read.
    Said expected(const Place& place) const {
        const Layout& l = GetParam();
        const Texts german("german");
        const Texts english("english");
        // Without settings it can read, the start speaks the system's language.
        const bool settings_read = l.name == Name::settings_file
                                       ? l.kind == EntryKind::file || l.kind == EntryKind::link
                                       : l.name != Name::json_folder;
        const Texts& t = settings_read ? german : english;
        const bool encrypted = std::string(l.config) != "database_unencrypted";
        auto kind_words = [&t](EntryKind kind) {
            switch (kind) {
            case EntryKind::folder:
                return t("file_kind_folder");
            case EntryKind::fifo:
                return t("file_kind_fifo");
            case EntryKind::socket:
                return t("file_kind_socket");
            case EntryKind::link_loop:
                return t("file_kind_link_loop");
            default:
                return t("file_kind_file");
            }
        };
        // A file the start reads, where something else stands; none where it can be read or is missing.
        auto as_file = [&](EntryKind kind) -> std::optional<Said> {
            switch (kind) {
            case EntryKind::missing:
            case EntryKind::file:
            case EntryKind::link:
                return std::nullopt;
            case EntryKind::dangling_link:
                return failure(t("file_link_missing").arg(place.shown, place.target));
            case EntryKind::unreadable:
                return failure(t("file_no_permission").arg(place.shown));
            default:
                return failure(t("file_not_a_file").arg(place.shown, kind_words(kind)));
            }
        };
        // A file SQLite opens beside the database: what is no file there is to be moved aside, a link too,
        // since SQLite would write its journal through it.
        auto as_companion = [&](EntryKind kind) -> std::optional<Said> {
            switch (kind) {
            case EntryKind::link:
            case EntryKind::dangling_link:
            case EntryKind::link_loop:
                return failure(t("database_companion_not_a_file")
                                   .arg(place.shown, t("file_kind_link").arg(place.target)));
            case EntryKind::folder:
            case EntryKind::fifo:
            case EntryKind::socket:
                return failure(t("database_companion_not_a_file").arg(place.shown, kind_words(kind)));
            default:
                return as_file(kind);
            }
        };
        // A folder the start looks into, where it cannot.
        auto as_folder = [&](EntryKind kind) {
            switch (kind) {
            case EntryKind::dangling_link:
                return failure(t("folder_link_missing").arg(place.shown, place.target));
            case EntryKind::closed_folder:
            case EntryKind::foreign_folder:
                return failure(t("folder_no_permission").arg(place.shown, t("permission_enter_list_missing")));
            case EntryKind::unenterable_folder:
                return failure(t("folder_no_permission").arg(place.shown, t("permission_enter_missing")));
            case EntryKind::unlistable_folder:
                return failure(t("folder_no_permission").arg(place.shown, t("permission_list_missing")));
            default:
                return failure(t("folder_not_a_folder").arg(place.shown, kind_words(kind)));
            }
        };
        // The start where nothing is wrong at the name.
        auto as_installed = [&]() {
            if (l.base == Base::without_login) {
                return failure(t("start_login_file_missing"));
            }
            return l.base == Base::first_start ? sign_up() : main_window();
        };

        switch (l.name) {
        case Name::database_folder:
            switch (l.kind) {
            case EntryKind::missing:
            case EntryKind::folder:
                return sign_up();
            case EntryKind::read_only_folder:
                return failure(t("folder_no_write_permission").arg(place.shown));
            case EntryKind::on_read_only_drive:
                return failure(t("entry_on_read_only_drive").arg(place.shown));
            case EntryKind::dangling_link:
                return failure(t("database_folder_link_missing").arg(place.shown, place.target));
            default:
                return as_folder(l.kind);
            }
        case Name::json_folder:
            // An empty folder, or none, holds no style and language files.
            if (l.kind == EntryKind::missing || l.kind == EntryKind::folder) {
                return failure("The style file json/style.json is missing or damaged.");
            }
            return as_folder(l.kind);
        case Name::live_file:
            if (l.kind == EntryKind::missing) {
                return sign_up();
            }
            if (l.kind == EntryKind::read_only_file) {
                return failure(t("file_no_write_permission").arg(place.shown));
            }
            if (l.kind == EntryKind::on_read_only_drive) {
                return failure(t("entry_on_read_only_drive").arg(place.shown));
            }
            if (l.base == Base::without_login) {
                return failure(t("start_login_file_missing"));
            }
            if (l.kind == EntryKind::dangling_link) {
                return failure(t("database_file_link_missing").arg(place.shown, place.target));
            }
            if (l.kind == EntryKind::folder) {
                return failure(t("database_file_is_folder").arg(place.shown));
            }
            return as_file(l.kind).value_or(main_window());
        case Name::journal:
        case Name::wal:
        case Name::shm:
            // Only the plain configuration's SQLite opens them.
            if (l.base == Base::without_login || encrypted) {
                return as_installed();
            }
            return as_companion(l.kind).value_or(main_window());
        case Name::login_file:
            if (l.kind == EntryKind::missing) {
                return l.base == Base::first_start ? sign_up() : failure(t("start_login_file_missing"));
            }
            return as_file(l.kind).value_or(as_installed());
        case Name::settings_file:
            return as_file(l.kind).value_or(as_installed());
        case Name::lock_file:
            switch (l.kind) {
            case EntryKind::missing:
            case EntryKind::file:
                return as_installed();
            case EntryKind::link:
            case EntryKind::dangling_link:
            case EntryKind::link_loop:
                return failure(t("start_lock_not_a_file").arg(place.shown, t("file_kind_link").arg(place.target)));
            case EntryKind::unreadable:
                return failure(t("start_lock_no_permission").arg(place.shown));
            default:
                return failure(t("start_lock_not_a_file").arg(place.shown, kind_words(l.kind)));
            }
        }
        return main_window();
    }
};

TEST_P(StartLayout, SaysWhatStandsThereAndChangesNoFileUnlessItStarts) {
    const Layout& l = GetParam();
    install();
    const QString relative = relative_name(l.name);
    const QString at = path(relative);
    const bool in_working_folder =
        l.name == Name::login_file || l.name == Name::settings_file || l.name == Name::json_folder;
    Place place{at, in_working_folder ? relative : QDir::toNativeSeparators(at), {}};
    place.target = QDir::cleanPath(link_target_for(at)) + (l.kind == EntryKind::dangling_link ? ".gone" : "");
    if (l.kind == EntryKind::link_loop) {
        place.target = at;
    }
    ASSERT_TRUE(place_entry(at, l.kind, content_for(l.name, at)));

    const QByteArray login = files_with_bytes(working_folder).value("login.json");
    const QByteArray settings = files_with_bytes(working_folder).value("json/settings.json");
    const std::map<std::string, std::string> before = snapshot();
    gui->on_login = [this](const QString& kind) {
        if (kind == "sign_in") {
            app->sign_in_password = "secret";
            app->sign_in_user_input_successful = true;
        }
    };
    LinuxPlatform real;
    std::optional<int> result;
    {
        std::optional<ReadOnlyMount> drive;
        if (l.kind == EntryKind::on_read_only_drive) {
            drive.emplace(at);
            if (!drive->active()) {
                GTEST_SKIP() << "no right to mount a drive read-only here";
            }
        }
        OrdinaryUser user;
        result = run_start({at}, l.name == Name::lock_file ? &real : nullptr);
    }
    ASSERT_TRUE(result);
    const Said said = expected(place);
    switch (said.end) {
    case Said::End::main_window:
        EXPECT_EQ(*result, 0) << start_failure().toStdString();
        EXPECT_EQ(gui->main_window_runs, 1);
        break;
    case Said::End::sign_up:
        EXPECT_EQ(gui->login_kinds, QStringList{"sign_up"});
        EXPECT_EQ(start_failure().toStdString(), said.text.toStdString());
        break;
    case Said::End::failure:
        EXPECT_EQ(*result, 1);
        EXPECT_EQ(start_failure().toStdString(), said.text.toStdString());
        // Nothing was asked for: neither a sign-up nor a password.
        EXPECT_TRUE(gui->login_kinds.isEmpty());
        // And nothing anywhere changed.
        EXPECT_EQ(snapshot(), before);
        break;
    }
    EXPECT_EQ(files_with_bytes(working_folder).value("login.json"), login);
    // Settings that are missing are made from the defaults; any others stay as they were.
    if (!(l.name == Name::settings_file && l.kind == EntryKind::missing)) {
        EXPECT_EQ(files_with_bytes(working_folder).value("json/settings.json"), settings);
    }
}

INSTANTIATE_TEST_SUITE_P(EveryNameTheStartReads, StartLayout, ::testing::ValuesIn(all_layouts()), layout_name);

}  // namespace
