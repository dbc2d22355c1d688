#include "gui/style_classes/style_classes.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QEnterEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleFactory>
#include <QStyleOptionButton>
#include <QWheelEvent>

#include <algorithm>

#include "core/app.h"
#include "core/data_manager.h"
#include "gui/focus_ring.h"
#include "gui/style_classes/outer_ring.h"
#include "gui/style_classes/standing_out.h"
#include "gui/style_classes/theme_style.h"

QColor style_color(const TextTable& style_dict, const QString& key) {
    return QColor::fromString(style_dict.value(key));
}

namespace {

ThemeColors theme_colors(const TextTable& s) {
    return {style_color(s, "background_color_grey"), style_color(s, "font_color"),
            style_color(s, "cbox_color_grey"),       style_color(s, "btn_color_grey"),
            style_color(s, "header_color_blue"),     style_color(s, "font_color_white"),
            style_color(s, "selected_color_grey"),   style_color(s, "highlight_color_grey"),
            style_color(s, "window_border_color")};
}

void set_all_groups(QPalette& palette, QPalette::ColorRole role, const QColor& color) {
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        palette.setColor(group, role, color);
    }
}

}  // namespace

// ---- Myttk ----------------------------------------------------------------------------------------

Myttk::Myttk(App& app) : main_app(app), data_manager(*app.get_data_manager()) {
    style_dict = data_manager.get_style_dict();
    // One theme style for the application's whole run; later roots only recolour it.
    if (ThemeStyle::current() == nullptr) {
        QApplication::setStyle(new ThemeStyle);
    }
    defaultFont = QApplication::font();
    defaultFont.setFamily(main_app.get_setting("font_family"));
    bool ok = false;
    int size = main_app.get_setting("font_size").toInt(&ok);
    defaultFont.setPointSize(ok && size > 0 ? size : 11);
    QApplication::setFont(defaultFont);
    QString name = "my_ttk_" + style_dict.value("name");
    create_theme(name);
    current_theme_ = name;
    set_combobox_entries();
}

void Myttk::create_theme(const QString& name) {
    themes_.insert(name, theme_colors(style_dict));
    theme_name_list.append(name);
}

void Myttk::refresh_style() {
    style_dict = data_manager.get_style_dict();
    QString name = "my_ttk_" + style_dict.value("name");
    if (!theme_name_list.contains(name)) {
        create_theme(name);
    }
    current_theme_ = name;
    apply();
}

void Myttk::set_defaultFont_size(int f_size) {
    defaultFont.setPointSize(f_size);
    QApplication::setFont(defaultFont);
    // Qt does not pass the change on to widgets that already exist; those without a font of their
    // own are told to inherit again.
    for (QWidget* widget : QApplication::allWidgets()) {
        if (!widget->testAttribute(Qt::WA_SetFont)) {
            widget->setFont(QFont());
        }
    }
}

void Myttk::set_combobox_entries() {
    // The drop-down lists take their colours from the current table, whichever theme is current.
    TextTable table = data_manager.get_style_dict();
    ThemeColors colors = themes_.value(current_theme_);
    colors.background = style_color(table, "background_color_grey");
    colors.text = style_color(table, "font_color");
    colors.list_selection = style_color(table, "selected_color_grey");
    themes_.insert(current_theme_, colors);
    apply();
}

ThemeColors Myttk::get_current_colors() const { return themes_.value(current_theme_); }

void Myttk::apply() {
    ThemeStyle* style = ThemeStyle::current();
    if (style == nullptr) {
        return;
    }
    const ThemeColors colors = themes_.value(current_theme_);
    if (!(style->colors() == colors)) {
        style->set_colors(colors);
    }
}

// ---- common ---------------------------------------------------------------------------------------

StyledWidget::StyledWidget(DataManager& dm) : data_manager(dm) { read_style_dict(); }

void StyledWidget::read_style_dict() { style_dict = data_manager.get_style_dict(); }

void refresh_style_tree(QWidget* root) {
    if (root == nullptr) {
        return;
    }
    if (auto* styled = dynamic_cast<StyledWidget*>(root)) {
        styled->refresh_style();
    }
    for (QWidget* child : root->findChildren<QWidget*>()) {
        if (auto* styled = dynamic_cast<StyledWidget*>(child)) {
            styled->refresh_style();
        }
    }
}

