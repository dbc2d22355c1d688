/*
 * Paints comboboxes, tab bars, scrollbars and pop-up menus flat in the colours of one ThemeColors
 * value and leaves the rest to Fusion. Colours take two ways: polish and set_colors write them
 * into widget palettes through apply_to, and the draw methods read colors_ or the option's palette
 * at each paint. Sizes and rectangles belong together: sizeFromContents adds the paddings that
 * subControlRect and the tab label take off again, and the scrollbar handle is painted in the
 * rectangle that subControlRect reports. polish writes whatever colors_ holds at that moment, so
 * set_colors has to run before theme colours can show.
 */
#include "gui/style_classes/theme_style.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QPainter>
#include <QScrollBar>
#include <QStyleFactory>
#include <QStyleOptionComboBox>
#include <QStyleOptionMenuItem>
#include <QStyleOptionSlider>
#include <QStyleOptionTab>
#include <QTabBar>
#include <QTabWidget>

#include <algorithm>

#include "gui/focus_ring.h"

namespace {

// The geometry of the themed parts, in pixels.
constexpr int kFieldBorder = 1;
constexpr int kFieldPadX = 4;
constexpr int kFieldPadY = 1;
// Both sizeFromContents and subControlRect read this, so a change widens the field and moves its
// text area together.
constexpr int kDropDownWidth = 16;
constexpr int kTabPadX = 5;
constexpr int kTabPadTop = 1;
constexpr int kTabPadBottom = 1;
// Left free at the left, top and right of an unselected tab. The label's inset counts it for every
// tab, so the text stays in place when its tab is selected.
constexpr int kTabMargin = 1;
constexpr int kTabBarLeft = 2;
constexpr int kTabBarTop = 5;
constexpr int kScrollBarExtent = 14;
constexpr int kScrollBarBorder = 1;
constexpr int kScrollHandleMin = 20;
constexpr int kMenuBorder = 1;
constexpr int kMenuSeparatorMargin = 5;

// The drop-down button of a flat field: the classic bevelled button, laid out by that style's own
// measures, with Fusion's arrow in it.
class ArrowButtonStyle : public QProxyStyle {
public:
    // The proxy base owns the Windows style and makes this object its proxy, so the arrow which
    // that style draws inside the button comes back through drawPrimitive below. arrow_painter is
    // only borrowed and must outlive this style.
    explicit ArrowButtonStyle(QStyle* arrow_painter)
        : QProxyStyle(QStyleFactory::create("Windows")), arrow_painter_(arrow_painter) {}
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override {
        if (element == PE_IndicatorArrowDown) {
            arrow_painter_->drawPrimitive(element, option, painter, widget);
            return;
        }
        QProxyStyle::drawPrimitive(element, option, painter, widget);
    }

private:
    QStyle* arrow_painter_;
};

// Disabled is set along with the other two groups, so a disabled widget shows the same colour for
// this role as an enabled one.
void set_all_groups(QPalette& palette, QPalette::ColorRole role, const QColor& color) {
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        palette.setColor(group, role, color);
    }
}

}  // namespace

// Both helper styles live as long as this object: the proxy base owns Fusion, and setParent ties
// the arrow style to it. The arrow style keeps a pointer to that same Fusion instance, so the base
// style must not be exchanged afterwards.
ThemeStyle::ThemeStyle() : QProxyStyle(QStyleFactory::create("Fusion")) {
    arrow_style_ = new ArrowButtonStyle(baseStyle());
    arrow_style_->setParent(this);
}

ThemeStyle* ThemeStyle::current() { return qobject_cast<ThemeStyle*>(QApplication::style()); }

// Widgets polished earlier hold the old colours in their palettes, so these are written again
// here. A QTabWidget gets nothing from apply_to and is listed for the update() alone, as its pane
// is filled from colors_ at paint time. Menus are not visited: their frame and separators read
// colors_ whenever they are painted.
void ThemeStyle::set_colors(const ThemeColors& colors) {
    colors_ = colors;
    for (QWidget* widget : QApplication::allWidgets()) {
        if (qobject_cast<QTabBar*>(widget) || qobject_cast<QTabWidget*>(widget) ||
            qobject_cast<QScrollBar*>(widget) || qobject_cast<QComboBox*>(widget)) {
            apply_to(widget);
            widget->update();
        }
    }
}

