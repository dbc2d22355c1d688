#pragma once

#include <QString>

// A plain box for the moments when no window of ours is open: an information, or a warning when
// something the user asked for could not be done (a start that failed).
class MessageBox {
public:
    virtual ~MessageBox() = default;
    virtual void show_info(const QString& title, const QString& text) = 0;
    virtual void show_warning(const QString& title, const QString& text) = 0;
};
