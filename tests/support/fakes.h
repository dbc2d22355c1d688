#pragma once

#include <QStringList>
#include <functional>

#include "core/desktop_services.h"
#include "core/gui.h"
#include "core/random.h"
#include "platform/platform.h"

// A platform whose answers a test sets.
class FakePlatform : public Platform {
public:
    InstanceLock lock_single_instance(const QString& working_folder) override;
    QString user_name() const override { return user; }
    QString system_locale_name() const override { return locale; }
    bool set_process_locale(const QString& locale_name) override {
        process_locales.append(locale_name);
        return true;
    }
    QString start_up_folder() const override { return start_up; }
    QString desktop_folder() const override { return desktop; }
    QString shortcut_extension() const override { return ".desktop"; }
    QString executable_name() const override { return "Tidrello"; }
    bool make_shortcut(const Shortcut& shortcut) override;

    QString user = "Tester";
    QString locale = "en_US";
    QString start_up;
    QString desktop;
    QStringList process_locales;
    QStringList locked_folders;
    // Folders another (pretended) instance holds.
    QStringList foreign_locks;
    // Folders where no lock file can be made.
    QStringList unwritable_folders;
};

// Records every box instead of showing it.
class RecordingMessageBox : public MessageBox {
public:
    struct Box {
        QString title;
        QString text;
        bool warning = false;
    };
    void show_info(const QString& title, const QString& text) override { record({title, text}); }
    void show_warning(const QString& title, const QString& text) override { record({title, text, true}); }
    QList<Box> boxes;
    // Runs for each box once it is recorded, while the box would be open: a test shows it there.
    std::function<void(const Box&)> on_show;

private:
    void record(const Box& box) {
        boxes.append(box);
        if (on_show) {
            on_show(box);
        }
    }
};

// A GUI whose login windows run a test's callback instead of a window.
class FakeGui : public Gui {
public:
    void run_login_window(const QString& kind) override {
        login_kinds.append(kind);
        if (on_login) {
            on_login(kind);
        }
    }
    void run_main_window() override {
        ++main_window_runs;
        if (on_main) {
            on_main();
        }
    }
    void show_info(const QString& title, const QString& text) override { boxes.append({title, text}); }
    void show_warning(const QString& title, const QString& text) override {
        boxes.append({title, text, true});
    }

    std::function<void(const QString&)> on_login;
    std::function<void()> on_main;
    QStringList login_kinds;
    int main_window_runs = 0;
    QList<RecordingMessageBox::Box> boxes;
};

// Predictable bytes: a counter, so two runs give the same output.
class CountingRandom : public Random {
public:
    QByteArray bytes(int count) override;
    int next = 0;
};

class FakeDesktopServices : public DesktopServices {
public:
    // Answers at once, as a desktop that has opened it (or refused it) by the time the call returns.
    void open_url(QObject* owner, const QString& url, Opened opened = {}) override {
        if (real != nullptr) {
            real->open_url(owner, url, counted(std::move(opened)));
            return;
        }
        urls.append(url);
        if (opened) {
            opened(url.startsWith("http://") || url.startsWith("https://"));
        }
    }
    void open_folder(QObject* owner, const QString& path, Opened opened = {}) override {
        if (real != nullptr) {
            real->open_folder(owner, path, counted(std::move(opened)));
            return;
        }
        folders.append(path);
        if (opened) {
            opened(folders_open);
        }
    }
    QString choose_folder(const QString&, const QString& title = {}) override {
        folder_titles.append(title);
        return chosen_folder;
    }
    QString choose_file(const QString&, const QString&) override { return chosen_file; }
    // Set: opening goes to this desktop instead; each answer it tells is counted, and `on_answer` runs
    // after it.
    DesktopServices* real = nullptr;
    int answered = 0;
    std::function<void()> on_answer;
    QStringList urls;
    QStringList folders;
    // False: a desktop without a file manager.
    bool folders_open = true;
    QStringList folder_titles;
    QString chosen_folder;
    QString chosen_file;

private:
    Opened counted(Opened opened) {
        return [this, opened = std::move(opened)](bool result) {
            if (opened) {
                opened(result);
            }
            ++answered;
            if (on_answer) {
                on_answer();
            }
        };
    }
};