QPalette ThemeStyle::field_palette(const QPalette& base) const {
    QPalette palette = base;
    // Highlight takes the field colour too, and HighlightedText the text colour below, so a
    // selection painted with these roles does not stand out from the flat field.
    for (QPalette::ColorRole role : {QPalette::Button, QPalette::Base, QPalette::Window, QPalette::Highlight}) {
        set_all_groups(palette, role, colors_.field);
    }
    for (QPalette::ColorRole role :
         {QPalette::ButtonText, QPalette::Text, QPalette::WindowText, QPalette::HighlightedText}) {
        set_all_groups(palette, role, colors_.text);
    }
    return palette;
}

// Unlike in the field, Highlight has a colour of its own here, so the chosen entry differs from
// the others by its ground while its text colour stays the same.
QPalette ThemeStyle::list_palette(const QPalette& base) const {
    QPalette palette = base;
    for (QPalette::ColorRole role : {QPalette::Base, QPalette::Window}) {
        set_all_groups(palette, role, colors_.background);
    }
    for (QPalette::ColorRole role : {QPalette::Text, QPalette::WindowText, QPalette::HighlightedText}) {
        set_all_groups(palette, role, colors_.text);
    }
    set_all_groups(palette, QPalette::Highlight, colors_.list_selection);
    return palette;
}

// Each branch starts from the widget's present palette and overwrites fixed roles, so it can run
// any number of times: after polish and again at each change of theme. Other widgets are left as
// they are.
void ThemeStyle::apply_to(QWidget* widget) const {
    if (qobject_cast<QTabBar*>(widget) || qobject_cast<QScrollBar*>(widget)) {
        QPalette palette = widget->palette();
        set_all_groups(palette, QPalette::Window, colors_.background);
        widget->setPalette(palette);
        // Without this the Window colour just set would not be painted behind the tabs, where the
        // gaps around unselected ones show it.
        widget->setAutoFillBackground(true);
    } else if (auto* combo = qobject_cast<QComboBox*>(widget)) {
        combo->setPalette(field_palette(combo->palette()));
    }
}

void ThemeStyle::polish(QWidget* widget) {
    // The base goes first, so that the theme's palette is the last one written.
    QProxyStyle::polish(widget);
    apply_to(widget);
}

int ThemeStyle::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                          QStyleHintReturn* data) const {
    // Password entries show "*" for every character, not the platform's dot.
    if (hint == SH_LineEdit_PasswordCharacter) {
        return '*';
    }
    return QProxyStyle::styleHint(hint, option, widget, data);
}

int ThemeStyle::pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const {
    switch (metric) {
        case PM_ScrollBarExtent:
            return kScrollBarExtent;
        case PM_ScrollBarSliderMin:
            return kScrollHandleMin;
        case PM_MenuPanelWidth:
            // Room for the menu's frame, which the entries would cover otherwise.
            return kMenuBorder;
        // QTabBar adds the tab spaces to the text size before it asks sizeFromContents, which
        // brings the theme's own padding; any value but 0 here would count on top of that. With
        // shift and overlap at 0 the tabs stand side by side and the selected one does not move.
        case PM_TabBarTabHSpace:
        case PM_TabBarTabVSpace:
        case PM_TabBarBaseOverlap:
        case PM_TabBarBaseHeight:
        case PM_TabBarTabShiftHorizontal:
        case PM_TabBarTabShiftVertical:
        case PM_TabBarTabOverlap:
            return 0;
        default:
            return QProxyStyle::pixelMetric(metric, option, widget);
    }
}

QSize ThemeStyle::sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                                   const QWidget* widget) const {
    switch (type) {
        case CT_ComboBox:
            // A content of 80 by 16 becomes 108 by 20: 10 for borders and padding, 16 for the
            // button and 2 to spare across, and 4 down.
            return size + QSize(2 * (kFieldBorder + kFieldPadX) + kDropDownWidth + 2,
                                2 * (kFieldBorder + kFieldPadY));
        case CT_ScrollBar:
            if (const auto* bar = qstyleoption_cast<const QStyleOptionSlider*>(option)) {
                // Only the length follows the contents; the thickness is fixed, whatever size asks
                // for.
                return bar->orientation == Qt::Horizontal ? QSize(size.width() + 4, kScrollBarExtent)
                                                          : QSize(kScrollBarExtent, size.height() + 4);
            }
            break;
        case CT_TabBarTab:
            // A text of 40 by 15 gives a tab of 52 by 18. CE_TabBarTabLabel takes the same 12 and
            // 3 pixels off, which leaves the text exactly its own size.
            return size + QSize(2 * (kTabPadX + kTabMargin), kTabPadTop + kTabPadBottom + kTabMargin);
        default:
            break;
    }
    return QProxyStyle::sizeFromContents(type, option, size, widget);
}

