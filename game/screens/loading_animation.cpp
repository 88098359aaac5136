/*
 * Rewrites a label from a repeating timer: onStart looks the label up once, and AddDot then builds
 * the whole text anew at each step.
 */
#include "game/screens/loading_animation.h"

#include "engine/core/scene_object.h"
#include "engine/gui/gui_components.h"

namespace updraft {

void loadingAnimation::describe(TypeBuilder<loadingAnimation>& t) {
    t.field("Loading_text", &loadingAnimation::Loading_text)
        .readout("dots_", &loadingAnimation::dots_)
        .readout("num_dots", &loadingAnimation::num_dots)
        .message("AddDot", &loadingAnimation::AddDot);
}

void loadingAnimation::onStart() {
    text_ = object().getComponent<TextLabel>();
    invokeRepeating("AddDot", 0, 0.3f);
}

void loadingAnimation::AddDot() {
    dots_.clear();
    num_dots += 1;
    // The count runs 1, 2, 3, 4, 0, so a full round takes five steps, or 1.5 s.
    if (num_dots >= 5) num_dots = 0;
    dots_.append(static_cast<size_t>(num_dots), '.');
    if (text_) text_->setText(Loading_text + dots_);
}

}  // namespace updraft
