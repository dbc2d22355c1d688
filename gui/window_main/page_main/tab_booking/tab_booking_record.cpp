#include "gui/window_main/page_main/tab_booking/tab_booking_record.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QMouseEvent>

#include "core/app.h"
#include "core/booking_link.h"
#include "core/data_manager.h"
#include "gui/gui_manager.h"
#include "gui/style_classes/style_classes.h"
#include "gui/window_additionals.h"
#include "gui/window_main/page_main/tab_booking/tab_booking.h"
#include "gui/window_main/page_main/tab_booking/tab_booking_optionmenu.h"

RecordView record_of_sum(const BookingSumRow& row) {
    RecordView record;
    record.passed_id = -1;
    record.account_id = row.account_id;
    record.main_id = row.main_id;
    record.main_name = row.main_name;
    record.account_kind = row.account_kind;
    record.name = row.name;
    record.group = row.group;
    record.description_text = row.description_text;
    record.project_label = row.project_label;
    record.order_label = row.order_label;
    record.process_label = row.process_label;
    record.response_code = row.response_code;
    record.response_texts_main = row.response_texts_main;
    record.response_texts = row.response_texts;
    record.response_text = row.response_text;
    record.external_booking = row.external_booking;
    record.bookable = row.bookable;
    record.date_expiration = row.date_expiration;
    record.available_hours = row.available_hours;
    record.hours = row.hours;
    return record;
}

// ---- BookingView ------------------------------------------------------------------------------------

BookingView::BookingView(QWidget* container, App& app, Gui_Manager& gui_manager, BookingTab& tab)
    : main_app(app),
      gui(gui_manager),
      booking_tab(tab),
      data_manager(*app.get_data_manager()),
      style_dict(data_manager.get_style_dict()),
      language_dict(data_manager.get_language_dict()) {
    main_frame = new MyFrame(container, data_manager);
}

BookingView::~BookingView() { delete main_frame.data(); }

// ---- BookingRecordFrame ---------------------------------------------------------------------------------

namespace {

const QString kMarker = booking::empty_marker;

// A stored text as a field shows it: the marker as an empty field.
QString shown(const QString& stored) { return stored == kMarker ? QString() : stored; }

}  // namespace

BookingRecordFrame::BookingRecordFrame(QWidget* container, App& app, Gui_Manager& gui_manager, BookingTab& tab,
                                       BookingView& view, const RecordView& record, ListSelection::Scope scope)
    : main_app(app),
      data_manager(*app.get_data_manager()),
      gui(gui_manager),
      booking_tab(tab),
      booking_category(view),
      record_dict(record),
      record_scope(scope),
      style_dict(data_manager.get_style_dict()) {
    create_main_frame(container);
}

BookingRecordFrame::~BookingRecordFrame() {
    booking_tab.forget_record_frame(this);
}

MyLabel* BookingRecordFrame::add_field(int width_chars, const QString& text) {
    auto* field = new MyLabel(main_frame, data_manager, text);
    field->setTextFormat(Qt::PlainText);
    field->setTextInteractionFlags(Qt::TextSelectableByMouse);
    field->setFrameShape(QFrame::Box);
    field->setLineWidth(1);
    field->set_width_chars(width_chars);
    field->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    // The selection stays in sight when the field loses the focus.
    QPalette p = field->palette();
    p.setColor(QPalette::Inactive, QPalette::Highlight, p.color(QPalette::Active, QPalette::Highlight));
    p.setColor(QPalette::Inactive, QPalette::HighlightedText, p.color(QPalette::Active, QPalette::HighlightedText));
    field->setPalette(p);
    return field;
}

void BookingRecordFrame::create_main_frame(QWidget* container) {
    main_frame = new MyFrame(nullptr, data_manager);
    auto* layout = new QHBoxLayout(main_frame);
    layout->setContentsMargins(3, 10, 3, 10);
    layout->setSpacing(6);
    auto chars = [this](int n) { return char_width_pixels(main_frame, n); };

    layout->addSpacing(chars(2));
    lbl_response_code = add_field(15, shown(record_dict.response_code));
    layout->addWidget(lbl_response_code);
    btn_copy_response_code = new MyCopyBtn(main_frame, main_app, gui, record_dict.response_code);
    btn_copy_response_code->setAutoFillBackground(false);
    btn_copy_response_code->on_copied = [this] { after_copy(); };
    layout->addWidget(btn_copy_response_code);
    layout->addSpacing(chars(5));

    lbl_name = new MyLabel(main_frame, data_manager, display_name());
    lbl_name->setTextFormat(Qt::PlainText);
    lbl_name->setAutoFillBackground(false);
    lbl_name->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    lbl_name->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    lbl_name->installEventFilter(this);
    layout->addWidget(lbl_name, 1);
    layout->addSpacing(chars(5));

    lbl_response_text = add_field(40, shown(record_dict.response_text));
    lbl_response_text->installEventFilter(this);
    layout->addWidget(lbl_response_text);
    btn_copy_response_text = new MyCopyBtn(main_frame, main_app, gui, record_dict.response_text);
    btn_copy_response_text->setAutoFillBackground(false);
    btn_copy_response_text->on_copied = [this] { after_copy(); };
    layout->addWidget(btn_copy_response_text);
    layout->addSpacing(chars(7));

    lbl_hours = add_field(8, hours_text());
    layout->addWidget(lbl_hours);
    btn_copy_hours = new MyCopyBtn(main_frame, main_app, gui, hours_text());
    btn_copy_hours->setAutoFillBackground(false);
    btn_copy_hours->on_copied = [this] { after_copy(); };
    layout->addWidget(btn_copy_hours);
    layout->addSpacing(chars(5));

    btn_booked = new MyButton(main_frame, data_manager, data_manager.language_text("booked"), 8);
    QObject::connect(btn_booked, &QPushButton::clicked, this, [this] { book_time(); });
    layout->addWidget(btn_booked);
    layout->addSpacing(chars(5));

    main_frame->installEventFilter(this);
    main_frame->setParent(container);
}

