#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <memory>

#include "core/data_views.h"
#include "core/desktop_services.h"
#include "gui/list_selection.h"
#include "gui/window_main/page_main/notebook_tab.h"

class BookingBody;
class BookingHead;
class BookingOptionMenu;
class BookingRecordFrame;

// Tab of the notebook: the unbooked hours of bookable accounts in the current and the previous
// month, in one of three views, to be carried into the outside booking system and marked as booked.
class BookingTab : public SwitchedNotebookTab {
public:
    BookingTab(MyFrame* page_frame, App& main_app, Gui_Manager& gui, CaseFrameManagerMW& case_frame_manager);
    ~BookingTab() override;

    void reload() override;
    void refresh() override;

    void change_booking_kind(const QString& kind);
    QString get_booking_kind() const { return booking_kind; }
    void load_booking_by_sum();
    void load_booking_by_sum_subaccounts();
    void load_booking_by_date();

    const QList<BookingSumRow>& get_unbooked_record_dict_list_sum_list() const { return sum_list; }
    const QList<BookingSumRow>& get_unbooked_record_dict_list_sum_subaccounts_list() const {
        return sum_subaccounts_list;
    }
    const DayList& get_unbooked_record_dict_list_date_list() const { return date_list; }

    // --- selection ------------------------------------------------------------------------------
    ListSelection& selection() { return selection_; }
    const QList<BookingRecordFrame*>& get_all_record_frame_list() const { return all_record_frame_list; }
    // The selected rows in selection order.
    QList<BookingRecordFrame*> get_clicked_record_frame_list() const;
    void reset_clicked_record_frame_list();
    // Every unbooked row given (one scope, display order) becomes the selection.
    void activate_all_record_frames(const QList<BookingRecordFrame*>& rows, ListSelection::Scope scope);
    void empty_body_clicked();
    // Views call it for every row they build, in display order.
    void add_record_frame(BookingRecordFrame* row);
    // A row is being destroyed.
    void forget_record_frame(BookingRecordFrame* row);

    // --- marking --------------------------------------------------------------------------------
    // Runs a view's database marking; a failure shows the failure text and changes nothing. True
    // when the records are booked.
    bool run_booking(const std::function<void()>& mark);

    // --- booking-website links ----------------------------------------------------------------------
    void open_booking_website(bool auto_all = false);
    // Tells `opened` whether the browser could open it: at once for an address that is refused.
    void open_url(const QString& url, DesktopServices::Opened opened);
    // True while a sequence of links is being opened (the window takes no input meanwhile).
    bool links_running() const { return links_running_; }
    // Whether the head button and the menu entry are offered.
    bool booking_website_offered() const;

    BookingHead* get_head() const { return head.get(); }
    BookingBody* get_body() const { return booking_body.get(); }
    BookingOptionMenu* get_option_menu() const { return option_menu.get(); }
    // What dialogs opened from the tab are centred on.
    QWidget* dialog_opener() const { return main_frame; }

protected:
    QString headline() const override;

private:
    template <class View>
    void load_view(const std::function<void()>& fetch);
    // The next link of a running sequence, then the pause.
    void open_next_link();
    // Ends the sequence once every link is opened and told.
    void finish_links();

    QString booking_kind = "sum";
    QList<BookingSumRow> sum_list;
    QList<BookingSumRow> sum_subaccounts_list;
    DayList date_list;
    QList<BookingRecordFrame*> all_record_frame_list;
    ListSelection selection_;

    std::unique_ptr<BookingHead> head;
    std::unique_ptr<BookingBody> booking_body;
    std::unique_ptr<BookingOptionMenu> option_menu;

    struct PendingLink {
        QString name;
        QString url;
    };
    QList<PendingLink> pending_links;
    QString failure_text;
    int link_wait_ms = 0;
    bool links_running_ = false;
    // Every link of the sequence has been handed over, and so many are not told yet.
    bool links_launched_ = false;
    int links_unanswered_ = 0;
    // Owns the pauses between links.
    QPointer<QObject> link_timer_owner;
};
