#pragma once
// The headless scenario runner: one command a line, `#` starts a comment.
//   load SCENE | set KEY INT | setf KEY FLOAT | counter NAME VALUE | tilt X Y Z
//   frames N | seconds S | click X Y | back | recentre | autopilot on|player|off | dump
//   ad-fill all|none|after:SECONDS|fail:MESSAGE | video-ads ready|none
//   downloads: frames until no download is in flight (they run in real time)
//   touch down|move|up X Y [FINGER]: a finger's event in the next frame (canvas units)
//   readings flowing|waiting|refused: whether tilt readings reach the game (flowing at first)
//   autopilot player touch: player-like, steering by dragging the touch stick
// Frames run at a fixed 60 a second, through the frame driver (frame_driver.h). A failing
// command prints one line on stderr (a scene that does not load: the engine's own line); the
// runner then stops with exit code 2. When the game asks to leave, the runner stops after that
// frame with exit code 0.
#include <functional>
#include <iosfwd>
#include <string>

#include "app/frame_driver.h"
#include "app/game_session.h"
#include "engine/platform/headless/headless_device.h"

namespace updraft {

inline constexpr float kHeadlessFrameSeconds = 1.0f / 60.0f;
// The most one `frames` or `seconds` command may ask for: a day of game time.
inline constexpr double kMaxScriptSeconds = 24 * 60 * 60;
inline constexpr long kMaxScriptFrames = 24 * 60 * 60 * 60;

class ScenarioRunner {
public:
    ScenarioRunner(GameSession& session, std::ostream& out);

    // Runs every command of `script`; `source` names it in error lines. Returns the exit code.
    int run(std::istream& script, const std::string& source);
    // Runs the script file at `path` ("-": standard input); one line and 2 when it cannot be
    // read.
    int runFile(const std::string& path);
    // Draws every frame through `render` (the engine's render step), takes up its sounds
    // through `audio` and calls `afterFrame` once each has run: the desktop backend shows
    // scripted frames in its window this way.
    void setFrameHook(std::function<void()> render, std::function<void()> audio,
                      std::function<void()> afterFrame) {
        render_ = std::move(render);
        audio_ = std::move(audio);
        afterFrame_ = std::move(afterFrame);
    }
    // Starts with the autopilot steering (the command line's --autopilot).
    void setAutopilot(bool on) { driver_.setAutopilot(on); }
    // Whether the autopilot steers now (after `autopilot on|off` in the script).
    bool autopilot() const { return driver_.autopilotOn(); }
    // Whether it flies player-like (`autopilot player`).
    bool autopilotPlayerLike() const { return driver_.autopilot().playerLike(); }
    // Frames run so far by `frames` and `seconds`, and the wall-clock seconds they took.
    uint64_t framesRun() const { return framesRun_; }
    double frameSeconds() const { return frameSeconds_; }
    // Prints {"bench":{"frames":N,"seconds":S,"fps":F}} on one line, when frames ran.
    void printBench(std::ostream& out) const;

private:
    bool command(const std::string& line, std::string& error);
    void runFrames(long count, bool counted = true);
    // The autopilot's thumb on the touch stick: down when the game takes it, then its drag.
    void thumbDrag();
    bool quitting() const;

    GameSession& session_;
    std::ostream& out_;
    HeadlessDevice device_;
    std::function<void()> render_, audio_, afterFrame_;
    FrameDriver driver_;
    bool thumbOn_ = false;  // the autopilot drags the touch stick instead of tilting
    bool thumbDown_ = false;
    uint64_t framesRun_ = 0;
    double frameSeconds_ = 0;
};

}  // namespace updraft
