#include "app/scenario_runner.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <iostream>
#include <sstream>

#include "app/dump.h"
#include "game/course/run_counters.h"

namespace updraft {

ScenarioRunner::ScenarioRunner(GameSession& session, std::ostream& out)
    : session_(session), out_(out) {}

int ScenarioRunner::run(std::istream& script, const std::string& source) {
    std::string line;
    int number = 0;
    while (std::getline(script, line)) {
        ++number;
        if (auto hash = line.find('#'); hash != std::string::npos) line.resize(hash);
        std::string error;
        if (!command(line, error)) {
            std::cerr << source << ":" << number << ": " << error << std::endl;
            return 2;
        }
    }
    (void)session_.settings().save();
    return 0;
}

void ScenarioRunner::runFrames(long count, bool counted) {
    Engine& engine = session_.engine();
    auto start = std::chrono::steady_clock::now();
    for (long i = 0; i < count; ++i) {
        if (autopilotOn_) device_.setTilt(autopilot_.tilt(engine));
        engine.frame(device_.takeFrameInput(), kHeadlessFrameSeconds, render_);
        if (afterFrame_) afterFrame_();
    }
    if (!counted) return;
    frameSeconds_ +=
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    framesRun_ += static_cast<uint64_t>(count);
}

void ScenarioRunner::printBench(std::ostream& out) const {
    if (framesRun_ == 0) return;
    double fps = static_cast<double>(framesRun_) / std::max(frameSeconds_, 1e-9);
    out << "{\"bench\":{\"frames\":" << framesRun_ << ",\"seconds\":" << frameSeconds_
        << ",\"fps\":" << fps << "}}" << std::endl;
}

bool ScenarioRunner::command(const std::string& line, std::string& error) {
    std::istringstream in(line);
    std::string verb;
    if (!(in >> verb)) return true;  // blank or comment
    auto noExtra = [&] {
        std::string rest;
        if (in >> rest) return error = "unexpected \"" + rest + "\" after " + verb, false;
        return true;
    };
    Engine& engine = session_.engine();
    if (verb == "load") {
        std::string scene;
        if (!(in >> scene)) return error = "load needs a scene name", false;
        if (!noExtra()) return false;
        if (engine.findSceneFile(scene).empty())
            return error = "no scene named \"" + scene + "\"", false;
        if (!engine.loadScene(scene)) return error = "scene \"" + scene + "\" did not load", false;
        // The first frame builds what the scene draws: not counted in --bench.
        runFrames(1, false);
        return true;
    }
    if (verb == "set" || verb == "setf") {
        std::string key;
        if (!(in >> key)) return error = verb + " needs a key and a value", false;
        if (verb == "set") {
            long long v;
            if (!(in >> v) || v < INT32_MIN || v > INT32_MAX)
                return error = "set needs a whole 32-bit value", false;
            if (!noExtra()) return false;
            session_.settings().setInt(key, static_cast<int>(v));
        } else {
            float v;
            if (!(in >> v)) return error = "setf needs a number", false;
            if (!noExtra()) return false;
            session_.settings().setFloat(key, v);
        }
        return true;
    }
    if (verb == "counter") {
        std::string name;
        long long v;
        if (!(in >> name >> v)) return error = "counter needs a name and a value", false;
        if (!noExtra()) return false;
        for (const CounterRef& c : runCounterTable()) {
            if (c.name == name) {
                c.set(static_cast<int>(v));
                return true;
            }
        }
        return error = "no run counter named \"" + name + "\"", false;
    }
    if (verb == "tilt") {
        Vec3 g;
        if (!(in >> g.x >> g.y >> g.z)) return error = "tilt needs X Y Z in g", false;
        if (!noExtra()) return false;
        device_.setTilt(g);
        return true;
    }
    if (verb == "frames" || verb == "seconds") {
        double n;
        if (!(in >> n) || n < 0) return error = verb + " needs a count of zero or more", false;
        if (!noExtra()) return false;
        long count = verb == "frames" ? static_cast<long>(n) : std::lround(n * 60.0);
        if (verb == "frames" && n != std::floor(n))
            return error = "frames needs a whole count", false;
        runFrames(count);
        return true;
    }
    if (verb == "click") {
        float x, y;
        if (!(in >> x >> y)) return error = "click needs X Y in canvas units", false;
        if (!noExtra()) return false;
        // The headless screen is the reference canvas, so canvas units are pixels.
        device_.queueClick(x, y);
        return true;
    }
    if (verb == "back") {
        if (!noExtra()) return false;
        device_.queueBack();
        return true;
    }
    if (verb == "autopilot") {
        std::string mode;
        if (!(in >> mode) || (mode != "on" && mode != "off"))
            return error = "autopilot needs on or off", false;
        if (!noExtra()) return false;
        autopilotOn_ = mode == "on";
        if (!autopilotOn_) device_.setTilt({});
        return true;
    }
    if (verb == "dump") {
        if (!noExtra()) return false;
        out_ << dumpState(engine).dump() << std::endl;
        return true;
    }
    return error = "unknown command \"" + verb + "\"", false;
}

}  // namespace updraft
