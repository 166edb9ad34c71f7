#pragma once
// Shows the notices the game posts (platform/base/Notices.h) in the window: one at a time on the
// board's panel, each for showSeconds of wall-clock time (a paused game still reads them), the
// next as soon as one has gone. The trace hears each one shown ("notice").
#include "platform/core/Component.h"

namespace canopy {

class Text;

class NoticeBoard : public Component {
    CANOPY_COMPONENT(NoticeBoard)
public:
    GameObject* panel = nullptr;
    Text* message = nullptr;
    float showSeconds = 5.f;

    void start() override;
    void update() override;
    bool showing() const { return left_ > 0.f; }

private:
    float left_ = 0.f;
};

} // namespace canopy
