#include <QAbstractItemView>
#include <QEnterEvent>
#include <QFontInfo>
#include <QFontMetrics>
#include <QMenu>
#include <QStyleOptionComboBox>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include "core/settings.h"
#include "gui/list_selection.h"
#include "gui/marks.h"
#include "gui/style_classes/standing_out.h"
#include "gui/style_classes/style_classes.h"
#include "contrast.h"
#include "mark_pixels.h"
#include "tab_steps.h"
#include "test_style_fixture.h"

namespace {

class StyleClasses : public ShellFixture {};

TEST_F(StyleClasses, ThemeIsCreatedOncePerStyleAndReused) {
    Myttk myttk(*app);
    switch_style("dark");
    myttk.refresh_style();
    switch_style("light");
    myttk.refresh_style();
    EXPECT_EQ(myttk.get_current_theme().toStdString(), "my_ttk_light");
    switch_style("dark");
    myttk.refresh_style();
    EXPECT_EQ(myttk.get_theme_name_list(), (QStringList{"my_ttk_light", "my_ttk_dark"}));
    EXPECT_EQ(myttk.get_current_theme().toStdString(), "my_ttk_dark");
    // The application's theme style paints the dark theme now: the combobox field colour is dark's.
    ASSERT_NE(ThemeStyle::current(), nullptr);
    EXPECT_EQ(ThemeStyle::current()->colors().field, color("cbox_color_grey"));
    switch_style("light");
    EXPECT_NE(ThemeStyle::current()->colors().field, color("cbox_color_grey"));
    // Colours never travel through style sheets.
    EXPECT_TRUE(qApp->styleSheet().isEmpty());
}

// The parts Qt draws itself are painted flat in the theme's colours, and follow a style change.
TEST_F(StyleClasses, ComboboxTabsAndScrollbarsArePaintedInTheThemeColours) {
    Myttk myttk(*app);
    QWidget root;
    auto* layout = new QVBoxLayout(&root);
    auto* combo = new MyCombobox(&root);
    combo->addItems({"a", "b"});
    auto* tabs = new QTabWidget(&root);
    tabs->addTab(new QWidget, "First");
    tabs->addTab(new QWidget, "Second");
    auto* bar = new QScrollBar(Qt::Vertical, &root);
    bar->setRange(0, 100);
    bar->setPageStep(10);
    bar->setFixedHeight(200);
    for (QWidget* w : std::initializer_list<QWidget*>{combo, tabs, bar}) {
        layout->addWidget(w);
    }
    root.resize(300, 400);
    root.show();
    for (const char* style : {"light", "dark"}) {
        SCOPED_TRACE(style);
        switch_style(style);
        myttk.refresh_style();
        EXPECT_EQ(pixel_of(combo, QPoint(2, combo->height() / 2)), color("cbox_color_grey"));
        QTabBar* tab_bar = tabs->tabBar();
        EXPECT_EQ(pixel_of(tab_bar, tab_bar->tabRect(0).topLeft() + QPoint(2, 2)), color("header_color_blue"));
        EXPECT_EQ(pixel_of(tab_bar, tab_bar->tabRect(1).topLeft() + QPoint(3, 3)), color("btn_color_grey"));
        // The margin above an unselected tab shows the bar's background.
        EXPECT_EQ(pixel_of(tab_bar, tab_bar->tabRect(1).topLeft() + QPoint(3, 0)), color("background_color_grey"));
        EXPECT_EQ(bar->width(), 14);
        EXPECT_EQ(pixel_of(bar, QPoint(0, 0)), color("background_color_grey"));
        EXPECT_EQ(pixel_of(bar, QPoint(7, 5)), color("btn_color_grey"));
        EXPECT_EQ(pixel_of(bar, QPoint(7, bar->height() - 3)), color("background_color_grey"));
    }
}

// A row menu is painted in the style's colours exactly: its panel in the background colour (the base
// style lightens it), the entry under the pointer in the selection colour without an outline, the
// separator in the separator colour, which stays visible on a dark panel.
TEST_F(StyleClasses, RowMenusArePaintedInTheStyleColoursExactly) {
    Myttk myttk(*app);
    QWidget owner;
    for (const char* style : {"light", "dark"}) {
        SCOPED_TRACE(style);
        switch_style(style);
        myttk.refresh_style();
        RowMenu row_menu(&owner, *data_manager);
        QAction* first = nullptr;
        QAction* separator = nullptr;
        row_menu.popup(QPoint(10, 10), [&](QMenu& menu) {
            first = menu.addAction("first entry");
            separator = menu.addSeparator();
            menu.addAction("second entry");
        });
        QMenu* menu = row_menu.menu();
        ASSERT_TRUE(menu->isVisible());
        QImage image = menu->grab().toImage();
        // The panel: the colour most pixels have, and where no text is.
        QHash<QRgb, int> counts;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                ++counts[image.pixel(x, y) | 0xff000000u];
            }
        }
        QRgb most = counts.begin().key();
        for (auto it = counts.begin(); it != counts.end(); ++it) {
            most = it.value() > counts.value(most) ? it.key() : most;
        }
        EXPECT_EQ(QColor(most), color("background_color_grey"));
        const QRect first_rect = menu->actionGeometry(first);
        EXPECT_EQ(QColor(image.pixel(first_rect.right() - 3, first_rect.center().y())),
                  color("background_color_grey"));
        const QRect line = menu->actionGeometry(separator);
        EXPECT_EQ(QColor(image.pixel(line.center())), color("highlight_color_grey"));