int char_width_pixels(const QWidget* widget, int chars, int padding) {
    return chars * widget->fontMetrics().horizontalAdvance(QLatin1Char('0')) + padding;
}

namespace {

constexpr int kButtonPadX = 6;
constexpr int kButtonPadY = 3;

void set_palette_colors(QWidget* widget, const QColor& background, const QColor& text) {
    QPalette p = widget->palette();
    p.setColor(QPalette::Window, background);
    p.setColor(QPalette::Base, background);
    p.setColor(QPalette::Button, background);
    if (text.isValid()) {
        p.setColor(QPalette::WindowText, text);
        p.setColor(QPalette::Text, text);
        p.setColor(QPalette::ButtonText, text);
    }
    widget->setPalette(p);
}

// The highlight ring along the widget's edges, drawn over what the widget drew.
void paint_highlight_ring(QWidget* widget, int thickness, const QColor& color) {
    if (thickness <= 0) {
        return;
    }
    QPainter painter(widget);
    const QRect r = widget->rect();
    const int t = thickness;
    painter.fillRect(QRect(0, 0, r.width(), t), color);
    painter.fillRect(QRect(0, r.height() - t, r.width(), t), color);
    painter.fillRect(QRect(0, 0, t, r.height()), color);
    painter.fillRect(QRect(r.width() - t, 0, t, r.height()), color);
}

// The focus ring of the fields typed into: at least as wide as every focus ring, and one pixel wider
// than the resting frame so that it covers it whole.
int focus_ring_width(int resting_thickness) { return std::max(kFocusRingWidth, resting_thickness + 1); }

// A field keeps room for its focus ring around its text at rest too, so that the text stays where it is
// when the focus comes and goes; the one pixel of room inside the ring is the field's own margin.
int field_ring_room(int resting_thickness) { return focus_ring_width(resting_thickness) - 1; }

// The room a control without a frame of its own keeps round what it shows for its focus ring: the ring
// and one pixel of the ground between it and the box or text it frames.
constexpr int kFocusRingRoom = kFocusRingWidth + 1;

// The edge of a field: its focus ring while it has the focus, else its resting frame.
void paint_field_edge(QWidget* field, int resting_thickness, const QColor& resting, const QColor& focus) {
    if (field->hasFocus()) {
        paint_highlight_ring(field, focus_ring_width(resting_thickness), focus);
    } else {
        paint_highlight_ring(field, resting_thickness, resting);
    }
}

}  // namespace

// ---- MyFrame --------------------------------------------------------------------------------------

MyFrame::MyFrame(QWidget* parent, DataManager& dm) : QFrame(parent), StyledWidget(dm) {
    setAutoFillBackground(true);
    setFrameShape(QFrame::NoFrame);
    refresh_style();
}

void MyFrame::refresh_style() {
    read_style_dict();
    set_palette_colors(this, color("background_color_grey"), QColor());
    highlight_color_ = color("background_color_grey");
    update();
}

void MyFrame::set_background_color(const QColor& c) { set_palette_colors(this, c, QColor()); }

void MyFrame::set_highlight_thickness(int pixels) {
    highlight_thickness_ = std::max(0, pixels);
    setContentsMargins(highlight_thickness_, highlight_thickness_, highlight_thickness_,
                       highlight_thickness_);
    update();
}

void MyFrame::set_highlight_color(const QColor& c) {
    highlight_color_ = c;
    update();
}

void MyFrame::paintEvent(QPaintEvent* event) {
    QFrame::paintEvent(event);
    paint_highlight_ring(this, highlight_thickness_, highlight_color_);
}

// ---- MyLabel --------------------------------------------------------------------------------------

MyLabel::MyLabel(QWidget* parent, DataManager& dm, const QString& text)
    : QLabel(text, parent), StyledWidget(dm) {
    setAutoFillBackground(true);
    MyLabel::apply_style();
}

void MyLabel::refresh_style() {
    read_style_dict();
    apply_style();
}

void MyLabel::apply_style() {
    set_palette_colors(this, color("background_color_grey"),
                       color(text() == kInfoMark ? kInfoMarkColor : "font_color"));
}

