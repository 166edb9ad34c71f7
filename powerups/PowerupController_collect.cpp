// The two collecting games of a run: the animal word spelt with letter pickups, and the fruit basket.
// Letter pickups always show the next letter the word needs: the whole pool is refreshed after each
// letter, so pickups already lying on the track change at once.
#include <cctype>

#include "platform/base/Random.h"
#include "platform/tween/PanelTween.h"
#include "platform/ui/Text.h"
#include "powerups/PowerupController.h"
#include "world/TrackGenerator.h"
#include "world/TrackObject.h"

namespace canopy {

namespace {

char lower(char c) { return char(std::tolower(static_cast<unsigned char>(c))); }

// "total/collected", written only when it changed.
void showProgress(Text* label, int total, int collected) {
    if (!label) return;
    const std::string s = std::to_string(total) + "/" + std::to_string(collected);
    if (label->text != s) label->text = s;
}

// Pool objects of the kind `id` that carry the child `childName`, for each of them.
template <class F>
void forEachPickup(const TrackGenerator* gen, const char* id, const char* childName, F f) {
    if (!gen) return;
    for (GameObject* o : gen->trackObjectPool) {
        const TrackObject* to = o ? o->getComponent<TrackObject>() : nullptr;
        if (!to || to->ID != id) continue;
        if (GameObject* models = o->find(childName)) f(models);
    }
}

} // namespace

void PowerupController::initWords() {
    words = {"Zebra", "Snake", "Spider", "Jungle", "Parrot", "Monkey", "Bee", "Lion",
             "Tiger", "Duck",  "Frog",  "Owl",    "Bear",   "Rabbit", "Racoon"};
}

void PowerupController::assignNewWord() {
    if (!words.empty()) activeWord = words[size_t(Random::range(0, int(words.size())))];
    collectedWord = 0;
    refreshLetterPowerups();
    refreshCollectedLetterLabel();
}

void PowerupController::refreshLetterPowerups() {
    if (activeWord.empty()) return;
    // Once the word is complete there is no next letter; the pickups keep the last one they showed.
    if (size_t(collectedWord) >= activeWord.size()) return;
    const char next = lower(activeWord[size_t(collectedWord)]);
    forEachPickup(generator(), "letter", "letters", [next](GameObject* letters) {
        for (GameObject* model : letters->children()) {
            const std::string& n = model->name;
            model->setActive(n.size() == 1 && lower(n[0]) == next);
        }
    });
}

void PowerupController::refreshCollectedLetterLabel() {
    showProgress(lblCollectedLetterCount, int(activeWord.size()), collectedWord);
}

void PowerupController::refreshCollectedFruitsLabel() { showProgress(lblCollectedFruitCount, activeFruits, collectedFruits); }

void PowerupController::showLetterBoard() {
    if (lblWord) {
        std::string marked = activeWord;
        marked.insert(std::min(size_t(collectedWord), marked.size()), "</color>");
        for (char& c : marked) c = char(std::toupper(static_cast<unsigned char>(c)));
        lblWord->text = "<color=red>" + marked;
    }
    if (letterBoardPanel) letterBoardPanel->setActive(true);
    if (letterBoardTween) letterBoardTween->PlayForward();
    hideTweenPanel(letterBoardTween);
}

void PowerupController::doLetterCollected() {
    if (wordCompleted) return;
    ++collectedWord;
    showLetterBoard();
    const int L = int(activeWord.size());
    if (L > 0) playSoundPitched("PowerupLetterStep", 1.f + float((100 / L) * collectedWord) * 0.005f);
    refreshCollectedLetterLabel();
    if (collectedWord >= L) {
        clearAllRemainPowerupsForType(ObjectType::PickableLetter);
        playSound("PowerupLetterComplete");
        showMessage("You got 500 coins !", 3.f);
        addCoinsOnGui(500, 4.f);
        wordCompleted = true;
    } else {
        refreshLetterPowerups();
    }
}

void PowerupController::assignNewFruits() {
    activeFruits = Random::range(4, 9);
    collectedFruits = 0;
    refreshCollectedFruitsLabel();
}

void PowerupController::shuffleFruits() {
    forEachPickup(generator(), "fruit", "fruits", [](GameObject* fruits) {
        const auto& kids = fruits->children();
        if (kids.empty()) return;
        for (GameObject* k : kids) k->setActive(false);
        kids[size_t(Random::range(0, int(kids.size())))]->setActive(true);
    });
}

void PowerupController::doFruitCollected() {
    if (fruitsCompleted) return;
    ++collectedFruits;
    if (activeFruits > 0)
        playSoundPitched("PowerupLetterStep", 1.f + float((100 / activeFruits) * collectedFruits) * 0.005f);
    playSound("PowerupEat");
    refreshCollectedFruitsLabel();
    if (collectedFruits >= activeFruits) {
        clearAllRemainPowerupsForType(ObjectType::PickableFruit);
        playSound("PowerupLetterComplete");
        showMessage("Wo hoo! You collected all fruits!", 0.5f);
        showMessage(" You got 500 coins", 5.f);
        addCoinsOnGui(500, 6.f);
        fruitsCompleted = true;
    } else {
        shuffleFruits();
    }
}

} // namespace canopy