        menu->setActiveAction(first);
        image = menu->grab().toImage();
        for (QPoint at : {first_rect.topLeft() + QPoint(0, 0), first_rect.topRight(),
                          QPoint(first_rect.right() - 3, first_rect.center().y())}) {
            EXPECT_EQ(QColor(image.pixel(at)), color("selected_color_grey")) << at.x() << "," << at.y();
        }
        menu->hide();
    }
}

// The combobox arrow's light edge is the field colour itself.
TEST_F(StyleClasses, TheComboboxArrowsLightEdgeIsTheFieldColour) {
    Myttk myttk(*app);
    for (const char* style : {"light", "dark"}) {
        SCOPED_TRACE(style);
        switch_style(style);
        myttk.refresh_style();
        MyCombobox combo(nullptr);
        combo.addItems({"a", "b"});
        combo.resize(120, 24);
        QStyleOptionComboBox option;
        option.initFrom(&combo);
        const QRect arrow = combo.style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxArrow, &combo);
        QImage image = combo.grab().toImage();
        // The arrow button's top and left edges, two pixels deep.
        for (QPoint at : {arrow.topLeft() + QPoint(arrow.width() / 2, 0), arrow.topLeft() + QPoint(arrow.width() / 2, 1),
                          arrow.topLeft() + QPoint(0, arrow.height() / 2), arrow.topLeft() + QPoint(1, arrow.height() / 2)}) {
            EXPECT_EQ(QColor(image.pixel(at)), color("cbox_color_grey")) << at.x() << "," << at.y();
        }
    }
}