void MyLabel::set_background_color(const QColor& c) {
    QPalette p = palette();
    p.setColor(QPalette::Window, c);
    setPalette(p);
}

void MyLabel::set_text_color(const QColor& c) {
    QPalette p = palette();
    p.setColor(QPalette::WindowText, c);
    setPalette(p);
}

void MyLabel::set_width_chars(int chars) {
    width_chars_ = chars;
    width_is_minimum_ = false;
    updateGeometry();
}

void MyLabel::set_min_width_chars(int chars) {
    width_chars_ = chars;
    width_is_minimum_ = true;
    updateGeometry();
}

void MyLabel::set_fit_texts(const QStringList& texts) {
    fit_texts_ = texts;
    updateGeometry();
}

QSize MyLabel::sizeHint() const {
    QSize size = QLabel::sizeHint();
    if (drawn_as_mark()) {
        // Measured in the font it is drawn from; the height stays the text's, as beside a letter.
        const QMargins margins = contentsMargins();
        const int mark_width = QFontMetrics(mark_font(font())).horizontalAdvance(text()) + 2 * margin() + 2 +
                               margins.left() + margins.right();
        size.setWidth(std::max(size.width(), mark_width));
    }
    if (width_chars_ > 0) {
        // The character width is the text's room; margin and contents margins come on top of it.
        const QMargins margins = contentsMargins();
        int text_width = char_width_pixels(this, width_chars_);
        for (const QString& text : fit_texts_) {
            text_width = std::max(text_width, fontMetrics().horizontalAdvance(text));
        }
        int chars_width = text_width + 2 * margin() + 2 + margins.left() + margins.right();
        size.setWidth(width_is_minimum_ ? std::max(size.width(), chars_width) : chars_width);
    }
    return size;
}

void MyLabel::set_elide(bool on) {
    elide_ = on;
    update();
}

int MyLabel::text_room() const { return contentsRect().width() - 2 * margin(); }

QString MyLabel::shown_text() const {
    if (!elide_ || fontMetrics().horizontalAdvance(text()) <= text_room()) {
        return text();
    }
    return fontMetrics().elidedText(text(), Qt::ElideRight, std::max(0, text_room()));
}

void MyLabel::set_mark(bool on) {
    if (on != mark_) {
        mark_ = on;
        updateGeometry();
        update();
    }
}

void MyLabel::set_info_mark(bool shown) {
    setText(shown ? kInfoMark : QString());
    if (shown) {
        set_text_color(color(kInfoMarkColor));
    }
    updateGeometry();
}

void MyLabel::paintEvent(QPaintEvent* event) {
    paint_text(event);
    if (shows_keyboard_focus(this)) {
        // Round the text, where the eye reads the link, not round the width the label keeps for it.
        const int m = margin();
        const QRect room = contentsRect().adjusted(m, m, -m, -m);
        const QPixmap image = pixmap();
        // A mark is drawn from the marks' font, wider than the text font's glyph of it.
        const QRect shown =
            !image.isNull() ? style()->itemPixmapRect(room, static_cast<int>(alignment()), image)
            : drawn_as_mark()
                ? QFontMetrics(mark_font(font())).boundingRect(room, static_cast<int>(alignment()), text())
                : style()->itemTextRect(fontMetrics(), room, static_cast<int>(alignment()), isEnabled(), shown_text());
        const QRect ring = shown.intersected(room).adjusted(-kFocusRingRoom, -kFocusRingRoom, kFocusRingRoom,
                                                            kFocusRingRoom);
        QPainter painter(this);
        draw_focus_ring(&painter, ring.intersected(rect()), standing_out(color("font_color"), background_color()));
    }
}

void MyLabel::paint_text(QPaintEvent* event) {
    if (drawn_as_mark()) {
        QPainter painter(this);
        painter.setFont(font());
        const int m = margin();
        draw_mark(painter, contentsRect().adjusted(m, m, -m, -m), static_cast<int>(alignment()), text(),
                  palette().color(foregroundRole()));
        return;
    }
    QString shown = elide_ ? shown_text() : text();
    if (shown == text()) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter painter(this);
    const int m = margin();
    style()->drawItemText(&painter, contentsRect().adjusted(m, m, -m, -m), static_cast<int>(alignment()),
                          palette(), isEnabled(), shown, foregroundRole());
}

