#include "menus/ScoreBoard.h"

#include <algorithm>
#include <cctype>

#include <glm/gtc/quaternion.hpp>

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/store/Store.h"

namespace canopy {

CANOPY_REGISTER(ScoreBoard, Component) {
    t.field("numbers", &ScoreBoard::numbers);
    t.field("letters", &ScoreBoard::letters);
    t.op("RefreshScore", &ScoreBoard::RefreshScore);
}

namespace {
std::string lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return s;
}
const glm::quat kNoRotation(1.f, 0.f, 0.f, 0.f);

// Puts a placed copy under `root`, `index` steps along -x. The copy keeps the template's own scale and
// takes the board's turn, so it reads like the board however the board stands in the scene.
void place(GameObject* copy, GameObject* root, int index, float step) {
    copy->setParent(root, false);
    copy->transform().localRotation = glm::quat(1.f, 0.f, 0.f, 0.f);
    copy->transform().localPosition = glm::vec3(-step * float(index), 0.f, 0.f);
}
} // namespace

void ScoreBoard::awake() {
    scoreRoot = gameObject()->find("score");
    letterRoot = gameObject()->find("letters");
    for (GameObject* n : numbers)
        if (n) n->transform().setPosition(glm::vec3(0.f, 0.f, -5000.f));
}

void ScoreBoard::start() { writeScore(); }

void ScoreBoard::writeScore() {
    if (!letters) return;
    int placed = 0;
    for (char ch : std::string("SCORE")) {
        const std::string want(1, char(std::tolower(static_cast<unsigned char>(ch))));
        GameObject* tmpl = nullptr;
        for (GameObject* c : letters->children())
            if (lower(c->name) == want) {
                tmpl = c;
                break;
            }
        if (!tmpl) continue; // a missing letter leaves no gap
        GameObject* copy = instantiate(*tmpl, tmpl->transform().position(), kNoRotation);
        if (!copy) continue;
        if (letterRoot) place(copy, letterRoot, placed, kLetterStep);
        ++placed;
    }
}

GameObject* ScoreBoard::getNumber(std::string number) {
    const std::string want = lower(number);
    for (GameObject* n : numbers)
        if (n && lower(n->name) == want) return instantiate(*n, n->transform().position(), kNoRotation);
    return nullptr;
}

void ScoreBoard::RefreshScore() {
    if (scoreRoot) {
        // Out of the way now (a refresh and a lookup in the same frame see only the new digits).
        const std::vector<GameObject*> old = scoreRoot->children();
        for (GameObject* c : old) {
            c->setActive(false);
            c->setParent(nullptr, false);
            destroy(c);
        }
    }
    const std::string s = std::to_string(services().store.getInt("totalScore", 0));
    int placed = 0;
    for (char ch : s) {
        GameObject* copy = getNumber(std::string(1, ch));
        if (!copy) continue;
        if (scoreRoot) place(copy, scoreRoot, placed, kDigitStep);
        ++placed;
    }
}

} // namespace canopy
