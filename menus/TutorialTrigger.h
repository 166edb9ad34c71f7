#pragma once
// A trigger zone of the tutorial piece. It tells its subscribers when a collider enters or leaves its
// volume, handing over the zone's own object (zones are told apart by name) and the collider.
#include <functional>
#include <vector>

#include "platform/core/Component.h"

namespace canopy {

class Collider;

class TutorialTrigger : public Component {
    CANOPY_COMPONENT(TutorialTrigger)
public:
    using Handler = std::function<void(GameObject* zone, Collider* other)>;

    class NotificationList {
    public:
        void add(const void* owner, Handler h) { entries_.push_back({owner, std::move(h)}); }
        void remove(const void* owner) { std::erase_if(entries_, [owner](const Entry& e) { return e.owner == owner; }); }
        bool empty() const { return entries_.empty(); }
        void notify(GameObject* zone, Collider* other) {
            const auto copy = entries_; // a handler may subscribe or leave meanwhile
            for (const Entry& e : copy) e.handler(zone, other);
        }

    private:
        struct Entry {
            const void* owner;
            Handler handler;
        };
        std::vector<Entry> entries_;
    };

    NotificationList OnEnter;
    NotificationList OnExit;

    void onTriggerEnter(Collider* other) override { OnEnter.notify(gameObject(), other); }
    void onTriggerExit(Collider* other) override { OnExit.notify(gameObject(), other); }
};

} // namespace canopy