void MyLabel::set_keyboard_reachable() {
    setFocusPolicy(Qt::TabFocus);
    setContentsMargins(kFocusRingRoom, kFocusRingRoom, kFocusRingRoom, kFocusRingRoom);
}

void MyLabel::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Space && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier &&
        focusPolicy() != Qt::NoFocus) {
        // As on a button: the first press clicks, a held key clicks no more.
        event->accept();
        if (!event->isAutoRepeat()) {
            emit clicked();
        }
        return;
    }
    QLabel::keyPressEvent(event);
}

QSize MyLabel::minimumSizeHint() const {
    QSize size = QLabel::minimumSizeHint();
    if (width_chars_ > 0) {
        size.setWidth(sizeHint().width());
    } else if (elide_) {
        // An eliding label gives way down to its ellipsis; it asks for its whole text only as its size hint.
        const QMargins margins = contentsMargins();
        size.setWidth(fontMetrics().horizontalAdvance(QStringLiteral("…")) + 2 * margin() + margins.left() +
                      margins.right());
    }
    return size;
}

void MyLabel::mousePressEvent(QMouseEvent* event) {
    // A clickable label takes its press, so that it starts no drag of a title bar and reaches no
    // deselect handler of the area behind it.
    if (event->button() == Qt::LeftButton && is_clickable()) {
        event->accept();
        emit clicked();
        return;
    }
    QLabel::mousePressEvent(event);
}

MyTipLabel::MyTipLabel(QWidget* parent, DataManager& dm, const QString& text) : MyLabel(parent, dm, text) {
    setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    setTextFormat(Qt::PlainText);
}

// ---- MyLabelPixel ---------------------------------------------------------------------------------

MyLabelPixel::MyLabelPixel(QWidget* parent, DataManager& dm, const QString& text)
    : MyLabel(parent, dm, text) {
    setAlignment(Qt::AlignCenter);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    create_photo();
}

void MyLabelPixel::set_photo_width(int x) {
    x_pixel = std::max(0, x);
    create_photo();
}

void MyLabelPixel::set_photo_height(int y) {
    y_pixel = std::max(0, y);
    create_photo();
}

void MyLabelPixel::create_photo() { updateGeometry(); }

QSize MyLabelPixel::sizeHint() const {
    if (text().isEmpty()) {
        return {x_pixel, y_pixel};
    }
    QSize text_size = fontMetrics().size(0, text());
    return {std::max(x_pixel, text_size.width()), std::max(y_pixel, text_size.height())};
}

// ---- MyButton -------------------------------------------------------------------------------------

MyButton::MyButton(QWidget* parent, DataManager& dm, const QString& text, int width_chars)
    : QPushButton(text, parent), StyledWidget(dm), width_chars_(width_chars) {
    setFocusPolicy(Qt::NoFocus);
    background_ = color("btn_color_grey");
}

void MyButton::refresh_style() {
    read_style_dict();
    background_ = color("btn_color_grey");
    update();
}

void MyButton::on_enter() { set_background_color(color("btn_hover_color_grey")); }

void MyButton::on_leave() { set_background_color(color("btn_color_grey")); }

void MyButton::set_background_color(const QColor& c) {
    if (c == background_) {
        return;
    }
    background_ = c;
    update();
}

QColor MyButton::text_color() const {
    // A disabled button's text still tells something (a "✓" for what is done): it stays readable on
    // the button, pressed or not.
    const QColor ground = isDown() ? color("highlight_color_grey") : background_;
    return standing_out(color(isEnabled() ? "font_color" : "highlight_color_grey"), ground);
}

void MyButton::paintEvent(QPaintEvent*) {
    // Flat: the background, pressed in the highlight grey, and the text centred inside the padding.
    QPainter painter(this);
    painter.fillRect(rect(), isDown() ? color("highlight_color_grey") : background_);
    int flags = Qt::AlignCenter | Qt::TextShowMnemonic;
    if (!style()->styleHint(QStyle::SH_UnderlineShortcut, nullptr, this)) {
        flags |= Qt::TextHideMnemonic;
    }
    painter.setPen(text_color());
    painter.drawText(rect().adjusted(kButtonPadX, kButtonPadY, -kButtonPadX, -kButtonPadY), flags, text());
    if (shows_keyboard_focus(this)) {
        // Where Return goes.
        draw_focus_ring(&painter, rect(), text_color());
    }
}

