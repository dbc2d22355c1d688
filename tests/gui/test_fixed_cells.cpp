/*
 * Measures whether text and marks fit the cells that hold them, by comparing each cell's inner
 * width with the advance of its text in the font it is drawn in. One fixture fills the database,
 * opens the window and leaves the capture rows in a known state; the test then walks styles,
 * languages and font sizes over that one window. At each stop the check helpers bring their tab to
 * the front, let the layout settle and only then measure, since widths read earlier would belong
 * to the previous size.
 */
#include <gtest/gtest.h>

#include <QImage>

#include "gui/marks.h"

#include "gui/window_main/page_main/tab_setup/tab_setup.h"
#include "gui/window_main/page_main/tab_setup/tab_setup_body.h"
#include "test_booking_fixture.h"
#include "test_data_tab_fixture.h"

namespace {

constexpr qint64 kMinute = 60 * 1000;

// A glyph from the symbol or emoji blocks, which the fonts draw wider than a digit.
bool holds_symbol(const QString& text) {
    // Walks UTF-16 units, so an emoji beyond the basic plane counts through its surrogates (0xD800
    // and up). Umlauts such as 0xE4 stay below the limit, while a typographic dash such as 0x2013
    // is over it and counts as a symbol too.
    for (QChar c : text) {
        if (c.unicode() >= 0x2000) {
            return true;
        }
    }
    return false;
}

// The font a cell or label draws its text from: a mark comes from the marks' font.
QFontMetrics drawn_in(const capture::RowCell* cell) {
    // The mark font is derived from the row's font, not from the cell's own.
    return cell->drawn_as_mark() ? QFontMetrics(mark_font(cell->row().font())) : cell->fontMetrics();
}
QFontMetrics drawn_in(const MyLabel* label) {
    return label->drawn_as_mark() ? QFontMetrics(mark_font(label->font())) : label->fontMetrics();
}

::testing::AssertionResult has_room(const char* what, int room, const QFontMetrics& metrics, const QString& text) {
    // An exact fit passes: text of 14 px is fine in 14 px and fails in 13.
    int needed = metrics.horizontalAdvance(text);
    if (room < needed) {
        return ::testing::AssertionFailure()
               << what << " \"" << text.toStdString() << "\" needs " << needed << " px, has " << room;
    }
    return ::testing::AssertionSuccess();
}

// The pixels of the rectangle nearer to the ink's colour than to the background's.
int ink_pixels(const QImage& image, const QRect& rect, const QColor& ink, const QColor& background) {
    // Squared distance in RGB; the root can be left out because the values are only compared with
    // each other.
    auto distance = [](const QColor& a, const QColor& b) {
        int r = a.red() - b.red(), g = a.green() - b.green(), bl = a.blue() - b.blue();
        return r * r + g * g + bl * bl;
    };
    int count = 0;
    // QRect's bottom() and right() are the last pixels inside the rectangle, hence <= in both
    // loops.
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
        for (int x = rect.left(); x <= rect.right(); ++x) {
            QColor pixel = image.pixelColor(x, y);
            // Blended edge pixels count only when they lean towards the ink; a tie goes to the
            // background.
            count += distance(pixel, ink) < distance(pixel, background) ? 1 : 0;
        }
    }
    return count;
}

}  // namespace

// The program's own tables and fonts, a capture row of each kind, and records of every booking status,
// looked at through every font size the settings page offers, in both styles and languages.
class FixedCellsTest : public DataTabFixture {
protected:
    FixedCellsTest() : DataTabFixture(true) {}

    void build() {
        AccountRecord portal = main_record(1, "Customer portal");
        portal.date_expiration = time.now_local().date().addDays(19 * 7);
        portal.available_hours = 2000;
        EXPECT_TRUE(db().add_account(portal));
        add_sub(2, 1, "Second level");
        AccountRecord external = main_record(3, "External");
        external.external_booking = 1;
        EXPECT_TRUE(db().add_account(external));
        add_main(4, "Internal", " - ", 0);
        const QDate today = time.now_local().date();
        add_record(1, 1, today, 1234.5678, 0);
        add_record(2, 1, today, 2.5, 1);
        add_record(3, 3, today, 1, 0);
        add_record(4, 4, today, 3, 0);
        add_record(5, 2, today.addDays(-1), 0.25, 0);
        use_real_tables("light");
        app->change_settings("booking_kind", "date");
        open();
        gui_manager->root->resize(1250, 700);
        gui_manager->root->show();

        // The portal records with a typed text that is no template (the template mark shows), the
        // external account has time and no template (the pencil shows).
        click(row(1)->lbl_activate_clock);
        scheduler.advance(30 * kMinute);
        row(1)->open_response_text_cbox()->setEditText("Review");
        row(1)->update_response_text_to_clock();
        clock(3)->add_time("+", 5);
        row(3)->update_clock();
        row(1)->update_clock();
        row(1)->main_account_frame.fold_out_sub_clocks();
    }

