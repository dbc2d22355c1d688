#pragma once

#include <QKeyEvent>

// Return or Enter, the keypad's included.
inline bool is_return(const QKeyEvent& key) { return key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter; }

// Return as a choice: pressed, not held, and with no modifier but the keypad's. The repeats of a held
// Return choose nothing: the first press already chose, and they would go on choosing in whatever
// comes up next (the dialog the press opened, the window under the dialog it closed).
inline bool is_plain_return(const QKeyEvent& key) {
    return is_return(key) && !key.isAutoRepeat() && (key.modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}
