#pragma once
// A sign board beside the track showing one of its signs, drawn anew when the board is made and at
// every run reset. The signs are the board's direct children that carry a renderer (the post and frame
// sit on the board itself or on children without one).
#include <vector>

#include "platform/core/Component.h"

namespace canopy {

class Sign : public Component {
    CANOPY_COMPONENT(Sign)
public:
    std::vector<GameObject*> signs;

    static inline std::vector<Sign*> activeSignBoards;

    void awake() override;
    void onDestroy() override;
    static void ShuffleSings();
};

} // namespace canopy
