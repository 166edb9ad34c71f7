#pragma once
// Relay on an object with a trigger volume: the engine tells this component when a collider enters or
// leaves the volume, and it passes the other collider on to whoever subscribed from code. The runner
// listens on its model's capsule, enemies on their fight zone. With no subscriber nothing happens.
//
// Subscribers are keyed by an owner pointer so that an owner going away can take all of its handlers
// back in one call. Handlers may subscribe or unsubscribe while a notification is being delivered:
// removed handlers are skipped at once, new ones hear from the next notification on.
#include <cstddef>
#include <functional>
#include <vector>

#include "platform/core/Component.h"

namespace canopy {

class Collider;

class ColliderTrigger : public Component {
    CANOPY_COMPONENT(ColliderTrigger)
public:
    using Handler = std::function<void(Collider*)>;

    class NotificationList {
    public:
        void add(const void* owner, Handler handler);
        // Drops every handler of that owner.
        void remove(const void* owner);
        void clear();
        void notify(Collider* other);
        size_t size() const;
        bool empty() const { return size() == 0; }

    private:
        struct Entry {
            const void* owner;
            Handler handler;
            bool alive;
        };
        void sweep();
        std::vector<Entry> entries_;
        std::vector<Entry> joining_; // subscribed during a delivery; appended once it is over
        int delivering_ = 0;
        bool hasDead_ = false;
    };

    NotificationList OnEnter;
    NotificationList OnExit;

    void onTriggerEnter(Collider* other) override { OnEnter.notify(other); }
    void onTriggerExit(Collider* other) override { OnExit.notify(other); }
};

} // namespace canopy
