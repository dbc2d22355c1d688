#pragma once

#include <QDir>
#include <QFile>

#include "core/data_manager.h"
#include "sqlite_db_conn/sqlite_user_db.h"
#include "support/app_fixture.h"

// Installations made by the sign-up and started again in the same working folder.
class InstallationFixture : public AppFixture {
  protected:
    // Answers the sign-up with a new database of `config` and the password "secret", and the sign-in with
    // that password; kept for the following starts.
    void answer(const QString& config) {
        answers = [this, config](const QString& kind) {
            if (kind == "sign_up") {
                app->sign_up_dict.sign_up_db_config = config;
                app->sign_up_dict.sign_up_password = "secret";
                app->sign_up_user_input_successful = true;
            } else {
                app->sign_in_password = "secret";
                app->sign_in_user_input_successful = true;
            }
        };
        gui->on_login = answers;
    }

    // Ends the current run and prepares the next start, answered as before.
    void next_start() {
        app.reset();
        platform.locked_folders.clear();
        message_box.boxes.clear();
        pending_gui = std::make_unique<FakeGui>();
        gui = pending_gui.get();
        gui->on_login = answers;
    }

    // A new installation of `config` with `records` records of one day; the App stays running.
    void install(const QString& config, int records) {
        QDir(path("database")).removeRecursively();
        QFile::remove(path("login.json"));
        QFile::remove(path("json/settings.json"));
        next_start();
        answer(config);
        ASSERT_EQ(make_app().run(), 0) << start_failure().toStdString();
        SqlUserDataManager& db = app->get_data_manager()->get_user_db();
        for (int id = 0; id < records; ++id) {
            db.add_passed_times({id, 0, 2026, 12, 17, 1.5, 0, " - "});
        }
    }

    std::function<void(const QString&)> answers;
};
