#pragma once
// The glider's second component: sets the level up when the scene starts (glider pose, coins
// and targets of the landing stage, or the ring course and its target), counts coins and ring
// passes, plays the coin and landing sounds and pushes the glider with the side wind.
#include <string>

#include "engine/core/component.h"

namespace updraft {

class Ring;
class Animator;

class Collider1 : public Component {
public:
    // Run counter, process-wide: coins picked up in this run; reset when the scene starts.
    static inline int coins = 0;

    bool wind = true;       // the wind push is enabled
    TemplateRef targetObj;  // landing target copied in the ring-course mode
    std::string ringSound;  // played on a coin pick-up
    std::string landSound;  // played on touching a landing circle

    static void describe(TypeBuilder<Collider1>& t);
    void onStart() override;
    void onFrame() override;
    void onTriggerEnter(SceneObject& other) override;
    void onContactBegin(SceneObject& other) override;

    void Landing();
    int windDirection() const { return windDir; }

private:
    void setUpLandingStage();
    void playOnce(const std::string& clip);

    Ring* RObj = nullptr;
    Animator* anim = nullptr;
    Vec3 ahead;
    Vec3 right;
    Vec3 left;
    int windDir = 0;  // 0 none, 1 toward the glider's left, 2 toward its right
    int targ = 0;
    int level = 0;
};

}  // namespace updraft
