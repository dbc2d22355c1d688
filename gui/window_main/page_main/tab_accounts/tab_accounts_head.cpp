#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <memory>

#include "core/account_exchange.h"
#include "core/app.h"
#include "core/data_manager.h"
#include "core/desktop_services.h"
#include "core/scheduler.h"
#include "core/time_source.h"
#include "gui/dialogs.h"
#include "gui/gui_manager.h"
#include "gui/style_classes/style_classes.h"
#include "gui/wait_cursor.h"
#include "gui/window_main/page_main/tab_accounts/tab_accounts.h"
#include "gui/window_main/page_main/tab_time_capture/tab_time_capture.h"
#include "platform/readable_file.h"
#include "sqlite_db_conn/sqlite_user_db.h"

AccountsHead::AccountsHead(QWidget* container_, App& app, Gui_Manager& gui_manager, CaseFrameManagerMW& switcher,
                           AccountsTab& tab_)
    : main_app(app),
      data_manager(*app.get_data_manager()),
      gui(gui_manager),
      case_frame_manager(switcher),
      tab(tab_),
      container(container_) {
    create_main_frame();
}

const QList<QPair<QString, QString>>& AccountsHead::search_kinds() {
    static const QList<QPair<QString, QString>> kinds = {
        {"name", "name"},
        {"group", "group_name"},
        {"project", "project_label"},
        {"order", "order_label"},
        {"process", "process_label"},
        {"response_code", "response_code"},
        {"response_text_templates", "response_texts"},
        {"open", "open"},
        {"closed", "closed"},
        {"bookable", "bookable"},
        {"not_bookable", "not_bookable"},
        {"external_booking", "external_booking"},
        {"all", "all"},
    };
    return kinds;
}

bool AccountsHead::is_fixed_kind(const QString& search_key) {
    static const QStringList fixed = {"open", "closed", "bookable", "not_bookable", "external_booking", "all"};
    return fixed.contains(search_key);
}

void AccountsHead::create_main_frame() {
    main_frame = new MyFrame(container, data_manager);
    container->layout()->addWidget(main_frame);
    create_main_head();
    apply_colors();
}

void AccountsHead::create_main_head() {
    auto* layout = new QHBoxLayout(main_frame);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto padded = [layout](QWidget* widget) {
        layout->addWidget(widget);
        layout->setAlignment(widget, Qt::AlignVCenter);
        widget->setContentsMargins(0, 0, 0, 0);
    };
    layout->addSpacing(10);
    search_cbox = new MyCombobox(main_frame, 25);
    search_cbox->setEditable(false);
    padded(search_cbox);
    layout->addSpacing(20);
    search_entry = new MyEntry(main_frame, data_manager, QString(), 36);
    padded(search_entry);
    layout->addSpacing(20);
    btn_search = new MyButton(main_frame, data_manager, data_manager.language_text("search"), 10);
    padded(btn_search);
    layout->addStretch(1);
    btn_import = new MyButton(main_frame, data_manager, data_manager.language_text("import_time_accounts"), 30);
    padded(btn_import);
    layout->addSpacing(10);
    main_frame->setContentsMargins(0, 10, 0, 10);

    updt_search_cblist();
    QObject::connect(search_cbox, &QComboBox::activated, this, [this](int) { updt_search_entry(); });
    QObject::connect(search_entry, &QLineEdit::returnPressed, this, [this] { hit_enter_textBox(); });
    QObject::connect(btn_search, &QPushButton::clicked, this, [this] { hit_enter_textBox(); });
    QObject::connect(btn_import, &QPushButton::clicked, this, [this] { import_time_accounts(); });
}

void AccountsHead::apply_colors() {
    main_frame->set_background_color(style_color(data_manager.get_style_dict(), "header_color_blue"));
}

void AccountsHead::updt_search_cblist() {
    search_cbox->clear();
    for (const auto& kind : search_kinds()) {
        search_cbox->addItem(data_manager.language_text(kind.first));
    }
    search_cbox->setCurrentIndex(0);
    updt_search_entry();
}

QString AccountsHead::current_search_key() const {
    QString shown = search_cbox->currentText();
    for (const auto& kind : search_kinds()) {
        if (data_manager.language_text(kind.first) == shown) {
            return kind.second;
        }
    }
    return QString();
}

void AccountsHead::updt_search_entry() {
    QString key = current_search_key();
    if (is_fixed_kind(key)) {
        search_entry->setEnabled(true);
        search_entry->setText(data_manager.language_text(key + "_time_accounts"));
        search_entry->setEnabled(false);
    } else {
        search_entry->setEnabled(true);
        search_entry->clear();
    }
}

void AccountsHead::hit_enter_textBox() {
    QString key = current_search_key();
    if (key.isEmpty()) {
        return;
    }
    QString input = is_fixed_kind(key) ? QString() : search_entry->text();
    if (!is_fixed_kind(key) && input.isEmpty() && key != "group_name") {
        tab.show_empty_frame();
        return;
    }
    tab.load_data_by_search(key, input);
}

void AccountsHead::search_for(const QString& search_key, const QString& input) {
    for (int i = 0; i < search_kinds().size(); ++i) {
        if (search_kinds()[i].second == search_key) {
            search_cbox->setCurrentIndex(i);
        }
    }
    updt_search_entry();
    if (!is_fixed_kind(search_key)) {
        search_entry->setText(input);
    }
    hit_enter_textBox();
}

