/*
 * Runs the notebook page that lists unbooked records in one of three views and opens a booking
 * link per row. Choosing a view goes through reload(), which fetches the rows into that view's
 * list and then has the switcher show the view. The row widgets are tracked as raw pointers in
 * all_record_frame_list and in the selection, so both are emptied before the views are replaced or
 * destroyed. Links run as a sequence of timers and answer callbacks, and the main window stays
 * disabled until the last link is answered.
 */
#include "gui/window_main/page_main/tab_booking/tab_booking.h"

#include <QMouseEvent>
#include <QVBoxLayout>
#include <QtDebug>

#include "core/app.h"
#include "core/booking_link.h"
#include "core/data_manager.h"
#include "core/desktop_services.h"
#include "core/scheduler.h"
#include "gui/dialogs.h"
#include "gui/gui_manager.h"
#include "gui/style_classes/style_classes.h"
#include "gui/window_main/page_main/tab_booking/tab_booking_body.h"
#include "gui/window_main/page_main/tab_booking/tab_booking_caseframe_date.h"
#include "gui/window_main/page_main/tab_booking/tab_booking_caseframe_manager.h"
#include "gui/window_main/page_main/tab_booking/tab_booking_caseframe_sum.h"
#include "gui/window_main/page_main/tab_booking/tab_booking_caseframe_sum_subaccounts.h"
#include "gui/window_main/page_main/tab_booking/tab_booking_head.h"
#include "gui/window_main/page_main/tab_booking/tab_booking_optionmenu.h"
#include "gui/window_main/page_main/tab_booking/tab_booking_record.h"

namespace {

// reload() tests the same three strings: a kind added there but not here would fall back to the
// sum view at the next start.
bool known_kind(const QString& kind) { return kind == "sum" || kind == "sum_subaccounts" || kind == "date"; }

// A press that no row took reaches the canvas. The scroll area's own filter on its viewport swallows
// presses before the canvas sees them; this one is installed after it and so runs first.
class EmptyPressFilter : public QObject {
public:
    EmptyPressFilter(QObject* parent, std::function<void()> on_press) : QObject(parent), on_press(std::move(on_press)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::MouseButtonPress &&
            static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            on_press();
        }
        // The press is only observed: the base filter returns false, so the event still travels on
        // to the watched widget.
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> on_press;
};

}  // namespace

BookingTab::BookingTab(MyFrame* frame, App& app, Gui_Manager& gui_manager, CaseFrameManagerMW& switcher)
    : SwitchedNotebookTab(frame, app, gui_manager, switcher) {
    // Another stored kind counts as the sum view; the setting stays until the user picks a view.
    QString stored = main_app.get_setting("booking_kind");
    booking_kind = known_kind(stored) ? stored : "sum";

    NotebookTab::create_main_frame();
    // The head band of the notebook tabs gives way to the booking head and its column header.
    head_label->hide();
    head_frame->layout()->setContentsMargins(0, 0, 0, 0);
    head = std::make_unique<BookingHead>(head_frame, main_app, gui, case_frame_manager, *this);
    auto* body_layout = new QVBoxLayout(body_frame);
    body_layout->setContentsMargins(0, 0, 0, 0);
    booking_body = std::make_unique<BookingBody>(body_frame, main_app, gui, *this);
    body_layout->addWidget(booking_body->main_frame);
    // The base class works on the same switcher as booking_body, so the destructor has to null
    // both pointers.
    body.case_frame = booking_body->case_frame;
    option_menu = std::make_unique<BookingOptionMenu>(main_frame, main_app, gui, *this);
    // A child of main_frame, so it goes with the page; the QPointer then reads null instead of
    // dangling.
    link_timer_owner = new QObject(main_frame);
    get_canvas()->installEventFilter(new EmptyPressFilter(main_frame, [this] { empty_body_clicked(); }));
    booking_body->case_frame->show_empty_frame();
}

BookingTab::~BookingTab() {
    // The rows go before the selection and the menu they use.
    all_record_frame_list.clear();
    // Destroyed rows report to forget_record_frame(), which must still find a valid list and
    // selection. Both are members, so they outlive this destructor body.
    selection_.reset();
    // The views (those waiting for their deferred deletion too) go now, while the tab they use stands.
    delete booking_body->case_frame;
    // Deleting the switcher by hand also takes it out of its parent's children, so the parent does
    // not delete it again.
    booking_body->case_frame = nullptr;
    body.case_frame = nullptr;
}

QString BookingTab::headline() const { return data_manager.language_text("booking"); }