    SetupBody& setup_body() { return *tabs().setup_tab->get_body(); }
    void settle() {
        // Handling one layout request can post further ones for nested widgets, so a single round
        // may leave inner cells at their old width.
        for (int round = 0; round < 3; ++round) {
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
        }
    }
    // Picks the size on the settings page and applies it, as the user does.
    void apply_font_size(const QString& size) {
        tabs().change_to_tab(4);
        // An ASSERT leaves only this helper, not the test: after a failure here the caller still
        // runs its checks, at whatever size is set.
        ChoiceRow* font = setup_body().choice_row("font_size");
        ASSERT_NE(font, nullptr);
        int index = font->cbox->findText(size);
        ASSERT_GE(index, 0) << size.toStdString();
        font->cbox->setCurrentIndex(index);
        // QComboBox emits activated only for a choice made by the user, not for setCurrentIndex,
        // so the signal is sent by hand.
        emit font->cbox->activated(index);
        // The button is clicked only when the row shows it; either way the stored setting must
        // match in the end.
        if (font->btn_apply->isVisibleTo(setup_body().main_frame)) {
            font->btn_apply->click();
        }
        ASSERT_EQ(app->get_setting("font_size"), size);
    }
    QStringList offered_font_sizes() {
        tabs().change_to_tab(4);
        QStringList sizes;
        ChoiceRow* font = setup_body().choice_row("font_size");
        // ASSERT needs a void function, so a missing row yields an empty list here, which the
        // test's comparison of the sizes then reports.
        for (int i = 0; font != nullptr && i < font->cbox->count(); ++i) {
            sizes.append(font->cbox->itemText(i));
        }
        // Sorted as numbers; as strings "10" would come before "8".
        std::sort(sizes.begin(), sizes.end(), [](const QString& a, const QString& b) { return a.toInt() < b.toInt(); });
        return sizes;
    }
    QColor color(const QString& key) { return style_color(dm->get_style_dict(), key); }

    // Every cell of a capture row the view shows holds its text.
    void check_capture_row(capture::ClockFrame* clock_row) {
        for (capture::RowCell* cell :
             {clock_row->lbl_view_sub_clocks, clock_row->btn_add_response_texts, clock_row->btn_edit_response_text,
              clock_row->lbl_running_clock, clock_row->lbl_total_time, clock_row->lbl_total_time_2,
              clock_row->lbl_add_time, clock_row->lbl_duration_to_expiration, clock_row->lbl_hours_left,
              clock_row->btn_edit_hours_left, clock_row->lbl_prozent_progress, clock_row->lbl_hours_used}) {
            // isVisible() is true only if all parents are shown too, so the capture tab must be in
            // front or every cell would be skipped.
            if (cell->isVisible() && !cell->text().trimmed().isEmpty()) {
                EXPECT_TRUE(has_room("capture cell", cell->contentsRect().width(), drawn_in(cell), cell->text()));
                // Catches a cell that shortens its text to make it fit.
                EXPECT_EQ(cell->shown_text(), cell->text());
            }
        }
    }
    void check_capture_tab() {
        tabs().change_to_tab(0);
        for (const char* view : {"full_time", "single_times", "progress"}) {
            SCOPED_TRACE(view);
            tab->change_correction_column(view);
            settle();
            // These two states bring up the template mark and the pencil; without them the loop
            // below would skip those cells unnoticed.
            ASSERT_EQ(row(1)->get_response_text_lbl_state(), "cbox");
            ASSERT_EQ(row(3)->get_response_text_lbl_state(), "edit");
            for (int id : {1, 2, 3}) {
                check_capture_row(row(id));
            }
        }
    }