QRect ThemeStyle::subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl sub,
                                 const QWidget* widget) const {
    const QRect r = option->rect;
    if (control == CC_ComboBox) {
        // The drop-down button reaches the field's right, top and bottom edges, where it is drawn.
        QRect arrow(r.right() - kDropDownWidth + 1, r.top(), kDropDownWidth, r.height());
        switch (sub) {
            case SC_ComboBoxFrame:
                return r;
            case SC_ComboBoxArrow:
                return arrow;
            case SC_ComboBoxEditField: {
                int left = r.left() + kFieldBorder + kFieldPadX;
                int top = r.top() + kFieldBorder + kFieldPadY;
                // In a field 108 wide that starts at 0, the button begins at 92 and the text at 5,
                // so 92 - 4 - 5 = 83 pixels remain for the text. The height loses the top inset
                // twice, which keeps the text centred.
                return QRect(left, top, arrow.left() - kFieldPadX - left, r.height() - 2 * (top - r.top()));
            }
            // Other parts, such as the place of the drop-down list, are left to the base style
            // below.
            default:
                break;
        }
    }
    if (control == CC_ScrollBar) {
        if (const auto* bar = qstyleoption_cast<const QStyleOptionSlider*>(option)) {
            QRect groove = r.adjusted(kScrollBarBorder, kScrollBarBorder, -kScrollBarBorder, -kScrollBarBorder);
            bool horizontal = bar->orientation == Qt::Horizontal;
            int length = horizontal ? groove.width() : groove.height();
            int range = bar->maximum - bar->minimum;
            // With nothing to scroll the handle keeps this value and fills the whole groove.
            int handle = length;
            if (range > 0) {
                // The handle's share of the groove is the page's share of the whole: a groove of
                // 198 with range 300 and page 100 gives 198 * 100 / 400 = 49. The page counts as
                // at least 1, so the handle never comes from a zero page, and 64 bits hold the
                // product for long documents.
                qint64 page = std::max(1, bar->pageStep);
                handle = static_cast<int>(qint64(length) * page / (range + page));
                // The minimum gives way in a short groove: at a length of 12 both bounds are 12.
                // std::clamp needs its lower bound not to exceed the upper one.
                handle = std::clamp(handle, std::min(kScrollHandleMin, length), length);
            }
            // The handle travels over what it leaves free, 198 - 49 = 149 pixels in the example
            // above, so at the maximum its end meets the groove's end. upsideDown turns the
            // direction round.
            int offset = sliderPositionFromValue(bar->minimum, bar->maximum, bar->sliderPosition,
                                                 length - handle, bar->upsideDown);
            QRect slider = horizontal ? QRect(groove.left() + offset, groove.top(), handle, groove.height())
                                      : QRect(groove.left(), groove.top() + offset, groove.width(), handle);
            switch (sub) {
                case SC_ScrollBarAddLine:
                case SC_ScrollBarSubLine:
                    // There are no step buttons: an empty rectangle catches no click, and the
                    // groove has the full length to itself.
                    return {};
                case SC_ScrollBarGroove:
                    return groove;
                case SC_ScrollBarSlider:
                    return slider;
                case SC_ScrollBarSubPage:
                    // The area before the handle, the handle and the area after it cover the
                    // groove without gap or overlap. Since right() and bottom() name the last
                    // pixel inside, the area after starts one further and its size is the plain
                    // difference of the two ends.
                    return horizontal ? QRect(groove.left(), groove.top(), offset, groove.height())
                                      : QRect(groove.left(), groove.top(), groove.width(), offset);
                case SC_ScrollBarAddPage:
                    return horizontal
                               ? QRect(slider.right() + 1, groove.top(), groove.right() - slider.right(),
                                       groove.height())
                               : QRect(groove.left(), slider.bottom() + 1, groove.width(),
                                       groove.bottom() - slider.bottom());
                default:
                    break;
            }
        }
    }
    return QProxyStyle::subControlRect(control, option, sub, widget);
}

QRect ThemeStyle::subElementRect(SubElement element, const QStyleOption* option, const QWidget* widget) const {
    QRect rect = QProxyStyle::subElementRect(element, option, widget);
    if (element == SE_TabWidgetTabBar) {
        // A pure shift: the bar keeps the size that the base style worked out.
        rect.translate(kTabBarLeft, kTabBarTop);
    } else if (element == SE_TabWidgetTabContents) {
        // The pane has no frame: the page fills it.
        rect = QProxyStyle::subElementRect(SE_TabWidgetTabPane, option, widget);
    }
    return rect;
}