// The ring takes no room from the check buttons and comboboxes, at rest or with the keyboard: a check
// button measures as the style's plain one, with a text and without; a combobox's drop-down button reaches
// the field's right and bottom edges, its shaded side along them, and the ring runs round the field just
// outside it, over the gap to its neighbours. In both styles, at the smallest and the largest font size.
TEST_F(StyleClasses, TheRingTakesNoRoomFromCheckButtonsAndComboboxes) {
    Myttk myttk(*app);
    for (const char* style : {"light", "dark"}) {
        switch_style(style);
        myttk.refresh_style();
        for (int size : {8, 12}) {
            SCOPED_TRACE(std::string(style) + " " + std::to_string(size));
            MyFrame root(nullptr, *data_manager);
            QFont font = root.font();
            font.setPointSize(size);
            root.setFont(font);
            auto* layout = new QVBoxLayout(&root);
            layout->setContentsMargins(10, 10, 10, 10);
            auto* start = new MyEntry(&root, *data_manager, QString(), 10);
            auto* check = new MyCheckbutton(&root, *data_manager, "check");
            auto* bare = new MyCheckbutton(&root, *data_manager);
            auto* combo = new MyCombobox(&root, 20);
            combo->addItems({"first", "second"});
            combo->setFocusPolicy(Qt::StrongFocus);
            for (QWidget* widget : std::initializer_list<QWidget*>{start, check, bare, combo}) {
                layout->addWidget(widget);
            }
            root.show();
            activate_window(&root);
            for (MyCheckbutton* button : {check, bare}) {
                QCheckBox plain(button->text());
                plain.setFont(button->font());
                EXPECT_EQ(button->sizeHint(), plain.sizeHint()) << button->text().toStdString();
            }
            const QColor field = color("cbox_color_grey");
            const QColor ground = root.background_color();
            const QColor ring = standing_out(combo->palette().color(QPalette::ButtonText), ground);
            for (bool focused : {false, true}) {
                SCOPED_TRACE(focused ? "with the keyboard" : "at rest");
                (focused ? static_cast<QWidget*>(combo) : start)->setFocus(Qt::TabFocusReason);
                QCoreApplication::processEvents();
                const QImage image = root.grab().toImage();
                const QRect r = combo->geometry();
                QStyleOptionComboBox option;
                option.initFrom(combo);
                const QRect arrow = combo->style()
                                        ->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxArrow, combo)
                                        .translated(r.topLeft());
                EXPECT_EQ(arrow.right(), r.right());
                EXPECT_EQ(arrow.bottom(), r.bottom());
                for (int y = r.top() + 2; y < r.bottom() - 1; ++y) {
                    EXPECT_NE(QColor(image.pixel(r.right(), y)), field) << "right edge at " << y;
                }
                for (int x = arrow.left() + 2; x < arrow.right() - 1; ++x) {
                    EXPECT_NE(QColor(image.pixel(x, r.bottom())), field) << "bottom edge at " << x;
                }
                const QColor beside = focused ? ring : ground;
                for (QPoint outside : {QPoint(r.right() + 1, r.center().y()), QPoint(r.left() - 1, r.center().y()),
                                       QPoint(r.center().x(), r.top() - 1), QPoint(r.center().x(), r.bottom() + 1)}) {
                    EXPECT_EQ(QColor(image.pixel(outside)), beside) << outside.x() << "," << outside.y();
                }
            }
        }
    }
}

// The text fonts hold "ℹ" as a plain "i"; the marks come from the emoji font, which holds each of them.
TEST_F(StyleClasses, TheMarkFontHoldsEveryMarkAsAPictureOfItsOwn) {
    for (int size : {8, 12}) {
        SCOPED_TRACE(size);
        const QFont font = mark_font(QFont("Segoe UI", size));
        EXPECT_EQ(QFontInfo(font).family(), "Noto Color Emoji");
        EXPECT_EQ(QFontInfo(font).pointSize(), size);
        const QFontMetrics metrics(font);
        for (char32_t mark : {U'\u2139', U'\U0001F58D', U'\U0001F4DD'}) {
            EXPECT_TRUE(metrics.inFontUcs4(mark)) << std::hex << uint32_t(mark);
        }
    }
}

