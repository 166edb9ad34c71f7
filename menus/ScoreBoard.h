#pragma once
// The 3D board of the main menu: "SCORE" in letter models and, under it, the banked score total in
// digit models copied from templates named by their digit.
#include <string>
#include <vector>

#include "platform/core/Component.h"

namespace canopy {

class ScoreBoard : public Component {
    CANOPY_COMPONENT(ScoreBoard)
public:
    std::vector<GameObject*> numbers; // digit templates, named "0" ... "9"
    GameObject* letters = nullptr;    // parent of the letter templates, each named by its letter
    GameObject* scoreRoot = nullptr;  // the child "score"
    GameObject* letterRoot = nullptr; // the child "letters"

    void awake() override;
    void start() override;

    void RefreshScore();
    GameObject* getNumber(std::string number);

    static constexpr float kLetterStep = 0.42f;
    static constexpr float kDigitStep = 0.25f;

private:
    void writeScore();
};

} // namespace canopy