void AccountsHead::refresh() {
    refresh_style_tree(main_frame);
    apply_colors();
    btn_search->setText(data_manager.language_text("search"));
    btn_import->setText(data_manager.language_text("import_time_accounts"));
    // The kinds are named anew in the current language; the chosen kind and the typed text stay. The
    // kind is known by its place: its shown name is of the language before.
    const int chosen = search_cbox->currentIndex();
    const QString typed = search_entry->isEnabled() ? search_entry->text() : QString();
    updt_search_cblist();
    if (chosen > 0 && chosen < search_cbox->count()) {
        search_cbox->setCurrentIndex(chosen);
        updt_search_entry();
    }
    if (search_entry->isEnabled()) {
        search_entry->setText(typed);
    }
}

void AccountsHead::show_info(const QString& text) {
    new InfoWindow(main_app, gui, tab.dialog_opener(), text, 300, 210);
}

// ---- import ---------------------------------------------------------------------------------------------

void AccountsHead::import_time_accounts() {
    // An import registers clocks: not while the backup question or a locked state holds the clocks.
    if (!tab.check_unlocked()) {
        return;
    }
    DesktopServices* desktop = main_app.desktop();
    QString path;
    if (desktop != nullptr) {
        QDir program(main_app.get_filepath());
        QString folder = program.filePath(account_exchange::export_folder_name);
        gui.disable_main_window();
        path = desktop->choose_file(QFileInfo(folder).isDir() ? folder : program.path(), "JSON (*.json)");
        gui.enable_main_window();
    }
    if (path.isEmpty()) {
        show_info(data_manager.language_text("import_time_accounts_failed"));
        return;
    }
    // A large file takes seconds. The chooser is hidden now, but its picture stays on the screen until
    // the event loop has run: the import starts after that, under the wait cursor, which is restored
    // on every path (also when the tab goes before the import starts). It stays the user's step: its
    // refusal and notes take the keyboard.
    auto waiting = std::make_shared<WaitCursor>();
    main_app.scheduler().continue_later(this, 0, [this, path, waiting]() mutable {
        // The clocks may have been locked while the chooser was open.
        const bool unlocked = tab.check_unlocked();
        QString group_name;
        std::optional<QString> failure;
        if (unlocked) {
            failure = import_file(path, &group_name);
        }
        waiting.reset();
        if (unlocked) {
            finish_import(failure, group_name);
        }
    });
}

void AccountsHead::finish_import(const std::optional<QString>& failure, const QString& group_name) {
    if (failure) {
        show_info(*failure);
        return;
    }
    search_for("group_name", group_name);
    if (CaptureTab* capture = gui.capture_tab()) {
        capture->body->update_work_window_group_main_account_list();
    }
    gui.pop_up_main_window();
}

std::optional<QString> AccountsHead::import_file(const QString& file_path, QString* group_name) {
    const QString failed = data_manager.language_text("import_time_accounts_failed");
    // Never more than the limit and a byte is read, whatever the file claims to be; a FIFO or a device
    // is refused without waiting for it.
    const std::optional<QByteArray> bytes = read_regular_file(file_path, account_exchange::max_file_bytes);
    if (!bytes) {
        return failed;
    }
    SqlUserDataManager& user_db = data_manager.get_user_db();
    account_exchange::ImportResult result;
    // The file's accounts are numbered and named against the database inside the step that stores them.
    struct Refused {};
    try {
        // One bad row stores nothing.
        data_manager.add_time_accounts([&] {
            account_exchange::ImportContext context{
                account_exchange::import_group_name(main_app.time().now_local().date(), file_path),
                user_db.get_new_accountid(), user_db.get_account_name_list("all")};
            *group_name = context.group;
            result = account_exchange::read_exchange_file(*bytes, context);
            if (!result.ok) {
                throw Refused{};
            }
            return result.accounts;
        });
    } catch (const Refused&) {
        qWarning() << "import refused:" << result.error_key << result.reason_key << result.reason_args
                   << "account" << result.account_number;
        return account_exchange::failure_text(
            result, [this](const QString& key) { return data_manager.language_text(key); });
    } catch (const IdsExhausted&) {
        return data_manager.language_text("account_ids_exhausted");
    } catch (const std::exception& error) {
        qWarning() << "import:" << error.what();
        if (!dynamic_cast<const DbError*>(&error)) {
            return failed;
        }
        // The database could not be written: why, beneath the failure.
        const SavingFailure failure = SavingFailure::of(error, user_db.db_file_path());
        const auto text = [this](const QString& key) { return data_manager.language_text(key); };
        return failure.beneath(failure.unconfirmed ? text("import_time_accounts_not_confirmed") : failed,
                               text);
    }
    // Clocks and capture rows for the open main accounts; each clock takes every sub-account stored for
    // its main account, as when the recording loads it.
    CaptureTab* capture = gui.capture_tab();
    for (const AccountRecord& record : result.accounts) {
        if (record.account_kind != 1 || record.status == "closed") {
            continue;
        }
        try {
            MainAccountClock* clock = data_manager.create_main_account_clock(record);
            if (capture != nullptr) {
                capture->body->add_main_account_frame(record.group, clock);
            }
        } catch (const std::exception& error) {
            qWarning() << "import clock:" << error.what();
        }
    }
    return std::nullopt;
}