    // The status mark is drawn, whole, in its colour; status, hours and name have room.
    void check_data_tab() {
        tabs().change_to_tab(2);
        settle();
        int marks = 0;
        for (int id : {1, 2, 3, 4, 5}) {
            DataRecordFrame* record = record_row(id);
            ASSERT_NE(record, nullptr) << id;
            DataRecordWidget* widget = record->main_frame;
            const QFontMetrics metrics = widget->fontMetrics();
            EXPECT_TRUE(has_room("status", widget->status_rect().width() - 6, metrics, record->status_text()));
            EXPECT_TRUE(has_room("hours", widget->hours_rect().width() - 6, metrics, record->hours_text()));
            if (record->status_mark().isEmpty()) {
                continue;
            }
            ++marks;
            EXPECT_TRUE(has_room("mark", widget->mark_rect().width(), metrics, record->status_mark()));
            // grab() renders the widget itself, so the image shares its origin with mark_rect().
            QImage image = widget->grab().toImage();
            EXPECT_GE(ink_pixels(image, widget->mark_rect(), record->status_mark_color(), record->background_color()), 5)
                << "record " << id << " " << record->status_mark().toStdString();
        }
        // Records without a mark are skipped above, so the count keeps the loop from passing with
        // nothing measured.
        EXPECT_EQ(marks, 4);
    }

    // The copy icons, the hours field and the booked button (also once marked) have room.
    void check_booking_tab() {
        tabs().change_to_tab(1);
        settle();
        QList<BookingRecordFrame*> rows = tabs().booking_tab->get_all_record_frame_list();
        ASSERT_FALSE(rows.isEmpty());
        for (BookingRecordFrame* booking_row : rows) {
            BookingRecordWidget* widget = booking_row->main_frame;
            const QFontMetrics metrics = widget->fontMetrics();
            for (auto copy : {BookingRecordWidget::kCopyResponseCode, BookingRecordWidget::kCopyResponseText,
                              BookingRecordWidget::kCopyHours}) {
                EXPECT_TRUE(has_room("copy icon", widget->cell_rect(copy).width(), metrics, QString::fromUtf8("❏")));
            }
            // Inside the field's box and its indent.
            int field_room = widget->cell_rect(BookingRecordWidget::kHours).width() - 2 -
                             metrics.horizontalAdvance(QLatin1Char('x'));
            // With a cell of 80 px and an "x" of 7 px, the text has 80 - 2 - 7 = 71 px.
            EXPECT_TRUE(has_room("hours field", field_room, metrics, booking_row->hours_text()));
            // Inside the button's padding.
            int button_room = widget->cell_rect(BookingRecordWidget::kBooked).width() - 12;
            // language_text() follows the language in use, so the caption is measured in English
            // and in German over the test's run.
            for (const QString& caption : {dm->language_text("booked"), QString::fromUtf8("✓")}) {
                EXPECT_TRUE(has_room("booked button", button_room, metrics, caption));
            }
        }
    }

    // Any label of the tab that shows a symbol has room for it.
    void check_symbol_labels(int tab_index) {
        tabs().change_to_tab(tab_index);
        settle();
        // The search covers the whole window, including the other tabs' labels; isVisible()
        // narrows it to what is on screen.
        for (MyLabel* label : gui_manager->root->findChildren<MyLabel*>()) {
            const QString text = label->text();
            // Wrapped and multi-line texts are left out because the advance measures a text as one
            // single line.
            if (!label->isVisible() || label->wordWrap() || text.contains('\n') || !holds_symbol(text)) {
                continue;
            }
            int room = label->contentsRect().width() - 2 * label->margin();
            // The full text decides whether a label is checked, but the width is taken from what
            // it really shows.
            EXPECT_TRUE(has_room("label", room, drawn_in(label), label->shown_text())) << "tab " << tab_index;
        }
    }
};

TEST_F(FixedCellsTest, EveryFixedCellHoldsItsGlyphAndTextAtEveryOfferedFontSize) {
    build();
    const QStringList sizes = offered_font_sizes();
    // Pins the list, so an empty one cannot make the loops pass; a newly offered size has to be
    // added here.
    EXPECT_EQ(sizes, QStringList({"8", "9", "10", "11", "12"}));
    for (const char* style : {"light", "dark"}) {
        switch_style(style);
        for (const char* language : {"english", "german"}) {
            switch_language(language);
            for (const QString& size : sizes) {
                SCOPED_TRACE(std::string(style) + " " + language + " " + size.toStdString());
                // Each language starts again at 8 after the previous one ended at 12, so shrinking
                // is covered as well as growing.
                apply_font_size(size);
                check_capture_tab();
                check_data_tab();
                check_booking_tab();
                for (int index = 0; index < 5; ++index) {
                    check_symbol_labels(index);
                }
            }
        }
    }
}