void BookingTab::reload() {
    if (booking_kind == "date") {
        load_booking_by_date();
    } else if (booking_kind == "sum") {
        load_booking_by_sum();
    } else if (booking_kind == "sum_subaccounts") {
        load_booking_by_sum_subaccounts();
    } else {
        // change_booking_kind() takes its string unchecked, so an unknown kind ends here with an
        // empty view.
        booking_body->case_frame->show_empty_frame();
    }
}

void BookingTab::change_booking_kind(const QString& kind) {
    // Set first, because reload() picks the view from this field and not from an argument.
    booking_kind = kind;
    reload();
    // The combobox shows the kind also when the view was chosen by other means than the combobox.
    head->set_booking_view_cblist();
    main_app.change_settings("booking_kind", kind);
}

// View does nothing but select the show call at the end; fetch has to fill the list that belongs
// to that view.
template <class View>
void BookingTab::load_view(const std::function<void()>& fetch) {
    // The old rows leave the list and the selection before the loading frame takes the place of
    // their view.
    all_record_frame_list.clear();
    selection_.reset();
    CaseFrameManagerTB* switcher = booking_body->case_frame;
    switcher->show_loading_frame();
    // The fetch blocks the event loop, so without an immediate draw the loading frame would not be
    // painted until the work was over.
    switcher->draw_now();
    try {
        fetch();
    } catch (const std::exception& error) {
        // An unreadable database shows an empty view; the head stays usable.
        qWarning() << "booking list:" << error.what();
        // A fetch that throws never reaches its assignment, so the list would still hold the rows
        // of the last load; emptying all three keeps stale hours from being offered for booking.
        sum_list.clear();
        sum_subaccounts_list.clear();
        date_list.clear();
    }
    if constexpr (std::is_same_v<View, BookingBySum>) {
        switcher->show_booking_by_sum();
    } else if constexpr (std::is_same_v<View, BookingBySumSubaccounts>) {
        switcher->show_booking_by_sum_subaccounts();
    } else {
        switcher->show_booking_by_date();
    }
}

void BookingTab::load_booking_by_sum() {
    load_view<BookingBySum>([this] { sum_list = data_manager.get_unbooked_record_dict_list_sum_list(); });
}

void BookingTab::load_booking_by_sum_subaccounts() {
    load_view<BookingBySumSubaccounts>(
        [this] { sum_subaccounts_list = data_manager.get_unbooked_record_dict_list_sum_subaccounts_list(); });
}

void BookingTab::load_booking_by_date() {
    load_view<BookingByDate>([this] { date_list = data_manager.get_unbooked_record_dict_list_date_list(); });
}

void BookingTab::refresh() {
    // Tables, frames, scroll area and the switcher with its view; then the head on its band.
    NotebookTab::refresh();
    booking_body->refresh();
    head->refresh();
    option_menu->refresh();
}

// --- selection -------------------------------------------------------------------------------------------

void BookingTab::add_record_frame(BookingRecordFrame* row) { all_record_frame_list.append(row); }

void BookingTab::forget_record_frame(BookingRecordFrame* row) {
    // Removes nothing when the list was already cleared, as it is during a reload or in the
    // destructor.
    all_record_frame_list.removeOne(row);
    selection_.forget(row);
}

QList<BookingRecordFrame*> BookingTab::get_clicked_record_frame_list() const {
    QList<BookingRecordFrame*> rows;
    for (SelectableRow* row : selection_.rows()) {
        // The cast is unchecked: it holds as long as nothing but BookingRecordFrame rows enters
        // this tab's selection.
        rows.append(static_cast<BookingRecordFrame*>(row));
    }
    return rows;
}

void BookingTab::reset_clicked_record_frame_list() { selection_.clear(); }

void BookingTab::activate_all_record_frames(const QList<BookingRecordFrame*>& rows, ListSelection::Scope scope) {
    QList<SelectableRow*> unbooked;
    for (BookingRecordFrame* row : rows) {
        // Booked rows are left out and the order is kept: of three rows with the second one
        // booked, the first and third are selected.
        if (!row->get_booked_check()) {
            unbooked.append(row);
        }
    }
    selection_.select_all(unbooked, scope);
}

void BookingTab::empty_body_clicked() { selection_.clear(); }

// --- marking ---------------------------------------------------------------------------------------------

