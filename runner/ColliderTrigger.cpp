#include "runner/ColliderTrigger.h"

#include <algorithm>

namespace canopy {

CANOPY_REGISTER(ColliderTrigger, Component) {}

// While a delivery runs, the handler being called lives inside entries_: nothing may move or destroy
// it then. Changes made from inside a handler are therefore only marked, and applied by sweep() once
// the outermost delivery is over.

void ColliderTrigger::NotificationList::add(const void* owner, Handler handler) {
    if (!handler) return;
    if (delivering_ > 0) joining_.push_back({owner, std::move(handler), true});
    else entries_.push_back({owner, std::move(handler), true});
}

void ColliderTrigger::NotificationList::remove(const void* owner) {
    for (auto* list : {&entries_, &joining_})
        for (auto& e : *list)
            if (e.owner == owner && e.alive) {
                e.alive = false;
                hasDead_ = true;
            }
    if (delivering_ == 0) sweep();
}

void ColliderTrigger::NotificationList::clear() {
    for (auto* list : {&entries_, &joining_})
        for (auto& e : *list) e.alive = false;
    hasDead_ = true;
    if (delivering_ == 0) sweep();
}

void ColliderTrigger::NotificationList::notify(Collider* other) {
    ++delivering_;
    for (size_t i = 0; i < entries_.size(); ++i)
        if (entries_[i].alive) entries_[i].handler(other);
    if (--delivering_ == 0) sweep();
}

void ColliderTrigger::NotificationList::sweep() {
    if (hasDead_) {
        std::erase_if(entries_, [](const Entry& e) { return !e.alive; });
        std::erase_if(joining_, [](const Entry& e) { return !e.alive; });
        hasDead_ = false;
    }
    for (auto& e : joining_) entries_.push_back(std::move(e));
    joining_.clear();
}

size_t ColliderTrigger::NotificationList::size() const {
    size_t n = 0;
    for (auto* list : {&entries_, &joining_})
        for (auto& e : *list)
            if (e.alive) ++n;
    return n;
}

} // namespace canopy