QString BookingRecordFrame::display_name() const {
    if (record_dict.account_kind == 0) {
        return record_dict.main_name + QString::fromUtf8("   \u2B9E   ") + record_dict.name;
    }
    return record_dict.name;
}

QString BookingRecordFrame::link_name() const {
    if (record_dict.account_kind == 0) {
        return record_dict.name + " -> " + record_dict.main_name;
    }
    return record_dict.name;
}

QString BookingRecordFrame::hours_text() const {
    return booking::hours_text(record_dict.hours, main_app.get_setting("language_name"));
}

QString BookingRecordFrame::account_tip_text() const {
    auto text = [this](const char* key) { return data_manager.language_text(key); };
    QString name_line = text("name") + ": " + record_dict.name;
    if (record_dict.account_kind == 0) {
        name_line += "   (" + text("main_account") + ": " + record_dict.main_name + ")";
    }
    return name_line + "\n" + text("project") + ": " + record_dict.project_label + "   " + text("order") + ": " +
           record_dict.order_label + "   " + text("process") + ": " + record_dict.process_label + "\n" +
           text("description") + ": " + record_dict.description_text;
}

bool BookingRecordFrame::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::Enter:
        if (watched == main_frame) {
            enter_record();
        } else if (watched == lbl_name && name_ttp == nullptr) {
            // Tips are made when the pointer first comes, not with the row.
            name_ttp = new CreateToolTip(lbl_name, main_app, 30, 25, account_tip_text());
            name_ttp->schedule();
        } else if (watched == lbl_response_text && response_text_ttp == nullptr) {
            const QString& stored = record_dict.response_text;
            response_text_ttp = new CreateToolTip(lbl_response_text, main_app, 30, 25, shown(stored));
            response_text_ttp->schedule();
        }
        break;
    case QEvent::Leave:
        if (watched == main_frame) {
            leave_record();
        }
        break;
    case QEvent::MouseButtonPress:
        if (watched == main_frame) {
            auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() == Qt::LeftButton) {
                if (mouse->modifiers() & Qt::ControlModifier) {
                    append_activate_record();
                } else {
                    activate_record();
                }
                return true;
            }
            if (mouse->button() == Qt::RightButton) {
                right_clicked(mouse->globalPosition().toPoint());
                return true;
            }
        }
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

void BookingRecordFrame::activate_record() {
    if (booked_check) {
        return;
    }
    booking_tab.selection().click(this, record_scope);
}

void BookingRecordFrame::append_activate_record() {
    if (booked_check) {
        return;
    }
    booking_tab.selection().ctrl_click(this, record_scope);
}

void BookingRecordFrame::activate_all_records() {
    QList<BookingRecordFrame*> scope_rows;
    for (BookingRecordFrame* row : booking_tab.get_all_record_frame_list()) {
        if (row->record_scope == record_scope) {
            scope_rows.append(row);
        }
    }
    booking_tab.activate_all_record_frames(scope_rows, record_scope);
}

void BookingRecordFrame::right_clicked(const QPoint& global_pos) {
    const QString state = main_app.get_action_state();
    if (state != "normal" && state != "endofwork") {
        return;
    }
    booking_tab.selection().right_click(this, record_scope);
    booking_tab.get_option_menu()->popup(global_pos);
}

void BookingRecordFrame::enter_record() {
    on_record = true;
    update();
}

void BookingRecordFrame::leave_record() {
    on_record = false;
    update();
}

void BookingRecordFrame::set_selected(bool on) {
    selected = on;
    update();
}

QString BookingRecordFrame::background_key() const {
    if (selected && !booked_check) {
        return "selected_color_grey";
    }
    if (on_record && !booked_check) {
        return "frame_hover_color_grey";
    }
    if (booked_check) {
        return "highlight_color_grey";
    }
    return "background_color_grey";
}

void BookingRecordFrame::update() {
    // The name and the icons draw on the row's background, so one palette colours them all.
    QString key = background_key();
    if (key == shown_key) {
        return;
    }
    shown_key = key;
    main_frame->set_background_color(style_color(style_dict, key));
}

void BookingRecordFrame::book_time() {
    if (booked_check) {
        return;
    }
    if (!booking_tab.run_booking([this] { booking_category.book_time(record_dict); })) {
        return;
    }
    btn_booked->setText(QString::fromUtf8("\u2713"));
    btn_booked->setEnabled(false);
    booked_check = true;
    booking_tab.reset_clicked_record_frame_list();
    update();
}

void BookingRecordFrame::after_copy() {
    booking_tab.reset_clicked_record_frame_list();
    activate_record();
}

void BookingRecordFrame::activate_copy_response_code() { btn_copy_response_code->activate_copy(); }

void BookingRecordFrame::activate_copy_response_text() { btn_copy_response_text->activate_copy(); }

void BookingRecordFrame::activate_copy_hours() { btn_copy_hours->activate_copy(); }

void BookingRecordFrame::refresh() {
    style_dict = data_manager.get_style_dict();
    refresh_style_tree(main_frame);
    lbl_name->setText(display_name());
    lbl_hours->setText(hours_text());
    btn_copy_hours->copy_text = hours_text();
    btn_booked->setText(booked_check ? QString::fromUtf8("\u2713") : data_manager.language_text("booked"));
    if (name_ttp != nullptr) {
        name_ttp->text = account_tip_text();
        name_ttp->refresh();
    }
    if (response_text_ttp != nullptr) {
        response_text_ttp->refresh();
    }
    shown_key.clear();
    update();
}
