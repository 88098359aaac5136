/*
 * Runs a ring course and the bookkeeping of a level. Creation clears the static run counters and
 * sizes the ring arrays, which has to come before PlaceRings writes its copies into them. From
 * then on index names the current ring: nextRing hides it, advances and shows the next, and outer
 * rings follow in step when Ring_In is 1 or 2. Blinking is a chain of timed tasks that start one
 * another and choose their half by the shared state. The frame step handles pausing and adds up
 * the game time.
 */
#include "game/course/ring.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/platform/audio_source.h"
#include "engine/render/render_components.h"
#include "game/course/settings_keys.h"

namespace updraft {

namespace {

// The angles are degrees and go through fromEuler. The row counts 6 and 12 recur as array sizes in
// onCreate, as count in placeCourse and, less two, as last in nextRing, so a longer course needs
// all of them changed.
struct RingPose {
    Vec3 position;
    Vec3 euler;
};

// Flying order; the poses hold to the last digit, tiny x turns and the sign of z included.
const RingPose kCourse1[6] = {
    {{156.6f, 58.9f, 77.9f}, {-1.525879e-5f, 75.38705f, 180}},
    {{113.3f, 58.9f, 63.9f}, {-1.525879e-5f, 83.64905f, 180}},
    {{74.3f, 58.9f, 66.33f}, {-1.525879e-5f, 120.0567f, -180}},
    {{38.73f, 58.9f, 85.88f}, {-1.525879e-5f, 137.5447f, -180}},
    {{24.5f, 58.9f, 133.3f}, {0, 165.6332f, 180}},
    {{38.56636f, 59.6f, 175.0169f}, {0, 198.0022f, 180}},
};

const RingPose kCourse2[12] = {
    {{176.9f, 58.6f, 85.8f}, {-1.525879e-5f, 98.12494f, 180}},
    {{150.9f, 58.6f, 101.5f}, {-1.525879e-5f, 114.5075f, 180}},
    {{139.72f, 58.4f, 125.92f}, {-1.525879e-5f, 137.719f, 180}},
    {{131.5f, 52.1f, 157}, {-1.525879e-5f, 148.9906f, 180}},
    {{103.4f, 45.42f, 172.4f}, {-1.525879e-5f, 96.63003f, 180}},
    {{50.5f, 40.8f, 162.3f}, {10.06258f, 56.60385f, 175.0579f}},
    {{33.52f, 43.3f, 143.5f}, {-1.525879e-5f, 26.49559f, 180}},
    {{17.4f, 47.8f, 100.8f}, {-1.525879e-5f, 32.84f, 180}},
    {{12.53776f, 47.8f, 62.28951f}, {-7.284844e-6f, 347.9885f, 180}},
    {{39.31f, 52.7f, 32.22f}, {5.036234e-6f, 302.7375f, 180}},
    {{98.44f, 59.45f, 16.77f}, {9.363049f, 260.908f, 180}},
    {{170.3f, 51.2f, 22.4f}, {-1.604903e-5f, 53.12207f, 180}},
};

// An index outside the array gives an empty handle, on which setActive and showRenderer do
// nothing.
ObjectHandle entry(const std::vector<ObjectHandle>& rings, int i) {
    return i >= 0 && i < static_cast<int>(rings.size()) ? rings[i] : ObjectHandle{};
}

}  // namespace

// The static run counters are absent here; runCounterTable gives access to those by name.
void Ring::describe(TypeBuilder<Ring>& t) {
    t.field("game_over", &Ring::game_over)
        .field("RingObj", &Ring::RingObj)
        .field("OutRingObj", &Ring::OutRingObj)
        .field("RingObj1", &Ring::RingObj1)
        .field("OutRingObj1", &Ring::OutRingObj1)
        .field("RingObject", &Ring::RingObject)
        .field("outerRing", &Ring::outerRing)
        .field("isGP", &Ring::isGP)
        .field("distance", &Ring::distance)
        .field("stageComp", &Ring::stageComp)
        .field("nextGUI", &Ring::nextGUI)
        .field("bkgrnd", &Ring::bkgrnd)
        .field("pauseBtn", &Ring::pauseBtn)
        .field("scoreBG", &Ring::scoreBG)
        .field("socreText", &Ring::socreText)
        .field("pressureBG", &Ring::pressureBG)
        .field("presText", &Ring::presText)
        .field("distanceBG", &Ring::distanceBG)
        .field("distText", &Ring::distText)
        .field("speedBG", &Ring::speedBG)
        .field("speedText", &Ring::speedText)
        .field("timeBG", &Ring::timeBG)
        .field("timeText", &Ring::timeText)
        .field("stageCom", &Ring::stageCom)
        .field("coins", &Ring::coins)
        .field("coinText", &Ring::coinText)
        .field("height", &Ring::height)
        .field("heiText", &Ring::heiText)
        .field("pauseLogo", &Ring::pauseLogo)
        .field("gOverLogo", &Ring::gOverLogo)
        .field("rOverLogo", &Ring::rOverLogo)
        .field("menuBtn", &Ring::menuBtn)
        .field("resumeBtn", &Ring::resumeBtn)
        .field("restartBtn", &Ring::restartBtn)
        .field("nextBtn", &Ring::nextBtn)
        .field("nextScreen1", &Ring::nextScreen1)
        .field("nextScreen2", &Ring::nextScreen2)
        .field("contBtn", &Ring::contBtn)
        .field("infoText", &Ring::infoText)
        .field("GOScore", &Ring::GOScore)
        .field("GOHScore", &Ring::GOHScore)
        .field("goScrBG", &Ring::goScrBG)
        .field("goHScrBG", &Ring::goHScrBG)
        .field("ads_", &Ring::ads_)
        .readout("native_width", &Ring::native_width)
        .readout("native_height", &Ring::native_height)
        .readout("state", &Ring::state)
        .readout("mode", &Ring::mode)
        .readout("durationR", &Ring::durationR)
        .readout("totSec", &Ring::totSec)
        .readout("minutes", &Ring::minutes);
}

void Ring::onCreate() {
    Settings& s = engine().settings();
    s.setInt(keys::kIsPlayedOnce, 1);
    // The counters are static and outlive the scene, so without this a new run would start with
    // the last one's result and ring index.
    isGO = false;
    isRO = false;
    stageComp = false;
    GOState = 0;
    index = 0;
    score = 0;
    score1 = 0;
    // Whatever the scene held in the ring arrays is dropped.
    RingObj.assign(12, ObjectHandle{});
    OutRingObj.assign(12, ObjectHandle{});
    RingObj1.assign(6, ObjectHandle{});
    OutRingObj1.assign(6, ObjectHandle{});
    if (s.getInt(keys::kMusicOff) == 0) {
        if (auto* music = object().getComponent<AudioSource>()) music->play();
    }
}

void Ring::onFrame() {
    Engine& e = engine();
    // The lookup is repeated each frame for as long as the handle resolves to nothing.
    if (!ads_.get()) {
        SceneObject* ads = e.findByName("ads");
        ads_ = ads ? ads->handle() : ObjectHandle{};
    }
    if (e.input().backReleased) {
        SceneObject* ads = ads_.get();
        SceneObject* adHolder = ads ? ads->child(1) : nullptr;
        SceneObject* panel = adHolder ? adHolder->child(0) : nullptr;
        if (panel && panel->activeSelf() && e.settings().getInt(keys::kIsCamp) == 0) {
            // The back key closes a house ad whose countdown is over; time does not advance.
            e.send(*ads, "OffMyCampaign");
            return;
        }
        if (!isRO && !isGO) {
            isGP = true;
            e.setTimeScale(0);
        }
    } else if (e.input().focusLost && !isRO && !isGO && !isGP) {
        // Leaving the game pauses a run in play and does nothing else.
        isGP = true;
        e.setTimeScale(0);
    }
    durationR += e.deltaTime();
    totSec += e.deltaTime();
    // Only the minute's share starts over; totSec runs on, so runSeconds still covers the whole
    // run.
    if (durationR > 60.001f) {
        durationR = 0;
        minutes += 1;
    }
}

// For example, 7 points in 20 s give 7 / 2.0 = 3.5, returned as 3.
int Ring::landingScore(int points, float seconds) {
    // The run has lasted at least a frame before it can end.
    double perTen = seconds > 0 ? static_cast<double>(points) / (seconds / 10.0) : 0.0;
    // The clamp has to precede the cast, since converting a double outside the range of int is
    // undefined; a tiny run time can push the rate that far.
    return static_cast<int>(std::clamp(perTen, -2147483648.0, 2147483647.0));
}

void Ring::setActive(ObjectHandle ring, bool active) {
    // An empty entry (the landing mode keeps an old "innerLevel" and places no rings) is skipped.
    if (SceneObject* o = ring.get()) o->setActive(active);
}

// A course other than 1 takes the twelve-ring table, so callers check the number first. The array
// must already hold at least count entries. A copy that could not be made leaves an empty handle,
// which later steps skip.
void Ring::placeCourse(int course, const TemplateRef& templ, std::vector<ObjectHandle>& rings) {
    const RingPose* poses = course == 1 ? kCourse1 : kCourse2;
    int count = course == 1 ? 6 : 12;
    for (int i = 0; i < count; ++i) {
        SceneObject* copy =
            engine().instantiate(templ, poses[i].position, fromEuler(poses[i].euler));
        rings[i] = copy ? copy->handle() : ObjectHandle{};
    }
    // Starting at 1 leaves the first ring as its template made it.
    for (int i = 1; i < count; ++i) setActive(rings[i], false);
}

void Ring::PlaceRings() {
    Settings& s = engine().settings();
    int course = s.getInt(keys::kInnerLevel);
    int ringIn = s.getInt(keys::kRingIn);
    if (course == 1) {
        placeCourse(1, RingObject, RingObj1);
        blinker(entry(RingObj1, index));
    } else if (course == 2) {
        placeCourse(2, RingObject, RingObj);  // course 2 starts with a steady first ring
    }
    // The outer rings use the same poses as the inner ones: course 1 then has 12 copies, with one
    // inner and one outer ring not deactivated.
    if (ringIn == 1 || ringIn == 2) {
        if (course == 1) {
            placeCourse(1, outerRing, OutRingObj1);
            // A second sequence on the first ring: it starts in step with the first one.
            blinker(entry(RingObj1, index));
        } else if (course == 2) {
            placeCourse(2, outerRing, OutRingObj);
            blinker(entry(RingObj, index));
        }
    }
}

// Course and difficulty are read afresh on each call, so they must stay as they were in PlaceRings
// until the course ends, or the wrong arrays are addressed.
void Ring::nextRing() {
    Settings& s = engine().settings();
    int course = s.getInt(keys::kInnerLevel);
    if (course != 1 && course != 2) return;
    std::vector<ObjectHandle>& inner = course == 1 ? RingObj1 : RingObj;
    std::vector<ObjectHandle>& outer = course == 1 ? OutRingObj1 : OutRingObj;
    // The index of the last ring that has a successor. On course 1, passing ring 4 moves index to
    // 5; passing ring 5 hides it and index stays 5. Autopilot::findGoal then finds the current
    // ring inactive and heads for the target.
    int last = course == 1 ? 4 : 10;
    bool outerRings = s.getInt(keys::kRingIn) == 1 || s.getInt(keys::kRingIn) == 2;
    setActive(entry(inner, index), false);
    if (outerRings) setActive(entry(outer, index), false);
    if (index <= last) {
        index += 1;
        setActive(entry(inner, index), true);
        if (outerRings) setActive(entry(outer, index), true);
        blinker(entry(inner, index));
    }
}

void Ring::blinker(ObjectHandle ring) {
    if (state == 0) startTask(blink(ring));
    if (state == 1) startTask(blinkOn(ring));
}

namespace {

// Only the renderer is switched: Autopilot::findGoal takes a deactivated current ring as no ring
// to fly to, and would turn to the target at each blink.
void showRenderer(ObjectHandle ring, bool shown) {
    SceneObject* o = ring.get();
    if (!o) return;
    if (auto* r = o->getComponent<MeshRenderer>()) r->enabled = shown;
}

}  // namespace

Task Ring::blink(ObjectHandle ring) {
    co_await wait(0.3f);
    showRenderer(ring, false);  // hidden, but still there to pass or touch
    // Set before the call below, which would otherwise start the hiding half again.
    state = 1;
    blinker(ring);
}

// Hands back to blink, so the cycle repeats with no end condition of its own; with an empty handle
// the timing goes on and nothing is drawn differently.
Task Ring::blinkOn(ObjectHandle ring) {
    co_await wait(0.3f);
    showRenderer(ring, true);
    state = 0;
    blinker(ring);
}

}  // namespace updraft
