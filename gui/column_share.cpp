#include "gui/column_share.h"

#include <algorithm>
#include <numeric>

namespace column_share {

namespace {

int sum(const std::vector<int>& widths) { return std::accumulate(widths.begin(), widths.end(), 0); }

// Widths between the lower and the upper bounds that add up to the room, as near to one level as
// pixels allow: every column whose upper bound is under the level keeps it, the others stand at the
// level (or at their lower bound above it), and the pixels the level leaves over go one each to the
// first of the columns at it.
std::vector<int> level(const std::vector<int>& lower, const std::vector<int>& upper, int room) {
    if (room <= sum(lower)) {
        return lower;
    }
    if (room >= sum(upper)) {
        return upper;
    }
    auto at_level = [&](int height) {
        std::vector<int> widths(lower.size());
        for (std::size_t i = 0; i < lower.size(); ++i) {
            widths[i] = std::clamp(height, lower[i], upper[i]);
        }
        return widths;
    };
    // The highest level whose widths still fit.
    int low = 0;
    int high = *std::max_element(upper.begin(), upper.end());
    while (low < high) {
        const int middle = low + (high - low + 1) / 2;
        if (sum(at_level(middle)) <= room) {
            low = middle;
        } else {
            high = middle - 1;
        }
    }
    std::vector<int> widths = at_level(low);
    int left = room - sum(widths);
    for (std::size_t i = 0; i < widths.size() && left > 0; ++i) {
        if (widths[i] == low && low >= lower[i] && low < upper[i]) {
            ++widths[i];
            --left;
        }
    }
    return widths;
}

}  // namespace

std::vector<int> share(const std::vector<Need>& needs, int room, Narrow narrow) {
    std::vector<int> least;
    std::vector<int> wanted;
    std::vector<int> whole;
    for (const Need& n : needs) {
        wanted.push_back(std::max(n.caption, std::min(n.content, n.upper)));
        least.push_back(n.first ? wanted.back() : n.caption);
        whole.push_back(std::max(n.caption, n.content));
    }
    if (room > sum(wanted)) {
        return level(wanted, whole, room);
    }
    if (room < sum(least) && narrow == Narrow::scrolls) {
        return wanted;
    }
    return level(least, wanted, room);
}

}  // namespace column_share
