/*
 * Holds the waiting notices in one queue, where post() adds at the back and next() takes from the
 * front. A text is compared only with those still waiting, so one already taken can be posted
 * again.
 */
#include "platform/base/Notices.h"

#include <deque>


namespace canopy {
namespace {
std::deque<std::string>& queue() {
    static std::deque<std::string> q;
    return q;
}
} // namespace

void Notices::post(std::string_view text) {
    if (text.empty()) return;
    auto& q = queue();
    for (const std::string& t : q)
        if (t == text) return; // the same sentence once is enough
    if (int(q.size()) >= kMaxWaiting) return;
    q.emplace_back(text);
}

bool Notices::next(std::string& text) {
    auto& q = queue();
    if (q.empty()) return false;
    text = std::move(q.front());
    q.pop_front();
    return true;
}

int Notices::waiting() { return int(queue().size()); }

void Notices::clear() { queue().clear(); }

} // namespace canopy