// A label showing the information mark draws a framed "i" in the style's grey of information marks,
// not in the font colour of the text beside it: from its construction or once it is given the mark, at
// every font size, and in the new style's grey after a style change. An owner that puts it on a band of
// another colour gives it that band's text colour. The letter "i" beside it stays a letter.
TEST_F(StyleClasses, AnInformationMarkIsDrawnFramedInTheStylesGrey) {
    QWidget root;
    auto* layout = new QVBoxLayout(&root);
    auto* built = new MyLabel(&root, *data_manager, kInfoMark);
    auto* given = new MyLabel(&root, *data_manager);
    auto* letter = new MyLabel(&root, *data_manager, "i");
    for (MyLabel* label : {built, given, letter}) {
        label->set_width_chars(3);
        label->setAlignment(Qt::AlignCenter);
        layout->addWidget(label);
    }
    root.show();
    auto ink = [](MyLabel* label, const QColor& colour) {
        const MarkPixels pixels =
            mark_pixels(label->grab().toImage(), label->rect(), label->background_color(), colour);
        EXPECT_TRUE(pixels.stray.isEmpty()) << pixels.stray.toStdString();
        return pixels.ink;
    };
    for (const char* style : {"light", "dark"}) {
        switch_style(style);
        refresh_style_tree(&root);
        given->set_info_mark();
        for (int size : {8, 12}) {
            SCOPED_TRACE(std::string(style) + " " + std::to_string(size));
            QFont font = root.font();
            font.setPointSize(size);
            root.setFont(font);
            const double letter_ink = ink(letter, color("font_color"));
            for (MyLabel* mark : {built, given}) {
                EXPECT_TRUE(mark->drawn_as_mark());
                EXPECT_GT(ink(mark, color("highlight_color_grey")), 3 * letter_ink);
            }
        }
        built->set_background_color(color("header_color_blue"));
        built->set_text_color(color("font_color_white"));
        EXPECT_GT(ink(built, color("font_color_white")), 0);
        given->set_info_mark(false);
        EXPECT_TRUE(given->text().isEmpty());
        EXPECT_EQ(ink(given, color("highlight_color_grey")), 0);
    }
}

// The styled widgets in the program's own style tables, for what the eye must see.
class StyleClassesOfTheProgram : public ShellFixture {
protected:
    StyleClassesOfTheProgram() : ShellFixture(true) {}
};