void draw_focus_ring(QPainter* painter, const QRect& rect, const QColor& text_color) {
    // Filled edges: a pen would be smoothed over the pixels beside it.
    const int t = std::min({kFocusRingWidth, rect.width(), rect.height()});
    painter->fillRect(QRect(rect.left(), rect.top(), rect.width(), t), text_color);
    // bottom() is the last row inside the rectangle: with a height of 20 from 0 it is 19, and a
    // ring of 2 fills rows 18 and 19. The right edge below works the same way.
    painter->fillRect(QRect(rect.left(), rect.bottom() - t + 1, rect.width(), t), text_color);
    painter->fillRect(QRect(rect.left(), rect.top(), t, rect.height()), text_color);
    painter->fillRect(QRect(rect.right() - t + 1, rect.top(), t, rect.height()), text_color);
}

void ThemeStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                                    QPainter* painter, const QWidget* widget) const {
    if (control == CC_ComboBox) {
        if (const auto* combo = qstyleoption_cast<const QStyleOptionComboBox*>(option)) {
            painter->fillRect(combo->rect, combo->palette.color(QPalette::Button));
            if (combo->subControls & SC_ComboBoxArrow) {
                QStyleOptionComboBox arrow = *combo;
                // With the arrow as the only part asked for, the classic style leaves the field
                // painted above alone.
                arrow.subControls = SC_ComboBoxArrow;
                // Up to the field's edges: the ring stands outside the field and takes no room from it.
                arrow.frame = false;
                // The light edge is the field colour itself; the shadow side follows it.
                QColor field = combo->palette.color(QPalette::Button);
                arrow.palette.setColor(QPalette::Window, field);
                arrow.palette.setColor(QPalette::Light, field);
                arrow.palette.setColor(QPalette::Midlight, field);
                // darker(150) divides the brightness by 1.5 and darker(300) by 3, so a grey of 150
                // gives edges of 100 and 50.
                arrow.palette.setColor(QPalette::Dark, field.darker(150));
                arrow.palette.setColor(QPalette::Shadow, field.darker(300));
                arrow_style_->drawComplexControl(CC_ComboBox, &arrow, painter, widget);
            }
            // Read at each paint, so the property can change at any time; a widget that never had
            // it counts as false. Without a widget, the focus state alone decides about the ring,
            // which is painted last so that the button does not cover it.
            const bool ring_outside = widget != nullptr && widget->property(kRingOutside).toBool();
            if ((combo->state & State_HasFocus) != 0 && !ring_outside && (widget == nullptr || keyboard_in_use(widget))) {
                // The field is flat: without the ring a combobox that has the keyboard looks like any other.
                // The ring runs along the field's edge, outside the edit field, where the typing line of an
                // editable combobox lies over the field and would cover it, and round the arrow.
                draw_focus_ring(painter, combo->rect, combo->palette.color(QPalette::ButtonText));
            }
            return;
        }
    }
    if (control == CC_ScrollBar) {
        painter->fillRect(option->rect, colors_.background);
        // The same rectangle that Qt gets for the mouse, so the handle is seen where it can be
        // grabbed. It lies one pixel inside the bar, and the background filled above shows round
        // it.
        QRect slider = subControlRect(CC_ScrollBar, option, SC_ScrollBarSlider, widget);
        painter->fillRect(slider, colors_.tab);
        return;
    }
    QProxyStyle::drawComplexControl(control, option, painter, widget);
}

void ThemeStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                             const QWidget* widget) const {
    switch (element) {
        case CE_ComboBoxLabel:
            if (const auto* combo = qstyleoption_cast<const QStyleOptionComboBox*>(option)) {
                // The line edit of an editable combobox shows the text itself; drawing it here too
                // would put it there twice.
                if (combo->editable) {
                    return;
                }
                QRect field = subControlRect(CC_ComboBox, combo, SC_ComboBoxEditField, widget);
                painter->save();
                painter->setPen(combo->palette.color(QPalette::ButtonText));
                painter->drawText(field, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, combo->currentText);
                painter->restore();
                return;
            }
            break;
        case CE_MenuItem:
            if (const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option)) {
                if (item->menuItemType == QStyleOptionMenuItem::Separator) {
                    // A line of the theme's separator colour: the base style's shade of the panel all
                    // but vanishes on a dark one.
                    const QRect r = item->rect;
                    painter->fillRect(QRect(r.left() + kMenuSeparatorMargin, r.center().y(),
                                            r.width() - 2 * kMenuSeparatorMargin, 1),
                                      colors_.separator);
                    return;
                }
                // The entry's ground is the menu's own colour, or its highlight under the pointer, without
                // the base style's outline; the base style draws the text and marks on it.
                const bool selected = (item->state & State_Selected) && (item->state & State_Enabled);
                // A disabled entry keeps the Window colour even under the pointer, because
                // selected asks for both states.
                painter->fillRect(item->rect, item->palette.color(selected ? QPalette::Highlight : QPalette::Window));
                QStyleOptionMenuItem plain = *item;
                // The base style must take the entry for an unselected one, or it would paint its
                // own highlight over the ground just filled. It would then also choose the
                // ordinary text colour, which is why the highlighted one is put into both text
                // roles below.
                plain.state &= ~State_Selected;
                if (selected) {
                    plain.palette.setColor(QPalette::Text, item->palette.color(QPalette::HighlightedText));
                    plain.palette.setColor(QPalette::ButtonText, item->palette.color(QPalette::HighlightedText));
                }
                QProxyStyle::drawControl(element, &plain, painter, widget);
                return;
            }
            break;
        case CE_MenuEmptyArea: {
            // The rest of the menu, its frame included, as the panel.
            QStyleOption panel = *option;
            if (widget != nullptr) {
                // The frame has to run round the whole menu, not round the rectangle of the empty
                // part. The copy holds only the plain option, which is enough, as the PE_PanelMenu
                // branch reads just its rectangle and palette.
                panel.rect = widget->rect();
            }
            drawPrimitive(PE_PanelMenu, &panel, painter, widget);
            return;
        }
        case CE_TabBarTabShape:
            if (const auto* tab = qstyleoption_cast<const QStyleOptionTab*>(option)) {
                bool selected = tab->state & State_Selected;
                // A tab of 60 by 20 is painted 58 by 19 when unselected: it still touches the
                // lower edge, and two such neighbours stand 2 pixels apart. The selected one fills
                // its whole rectangle.
                QRect r = selected ? tab->rect : tab->rect.adjusted(kTabMargin, kTabMargin, -kTabMargin, 0);
                painter->fillRect(r, selected ? colors_.tab_selected : colors_.tab);
                return;
            }
            break;
        case CE_TabBarTabLabel:
            if (const auto* tab = qstyleoption_cast<const QStyleOptionTab*>(option)) {
                bool selected = tab->state & State_Selected;
                QRect r = tab->rect.adjusted(kTabMargin + kTabPadX, kTabMargin + kTabPadTop,
                                             -(kTabMargin + kTabPadX), -kTabPadBottom);
                painter->save();
                painter->setPen(selected ? colors_.text_selected : colors_.text);
                painter->drawText(r, Qt::AlignCenter | Qt::TextShowMnemonic, tab->text);
                painter->restore();
                return;
            }
            break;
        default:
            break;
    }
    QProxyStyle::drawControl(element, option, painter, widget);
}

void ThemeStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                               const QWidget* widget) const {
    switch (element) {
        case PE_FrameTabWidget:
            painter->fillRect(option->rect, colors_.background);
            return;
        case PE_FrameTabBarBase:
            // Nothing is drawn, so no line separates the tabs from the page.
            return;
        case PE_PanelMenu:
        case PE_FrameMenu:
            // The menu in its own colour exactly (the base style lightens it) inside a frame of the theme.
            if (element == PE_PanelMenu) {
                // PE_FrameMenu asks for the frame alone; a fill there would cover what already
                // stands inside it.
                painter->fillRect(option->rect, option->palette.color(QPalette::Window));
            }
            {
                // Filled edges: a pen would be smoothed over two pixels.
                const QRect r = option->rect;
                painter->fillRect(QRect(r.left(), r.top(), r.width(), kMenuBorder), colors_.border);
                painter->fillRect(QRect(r.left(), r.bottom() - kMenuBorder + 1, r.width(), kMenuBorder), colors_.border);
                painter->fillRect(QRect(r.left(), r.top(), kMenuBorder, r.height()), colors_.border);
                painter->fillRect(QRect(r.right() - kMenuBorder + 1, r.top(), kMenuBorder, r.height()), colors_.border);
            }
            return;
        default:
            break;
    }
    QProxyStyle::drawPrimitive(element, option, painter, widget);
}
