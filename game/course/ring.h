#pragma once
// The course manager of a level scene, on the object "RingController": resets the run
// counters, starts the music, pauses on the back key, counts the run's game time and holds the
// ring templates and the arrays of placed rings.
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/gui/gui_style.h"

namespace updraft {

class Ring : public Component {
public:
    // Run counters, process-wide; reset by the creation step of every level scene.
    static inline int index = 0;      // current ring of the course, from 0
    static inline bool isGO = false;  // the run ended in failure
    static inline bool isRO = false;  // the stage or course is complete
    static inline int score = 0;
    static inline int score1 = 0;   // landing points of the landing mode
    static inline int GOState = 0;  // game-over reason: 1 crash, 2 too fast, 3 rings first, 4 coins

    bool game_over = false;                 // the one-time game-over actions have run
    std::vector<ObjectHandle> RingObj;      // the 12 inner rings of course 2
    std::vector<ObjectHandle> OutRingObj;   // the 12 outer rings of course 2
    std::vector<ObjectHandle> RingObj1;     // the 6 inner rings of course 1
    std::vector<ObjectHandle> OutRingObj1;  // the 6 outer rings of course 1
    TemplateRef RingObject;                 // inner ring template
    TemplateRef outerRing;                  // outer ring template
    bool isGP = false;                      // paused
    float distance = 0;                     // glider to target, world units (the HUD's)
    bool stageComp = false;                 // the last landing stage is complete
    bool nextGUI = false;                   // the next-stage or next-course screen is up
    // Pictures (names under assets/textures) and styles of the screens that onGui draws.
    std::string bkgrnd;      // backdrop of the pause, game-over and round-over screens
    GuiStyle pauseBtn;       // the HUD's pause button
    std::string scoreBG;     // score panel (ring-course mode)
    GuiStyle socreText;      // its number
    std::string pressureBG;  // pressure panel
    GuiStyle presText;       // its number
    std::string distanceBG;  // distance panel
    GuiStyle distText;       // its number
    std::string speedBG;     // speed panel
    GuiStyle speedText;      // its number
    std::string timeBG;      // time panel: no screen draws it
    GuiStyle timeText;       // no screen draws it
    std::string stageCom;    // banner once the last landing stage is complete
    std::string coins;       // coin panel (landing mode)
    GuiStyle coinText;       // its number
    std::string height;      // height panel
    GuiStyle heiText;        // its number
    std::string pauseLogo;   // titles of the pause, game-over and round-over screens
    std::string gOverLogo;
    std::string rOverLogo;
    GuiStyle menuBtn;  // buttons of the overlays
    GuiStyle resumeBtn;
    GuiStyle restartBtn;
    GuiStyle nextBtn;
    std::string nextScreen1;  // next-course picture of the ring-course mode
    std::string nextScreen2;  // next-stage picture of the landing mode
    GuiStyle contBtn;         // Continue on the next-course screen
    GuiStyle infoText;        // no screen draws it
    GuiStyle GOScore;         // result panel: score and best-score labels
    GuiStyle GOHScore;
    std::string goScrBG;  // panels behind those labels
    std::string goHScrBG;
    ObjectHandle ads_;  // the object "ads", once found

    static void describe(TypeBuilder<Ring>& t);
    void onCreate() override;
    void onFrame() override;
    // The HUD and the overlays, in the reference canvas (game/screens/course_screens.cpp).
    void onGui(Gui& gui) override;

    // Lays out the ring course of "innerLevel": copies of the templates at the course's poses,
    // every ring but the first deactivated, the first one blinking.
    void PlaceRings();
    // The current ring was passed: hide it (and its outer ring) and make the next one current.
    void nextRing();
    // The pause screen is up: paused, the run not over, and no page (options) open over it.
    bool pauseShown() const;
    // Game seconds since the scene started: the run's clock, stopped while time is.
    float runSeconds() const { return totSec; }
    // The landing mode's score: landing points per ten seconds of run time, truncated; a zero
    // run time scores nothing rather than dividing by it.
    static int landingScore(int points, float seconds);

    // Starts the blink sequence of `ring` by the shared phase selector.
    void blinker(ObjectHandle ring);
    // Timed tasks of the blink sequence, on game time: hide after 0.3 s / show after 0.3 s.
    Task blink(ObjectHandle ring);
    Task blinkOn(ObjectHandle ring);

private:
    void placeCourse(int course, const TemplateRef& templ, std::vector<ObjectHandle>& rings);
    static void setActive(ObjectHandle ring, bool active);

    float native_width = 1280;
    float native_height = 800;
    int state = 0;        // blink phase selector
    int mode = 1;         // nothing reads it: the stored "mode" governs
    float durationR = 0;  // seconds toward the next whole minute
    float totSec = 0;     // game seconds since the scene started
    float minutes = 0;
};

}  // namespace updraft
