#pragma once

#include <vector>

// How a row's width is shared among columns by what they hold: the accounts table and the booking rows.
namespace column_share {

// What one column asks of the row, each in pixels with its padding.
struct Need {
    // The caption, which is never cut: the column's least width.
    int caption = 0;
    // The widest value of the list.
    int content = 0;
    // How wide the column grows for its values while others need the room.
    int upper = 0;
    // The column the row is read by (an account's name): it keeps its values up to its upper width
    // while the others give way.
    bool first = false;
};

// What a row does that is narrower than its least widths.
enum class Narrow {
    // It stands at them, and what does not fit is cut.
    least,
    // It scrolls sideways: then every column keeps its values up to its upper width, as cutting them
    // would spare no scrolling.
    scrolls,
};

// The widths of the columns in a row of `room` pixels. Every column first gets its values up to its
// upper width, and never less than its caption. When that is more than the room, the first column keeps
// its values and the widest of the others give way, evenly, down to their captions; below that the row
// does as `narrow` says. Room left over goes to the columns whose values are still cut, evenly, until
// they show whole; whatever stays after that is left at the row's end.
std::vector<int> share(const std::vector<Need>& needs, int room, Narrow narrow = Narrow::least);

}  // namespace column_share
