/*
 * Pins down how the global Input state changes from frame to frame: beginFrame clears the
 * one-frame down and up flags, while held state and the pointer position carry over. The frame
 * tests feed presses, moves and releases straight into Input and read the queries back before the
 * next beginFrame. They use the shared fixture because the state outlives a test and has to be
 * reset. The key name tests work on plain conversions and need no fixture.
 */
#include <gtest/gtest.h>

#include "InputTestSupport.h"
#include "platform/input/Input.h"

namespace canopy::test {
namespace {

using InputFrames = InputTest;

TEST_F(InputFrames, PointerFlagsLastOneFrameAndHeldPersists) {
    Input::beginFrame();
    Input::pointerPress(10, 20);
    EXPECT_TRUE(Input::pointerDown());
    EXPECT_TRUE(Input::pointerHeld());
    // A pointer press also drives the button named Fire1, so both views must agree in each phase.
    EXPECT_TRUE(Input::buttonDown("Fire1"));
    EXPECT_FALSE(Input::pointerUp());
    EXPECT_EQ(Input::pointerPosition(), glm::vec2(10, 20));

    Input::beginFrame();
    Input::pointerMove(30, 40);
    EXPECT_FALSE(Input::pointerDown());
    EXPECT_FALSE(Input::buttonDown("Fire1"));
    EXPECT_TRUE(Input::button("Fire1"));
    EXPECT_TRUE(Input::pointerHeld());
    EXPECT_EQ(Input::pointerPosition(), glm::vec2(30, 40));

    Input::beginFrame();
    Input::pointerRelease(35, 45);
    EXPECT_TRUE(Input::pointerUp());
    EXPECT_TRUE(Input::buttonUp("Fire1"));
    // The press came in an earlier frame, so held turns false at once on release, without waiting
    // for the next beginFrame.
    EXPECT_FALSE(Input::pointerHeld());
    EXPECT_EQ(Input::pointerPosition(), glm::vec2(35, 45));

    Input::beginFrame();
    EXPECT_FALSE(Input::pointerUp());
    EXPECT_EQ(Input::pointerPosition(), glm::vec2(35, 45)) << "the position outlives the press";
}

// A tap that begins and ends between two beginFrame calls must not be lost. Down, up and held all
// read true until the next frame, although the release has already come in; a release of an older
// press reads as not held straight away.
TEST_F(InputFrames, PressAndReleaseInOneFrameAreBothVisible) {
    Input::beginFrame();
    Input::pointerPress(1, 1);
    Input::pointerRelease(2, 2);
    Input::keyPress(Key::Escape);
    Input::keyRelease(Key::Escape);
    EXPECT_TRUE(Input::pointerDown());
    EXPECT_TRUE(Input::pointerUp());
    EXPECT_TRUE(Input::pointerHeld()) << "down for part of the frame";
    EXPECT_TRUE(Input::buttonDown("Fire1"));
    EXPECT_TRUE(Input::keyDown(Key::Escape));
    EXPECT_TRUE(Input::keyUp(Key::Escape));
    EXPECT_TRUE(Input::key(Key::Escape)) << "a quick tap of the back key must still read as held once";

    Input::beginFrame();
    EXPECT_FALSE(Input::pointerHeld());
    EXPECT_FALSE(Input::key(Key::Escape));
    EXPECT_FALSE(Input::keyDown(Key::Escape));
    EXPECT_FALSE(Input::keyUp(Key::Escape));
}

TEST_F(InputFrames, KeyHeldVersusPressed) {
    Input::beginFrame();
    Input::keyPress(Key::W);
    EXPECT_TRUE(Input::keyDown(Key::W));
    EXPECT_TRUE(Input::key(Key::W));
    EXPECT_FALSE(Input::key(Key::Up)) << "keys are independent";

    for (int i = 0; i < 3; ++i) {
        Input::beginFrame();
        Input::keyPress(Key::W); // auto-repeat from a driver: already down, no new press
        EXPECT_FALSE(Input::keyDown(Key::W));
        EXPECT_TRUE(Input::key(Key::W));
    }
    Input::beginFrame();
    Input::keyRelease(Key::W);
    EXPECT_TRUE(Input::keyUp(Key::W));
    EXPECT_FALSE(Input::key(Key::W));

    Input::beginFrame();
    // The up flag needs a key that was down, so a lone release must not produce one.
    Input::keyRelease(Key::W); // a stray release of a key that is up
    EXPECT_FALSE(Input::keyUp(Key::W));
}

TEST_F(InputFrames, StrayPointerReleaseOnlyMoves) {
    Input::beginFrame();
    // No press came before, so there is nothing to release, yet the coordinates are still taken
    // over.
    Input::pointerRelease(5, 6);
    EXPECT_FALSE(Input::pointerUp());
    EXPECT_EQ(Input::pointerPosition(), glm::vec2(5, 6));
}

TEST_F(InputFrames, ResetReleasesSilentlyAndKeepsScreenSize) {
    // This size differs from the 540x960 of the fixture, so a reset that went back to a default
    // would show.
    Input::setScreenSize(1080, 1920);
    Input::pointerPress(1, 1);
    Input::keyPress(Key::A);
    Input::reset();
    EXPECT_FALSE(Input::pointerHeld());
    EXPECT_FALSE(Input::pointerDown());
    EXPECT_FALSE(Input::key(Key::A));
    // Reset drops the key without an up flag, so code that reacts to releases does not fire
    // because of it.
    EXPECT_FALSE(Input::keyUp(Key::A));
    EXPECT_EQ(Input::screenWidth(), 1080);
    EXPECT_EQ(Input::screenHeight(), 1920);
}

TEST_F(InputFrames, BadValuesAreLoggedAndIgnored) {
    LogCapture log;
    // One bad dimension rejects the whole call, which leaves the width of 540 set by the fixture.
    Input::setScreenSize(0, 960);
    EXPECT_EQ(Input::screenWidth(), 540);
    EXPECT_TRUE(log.contains("screen size 0x960 ignored"));

    // A cast can carry a value that is no key, so the press and both queries have to take it
    // without effect.
    const Key bogus = static_cast<Key>(9999);
    Input::keyPress(bogus);
    EXPECT_FALSE(Input::key(bogus));
    EXPECT_FALSE(Input::keyDown(bogus));
    EXPECT_TRUE(log.contains("invalid key value 9999"));

    // With the pointer down Fire1 would read true, so false for "fire1" shows that letter case
    // counts.
    Input::pointerPress(1, 1);
    EXPECT_FALSE(Input::buttonDown("Jump"));
    EXPECT_FALSE(Input::buttonDown("fire1")) << "button names are exact";
    EXPECT_FALSE(Input::buttonDown("Jump"));
    int mentions = 0;
    // The comparison adds 0 or 1 per log line. Jump was queried twice above and must appear in one
    // line; the quotes keep other text from matching.
    for (const auto& l : log.lines) mentions += l.find("'Jump'") != std::string::npos;
    EXPECT_EQ(mentions, 1) << "an unknown button is reported once, not every frame";
}

TEST(KeyNames, EveryKeyRoundTripsThroughItsName) {
    // Walking by value relies on the keys running from 0 to kKeyCount - 1 without gaps. Two keys
    // sharing a name would fail here, since the name can lead back to just one of them.
    for (std::size_t i = 0; i < kKeyCount; ++i) {
        const Key k = static_cast<Key>(i);
        auto back = keyFromName(keyName(k));
        ASSERT_TRUE(back.has_value()) << keyName(k);
        EXPECT_EQ(*back, k) << keyName(k);
    }
}

TEST(KeyNames, ParseIsCaseInsensitiveAndTakesAliases) {
    // Several spellings may lead to one key, as ESC and back do for Escape, but the text is not
    // trimmed: "Up " with its trailing space is no key.
    struct Case {
        const char* text;
        std::optional<Key> key;
    } cases[] = {
        {"Escape", Key::Escape}, {"escape", Key::Escape}, {"ESC", Key::Escape},  {"back", Key::Escape},
        {"up", Key::Up},         {"UpArrow", Key::Up},    {"w", Key::W},         {"D", Key::D},
        {"enter", Key::Return},  {"space", Key::Space},   {"Alpha3", Key::Num3}, {"3", Key::Num3},
        {"f12", Key::F12},       {"", std::nullopt},      {"Jump", std::nullopt}, {"Up ", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(keyFromName(c.text), c.key) << "'" << c.text << "'";
    // A value outside the enum still gets a printable name, so it can be put in a message.
    EXPECT_EQ(keyName(static_cast<Key>(-1)), "?");
}

} // namespace
} // namespace canopy::test
