// updraft: a tilt-steered hang-gliding game. See README.md for the command line.
#include <iostream>

#include "app/command_line.h"
#include "app/desktop_app.h"
#include "app/game_session.h"
#include "app/scenario_runner.h"
#include "engine/core/log.h"
#include "engine/platform/headless/recording_services.h"

using namespace updraft;

namespace {

int runHeadless(const CommandLine& cl) {
    GameSession session(cl);
    // No sound device: the clips a run plays and the links it opens are recorded for the dump.
    RecordingServices services(session.engine(), session.pictures());
    ScenarioRunner runner(session, std::cout);
    runner.setAutopilot(cl.autopilot);
    int code = runner.runFile(cl.script);
    if (cl.bench) runner.printBench(std::cout);
    return code;
}

}  // namespace

int main(int argc, char** argv) {
    std::string error;
    auto cl = parseCommandLine(argc, argv, error);
    if (!cl) {
        std::cerr << "updraft: " << error << " (--help lists the options)" << std::endl;
        return 2;
    }
    if (cl->help) {
        std::cout << usageText();
        return 0;
    }
    if (!cl->logFile.empty() && !logToFile(cl->logFile)) {
        std::cerr << "updraft: cannot write the log file " << cl->logFile << std::endl;
        return 2;
    }
    if (cl->headless) return runHeadless(*cl);
    return runDesktop(*cl);
}
