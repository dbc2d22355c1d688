// Marks and texts that tell something, measured on what the widgets draw: each stands out against its own
// ground by 3 : 1 at least, the measure the focus ring keeps, in both styles of the program.
#include <functional>

#include "gui/style_classes/standing_out.h"
#include "gui/window_main/main_window_status.h"
#include "mark_pixels.h"
#include "test_booking_fixture.h"

namespace {

// Where a mark stands in a picture of a widget and what it stands on.
struct MarkShown {
    QImage image;
    QRect room;
    QColor ground;
};

class MarkContrast;

struct MarkCase {
    const char* name;
    std::function<MarkShown(MarkContrast&)> show;
};

class MarkContrast : public BookingFixture, public ::testing::WithParamInterface<const char*> {
public:
    MarkContrast() : BookingFixture(true) {}

    MainWindowStatus& status() { return *gui_manager->main_window->status_frame; }
    QWidget* window() { return gui_manager->root; }
    DataManager& data() { return *dm; }

    // A booking row marked as booked: grey, its button disabled and showing the tick.
    BookingRecordWidget& booked_row() {
        BookingRecordFrame* row = row_at(0);
        if (!row->get_booked_check()) {
            click_cell(row, Cell::kBooked);
            // The pointer leaves it: the row shows its resting colour.
            row->leave_record();
        }
        EXPECT_TRUE(row->get_booked_check());
        return *row->main_frame;
    }
    static MarkShown cell_of(BookingRecordWidget& row, Cell cell, const QColor& ground) {
        return {row.grab().toImage(), row.cell_rect(cell), ground};
    }

protected:
    void open_for(const char* style) {
        add_main(1, "Customer portal");
        add_record(1, today, 2.5, "Design review");
        use_real_tables(style);
        open_booking("sum");
        app->set_action_state_normal();
        gui_manager->root->resize(1250, 700);
        QCoreApplication::sendPostedEvents();
    }
};

// A mark of the status bar: a label on the band.
MarkShown label_mark(MyLabel* mark) {
    return MarkShown{mark->grab().toImage(), mark->contentsRect(), mark->background_color()};
}

const MarkCase kMarks[] = {
    {"greyed crash-backup mark on the recording band",
     [](MarkContrast& f) {
         f.status().backup_saved_off();
         return label_mark(f.status().lbl_backup);
     }},
    {"crash-backup mark once saved",
     [](MarkContrast& f) {
         f.status().backup_saved_on();
         return label_mark(f.status().lbl_backup);
     }},
    {"greyed study-mode mark while no work clock runs",
     [](MarkContrast& f) {
         f.status().refresh();
         return label_mark(f.status().lbl_study_mode);
     }},
    {"name of a booked row",
     [](MarkContrast& f) {
         BookingRecordWidget& row = f.booked_row();
         return MarkContrast::cell_of(row, BookingRecordWidget::kName, row.background_color());
     }},
    {"copy icon of a booked row",
     [](MarkContrast& f) {
         BookingRecordWidget& row = f.booked_row();
         return MarkContrast::cell_of(row, BookingRecordWidget::kCopyHours, row.background_color());
     }},
    {"tick on the booked button",
     [](MarkContrast& f) {
         BookingRecordWidget& row = f.booked_row();
         const QRect button = row.cell_rect(BookingRecordWidget::kBooked);
         const QImage image = row.grab().toImage();
         // The button's own colour, at its edge.
         return MarkShown{image, button.adjusted(1, 1, -1, -1), image.pixelColor(button.topLeft())};
     }},
    {"tick on a disabled styled button",
     [](MarkContrast& f) {
         MyButton button(f.window(), f.data(), QString::fromUtf8("\u2713"));
         button.setEnabled(false);
         button.adjustSize();
         return MarkShown{button.grab().toImage(), button.rect().adjusted(1, 1, -1, -1),
                          button.background_color()};
     }},
};

TEST_P(MarkContrast, EveryMarkStandsOutAgainstItsGroundOnTheDrawnPixels) {
    const char* style = GetParam();
    open_for(style);
    for (const MarkCase& mark : kMarks) {
        SCOPED_TRACE(std::string(style) + ": " + mark.name);
        const MarkShown shown = mark.show(*this);
        ASSERT_FALSE(shown.room.isEmpty());
        EXPECT_GE(strongest_contrast(shown.image, shown.room, shown.ground), 3.0);
    }
}

INSTANTIATE_TEST_SUITE_P(Styles, MarkContrast, ::testing::Values("light", "dark"));

// A colour that reads on its ground stays as the style gives it; one that does not reaches 3 : 1 and keeps
// its hue, so that a style's yellow stays a yellow, only darker or lighter.
TEST(StandingOut, KeepsAColourThatReadsAndOtherwiseReachesTheRatioInItsOwnHue) {
    struct Case {
        QColor wanted;
        QColor ground;
    };
    const Case cases[] = {
        {QColor("#1F1F1F"), QColor("#F7F7F7")},  // reads already
        {QColor("#DCDCDC"), QColor("#A5D6A7")},  // light grey on a light green: darker
        {QColor("#3D3D3D"), QColor("#1F5E2A")},  // dark grey on a dark green: lighter
        {QColor("#FFE38A"), QColor("#F7F7F7")},  // the yellow on a light page
        {QColor("#808080"), QColor("#808080")},  // no difference at all
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.wanted.name().toStdString() + " on " + c.ground.name().toStdString());
        const QColor got = standing_out(c.wanted, c.ground);
        EXPECT_GE(contrast_ratio(got, c.ground), 3.0);
        if (contrast_ratio(c.wanted, c.ground) >= 3.0) {
            EXPECT_EQ(got, c.wanted);
        } else if (c.wanted.hsvSaturation() > 0) {
            EXPECT_NEAR(got.hsvHue(), c.wanted.hsvHue(), 8) << got.name().toStdString();
        }
    }
}

}  // namespace