bool BookingTab::run_booking(const std::function<void()>& mark) {
    // Whatever mark throws as a std::exception stops here, so the calling view learns of it only
    // through the false result.
    try {
        mark();
        return true;
    } catch (const std::exception& error) {
        qWarning() << "booking:" << error.what();
        new InfoWindow(main_app, gui, dialog_opener(), "\n" + data_manager.failed_change_text(error), 350, 200);
        return false;
    }
}

// --- booking-website links ----------------------------------------------------------------------------------

bool BookingTab::booking_website_offered() const {
    if (!main_app.get_booking_link_access()) {
        return false;
    }
    const ordered_json& links = main_app.get_booking_link_dict();
    auto first = links.find("booking_url_1");
    // The type is tested before get<std::string>(), which throws for any other JSON type.
    return first != links.end() && first->is_string() && !first->get<std::string>().empty();
}

void BookingTab::open_url(const QString& url, DesktopServices::Opened opened) {
    // Here `opened` runs before open_url() returns, so callers must have their own state ready
    // before the call.
    if (!booking::openable_url(url) || main_app.desktop() == nullptr) {
        opened(false);
        return;
    }
    try {
        main_app.desktop()->open_url(link_timer_owner, url, opened);
    } catch (const std::exception& error) {
        qWarning() << "booking link:" << error.what();
        opened(false);
    }
}

void BookingTab::open_booking_website(bool auto_all) {
    if (!main_app.get_booking_link_access() || links_running_) {
        return;
    }
    const ordered_json& links = main_app.get_booking_link_dict();
    QList<BookingRecordFrame*> rows;
    if (auto_all) {
        rows = all_record_frame_list;
        QList<SelectableRow*> all(rows.begin(), rows.end());
        // The first row's scope stands for the whole list; first() is not allowed on an empty
        // list, hence the null scope.
        selection_.select_all(all, rows.isEmpty() ? nullptr : rows.first()->get_record_scope());
    } else {
        rows = get_clicked_record_frame_list();
    }
    pending_links.clear();
    for (BookingRecordFrame* row : rows) {
        if (row->get_booked_check()) {
            continue;
        }
        const RecordView& record = row->get_record_dict();
        // Name and address are copied as text now, so the later timer steps do not depend on the
        // row widgets still existing.
        pending_links.append({row->link_name(), booking::compose_url(links, record.response_code, row->hours_text(),
                                                                     record.response_text)});
    }
    // Leaves before the window is disabled, since no link would be there to enable it again.
    if (pending_links.isEmpty()) {
        return;
    }
    failure_text.clear();
    links_launched_ = false;
    links_unanswered_ = 0;
    link_wait_ms = booking::wait_ms(main_app.get_setting("open_booking_website_wait"),
                                    main_app.get_setting("open_booking_website_wait_time"));
    // The window takes no input while the links are opened; the pauses are timers, not sleeps.
    links_running_ = true;
    gui.disable_main_window();
    open_next_link();
}

// With a pause of 500 ms and three links, calls at about 0, 500 and 1000 ms open one link each,
// and a fourth at 1500 ms finds the list empty and ends the launching. Without a pause, the loop
// opens all of them in a single call.
void BookingTab::open_next_link() {
    while (!pending_links.isEmpty()) {
        PendingLink link = pending_links.takeFirst();
        // Each link is told when the browser has it or could not open it; the next one does not wait for
        // that, only for the pause.
        ++links_unanswered_;
        // The count was raised beforehand because the answer can come inside this call: a refused
        // address takes it from 1 back to 0 at once, and finish_links() then returns since
        // links_launched_ is still false.
        open_url(link.url, [this, link](bool opened) {
            if (!opened) {
                failure_text += "\n" + link.name + ": " + link.url;
            }
            --links_unanswered_;
            finish_links();
        });
        if (link_wait_ms > 0) {
            main_app.scheduler().call_later(link_timer_owner, link_wait_ms, [this] { open_next_link(); });
            return;
        }
    }
    // Needed for the case that all answers arrived before the launching ended: no callback is left
    // then to finish the sequence.
    links_launched_ = true;
    finish_links();
}

void BookingTab::finish_links() {
    // Called after each answer and once after the launching; whichever comes last gets past this
    // test. Clearing links_running_ below turns further calls into no-ops and lets a new sequence
    // start.
    if (!links_running_ || !links_launched_ || links_unanswered_ > 0) {
        return;
    }
    links_running_ = false;
    gui.enable_main_window();
    if (!failure_text.isEmpty()) {
        new InfoWindow(main_app, gui, dialog_opener(),
                       "\n" + data_manager.language_text("failed") + ":\n" + failure_text, 700, 350);
    } else {
        gui.deiconify_main_window();
    }
}
