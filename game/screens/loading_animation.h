#pragma once
// Animates the text label on its own object: a fixed text followed by one to four dots, one
// more every 0.3 s of game time, then none, and round again (the dots stand still at time
// scale 0).
#include <string>

#include "engine/core/component.h"

namespace updraft {

class TextLabel;

class loadingAnimation : public Component {
public:
    std::string Loading_text;  // the text in front of the dots

    static void describe(TypeBuilder<loadingAnimation>& t);
    // Finds the label and starts the repeating AddDot: at once, then every 0.3 s.
    void onStart() override;
    // One animation step; without a label it only counts.
    void AddDot();

private:
    TextLabel* text_ = nullptr;  // on this component's own object, so it lives as long
    std::string dots_;
    int num_dots = 0;
};

}  // namespace updraft
