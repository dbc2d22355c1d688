#pragma once

#include <QCheckBox>
#include <QColor>
#include <QComboBox>
#include <QFont>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QPushButton>
#include <QStringList>
#include <QWidget>

#include "core/data_tables.h"
#include "gui/marks.h"
#include "gui/style_classes/theme_style.h"

class App;
class DataManager;

// The colour a style table gives a key; an unknown key or colour text gives an invalid colour, which
// Qt paints as black, as a visible hint that the style file lacks the key.
QColor style_color(const TextTable& style_dict, const QString& key);

// The theme holder of one window root: the default font and one theme per style for the combobox,
// notebook and scrollbar widgets. The application runs with one theme style (ThemeStyle) that paints
// those parts; the current theme's colours are handed to it. Themes created are kept by name and reused.
class Myttk {
public:
    explicit Myttk(App& main_app);

    void create_theme(const QString& name);
    void refresh_style();
    QFont get_defaultFont() const { return defaultFont; }
    void set_defaultFont_size(int f_size);

    // Re-applies the combobox entries (font and colours of drop-down lists) from the current table;
    // the GUI manager calls it when it builds a root and on every refresh.
    void set_combobox_entries();

    const QStringList& get_theme_name_list() const { return theme_name_list; }
    QString get_current_theme() const { return current_theme_; }
    ThemeColors get_current_colors() const;

private:
    void apply();

    App& main_app;
    DataManager& data_manager;
    TextTable style_dict;
    QFont defaultFont;
    QStringList theme_name_list;
    QMap<QString, ThemeColors> themes_;
    QString current_theme_;
};

// What every styled widget offers its owner: re-reading the current style table.
class StyledWidget {
public:
    virtual ~StyledWidget() = default;
    virtual void refresh_style() = 0;
    const TextTable& get_style_dict() const { return style_dict; }

protected:
    explicit StyledWidget(DataManager& data_manager);
    void read_style_dict();
    QColor color(const QString& key) const { return style_color(style_dict, key); }

    DataManager& data_manager;
    TextTable style_dict;
};

// Calls refresh_style on the widget and on every styled widget below it, in tree order.
void refresh_style_tree(QWidget* root);

// Widths given in characters follow the font: n times the width of "0", plus the widget's padding.
int char_width_pixels(const QWidget* widget, int chars, int padding = 0);

class MyFrame : public QFrame, public StyledWidget {
    Q_OBJECT
public:
    MyFrame(QWidget* parent, DataManager& data_manager);
    void refresh_style() override;

    void set_background_color(const QColor& color);
    QColor background_color() const { return palette().color(QPalette::Window); }
    // The highlight ring: 0 pixels unless an owner raises it; refresh_style keeps the thickness and
    // resets its colour to the style's.
    void set_highlight_thickness(int pixels);
    int highlight_thickness() const { return highlight_thickness_; }
    void set_highlight_color(const QColor& color);
    QColor highlight_color() const { return highlight_color_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int highlight_thickness_ = 0;
    QColor highlight_color_;
};

// Labels colour themselves through their palette: rows are rebuilt by the hundred and a palette is
// cheap, while a per-widget style sheet is not.
class MyLabel : public QLabel, public StyledWidget {
    Q_OBJECT
public:
    MyLabel(QWidget* parent, DataManager& data_manager, const QString& text = QString());
    void refresh_style() override;

    void set_background_color(const QColor& color);
    void set_text_color(const QColor& color);
    QColor background_color() const { return palette().color(QPalette::Window); }
    QColor text_color() const { return palette().color(QPalette::WindowText); }
    // A width in characters, following the font.
    void set_width_chars(int chars);
    // At least so many characters wide, wider when a language's text needs it.
    void set_min_width_chars(int chars);
    // Texts a fixed-width cell must show whole: its width grows to the widest of them, so that every
    // row of a column keeps one width whatever it shows. The owner sets them again on a language
    // change.
    void set_fit_texts(const QStringList& texts);
    // A text wider than the label ends in "…" instead of being cut mid-letter.
    void set_elide(bool on);
    // The text as drawn: elided when it does not fit.
    QString shown_text() const;
    // The text is a mark (see mark_font): drawn from the marks' font in the label's text colour alone,
    // so that it takes the label's colours as a letter would. The information mark is always drawn so.
    void set_mark(bool on);
    bool drawn_as_mark() const { return mark_ || text() == kInfoMark; }
    // Shows the information mark, or nothing. A label showing the mark, from its construction or from
    // here, takes the style's colour of information marks (kInfoMarkColor) as its text colour, again on
    // every refresh_style: it says that help is there and must not weigh as much as the text beside it.
    // An owner that places it on a band of another colour gives it that band's text colour.
    void set_info_mark(bool shown = true);
    // A clickable label that the keyboard reaches, as a link or a switch: Tab stops at it (a click of the
    // mouse leaves the focus where it is), it shows the focus ring round its text, and Space clicks it.
    // Return is its form's key (FormKeys clicks it).
    void set_keyboard_reachable();
    void click() { emit clicked(); }
    // Whether a press of the mouse on it does something: something listens to its click.
    bool is_clickable() const { return receivers(SIGNAL(clicked())) > 0; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    virtual void apply_style();

private:
    int text_room() const;
    void paint_text(QPaintEvent* event);

    bool elide_ = false;
    bool mark_ = false;
    int width_chars_ = 0;
    bool width_is_minimum_ = false;
    QStringList fit_texts_;
};

class MyTipLabel : public MyLabel {
    Q_OBJECT
public:
    MyTipLabel(QWidget* parent, DataManager& data_manager, const QString& text = QString());
};

// A label sized in pixels: its size follows an empty image of x_pixel by y_pixel pixels with the
// text centred over it (spacers, 1-pixel separators, the 30-pixel dialog title labels).
class MyLabelPixel : public MyLabel {
    Q_OBJECT
public:
    MyLabelPixel(QWidget* parent, DataManager& data_manager, const QString& text = QString());

