// Writes cut short at each of their file steps, by a kill (a SIGKILL, a crash, a power cut) or by a failing
// disk: every name the write replaces holds either what it held or its new content, and what the cut left
// beside it is removed by the next start, or by the next write of that file where the start does not look.
// Used to be: the temporaries had random names, so each kill left one more whole copy of the database that
// no later write or start removed; the copies' rotation left "_backup" missing after one of its renames.
#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdio>

#include "core/data_manager.h"
#include "kill_points.h"
#include "support/app_fixture.h"

namespace {

// The files (with their bytes) and folders below a folder, for comparing and for putting back.
struct FolderImage {
    QMap<QString, QByteArray> files;
    QStringList folders;

    static FolderImage of(const QString& root) {
        FolderImage image;
        QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString entry = it.next();
            const QString relative = QDir(root).relativeFilePath(entry);
            if (QFileInfo(entry).isDir()) {
                image.folders.append(relative);
            } else {
                image.files.insert(relative, read_bytes(entry));
            }
        }
        image.folders.sort();
        return image;
    }

    // The folder as it was when the image was taken.
    void restore(const QString& root) const {
        QDir(root).removeRecursively();
        QDir().mkpath(root);
        for (const QString& folder : folders) {
            QDir(root).mkpath(folder);
        }
        for (auto it = files.cbegin(); it != files.cend(); ++it) {
            write_bytes(QDir(root).filePath(it.key()), it.value());
        }
    }

    QStringList names() const {
        QStringList all = files.keys() + folders;
        all.sort();
        return all;
    }
};

// Names of what a cut-short write leaves, of this naming and the one before.
bool is_leftover(const QString& name) {
    return name.endsWith(".tidrello-tmp") || name.endsWith(".tidrello-tmp-journal") || name.endsWith(".new");
}

QStringList leftovers(const FolderImage& image) {
    QStringList found;
    for (const QString& name : image.names()) {
        if (is_leftover(name)) {
            found.append(name);
        }
    }
    return found;
}

// One write of the program, the installation it runs on and the files whose content it replaces.
struct Writer {
    const char* name;
    // Runs in the test before the write; the write itself runs in a child process.
    std::function<void(App&)> prepare;
    std::function<bool(App&)> write;
    // Relative to the working folder, or (starting with "backup/") to the second backup folder.
    QStringList targets;
    bool plain = true;
};

struct Installation {
    const char* config;
    const char* live;
};

class CutShortWrites : public AppFixture, public ::testing::WithParamInterface<Installation> {
  protected:
    CutShortWrites() {
        gui->on_login = [this](const QString& kind) {
            if (kind == "sign_up") {
                app->sign_up_dict.sign_up_db_config = GetParam().config;
                app->sign_up_dict.sign_up_password = "secret";
                app->sign_up_user_input_successful = true;
            } else {
                app->sign_in_password = "secret";
                app->sign_in_user_input_successful = true;
            }
        };
    }

    QString backup_folder() const { return outside.filePath("backup"); }
    QString at(const QString& target) const {
        return target.startsWith("backup/") ? outside.filePath(target) : path(target);
    }

    // Both folders the writes reach, one image each.
    std::pair<FolderImage, FolderImage> images() const {
        return {FolderImage::of(working_folder), FolderImage::of(backup_folder())};
    }

    void restore(const std::pair<FolderImage, FolderImage>& both) const {
        both.first.restore(working_folder);
        both.second.restore(backup_folder());
    }

    // A start as the user makes one after the cut, in a child process, then (with `then`) a write there.
    ChildEnd next_start(const std::function<bool(App&)>& then = {}) {
        return run_cut_short([this, then] {
            // The test's own App and GUI stay as they are: the child leaves them unused.
            (void)app.release();
            (void)pending_gui.release();
            pending_gui = std::make_unique<FakeGui>();
            gui = pending_gui.get();
            gui->on_login = [this](const QString&) {
                app->sign_in_password = "secret";
                app->sign_in_user_input_successful = true;
            };
            platform.locked_folders.clear();
            message_box.boxes.clear();
            if (make_app().run() != 0 || gui->main_window_runs != 1) {
                std::fprintf(stderr, "the next start failed: %s\n",
                             start_failure().toLocal8Bit().constData());
                return false;
            }
            return !then || then(*app);
        });
    }

    QTemporaryDir outside;
};

QList<Writer> writers() {
    auto day_with_a_record = [](App& app) {
        app.get_data_manager()->add_passed_time({0, 1, 2026, 3, 2, 1.5, 0, "one more record"});
    };
    return {
        {"settings",
         [](App&) {},
         [](App& app) { return app.change_settings("style_name", "dark"); },
         {"json/settings.json"}},
        {"database",
         [](App&) {},
         [](App& app) {
             try {
                 app.get_data_manager()->add_passed_time({0, 1, 2026, 3, 2, 2.5, 0, "a record"});
             } catch (const std::exception&) {
                 return false;
             }
             return true;
         },
         {"live"},
         false},
        {"end_of_work",
         [day_with_a_record](App& app) {
             // Both copies, here and in the second backup folder, and a live file that differs from them.
             for (int day = 0; day < 2; ++day) {
                 day_with_a_record(app);
                 app.get_data_manager()->set_end_of_work({});
             }
             day_with_a_record(app);
         },
         [](App& app) {
             DataManager& data = *app.get_data_manager();
             return data.set_end_of_work({}) == "second_back_up_done" && !data.get_rotation_failed();
         },
         {"live", "database/Tidrello_Database_User_backup", "database/Tidrello_Database_User_backup_2",
          "backup/json/settings.json", "backup/login.json", "backup/database/Tidrello_Database_User",
          "backup/database/Tidrello_Database_User_backup_2"}},
    };
}

