// The pointer and label paths run every frame: once running they must not allocate.
#include "UiTestSupport.h"

#include "tests/support/AllocCounter.h"
#include "platform/ui/GlyphMetrics.h"
#include "platform/ui/TextMesh.h"

namespace canopy::test {
namespace {

struct CountAllocations {
    std::size_t before = alloc::count();
    int count() const { return int(alloc::count() - before); }
};

using Allocations = UiFixture;

TEST_F(Allocations, PointerFramesAndUnchangedLabelsAllocateNothing) {
    GameObject* canvas = makeCanvas("Canvas");
    for (int i = 0; i < 20; ++i) button(std::string("B").append(std::to_string(i)), canvas, {0, float(i * 60 - 600)}, {300, 50});
    Button* target = button("Target", canvas, {0, 0}, {200, 200}); // no callbacks: only the UI's own work
    auto* rt = box("Label", canvas, {0, 400}, {600, 100});
    auto* text = rt->gameObject()->addComponent<Text>();
    text->text = "<color=red>SCORE</color> 12345";
    auto* mesh = rt->gameObject()->addComponent<TextMesh>();
    BoxGlyphMetrics metrics;
    UiSystem& ui = UiSystem::get();
    mesh->refresh(metrics);
    idleFrame(); // start steps done

    int allocations = 0;
    {
        CountAllocations count;
        for (int round = 0; round < 3; ++round) {
            Input::beginFrame();
            Input::pointerPress(540, 960);
            ui.frameBegin();
            target->lateUpdate();
            Input::beginFrame();
            Input::pointerMove(700, 960); // held off the button
            ui.frameBegin();
            Input::beginFrame();
            Input::pointerRelease(540, 960);
            ui.frameBegin();
            Input::beginFrame();
            ui.frameBegin(); // idle
            (void)ui.hitTest({540, 300});
            mesh->refresh(metrics); // unchanged: no rebuild
            text->text[text->text.size() - 1] = char('0' + round); // same length: rebuilt in place
            mesh->refresh(metrics);
        }
        allocations = count.count();
    }
    EXPECT_EQ(allocations, 0);
    EXPECT_EQ(mesh->buildCount(), 4);
}

} // namespace
} // namespace canopy::test
