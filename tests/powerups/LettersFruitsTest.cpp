// The word of letters and the basket of fruits: what the pickups show, the board, the counters, the
// pitches, and the reward paid once.
#include <gtest/gtest.h>

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/ui/Text.h"
#include "powerups/Achievements.h"
#include "powerups/PowerupController.h"
#include "tests/powerups/PowerupScene.h"

using namespace canopy;
using canopy::test::PowerupScene;

namespace {
// The one letter model a letter pickup shows, or '?' when it shows none or several.
char shown(GameObject* pickup) {
    char out = 0;
    // The first active model sets the letter, and a further one turns it into '?', which stays
    // because it is not 0 either. Only the first character of a model's name counts.
    for (GameObject* m : pickup->find("letters")->children())
        if (m->activeSelf()) out = out ? '?' : m->name[0];
    return out ? out : '?';
}
int shownFruits(GameObject* pickup) {
    int n = 0;
    for (GameObject* m : pickup->find("fruits")->children()) n += m->activeSelf();
    return n;
}
// With a single word in the list assignNewWord has nothing else to draw, which makes the test
// repeatable.
void useWord(PowerupScene& w, const char* word) {
    w.pc->words = {word};
    w.pc->assignNewWord();
}
} // namespace

// Every pickup of the pool, placed or not, shows the next letter at once, repeated letters too.
TEST(Letters, PickupsShowTheNextLetterIncludingRepeats) {
    // Both pickups must be in the pool before the word is assigned, and letterPickup puts them
    // there without placing them. Five of the six letters are collected, so the word stays
    // incomplete and the last letter is still on show; indexes 3 and 4 are the repeated 'o'.
    PowerupScene w;
    GameObject* first = w.letterPickup();
    GameObject* second = w.letterPickup();
    useWord(w, "Racoon");
    std::string seen;
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(shown(first), shown(second));
        seen += shown(first);
        w.pc->doLetterCollected();
    }
    EXPECT_EQ(seen, "racoo");
    EXPECT_EQ(shown(first), 'n');
}

TEST(Letters, ThreeLetterWordPitchesBoardCounterAndOneReward) {
    PowerupScene w;
    w.pc->lblWord = w.label("word");
    w.pc->lblCollectedLetterCount = w.label("count");
    GameObject* board = w.scene->createObject("board");
    board->setActive(false);
    w.pc->letterBoardPanel = board;
    useWord(w, "Bee");
    // The total comes first and the collected count second, so "3/1" below means one letter of
    // three.
    EXPECT_EQ(w.pc->lblCollectedLetterCount->text, "3/0");
    w.pc->doLetterCollected();
    EXPECT_TRUE(board->activeSelf());
    EXPECT_EQ(w.pc->lblWord->text, "<color=red>B</COLOR>EE");
    EXPECT_EQ(w.pc->lblCollectedLetterCount->text, "3/1");
    w.pc->doLetterCollected();
    w.pc->doLetterCollected();
    EXPECT_TRUE(w.pc->wordCompleted);
    EXPECT_EQ(w.pc->lblWord->text, "<color=red>BEE</COLOR>");
    const std::vector<float> p = w.pitches("PowerupLetterStep");
    ASSERT_EQ(p.size(), 3u);
    // The expected pitches fit a whole-number share of 100 / 3 = 33 for each letter, times 0.005:
    // 33, 66 and 99 give 1.165, 1.33 and 1.495, so the last stays just under 1.5.
    EXPECT_NEAR(p[0], 1.165f, 1e-5f);
    EXPECT_NEAR(p[1], 1.33f, 1e-5f);
    EXPECT_NEAR(p[2], 1.495f, 1e-5f);
    EXPECT_EQ(w.soundCount("PowerupLetterComplete"), 1);

    // A letter after the word is complete changes nothing.
    w.pc->doLetterCollected();
    EXPECT_EQ(w.pitches("PowerupLetterStep").size(), 3u);
    EXPECT_EQ(w.pc->lblCollectedLetterCount->text, "3/3");
    // Long enough for the delayed award to finish; a second one would bring the coins to 1000.
    w.seconds(7.f);
    EXPECT_EQ(w.a->currentCoins, 500) << "paid once";
}

TEST(Fruits, BasketOfFourToEightShuffledAndPaidOnce) {
    PowerupScene w;
    GameObject* pickup = w.fruitPickup();
    w.pc->lblCollectedFruitCount = w.label("fruits");
    // Indexed by basket size. The two assertions on the range stop the test before a wrong size
    // could write outside the array.
    bool sizes[10] = {};
    for (int i = 0; i < 200; ++i) {
        w.pc->Reset();
        ASSERT_GE(w.pc->activeFruits, 4);
        ASSERT_LE(w.pc->activeFruits, 8);
        sizes[w.pc->activeFruits] = true;
        ASSERT_EQ(shownFruits(pickup), 1);
    }
    for (int n = 4; n <= 8; ++n) EXPECT_TRUE(sizes[n]) << n;

    // The basket is fixed at 4 so that the figures are known. Of the six fruits the last two come
    // after completion and must add no sound, pitch or reward. Here 100 / 4 = 25 divides evenly,
    // so the fourth pitch is exactly 1.5.
    w.pc->activeFruits = 4;
    w.pc->collectedFruits = 0;
    for (int i = 0; i < 6; ++i) w.pc->doFruitCollected();
    EXPECT_TRUE(w.pc->fruitsCompleted);
    EXPECT_EQ(w.pc->lblCollectedFruitCount->text, "4/4");
    EXPECT_EQ(w.soundCount("PowerupEat"), 4);
    const std::vector<float> p = w.pitches("PowerupLetterStep");
    ASSERT_EQ(p.size(), 4u);
    EXPECT_NEAR(p[3], 1.f + 100.f * 0.005f, 1e-5f);
    w.seconds(8.f);
    EXPECT_EQ(w.a->currentCoins, 500);
}