void MyButton::set_width_chars(int chars) {
    width_chars_ = chars;
    updateGeometry();
}

void MyButton::set_fit_texts(const QStringList& texts) {
    fit_texts_ = texts;
    updateGeometry();
}

QSize MyButton::sizeHint() const {
    ensurePolished();
    // The text (or four characters' room when there is none) inside the padding.
    QString label = text().isEmpty() ? QStringLiteral("XXXX") : text();
    QSize text_size = fontMetrics().size(Qt::TextShowMnemonic, label);
    QSize size((text().isEmpty() ? 0 : text_size.width()) + 2 * kButtonPadX, text_size.height() + 2 * kButtonPadY);
    if (width_chars_ > 0) {
        int width = char_width_pixels(this, width_chars_, 2 * kButtonPadX);
        for (const QString& fit : fit_texts_) {
            width = std::max(width, fontMetrics().size(Qt::TextShowMnemonic, fit).width() + 2 * kButtonPadX);
        }
        size.setWidth(width);
    }
    return size;
}

void MyButton::enterEvent(QEnterEvent* event) {
    QPushButton::enterEvent(event);
    if (own_hover_) {
        on_enter();
    }
}

void MyButton::leaveEvent(QEvent* event) {
    QPushButton::leaveEvent(event);
    if (own_hover_) {
        on_leave();
    }
}

// ---- MyEntry --------------------------------------------------------------------------------------

MyEntry::MyEntry(QWidget* parent, DataManager& dm, const QString& text, int width_chars)
    : QLineEdit(text, parent), StyledWidget(dm), width_chars_(width_chars) {
    setFrame(false);
    const int room = field_ring_room(highlight_thickness_);
    setTextMargins(room, room, room, room);
    refresh_style();
}

void MyEntry::refresh_style() {
    read_style_dict();
    background_ = color("background_color_grey");
    text_ = color("font_color");
    highlight_color_ = color("highlight_color_yellow");
    // The text colour stands out against the page and against every resting frame (the yellow of the
    // fillable fields, the red of the required one) in each style, as the yellow does not on a light page.
    focus_color_ = color("font_color");
    apply_colors();
}

void MyEntry::set_highlight_thickness(int pixels) {
    int thickness = std::max(0, pixels);
    if (thickness != highlight_thickness_) {
        highlight_thickness_ = thickness;
        const int room = field_ring_room(thickness);
        setTextMargins(room, room, room, room);
        updateGeometry();
    }
    update();
}

void MyEntry::set_highlight_color(const QColor& c) {
    highlight_color_ = c;
    update();
}

void MyEntry::apply_colors() {
    // Disabled entries keep their colours.
    QPalette p = palette();
    set_all_groups(p, QPalette::Base, background_);
    set_all_groups(p, QPalette::Window, background_);
    set_all_groups(p, QPalette::Text, text_);
    set_all_groups(p, QPalette::Highlight, color("selected_color_grey"));
    set_all_groups(p, QPalette::HighlightedText, text_);
    setPalette(p);
    update();
}

void MyEntry::paintEvent(QPaintEvent* event) {
    QLineEdit::paintEvent(event);
    // The ring's last pixel covers the line's own margin inside the room: the text does not move.
    paint_field_edge(this, highlight_thickness_, highlight_color_, focus_color_);
}

void MyEntry::set_width_chars(int chars) {
    width_chars_ = chars;
    updateGeometry();
}

int MyEntry::flat_height() const {
    // The text line, the line edit's own margin of one pixel above and below, and the ring's room.
    return fontMetrics().height() + 2 + 2 * field_ring_room(highlight_thickness_);
}

QSize MyEntry::sizeHint() const {
    QSize size = QLineEdit::sizeHint();
    size.setHeight(flat_height());
    if (width_chars_ > 0) {
        size.setWidth(char_width_pixels(this, width_chars_, 6 + 2 * field_ring_room(highlight_thickness_)));
    }
    return size;
}