// Whatever takes the keyboard shows it at 3 : 1 at least (the measure for focus indicators): every pixel
// that changes when the focus comes stands out against what it showed before, in both styles. The fields
// typed into (an entry without a frame, with the yellow frame of a fillable field or the red of the
// required one, a password entry) get a ring two pixels deep round their whole edge that
// also stands out against the page; at rest their frame keeps its own colour. The comboboxes (the
// editable one included, whose typing line lies over the field), the button, the check buttons and a link
// show their ring all round.
TEST_F(StyleClassesOfTheProgram, WhatTakesTheKeyboardShowsARingAtThreeToOne) {
    Myttk myttk(*app);
    MyFrame root(nullptr, *data_manager);
    auto* layout = new QVBoxLayout(&root);
    auto* start = new MyEntry(&root, *data_manager, QString(), 10);
    layout->addWidget(start);
    // Where the ring must show: two pixels deep round a field's edge, or all round a widget (the check
    // button's round its box, with a text beside it or without, as the forms use it).
    enum class Ring { field, all_round };
    struct Kind {
        const char* name;
        QWidget* widget;
        Ring ring;
        const char* resting = nullptr;  // the owner's frame colour of a field
    };
    auto entry = [&](int thickness, bool password = false) {
        auto* e = new MyEntry(&root, *data_manager, QString(), 20);
        e->set_highlight_thickness(thickness);
        e->setEchoMode(password ? QLineEdit::Password : QLineEdit::Normal);
        return e;
    };
    auto combobox = [&](bool editable) {
        auto* c = new MyCombobox(&root, 20);
        c->addItems({"first", "second"});
        c->setEditable(editable);
        c->setFocusPolicy(Qt::StrongFocus);
        if (editable) {
            c->setEditText(QString());
        }
        return c;
    };
    auto* button = new MyButton(&root, *data_manager, "button", 12);
    button->setFocusPolicy(Qt::StrongFocus);
    auto* link = new MyLabel(&root, *data_manager, "link");
    link->set_keyboard_reachable();
    const Kind kinds[] = {
        {"entry without a frame", entry(0), Ring::field},
        {"fillable entry", entry(1), Ring::field, "highlight_color_yellow"},
        {"required entry", entry(1), Ring::field, "caution_color_red"},
        {"password entry", entry(1, true), Ring::field, "highlight_color_yellow"},
        {"combobox", combobox(false), Ring::all_round},
        {"editable combobox", combobox(true), Ring::all_round},
        {"button", button, Ring::all_round},
        {"check button", new MyCheckbutton(&root, *data_manager, "check"), Ring::all_round},
        {"check button without text", new MyCheckbutton(&root, *data_manager), Ring::all_round},
        {"link", link, Ring::all_round},
    };
    for (const Kind& kind : kinds) {
        layout->addWidget(kind.widget);
    }
    root.show();
    activate_window(&root);
    for (const char* style : {"light", "dark"}) {
        switch_style(style);
        myttk.refresh_style();
        refresh_style_tree(&root);
        const QColor page = color("background_color_grey");
        for (const Kind& kind : kinds) {
            SCOPED_TRACE(std::string(style) + " " + kind.name);
            if (kind.resting != nullptr) {
                qobject_cast<MyEntry*>(kind.widget)->set_highlight_color(color(kind.resting));
            }
            start->setFocus(Qt::TabFocusReason);
            const QImage before = root.grab().toImage();
            kind.widget->setFocus(Qt::TabFocusReason);
            ASSERT_TRUE(kind.widget->hasFocus());
            const QImage after = root.grab().toImage();
            const PixelChange change = pixel_change(before, after, root.rect());
            EXPECT_GT(change.changed, 0);
            EXPECT_GE(change.weakest, 3.0) << change.weakest_at.toStdString();
            if (kind.ring == Ring::field) {
                EXPECT_GE(ring_depth(before, after, kind.widget->geometry(), page), 2);
            } else if (kind.ring == Ring::all_round) {
                // The ring of a check button and a combobox stands just outside them.
                EXPECT_TRUE(changes_all_round(before, after, kind.widget->geometry().adjusted(-3, -3, 3, 3)));
            }
            if (kind.resting != nullptr) {
                const QImage resting = before.copy(kind.widget->geometry());
                EXPECT_EQ(outline_colours(resting, 0), QSet<QRgb>{color(kind.resting).rgb()});
                EXPECT_EQ(outline_colours(resting, 1), QSet<QRgb>{page.rgb()});
            }
        }
    }
}

// The information mark's "i" can be read at every font size the settings offer: the letter is cut out of
// its block, so that it shows at 4.5 : 1 (the measure for text) against the block, over most of the
// block's height, with a stem of a few pixels. In both styles, and on a blue head band in the band's
// white.
TEST_F(StyleClassesOfTheProgram, TheInformationMarksLetterCanBeReadAtEveryOfferedSize) {
    MyFrame root(nullptr, *data_manager);
    auto* layout = new QVBoxLayout(&root);
    auto* mark = new MyLabel(&root, *data_manager, kInfoMark);
    mark->set_width_chars(3);
    mark->setAlignment(Qt::AlignCenter);
    layout->addWidget(mark);
    root.show();
    for (const char* style : {"light", "dark"}) {
        switch_style(style);
        for (bool band : {false, true}) {
            refresh_style_tree(&root);
            if (band) {
                mark->set_background_color(color("header_color_blue"));
                mark->set_text_color(color("font_color_white"));
            }
            for (const QString& size : setting_values::font_size_list()) {
                SCOPED_TRACE(std::string(style) + (band ? " band " : " ") + size.toStdString());
                QFont font = root.font();
                font.setPointSize(size.toInt());
                root.setFont(font);
                const QImage image = mark->grab().toImage();
                const QColor ink = mark->text_color();
                QRect block;
                for (int y = 0; y < image.height(); ++y) {
                    for (int x = 0; x < image.width(); ++x) {
                        if (image.pixelColor(x, y).rgb() == ink.rgb()) {
                            block |= QRect(x, y, 1, 1);
                        }
                    }
                }
                ASSERT_GE(block.height(), 6);
                // The letter: what stands out against the block inside it; its stem, the longest run of it
                // down one column.
                QRect letter;
                int stem = 0;
                const QRect inside = block.adjusted(1, 1, -1, -1);
                for (int x = inside.left(); x <= inside.right(); ++x) {
                    int run = 0;
                    for (int y = inside.top(); y <= inside.bottom(); ++y) {
                        if (contrast_ratio(image.pixelColor(x, y), ink) >= 4.5) {
                            letter |= QRect(x, y, 1, 1);
                            stem = std::max(stem, ++run);
                        } else {
                            run = 0;
                        }
                    }
                }
                EXPECT_GE(letter.height(), std::max(5, block.height() * 6 / 10)) << block.height();
                EXPECT_GE(letter.width(), 2);
                EXPECT_GE(stem, 3);
                EXPECT_LE(letter.width(), block.width() / 2);
            }
        }
    }
}

