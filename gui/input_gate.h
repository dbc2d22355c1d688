#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

// "Disabling" a root window without greying it: while at least one hold is open, user input to the
// root (mouse, keys, pointer entry, context menus, the window manager's close) is swallowed. Every
// dialog takes one hold and gives it back when it closes, so the root takes input again only when
// the last dialog over it has closed. Wheel events are the wheel router's.
class InputGate : public QObject {
    Q_OBJECT
public:
    explicit InputGate(QObject* parent = nullptr);
    ~InputGate() override;

    // The window whose input is held back: the main window, or the login window while it is open.
    void set_root(QWidget* root);
    QWidget* root() const { return root_; }
    void disable() { ++depth_; }
    // Gives back one hold; never goes below none.
    void enable();
    bool is_disabled() const { return depth_ > 0; }
    int depth() const { return depth_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QWidget> root_;
    int depth_ = 0;
};