QSize MyEntry::minimumSizeHint() const {
    QSize size = QLineEdit::minimumSizeHint();
    size.setHeight(flat_height());
    return size;
}

// ---- MyCheckbutton, MyCanvas ----------------------------------------------------------------------

MyCheckbutton::MyCheckbutton(QWidget* parent, DataManager& dm, const QString& text)
    : QCheckBox(text, parent), StyledWidget(dm) {
    setAutoFillBackground(true);
    refresh_style();
    // Round the box, one pixel of the ground between: where the eye looks for the switch, whether a text
    // stands beside it or not.
    new OuterRing(
        this, [this] { return box_rect().adjusted(-1, -1, 1, 1); },
        [this] { return standing_out(palette().color(QPalette::WindowText), palette().color(QPalette::Window)); });
}

void MyCheckbutton::refresh_style() {
    read_style_dict();
    set_palette_colors(this, color("background_color_grey"), color("font_color"));
}

void MyCheckbutton::initStyleOption(QStyleOptionButton* option) const {
    QCheckBox::initStyleOption(option);
    option->state &= ~QStyle::State_HasFocus;
}

QRect MyCheckbutton::box_rect() const {
    QStyleOptionButton option;
    initStyleOption(&option);
    return style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, this);
}

void MyCheckbutton::paintEvent(QPaintEvent* event) {
    QCheckBox::paintEvent(event);
    QPainter painter(this);
    QColor edge = palette().color(QPalette::WindowText);
    edge.setAlphaF(0.6f);
    painter.setPen(edge);
    painter.drawRect(box_rect().adjusted(0, 0, -1, -1));
}

MyCanvas::MyCanvas(QWidget* parent, DataManager& dm) : QWidget(parent), StyledWidget(dm) {
    setAutoFillBackground(true);
    refresh_style();
}

void MyCanvas::refresh_style() {
    read_style_dict();
    set_palette_colors(this, color("background_color_grey"), QColor());
}

void MyCanvas::set_background_color(const QColor& c) { set_palette_colors(this, c, QColor()); }

void MyCanvas::watch_viewport_presses() { installEventFilter(this); }

bool MyCanvas::eventFilter(QObject* watched, QEvent* event) {
    // Presses on the inner frame's empty parts reach the canvas too, passed up from the frame.
    if (watched == this && event->type() == QEvent::MouseButtonPress) {
        emit pressed();
    }
    return false;
}

// ---- MyCombobox -----------------------------------------------------------------------------------

MyCombobox::MyCombobox(QWidget* parent, int width_chars) : QComboBox(parent), width_chars_(width_chars) {
    setFocusPolicy(Qt::ClickFocus);
    if (ThemeStyle* theme = ThemeStyle::current()) {
        setPalette(theme->field_palette(palette()));
    }
    // Round the whole field, outside it: the arrow's shaded edge along the field's edge stays as it is. The
    // ring runs over the ground the field stands on, a band of colour as the page.
    setProperty(kRingOutside, true);
    new OuterRing(this, [this] { return rect(); }, [this] {
        const QWidget* ground = parentWidget() != nullptr ? parentWidget() : this;
        return standing_out(palette().color(QPalette::ButtonText), ground->palette().color(ground->backgroundRole()));
    });
}

void MyCombobox::set_width_chars(int chars) {
    width_chars_ = chars;
    updateGeometry();
}

QSize MyCombobox::sizeHint() const {
    QSize size = QComboBox::sizeHint();
    if (width_chars_ > 0) {
        size.setWidth(char_width_pixels(this, width_chars_, 30));
    }
    return size;
}

QSize MyCombobox::minimumSizeHint() const {
    QSize size = QComboBox::minimumSizeHint();
    if (width_chars_ > 0) {
        size.setWidth(sizeHint().width());
    }
    return size;
}

void MyCombobox::showPopup() {
    if (ThemeStyle* theme = ThemeStyle::current()) {
        view()->setPalette(theme->list_palette(view()->palette()));
        if (QWidget* container = view()->parentWidget()) {
            container->setPalette(theme->list_palette(container->palette()));
        }
    }
    view()->setMinimumWidth(width() + 100);
    QComboBox::showPopup();
}

void MyCombobox::wheelEvent(QWheelEvent* event) { event->accept(); }
