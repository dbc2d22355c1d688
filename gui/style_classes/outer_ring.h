#pragma once

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <functional>

class QWidget;

// The focus ring of a control that keeps no room for it in the layout (a check button, a combobox): a
// widget of its own draws it just outside what it frames, over the control's neighbours and the gaps
// between them, so that the control stands where it stands at rest and the ring still shows whole. It
// shows while the control has the focus and goes with it. It lets the pointer through.
class OuterRing : public QObject {
public:
    // `framed` gives what the ring runs round, in the control's coordinates (a check button's box, a
    // combobox's whole field); `color` the ring's colour when it shows.
    OuterRing(QWidget* control, std::function<QRect()> framed, std::function<QColor()> color);

    // The widget that draws the ring; none before the control first had the focus.
    QWidget* overlay() const { return overlay_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Places the ring where the control stands now, or hides it.
    void follow();
    void follow_later();

    QWidget* control_;
    std::function<QRect()> framed_;
    std::function<QColor()> color_;
    QPointer<QWidget> overlay_;
    bool pending_ = false;
};
