// The GUI pass of the course manager: the HUD while flying, then the overlays of a paused or
// ended run (backdrop, pause, game over, round over, result panel, next-course screen) with
// the score rules of their buttons. Every flag is tested where it stands mid-pass, so a button
// that changes one changes what the rest of the same pass draws.
#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/gui/gui.h"
#include "game/course/ring.h"
#include "game/course/settings_keys.h"
#include "game/flight/collider1.h"
#include "game/flight/flight_script.h"
#include "game/screens/number_text.h"
#include "game/screens/overlay_page.h"

namespace updraft {
namespace {

constexpr Rect kFullCanvas{0, 0, 1280, 800};
constexpr Rect kTitle{345, 133, 603, 75};
// An addition to the HUD: the coin panel's sign that the stage's coins are all in, on its
// top right corner (drawn by the renderer after the coin label; the draw list is unchanged).
constexpr Rect kGoalBadge{247, 6, 30, 30};
constexpr const char* kGoalBadgePicture = "badge_goal.png";

// The level scene of "mode", or none.
const char* levelScene(int mode) {
    return mode == 1 ? "City" : mode == 2 ? "GamePlay" : nullptr;
}

// The best-score key of "mode", or none.
const std::string_view* bestKey(int mode) {
    return mode == 1 ? &keys::kHScore1 : mode == 2 ? &keys::kHScore2 : nullptr;
}

// An equal total writes nothing, and neither does a mode without a key.
void raiseBest(Settings& s, int mode, int total) {
    if (const std::string_view* key = bestKey(mode); key && total > s.getInt(*key))
        s.setInt(*key, total);
}

}  // namespace

// isGP alone is not enough: with an overlay page open the backdrop is still drawn, but the pause
// screen and its buttons give way to the page.
bool Ring::pauseShown() const {
    return isGP && !isRO && !isGO && !OverlayPage::anyOpen(object());
}

// Each gui.button call draws the button and reports its press in one step, so the order of the
// blocks decides both what lies on top and what a press affects. Requesting a scene does not end
// the pass; the blocks after it still run.
void Ring::onGui(Gui& gui) {
    Engine& e = engine();
    Settings& s = e.settings();
    // Rectangles are given in native_width by native_height units. x and y scale apart, so another
    // aspect ratio stretches the picture.
    gui.setTransform(static_cast<float>(gui.screenWidth()) / native_width,
                     static_cast<float>(gui.screenHeight()) / native_height);
    // An ad covers the screen: nothing drawn, no button answers.
    if (s.getInt(keys::kIsAdsWait) == 1) return;

    // --- HUD ---
    if (!isGP && !isGO && !isRO) {
        // A press leaves the HUD drawing on; with isGP set, the test at the end of this block lets
        // the pass go on to the backdrop and the pause screen.
        if (gui.button({40, 110, 80, 80}, pauseBtn)) {
            if (SceneObject* ads = ads_.get()) {
                e.send(*ads, "AdsCallReceive", 1);
                logLine("ShowInterstitial func is called");
            }
            // Stops scaled time. Each button of the pause screen sets it back to 1.
            e.setTimeScale(0);
            isGP = true;
            logLine("Ruk gaie");
        }
        int mode = s.getInt(keys::kMode);
        int level = s.getInt(keys::kLevel);
        if (mode == 1) {
            gui.drawTexture({30, 20, 235, 66}, coins);
            if (level >= 1 && level <= 3) {
                int needed = FlightScript::coinsNeeded(level);
                gui.label({135, 3, 100, 100},
                          std::to_string(Collider1::coins) + "/" + std::to_string(needed),
                          coinText);
                if (Collider1::coins >= needed) gui.extraPicture(kGoalBadge, kGoalBadgePicture);
            }
        }
        if (mode == 2) {
            gui.drawTexture({30, 20, 235, 66}, scoreBG);
            gui.label({140, 3, 100, 100}, std::to_string(score), socreText);
        }
        SceneObject* glider = e.findByTag("glider");
        SceneObject* target = e.findByTag("target");
        gui.drawTexture({280, 20, 235, 66}, distanceBG);
        if (glider && target) {
            // Qualified, because the member `distance` hides the function of that name here.
            distance = updraft::distance(glider->position(), target->position());
            gui.label({400, 3, 100, 100}, fixedText(distance, 0), distText);
        }
        float pressure = s.getFloat(keys::kPressure);
        gui.drawTexture({530, 20, 235, 66}, pressureBG);
        // A stored 0.5 is shown as 75; zero and below show as a plain "0".
        gui.label({650, 3, 100, 100}, pressure > 0 ? fixedText(pressure * 150.0f, 1) : "0",
                  presText);
        gui.drawTexture({780, 20, 235, 66}, speedBG);
        gui.label({900, 3, 100, 100}, fixedText(s.getFloat(keys::kSpeed) / 5.0f, 0), speedText);
        gui.drawTexture({1030, 20, 235, 66}, height);
        if (glider && mode == 2) {
            // Mode 2 measures height from y = 12, so 50 reads 38. Mode 1 measures it from the
            // "central" object and leaves the label out when there is none.
            gui.label({1140, 3, 100, 100}, fixedText(glider->position().y - 12.0f, 0), heiText);
        } else if (glider && mode == 1) {
            if (SceneObject* central = e.findByTag("central"))
                gui.label({1140, 3, 100, 100},
                          fixedText(glider->position().y - central->position().y, 0), heiText);
        }
        if (!isGP && !isGO && !isRO) return;
    }

    // --- Backdrop ---
    if (isGP || isGO || isRO) gui.drawTexture(kFullCanvas, bkgrnd);

    // --- Pause screen ---
    if (pauseShown()) {
        gui.drawTexture(kTitle, pauseLogo);
        if (gui.button({470, 540, 343, 128}, menuBtn)) {
            e.requestSceneLoad("Menu");
            e.setTimeScale(1);
        }
        if (gui.button({470, 260, 343, 128}, resumeBtn)) {
            isGP = false;
            e.setTimeScale(1);
        }
        if (gui.button({470, 400, 343, 128}, restartBtn)) {
            if (const char* scene = levelScene(s.getInt(keys::kMode))) e.requestSceneLoad(scene);
            e.setTimeScale(1);
        }
    }

    // --- Game-over screen ---
    if (isGO && !isRO && !isGP) {
        // The GUI pass runs again and again while the run is over; without this flag each pass
        // would call for an ad and count a death.
        if (!game_over) {
            // Once per run, on the first pass that shows this screen.
            game_over = true;
            if (SceneObject* ads = ads_.get()) {
                e.send(*ads, "AdsCallReceive", 1);
                logLine("showVideoAd func is called");
            }
            logLine("GameOverGee");
            s.setInt(keys::kDeathCount, s.getInt(keys::kDeathCount) + 1);
        }
        gui.drawTexture(kTitle, gOverLogo);
        if (gui.button({470, 520, 343, 128}, menuBtn)) {
            e.requestSceneLoad("Menu");
            e.setTimeScale(1);
        }
        if (gui.button({470, 380, 343, 128}, restartBtn)) {
            int mode = s.getInt(keys::kMode);
            // The sum is the one the result panel shows: 300 with 200 carried gives 500. In mode 1
            // the score comes from an earlier pass, because the panel sets it further down.
            raiseBest(s, mode, score + s.getInt(keys::kCScore));
            if (const char* scene = levelScene(mode)) e.requestSceneLoad(scene);
            e.setTimeScale(1);
        }
    }

    // --- Round-over screen ---
    if (isRO && !nextGUI && !isGP && !isGO) {
        int mode = s.getInt(keys::kMode);
        if (stageComp) gui.drawTexture({230, 133, 810, 77}, stageCom);
        // Set after the banner's test, so the banner comes one pass later, but before the restart
        // button, which reads it to go back to stage 1.
        if (mode == 1 && s.getInt(keys::kLevel) == 3) stageComp = true;
        // False only for stage 3 outside mode 2; then there is neither this title nor a next
        // button.
        bool more = s.getInt(keys::kLevel) != 3 || mode == 2;  // a next stage or course
        if (more) gui.drawTexture(kTitle, rOverLogo);
        if (gui.button({285, 410, 285, 109}, menuBtn)) {
            e.requestSceneLoad("Menu");
            e.setTimeScale(1);
        }
        if (more && gui.button({500, 550, 285, 109}, nextBtn)) {
            // The carried score is this run's alone.
            s.setInt(keys::kCScore, score);
            if (mode == 1) {
                int level = s.getInt(keys::kLevel);
                if (level == 1 || level == 2) s.setInt(keys::kLevel, level + 1);
                e.requestSceneLoad("City");
                // The carried score was just overwritten, so the best is compared with this run's
                // score alone, not with a sum.
                raiseBest(s, 1, s.getInt(keys::kCScore));
            }
            if (mode == 2) raiseBest(s, 2, s.getInt(keys::kCScore));
            e.setTimeScale(1);
            // From here on in this pass the result panel is skipped and the next-course screen is
            // drawn.
            nextGUI = true;
            if (mode == 1) s.setInt(keys::kWindF, s.getInt(keys::kWindF) + 100);
            if (mode == 2) {
                // `ringIn` keeps the value from before the press: 0 goes to 1 and 1 to 2 with no
                // wind change; at 2 it stays, and each press adds 200 to the wind setting.
                int ringIn = s.getInt(keys::kRingIn);
                if (ringIn == 0 || ringIn == 1) s.setInt(keys::kRingIn, ringIn + 1);
                if (ringIn == 2) s.setInt(keys::kWindF, s.getInt(keys::kWindF) + 200);
            }
        }
        if (gui.button({715, 410, 285, 109}, restartBtn)) {
            if (mode == 1) {
                // After stage 3 the course starts over at stage 1; before that, the same stage is
                // run again.
                if (stageComp) s.setInt(keys::kLevel, 1);
                e.requestSceneLoad("City");
            }
            if (mode == 2) e.requestSceneLoad("GamePlay");
            e.setTimeScale(1);
        }
    }

    // --- Result panel ---
    if ((isGO || isRO) && !nextGUI && !isGP) {
        int mode = s.getInt(keys::kMode);
        // Assigned, not added to, so repeated passes do not pile the score up; mode 2 keeps the
        // score it already has.
        if (mode == 1) score = landingScore(score1, totSec);
        gui.drawTexture({285, 270, 286, 66}, goScrBG);
        gui.drawTexture({715, 270, 286, 66}, goHScrBG);
        gui.label({455, 252, 100, 100}, std::to_string(score + s.getInt(keys::kCScore)), GOScore);
        if (const std::string_view* key = bestKey(mode))
            gui.label({900, 252, 100, 100}, std::to_string(s.getInt(*key)), GOHScore);
    }

    // --- Next-course screen ---
    if (nextGUI) {
        int mode = s.getInt(keys::kMode);
        // In mode 1 the next button has already requested City, so there is only a picture; mode 2
        // waits for the continue button.
        if (mode == 1) gui.drawTexture({320, 150, 666, 536}, nextScreen2);
        if (mode == 2) {
            gui.drawTexture({320, 120, 666, 536}, nextScreen1);
            if (gui.button({940, 340, 120, 120}, contBtn)) {
                int course = s.getInt(keys::kInnerLevel);
                // 3 - course swaps the two courses: 1 gives 2 and 2 gives 1. Any other stored
                // value stays.
                if (course == 1 || course == 2) s.setInt(keys::kInnerLevel, 3 - course);
                e.requestSceneLoad("GamePlay");
                e.setTimeScale(1);
            }
        }
    }
}

}  // namespace updraft