// The points to cut at, the kill before its failing twin: the `index`-th creation (before its first byte,
// part-way) or move.
QList<CutPoint> cut_points(CutPoint::Step step, int index) {
    QList<CutPoint> points;
    const QList<long long> bytes =
        step == CutPoint::Step::move ? QList<long long>{0} : QList<long long>{0, 1500};
    for (long long after : bytes) {
        for (CutPoint::Outcome outcome : {CutPoint::Outcome::killed, CutPoint::Outcome::failed}) {
            points.append({step, index, after, outcome});
        }
    }
    return points;
}

std::string point_text(const CutPoint& point) {
    return std::string(point.outcome == CutPoint::Outcome::killed ? "killed" : "failed") +
           (point.step == CutPoint::Step::move ? " before move " : " after creation ") +
           std::to_string(point.index) +
           (point.step == CutPoint::Step::creation ? " and " + std::to_string(point.bytes) + " bytes" : "");
}

}  // namespace

TEST_P(CutShortWrites, EveryNameHoldsTheOldOrTheNewContentAndTheNextStartAndWriteLeaveNothingBehind) {
    const QString live_name = GetParam().live;
    const bool plain = live_name.endsWith(".db");
    ASSERT_EQ(make_app().run(), 0) << start_failure().toStdString();
    for (const Writer& writer : writers()) {
        if (plain && !writer.plain) {
            continue;
        }
        SCOPED_TRACE(writer.name);
        app->change_settings("sec_back_up_path", backup_folder());
        writer.prepare(*app);
        QStringList targets;
        for (const QString& target : writer.targets) {
            const QString ending = live_name.mid(QString("database/Tidrello_Database_User").size());
            targets.append(target == "live"                            ? live_name
                           : target.contains("Tidrello_Database_User") ? target + ending
                                                                       : target);
        }
        const auto before = images();
        // What the write makes when nothing cuts it; the same in every child, which starts from here.
        ASSERT_EQ(run_cut_short([&] { return writer.write(*app); }), ChildEnd::answered_true);
        const auto written = images();
        ASSERT_TRUE(leftovers(written.first).isEmpty()) << leftovers(written.first).join(", ").toStdString();
        // Each target's old and new content; the empty text for a file that is not there.
        QMap<QString, std::pair<QByteArray, QByteArray>> contents;
        for (const QString& target : targets) {
            const bool in_backup = target.startsWith("backup/");
            const QString relative = in_backup ? target.mid(QString("backup/").size()) : target;
            contents[target] = {(in_backup ? before.second : before.first).files.value(relative),
                                (in_backup ? written.second : written.first).files.value(relative)};
        }
        auto old_or_new = [&](const QString& target) {
            const QByteArray now = read_bytes(at(target));
            return now == contents[target].first || now == contents[target].second;
        };

        int cuts_that_left_something = 0;
        for (CutPoint::Step step : {CutPoint::Step::creation, CutPoint::Step::move}) {
            for (int index = 1;; ++index) {
                bool any_cut = false;
                bool twin_cut = false;
                for (const CutPoint& point : cut_points(step, index)) {
                    SCOPED_TRACE(point_text(point));
                    restore(before);
                    const bool kill = point.outcome == CutPoint::Outcome::killed;
                    if (!kill && !twin_cut) {
                        // The write takes fewer steps, or bytes, than that.
                        continue;
                    }
                    const ChildEnd end = run_cut_short([&] { return writer.write(*app); }, &point);
                    ASSERT_NE(end, ChildEnd::broken);
                    if (kill) {
                        twin_cut = end == ChildEnd::cut;
                        any_cut = any_cut || twin_cut;
                        if (!twin_cut) {
                            continue;
                        }
                    }
                    const auto cut = images();
                    for (const QString& target : targets) {
                        EXPECT_TRUE(old_or_new(target)) << target.toStdString();
                    }
                    if (point.outcome == CutPoint::Outcome::failed) {
                        // A write that goes on after the failure takes its temporary with it.
                        EXPECT_TRUE(leftovers(cut.first).isEmpty() && leftovers(cut.second).isEmpty())
                            << (leftovers(cut.first) + leftovers(cut.second)).join(", ").toStdString();
                    } else if (!leftovers(cut.first).isEmpty() || !leftovers(cut.second).isEmpty()) {
                        ++cuts_that_left_something;
                    }

                    // The next start opens the installation (and may write it anew) and removes what the cut
                    // left in its folders; the second backup folder is looked at when the program next
                    // writes there.
                    ASSERT_EQ(next_start(), ChildEnd::answered_true);
                    EXPECT_TRUE(leftovers(images().first).isEmpty())
                        << leftovers(images().first).join(", ").toStdString();
                    // The next write goes through and leaves what an uncut write leaves, by name.
                    restore(cut);
                    ASSERT_EQ(next_start(writer.write), ChildEnd::answered_true);
                    const auto rewritten = images();
                    EXPECT_EQ(rewritten.first.names(), written.first.names());
                    EXPECT_EQ(rewritten.second.names(), written.second.names());
                }
                if (!any_cut) {
                    break;
                }
            }
        }
        // The table reached the points where a kill leaves a temporary behind.
        EXPECT_GT(cuts_that_left_something, 0);
        restore(before);
    }
}

INSTANTIATE_TEST_SUITE_P(BothConfigurations, CutShortWrites,
                         ::testing::Values(Installation{"database_unencrypted",
                                                        "database/Tidrello_Database_User.db"},
                                           Installation{"database_password_encrypted",
                                                        "database/Tidrello_Database_User_crypted.sql.gz"}),
                         [](const auto& info) {
                             return std::string(info.param.config) == "database_unencrypted" ? "plain"
                                                                                             : "encrypted";
                         });
