/*
 * Runs a countdown, left_, that hides the panel when it runs out and takes the next waiting notice
 * in that same update.
 */
#include "menus/NoticeBoard.h"

#include <string>

#include <nlohmann/json.hpp>

#include "platform/base/Notices.h"
#include "platform/core/GameObject.h"
#include "platform/core/Trace.h"
#include "platform/time/Time.h"
#include "platform/ui/Text.h"

namespace canopy {

CANOPY_REGISTER(NoticeBoard, Component) {
    t.field("panel", &NoticeBoard::panel);
    t.field("message", &NoticeBoard::message);
    t.field("showSeconds", &NoticeBoard::showSeconds);
}

void NoticeBoard::start() {
    if (panel) panel->setActive(false);
}

void NoticeBoard::update() {
    if (left_ > 0.f) {
        left_ -= Time::frameDeltaTime();
        if (left_ > 0.f) return;
        if (panel) panel->setActive(false);
    }
    // Tested before next() is called, so without a panel or label no notice is taken.
    if (!Notices::waiting() || !panel || !message) return;
    std::string text;
    Notices::next(text);
    message->setText(text);
    panel->setActive(true);
    // A showSeconds of zero or less would leave showing() false and skip the hide above, so 5
    // replaces it.
    left_ = showSeconds > 0.f ? showSeconds : 5.f;
    if (Trace::enabled()) Trace::emit({{"event", "notice"}, {"text", text}});
}

} // namespace canopy
