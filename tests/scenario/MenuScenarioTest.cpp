// The menus in the real game, from a fresh data folder: the first run is the tutorial; a character
// bought and chosen in the shop is the runner's in the next run and after a relaunch.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "GameRun.h"

using scenario::Game;
using scenario::Outcome;

namespace {

// Through the tutorial piece from the menu: round the monkey on the right, roll under the beam, jump
// the fence, and kick the fighter, each move made as the lesson's hand shows it.
const char* kPlay = "1.0 button Canvas/MenuPanel/PlayButton\n";
std::string tutorialRun() {
    std::string s = kPlay;
    for (const auto& m : scenario::tutorialMoves("", kPlay, "right")) s += m + "\n";
    return s;
}

// Open the shop, buy the second character, choose it, close the shop and play.
const char* kShop = R"(1.0 button Canvas/MenuPanel/ShopButton
1.5 button Canvas/ShopPanel/Characters/Rosa/BuyButton
2.2 button Canvas/DialogPanel/Box/YesButton
3.0 button Canvas/ShopPanel/Characters/Rosa/BuyButton
3.7 button Canvas/DialogPanel/Box/YesButton
4.6 button Canvas/ShopPanel/CloseButton
5.2 button Canvas/MenuPanel/PlayButton
)";

std::vector<std::string> zones(const Outcome& r) {
    std::vector<std::string> z;
    for (const auto& e : r.eventsOf("tutorial")) z.push_back(e["zone"]);
    return z;
}

int stored(const Outcome& r, const std::string& key) {
    int v = -1;
    for (const auto& e : r.eventsOf("store"))
        if (e["key"] == key) v = e["value"];
    return v;
}

// The banked coins the store holds, as a finished run would have left them.
void bankCoins(const Game& g, int coins) {
    const auto file = g.dataDir() / "store.json";
    nlohmann::json j;
    std::ifstream(file) >> j;
    j["values"]["totalCoins"] = coins;
    std::ofstream(file) << j.dump(1);
}

} // namespace

TEST(MenuScenario, TheTutorialRunThenABoughtCharacterRunsNowAndAfterARelaunch) {
    Game g;
    Outcome first = g.play("--seconds 48", tutorialRun());
    ASSERT_EQ(first.exitCode, 0) << first.output;
    ASSERT_FALSE(first.eventsOf("piece").empty());
    EXPECT_EQ(first.eventsOf("piece").front()["id"], "Tutorial");
    const std::vector<std::string> lesson = {"welcome", "learn", "swipeInfo", "handSwipe", "great1", "rollInfo",
                                             "handRoll", "great2", "jumpInfo", "handJump", "great3", "karate",
                                             "combatMode", "handTap", "great4", "ready"};
    EXPECT_EQ(zones(first), lesson);
    EXPECT_EQ(stored(first, "tutorial"), 1) << "the last zone marks the tutorial done";

    bankCoins(g, 150);
    Outcome second = g.play("--seconds 8", kShop);
    ASSERT_EQ(second.exitCode, 0) << second.output;
    EXPECT_TRUE(zones(second).empty()) << "a second launch does not start on the tutorial";
    for (const auto& p : second.eventsOf("piece")) EXPECT_NE(p["id"], "Tutorial");
    const auto shop = second.eventsOf("shop");
    ASSERT_EQ(shop.size(), 2u) << second.output;
    EXPECT_EQ(shop[0]["action"], "buy");
    EXPECT_EQ(shop[1]["action"], "select");
    EXPECT_EQ(shop[1]["id"], 1);
    EXPECT_EQ(stored(second, "totalCoins"), 0) << "exactly the price was banked";
    ASSERT_FALSE(second.eventsOf("character").empty());
    EXPECT_EQ(second.eventsOf("character").back()["name"], "ROSA") << "the next run's runner";

    Outcome third = g.play("--play --seconds 2");
    ASSERT_EQ(third.exitCode, 0) << third.output;
    ASSERT_FALSE(third.eventsOf("character").empty());
    EXPECT_EQ(third.eventsOf("character").back()["name"], "ROSA") << "kept over a relaunch";
}
