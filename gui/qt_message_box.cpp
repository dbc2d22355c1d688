#include "gui/qt_message_box.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFontMetrics>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPalette>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QTextDocument>
#include <QTextEdit>
#include <QWheelEvent>
#include <cmath>
#include <optional>

namespace {

// The box's text scrolls while its OK button keeps the focus, so that Return still closes the box.
// The application's wheel handler sends every turn to the scroll area of our windows that was active
// last; while the box is open, turns over it scroll its own text, and so do Up, Down, Page Up and
// Page Down.
class BoxScrolling : public QObject {
public:
    BoxScrolling(QDialog& box, QTextEdit& text) : QObject(&box), box_(box), text_(text) {
        qApp->installEventFilter(this);
    }
    ~BoxScrolling() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress && event->type() != QEvent::Wheel) {
            return false;
        }
        auto* widget = qobject_cast<QWidget*>(watched);
        if (widget == nullptr || widget->window() != &box_) {
            return false;
        }
        QScrollBar* bar = text_.verticalScrollBar();
        if (event->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(event);
            if (key->modifiers() != Qt::NoModifier && key->modifiers() != Qt::KeypadModifier) {
                return false;
            }
            const std::optional<QAbstractSlider::SliderAction> action = scroll_action(key->key());
            if (!action) {
                return false;
            }
            bar->triggerAction(*action);
            key->accept();
            return true;
        }
        auto* wheel = static_cast<QWheelEvent*>(event);
        pending_ += wheel->angleDelta().y();
        const int notches = pending_ / 120;
        pending_ %= 120;
        bar->setValue(bar->value() - notches * QApplication::wheelScrollLines() * bar->singleStep());
        wheel->accept();
        return true;
    }

private:
    static std::optional<QAbstractSlider::SliderAction> scroll_action(int key) {
        switch (key) {
            case Qt::Key_Up:
                return QAbstractSlider::SliderSingleStepSub;
            case Qt::Key_Down:
                return QAbstractSlider::SliderSingleStepAdd;
            case Qt::Key_PageUp:
                return QAbstractSlider::SliderPageStepSub;
            case Qt::Key_PageDown:
                return QAbstractSlider::SliderPageStepAdd;
            default:
                return std::nullopt;
        }
    }

    QDialog& box_;
    QTextEdit& text_;
    int pending_ = 0;
};

// The text as the box shows it: plain (a name from the database is no markup), wrapped at word
// boundaries and, for a word longer than the line, anywhere; selectable like a label's.
QTextEdit* make_text(QWidget* parent, const QString& text) {
    auto* edit = new QTextEdit(parent);
    edit->setObjectName("message_text");
    edit->setReadOnly(true);
    edit->setPlainText(text);
    edit->setFrameShape(QFrame::NoFrame);
    edit->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    edit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    edit->setTextInteractionFlags(Qt::TextSelectableByMouse);
    edit->setFocusPolicy(Qt::NoFocus);
    // Drawn on the box's own background, as a label is.
    QPalette palette = edit->palette();
    palette.setColor(QPalette::Base, palette.color(QPalette::Window));
    edit->setPalette(palette);
    edit->viewport()->setAutoFillBackground(false);
    return edit;
}

}  // namespace

int QtMessageBox::title_bar_width(const QString& title) {
    QFont font = QApplication::font();
    font.setBold(true);
    QFontMetrics metrics(font);
    int bar_height = metrics.height() + 10;
    // Title-bar buttons and the icon, and the space before and after the title.
    return metrics.horizontalAdvance(title) + 4 * bar_height + 2 * bar_height;
}

int QtMessageBox::title_bar_height() {
    QFont font = QApplication::font();
    font.setBold(true);
    // The bar, and a frame of a few pixels around the window.
    return QFontMetrics(font).height() + 10 + 2 * 4;
}

std::unique_ptr<QDialog> QtMessageBox::make_box(const QString& title, const QString& text,
                                                QStyle::StandardPixmap icon_kind) {
    // No window of ours is open: the box stands alone, centred on the screen. It must be answered before
    // the program goes on, so it stands above every window, also above one of ours that stays on top
    // (an end-of-work summary or a work window of the instance already running).
    auto box = std::make_unique<QDialog>(nullptr, Qt::Dialog | Qt::WindowStaysOnTopHint);
    box->setWindowTitle(title);
    QStyle* style = box->style();
    auto* grid = new QGridLayout(box.get());

    const int icon_size = style->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, box.get());
    auto* icon = new QLabel(box.get());
    icon->setObjectName("message_icon");
    icon->setPixmap(style->standardIcon(icon_kind, nullptr, box.get())
                        .pixmap(icon_size, icon_size));
    grid->addWidget(icon, 0, 0, Qt::AlignTop);

    QTextEdit* edit = make_text(box.get(), text);
    grid->addWidget(edit, 0, 1);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, box.get());
    buttons->setCenterButtons(style->styleHint(QStyle::SH_MessageBox_CenterButtons, nullptr, box.get()) != 0);
    QObject::connect(buttons, &QDialogButtonBox::accepted, box.get(), &QDialog::accept);
    buttons->button(QDialogButtonBox::Ok)->setDefault(true);
    buttons->button(QDialogButtonBox::Ok)->setFocus();
    grid->addWidget(buttons, 1, 0, 1, 2);
    new BoxScrolling(*box, *edit);

    // The free area of the screen the box opens on, less the window manager's title bar and frame.
    const QRect screen = box->screen()->availableGeometry();
    const QMargins margins = grid->contentsMargins();
    const int spacing = std::max(0, grid->horizontalSpacing());
    const int beside_text = margins.left() + icon_size + spacing + margins.right();
    const int below_text =
        std::max(0, grid->verticalSpacing()) + buttons->sizeHint().height() + margins.bottom();
    const int room_width = screen.width() - 2 * 4 - beside_text;
    const int room_height = screen.height() - title_bar_height() - margins.top() - below_text;
    const int scroll_bar = style->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, edit);

    // As wide as the text's longest line, up to a comfortable line length; never narrower than the
    // title needs.
    QTextDocument measured;
    measured.setDefaultFont(edit->font());
    measured.setDefaultTextOption(edit->document()->defaultTextOption());
    measured.setDocumentMargin(edit->document()->documentMargin());
    measured.setPlainText(text);
    const int reading_width = 32 * edit->fontMetrics().height();
    const int ideal_width = static_cast<int>(std::ceil(measured.idealWidth())) + 2;
    int width = std::min({ideal_width, reading_width, room_width - scroll_bar});
    width = std::max(width, title_bar_width(title) - beside_text);
    measured.setTextWidth(width);
    const int text_height = static_cast<int>(std::ceil(measured.size().height()));
    const bool scrolls = text_height > room_height;
    edit->setVerticalScrollBarPolicy(scrolls ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    edit->setFixedSize(width + (scrolls ? scroll_bar : 0),
                       std::max(icon_size, std::min(text_height, room_height)));
    box->setFixedSize(box->sizeHint());
    return box;
}

void QtMessageBox::run(QDialog& box) {
    // Shown, raised and activated before its loop runs: a window manager gives a box that merely maps
    // no focus when another program's window has it, and may stack it under that window.
    box.setWindowModality(Qt::ApplicationModal);
    box.show();
    box.raise();
    box.activateWindow();
    box.exec();
}

void QtMessageBox::show_info(const QString& title, const QString& text) { run(*make_box(title, text)); }

void QtMessageBox::show_warning(const QString& title, const QString& text) {
    run(*make_box(title, text, QStyle::SP_MessageBoxWarning));
}
