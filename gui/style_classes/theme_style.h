#pragma once

#include <QColor>
#include <QProxyStyle>

// The colours of a theme, read from a style table by Myttk.
struct ThemeColors {
    QColor background;      // background_color_grey: panes, scrollbar troughs, drop-down lists
    QColor text;            // font_color
    QColor field;           // cbox_color_grey: combobox fields
    QColor tab;             // btn_color_grey: unselected tabs, scrollbar handles
    QColor tab_selected;    // header_color_blue
    QColor text_selected;   // font_color_white: the selected tab's text
    QColor list_selection;  // selected_color_grey: the chosen entry of a drop-down list
    QColor separator;       // highlight_color_grey: the separator lines of pop-up menus
    QColor border;          // window_border_color: the frame of a pop-up menu

    bool operator==(const ThemeColors&) const = default;
};

// How wide the ring is that shows where the keyboard is.
constexpr int kFocusRingWidth = 2;

// The ring that shows which button, switch, combobox or link has the keyboard focus: a solid line
// kFocusRingWidth pixels wide of the text colour just inside the edge of `rect`, as the entries' ring, so
// that it stands out against the page and the control's own colours in every style. A dotted line of one
// pixel measured as much, but the eye had to search for it.
void draw_focus_ring(QPainter* painter, const QRect& rect, const QColor& text_color);

// The property of a combobox whose focus ring a widget of its own draws outside the field: the style
// draws none inside it.
inline constexpr const char* kRingOutside = "ring_outside";

// The themed parts that Qt draws itself — combobox fields and their arrow, notebook tabs, scrollbars,
// pop-up menus — painted flat in the theme's colours on top of Fusion. Colours go through palettes and this style,
// never through style sheets: a style sheet makes Qt polish every widget with per-widget rule caches,
// which costs hundreds of megabytes once a recording has hundreds of rows.
class ThemeStyle : public QProxyStyle {
    Q_OBJECT
public:
    ThemeStyle();

    // The theme style the application runs with, or nullptr before a theme was set.
    static ThemeStyle* current();

    const ThemeColors& colors() const { return colors_; }
    // Takes the new colours and recolours the widgets that take them from the style.
    void set_colors(const ThemeColors& colors);

    // The palettes of a combobox field and of its drop-down list.
    QPalette field_palette(const QPalette& base) const;
    QPalette list_palette(const QPalette& base) const;

    void polish(QWidget* widget) override;
    using QProxyStyle::polish;

    int styleHint(StyleHint hint, const QStyleOption* option = nullptr, const QWidget* widget = nullptr,
                  QStyleHintReturn* data = nullptr) const override;
    int pixelMetric(PixelMetric metric, const QStyleOption* option = nullptr,
                    const QWidget* widget = nullptr) const override;
    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                           const QWidget* widget) const override;
    QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl sub,
                         const QWidget* widget) const override;
    QRect subElementRect(SubElement element, const QStyleOption* option, const QWidget* widget) const override;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget) const override;
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override;
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override;

private:
    void apply_to(QWidget* widget) const;

    ThemeColors colors_;
    QStyle* arrow_style_ = nullptr;
};