    void set_photo_width(int x_pixel);
    void set_photo_height(int y_pixel);
    void create_photo();
    int get_x_pixel() const { return x_pixel; }
    int get_y_pixel() const { return y_pixel; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

private:
    int x_pixel = 0;
    int y_pixel = 1;
};

class MyButton : public QPushButton, public StyledWidget {
    Q_OBJECT
public:
    MyButton(QWidget* parent, DataManager& data_manager, const QString& text = QString(),
             int width_chars = 0);
    void refresh_style() override;

    void on_enter();
    void on_leave();
    // A tooltip on the button takes over its pointer handlers.
    void set_own_hover(bool on) { own_hover_ = on; }
    void set_background_color(const QColor& color);
    QColor background_color() const { return background_; }
    // The text colour drawn: the font colour, the highlight grey while disabled.
    QColor text_color() const;
    void set_width_chars(int chars);
    // Texts a button of a width in characters must show whole: it grows to the widest of them, so that
    // a switch keeps one width whichever of its texts it shows.
    void set_fit_texts(const QStringList& texts);

    QSize sizeHint() const override;

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QColor background_;
    bool own_hover_ = true;
    int width_chars_ = 0;
    QStringList fit_texts_;
};

// An entry's resting frame is its highlight ring, of the owner's thickness and colour. With the focus the
// ring is one pixel wider, two at least, and in the style's text colour whatever the resting colour, so
// that the field typing goes to shows between two blinks of the caret, on a light page as on a dark one.
class MyEntry : public QLineEdit, public StyledWidget {
    Q_OBJECT
public:
    MyEntry(QWidget* parent, DataManager& data_manager, const QString& text = QString(), int width_chars = 0);
    void refresh_style() override;

    void set_highlight_thickness(int pixels);
    int highlight_thickness() const { return highlight_thickness_; }
    void set_highlight_color(const QColor& color);
    QColor highlight_color() const { return highlight_color_; }
    QColor focus_color() const { return focus_color_; }
    QColor background_color() const { return background_; }
    QColor text_color() const { return text_; }
    void set_width_chars(int chars);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void apply_colors();
    int flat_height() const;

    int highlight_thickness_ = 0;
    QColor highlight_color_;
    QColor focus_color_;
    QColor background_;
    QColor text_;
    int width_chars_ = 0;
};

// The box keeps room round it for the focus ring, which stands apart from its edge by a pixel of the
// page: drawn on the edge or under it, a ring of a box without text was all but lost.
class MyCheckbutton : public QCheckBox, public StyledWidget {
    Q_OBJECT
public:
    MyCheckbutton(QWidget* parent, DataManager& data_manager, const QString& text = QString());
    void refresh_style() override;

protected:
    // The toolkit's own focus frame gives way to the ring, which stands outside the box and keeps no room
    // in the layout.
    void initStyleOption(QStyleOptionButton* option) const override;
    // Where the box stands.
    QRect box_rect() const;
    // The toolkit draws the box's edge a shade darker than the background, which vanishes on a dark
    // style; the edge is drawn again in the text colour so the box shows on every style.
    void paintEvent(QPaintEvent* event) override;
};

class MyCanvas : public QWidget, public StyledWidget {
    Q_OBJECT
public:
    MyCanvas(QWidget* parent, DataManager& data_manager);
    void refresh_style() override;
    void set_background_color(const QColor& color);
    QColor background_color() const { return palette().color(QPalette::Window); }

    // A scroll area takes its viewport's presses before the viewport sees them: a canvas that is one
    // watches its own through a filter installed after the area's. Call once the area has it.
    void watch_viewport_presses();

signals:
    // A press on the canvas itself (not on a row inside it): owners deselect.
    void pressed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

// Colours come from the theme. The wheel is swallowed: it neither changes the choice nor reaches the
// scroll area. Left out of focus traversal, but it still takes focus on a click so that editable
// comboboxes can be typed in.
class MyCombobox : public QComboBox {
    Q_OBJECT
public:
    explicit MyCombobox(QWidget* parent, int width_chars = 0);
    void set_width_chars(int chars);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    void showPopup() override;

protected:
    void wheelEvent(QWheelEvent* event) override;

private:
    int width_chars_ = 0;
};
