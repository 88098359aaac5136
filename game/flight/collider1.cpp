/*
 * Prepares the level when the scene starts, then turns what the glider touches into coins, score,
 * sound and buzz. onStart reads the mode from settings and either poses the glider for a landing
 * stage or has Ring place the course and copies in a target. From then on onFrame refreshes the
 * side vectors and applies the wind, while the trigger and contact callbacks do the counting. The
 * coin count and the score are static, so they are shared without a pointer to this component.
 */
#include "game/flight/collider1.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/physics/rigid_body.h"
#include "engine/platform/audio_source.h"
#include "engine/render/render_components.h"
#include "game/course/ring.h"
#include "game/course/settings_keys.h"
#include "game/flight/haptics.h"
#include "game/flight/name_contains.h"

namespace updraft {

namespace {

struct StageSetUp {
    Vec3 position;
    Vec3 euler;
    // Coin groups are looked up by tag, targets by name. Stage 2 lists sets 1 and 3, so coins2 and
    // Target2 stay.
    const char* hiddenCoins[2];
    const char* hiddenTargets[2];
};

// Launch pose of each landing stage and what the other stages leave behind.
const StageSetUp kStages[] = {
    {{954.06f, 375.97f, 558.75f}, {0, 271.96f, 0}, {"coins2", "coins3"}, {"Target2", "Target3"}},
    {{-338.45f, 330.33f, 559.55f}, {0, 214.3136f, 0}, {"coins1", "coins3"}, {"Target1", "Target3"}},
    {{-445.03f, 330, 409}, {0, 141.8969f, 0}, {"coins2", "coins1"}, {"Target2", "Target1"}},
};

struct TargetPose {
    Vec3 position;
    Vec3 euler;
};

// Where each ring course's landing target goes.
const TargetPose kCourseTargets[] = {
    {{43.52f, 52.66f, 201.25f}, {-9.778442f, 0, 2.301727f}},
    {{221.81f, 48.37f, 48.52f}, {351.308f, 359.135f, 5.808648f}},
};

}  // namespace

void Collider1::describe(TypeBuilder<Collider1>& t) {
    t.field("wind", &Collider1::wind)
        .field("targetObj", &Collider1::targetObj)
        .field("ringSound", &Collider1::ringSound)
        .field("landSound", &Collider1::landSound)
        .readout("windDir", &Collider1::windDir)
        .readout("level", &Collider1::level);
}

void Collider1::onStart() {
    Engine& e = engine();
    Settings& s = e.settings();
    SceneObject* controller = e.findByName("RingController");
    RObj = controller ? controller->getComponent<Ring>() : nullptr;
    SceneObject* third = object().child(2);
    anim = third ? third->getComponent<Animator>() : nullptr;
    level = s.getInt(keys::kLevel);
    // The count is static and outlives the scene; without this a new run would begin with the last
    // one's coins.
    coins = 0;
    int mode = s.getInt(keys::kMode);
    if (mode == 1) {
        logLine("mode 111 ");
        setUpLandingStage();
    } else if (mode == 2) {
        logLine("mode 2  22 ");
        if (RObj) {
            RObj->PlaceRings();
        } else {
            logLine("No course manager: the scene lacks \"RingController\"");
        }
        int course = s.getInt(keys::kInnerLevel);
        // The range test also guards the table index: course 2 reads kCourseTargets[1], and other
        // courses get no target.
        if ((course == 1 || course == 2) && targetObj) {
            const TargetPose& p = kCourseTargets[course - 1];
            e.instantiate(targetObj, p.position, fromEuler(p.euler));
        }
        // Nothing else moves windDir off 0, so a landing stage gets no push from Landing.
        if (s.getInt(keys::kRingIn) == 2) windDir = e.random().range(1, 2);
    }
}

void Collider1::setUpLandingStage() {
    // Stages count from 1, the table from 0; other levels leave the scene as it was loaded.
    if (level < 1 || level > 3) return;
    Engine& e = engine();
    const StageSetUp& stage = kStages[level - 1];
    if (SceneObject* glider = e.findByTag("glider")) {
        glider->setPosition(stage.position);
        glider->setEuler(stage.euler);
    }
    for (const char* tag : stage.hiddenCoins)
        if (SceneObject* group = e.findByTag(tag)) group->setActive(false);
    for (const char* name : stage.hiddenTargets)
        if (SceneObject* target = e.findByName(name)) target->setActive(false);
}

// The side vectors must be fresh before Landing uses them, so that the push follows the glider's
// present attitude.
void Collider1::onFrame() {
    ahead = object().forward();
    right = object().right();
    left = -right;
    Landing();
}

void Collider1::Landing() {
    if (!wind || (windDir != 1 && windDir != 2)) return;
    auto* body = object().getComponent<RigidBody>();
    if (!body) return;
    // Once per frame, not per physics step: the push grows with the frame rate.
    float strength = static_cast<float>(engine().settings().getInt(keys::kWindF));
    body->addForce((windDir == 1 ? left : right) * strength);
}

void Collider1::playOnce(const std::string& clip) {
    if (engine().settings().getInt(keys::kSoundOff) != 0) return;
    if (auto* source = object().getComponent<AudioSource>()) source->playOneShot(clip, 1);
}

// A picked coin is destroyed, so it can't be counted twice. A ring pass scores even if onStart
// found no Ring; only the advance to the next ring is skipped then.
void Collider1::onTriggerEnter(SceneObject& other) {
    if (nameContains(other.name(), "Coin")) {
        logLine("Coins!");
        coins += 1;
        engine().destroy(other);
        Ring::score += 100;
        playOnce(ringSound);
        haptics::buzz(engine(), haptics::kCoinMs);
    }
    if (nameContains(other.name(), "Col")) {
        logLine("Ring passed!");
        if (RObj) RObj->nextRing();
        Ring::score += 100;
        haptics::buzz(engine(), haptics::kRingMs);
    }
}

void Collider1::onContactBegin(SceneObject& other) {
    if (nameContains(other.name(), "circle")) playOnce(landSound);
}

}  // namespace updraft