TEST_F(StyleClasses, DefaultFontSizeReachesWidgetsWithoutOwnFontAtOnce) {
    Myttk myttk(*app);
    QWidget root;
    MyLabel plain(&root, *data_manager, "plain");
    MyCombobox combo(&root);
    MyLabel heading(&root, *data_manager, "heading");
    QFont bold = heading.font();
    bold.setPointSize(14);
    bold.setBold(true);
    heading.setFont(bold);
    myttk.set_defaultFont_size(9);
    EXPECT_EQ(plain.font().pointSize(), 9);
    EXPECT_EQ(combo.font().pointSize(), 9);
    EXPECT_EQ(heading.font().pointSize(), 14);
    EXPECT_EQ(myttk.get_defaultFont().pointSize(), 9);
}

// Every styled widget, in a window, as an owner builds them.
struct StyledTree {
    explicit StyledTree(DataManager& dm) {
        auto* layout = new QVBoxLayout(&root);
        frame = new MyFrame(&root, dm);
        frame->setFixedSize(40, 20);
        label = new MyLabel(&root, dm, "label");
        tip_label = new MyTipLabel(&root, dm, "tip");
        pixel = new MyLabelPixel(&root, dm);
        pixel->set_photo_width(20);
        pixel->set_photo_height(10);
        button = new MyButton(&root, dm, "button", 10);
        entry = new MyEntry(&root, dm, "entry", 10);
        check = new MyCheckbutton(&root, dm, "check");
        canvas = new MyCanvas(&root, dm);
        canvas->setFixedSize(40, 20);
        for (QWidget* w : std::initializer_list<QWidget*>{frame, label, tip_label, pixel, button, entry, check,
                                                          canvas}) {
            layout->addWidget(w);
        }
        root.resize(300, 500);
        root.show();
    }
    QWidget root;
    MyFrame* frame;
    MyLabel* label;
    MyTipLabel* tip_label;
    MyLabelPixel* pixel;
    MyButton* button;
    MyEntry* entry;
    MyCheckbutton* check;
    MyCanvas* canvas;
};

TEST_F(StyleClasses, RefreshStyleRecoloursEveryStyledWidgetFromTheNewTable) {
    StyledTree tree(*data_manager);
    QColor light_bg = color("background_color_grey");
    switch_style("dark");
    // Not refreshed yet: each keeps the table it last read.
    EXPECT_EQ(pixel_of(tree.label), light_bg);
    refresh_style_tree(&tree.root);

    struct Expect {
        QWidget* widget;
        const char* background;
        const char* text;
    };
    const Expect expected[] = {
        {tree.frame, "background_color_grey", nullptr},  {tree.label, "background_color_grey", "font_color"},
        {tree.tip_label, "background_color_grey", "font_color"},
        {tree.pixel, "background_color_grey", "font_color"}, {tree.button, "btn_color_grey", nullptr},
        {tree.entry, "background_color_grey", nullptr},
        {tree.check, "background_color_grey", "font_color"}, {tree.canvas, "background_color_grey", nullptr},
    };
    for (const Expect& e : expected) {
        SCOPED_TRACE(e.widget->metaObject()->className());
        // What is drawn, not only what is set.
        EXPECT_EQ(pixel_of(e.widget).name(), color(e.background).name());
        if (e.text != nullptr) {
            EXPECT_EQ(e.widget->palette().color(QPalette::WindowText).name(), color(e.text).name());
        }
    }
    EXPECT_EQ(tree.entry->text_color(), color("font_color"));
    EXPECT_EQ(tree.entry->highlight_color(), color("highlight_color_yellow"));
    // The new table's text colours, made to read on the new button colour where they would not.
    EXPECT_EQ(tree.button->text_color(), standing_out(color("font_color"), color("btn_color_grey")));
    tree.button->setEnabled(false);
    EXPECT_EQ(tree.button->text_color(), standing_out(color("highlight_color_grey"), color("btn_color_grey")));
}

TEST_F(StyleClasses, UnrefreshedButtonKeepsOldHoverColourUntilRefreshed) {
    MyButton button(nullptr, *data_manager, "b");
    QColor light_hover = color("btn_hover_color_grey");
    QColor light_normal = color("btn_color_grey");
    switch_style("dark");
    QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
    QApplication::sendEvent(&button, &enter);
    EXPECT_EQ(button.background_color(), light_hover);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&button, &leave);
    EXPECT_EQ(button.background_color(), light_normal);

    button.refresh_style();
    EXPECT_EQ(button.background_color(), color("btn_color_grey"));
    QApplication::sendEvent(&button, &enter);
    EXPECT_EQ(button.background_color(), color("btn_hover_color_grey"));
}

TEST_F(StyleClasses, RefreshKeepsRaisedRingButResetsItsColour) {
    MyEntry entry(nullptr, *data_manager);
    MyFrame frame(nullptr, *data_manager);
    entry.set_highlight_thickness(2);
    entry.set_highlight_color(Qt::red);
    frame.set_highlight_thickness(1);
    frame.set_highlight_color(Qt::red);
    switch_style("dark");
    entry.refresh_style();
    frame.refresh_style();
    EXPECT_EQ(entry.highlight_thickness(), 2);
    EXPECT_EQ(entry.highlight_color(), color("highlight_color_yellow"));
    EXPECT_EQ(frame.highlight_thickness(), 1);
    EXPECT_EQ(frame.highlight_color(), color("background_color_grey"));
    // The ring is drawn in the reset colour.
    frame.resize(20, 20);
    EXPECT_EQ(pixel_of(&frame, QPoint(0, 10)), color("background_color_grey"));
}

TEST_F(StyleClasses, PixelLabelFollowsItsImageSize) {
    MyLabelPixel spacer(nullptr, *data_manager);
    EXPECT_EQ(spacer.sizeHint(), QSize(0, 1));
    spacer.set_photo_width(10);
    EXPECT_EQ(spacer.sizeHint(), QSize(10, 1));
    MyLabelPixel title(nullptr, *data_manager, "      X      ");
    title.set_photo_height(30);
    EXPECT_EQ(title.sizeHint().height(), 30);
    EXPECT_GT(title.sizeHint().width(), 10);
}

TEST_F(StyleClasses, ComboboxTakesNoTabFocusAndListIsWiderThanField) {
    MyCombobox combo(nullptr);
    EXPECT_EQ(combo.focusPolicy(), Qt::ClickFocus);
    combo.addItems({"a", "b"});
    combo.resize(120, 24);
    combo.show();
    combo.showPopup();
    EXPECT_GE(combo.view()->minimumWidth(), 220);
    combo.hidePopup();
}

}  // namespace
