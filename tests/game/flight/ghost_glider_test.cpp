// The ghost glider in a level scene: a damaged ghost file means no ghost, one log line and the
// copy kept aside; a good one flies without touching the run.
#include "game/flight/ghost_glider.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "app/dump.h"
#include "app/game_session.h"
#include "engine/core/atomic_file.h"
#include "engine/core/json_file.h"
#include "engine/core/log.h"
#include "game/flight/ghost_path.h"
#include "tests/engine/core/log_line_check.h"

using namespace updraft;
namespace fs = std::filesystem;

namespace {

// Starts the ring course with different ghost files on disk and checks what the ghost glider makes
// of them. A test writes the file first, then calls startLevel, which loads the scene, runs one
// frame and returns the ghost's component; the result is read from that component, the log or the
// state dump, and the folder. The component belongs to the loaded scene, so its pointer should not
// be kept across another startLevel.
class GhostInLevel : public testing::Test {
protected:
    void SetUp() override {
        dataDir_ = fs::temp_directory_path() / ("updraft-ghost-" + std::to_string(::getpid()));
        fs::remove_all(dataDir_);
        CommandLine cl;
        cl.dataDir = dataDir_.string();
        session_ = std::make_unique<GameSession>(cl);
        // These two values choose the level whose ghost is loaded, and ghostPath names the file
        // for the same pair, so they must change together.
        session_->settings().setInt("mode", 2);
        session_->settings().setInt("innerLevel", 2);
        logSetQuiet(true);
        logTakeRecent();
    }
    void TearDown() override {
        logSetQuiet(false);
        // The session goes before its folder, so nothing it still saves can land there after the
        // removal.
        session_.reset();
        fs::remove_all(dataDir_);
    }
    std::string ghostPath() const { return ghostFile(dataDir_.string(), 2, 2); }
    // Loads the ring course and runs its first frame; the ghost glider's component.
    const GhostGlider* startLevel() {
        Engine& e = session_->engine();
        // An ASSERT macro returns without a value and so cannot be used in this function; callers
        // assert on the returned pointer instead.
        EXPECT_TRUE(e.loadScene("GamePlay"));
        e.frame({}, 1.0f / 60.0f);
        for (const auto& o : e.objects())
            if (auto* g = o->getComponent<GhostGlider>()) return g;
        // Null means that no object in the scene carries the component, which is different from a
        // ghost that is present but not flying.
        return nullptr;
    }
    static bool mentionsGhost(const std::vector<std::string>& log) {
        return std::any_of(log.begin(), log.end(), [](const std::string& l) {
            return l.find("Ghost file") != std::string::npos;
        });
    }

    fs::path dataDir_;
    std::unique_ptr<GameSession> session_;
};

TEST_F(GhostInLevel, ADamagedFileGivesNoGhostOneLogLineAndIsKeptAside) {
    std::ofstream(ghostPath()) << "UPGHOST1 and then nonsense";
    const GhostGlider* ghost = startLevel();
    ASSERT_NE(ghost, nullptr);
    EXPECT_FALSE(ghost->flying());
    EXPECT_FALSE(ghost->object().activeSelf());
    std::vector<std::string> log = logTakeRecent();
    // Counts only the ghost's lines, since loading a scene may log other things.
    EXPECT_EQ(std::count_if(
                  log.begin(), log.end(),
                  [](const std::string& l) { return l.find("Ghost file") != std::string::npos; }),
              1);
    EXPECT_TRUE(fs::exists(ghostPath() + ".damaged"));
    // The file is moved, not copied, so the next start finds no ghost file instead of the same
    // damage again.
    EXPECT_FALSE(fs::exists(ghostPath()));
}

TEST_F(GhostInLevel, AFileOfAnyBytesGivesOnePrintableLineAndADumpThatReadsBack) {
    std::vector<std::string> damaged = {"UPGHOST1" + test::randomBytes(1, 64),
                                        "UPGHOST1\x98\xff\x01\n"};
    for (unsigned seed = 2; seed < 6; ++seed) damaged.push_back(test::randomBytes(seed, 37));
    fs::create_directories(dataDir_);
    for (const std::string& bytes : damaged) {
        SCOPED_TRACE(testing::PrintToString(bytes));
        std::ofstream(ghostPath(), std::ios::binary) << bytes;
        const GhostGlider* ghost = startLevel();
        ASSERT_NE(ghost, nullptr);
        EXPECT_FALSE(ghost->flying());
        // The log lines travel inside the dump, so a raw byte quoted from the file could break the
        // JSON; parsing the text again proves that it did not.
        Json dump = Json::parse(jsonText(dumpState(session_->engine())));
        std::vector<std::string> lines;
        for (const Json& line : dump["log"])
            if (line.get<std::string>().find("Ghost file") != std::string::npos)
                lines.push_back(line);
        // The log is not emptied between rounds here, so this also requires that a line from an
        // earlier round is no longer in the dump.
        ASSERT_EQ(lines.size(), 1u) << dump["log"].dump();
        EXPECT_TRUE(test::isPrintableLine(lines[0])) << lines[0];
        EXPECT_NE(lines[0].find("no ghost flies"), std::string::npos) << lines[0];
        EXPECT_FALSE(dump.contains("ghost"));
        std::string kept;
        EXPECT_TRUE(readWholeFile(ghostPath() + ".damaged", kept));
        EXPECT_EQ(kept, bytes);
        // Otherwise the next round could find this copy and pass without having kept its own file.
        fs::remove(ghostPath() + ".damaged");
    }
}

TEST_F(GhostInLevel, NoFileIsTheUsualStateBeforeABestRunAndSaysNothing) {
    const GhostGlider* ghost = startLevel();
    ASSERT_NE(ghost, nullptr);
    EXPECT_FALSE(ghost->flying());
    EXPECT_FALSE(mentionsGhost(logTakeRecent()));
}

TEST_F(GhostInLevel, AGoodFileFliesFromItsFirstPoseWithoutBodyOrCollider) {
    GhostPath path;
    path.startRecording(900);
    // Twenty poses, one unit apart along x from 100 to 119.
    for (int i = 0; i < 20; ++i) path.add({100.0f + static_cast<float>(i), 60, 80}, Quat{});
    fs::create_directories(dataDir_);
    ASSERT_TRUE(writeFileAtomically(ghostPath(), path.encode()));
    const GhostGlider* ghost = startLevel();
    ASSERT_NE(ghost, nullptr);
    ASSERT_TRUE(ghost->flying());
    // One pose lasts 0.2 s, so x grows by one unit in that time: a clock of 0.1 s would give
    // 100.5. Using the ghost's own clock avoids assuming how far the first frame moved it.
    EXPECT_NEAR(ghost->object().position().x, 100.0f + ghost->clock() / 0.2f, 1e-3f);
    // Nothing under it can collide or be found as the player's glider.
    std::vector<const SceneObject*> open{&ghost->object()};
    while (!open.empty()) {
        const SceneObject* o = open.back();
        open.pop_back();
        EXPECT_TRUE(o->tag().empty()) << o->name();
        for (const auto& c : o->components()) {
            // The list names what is allowed, so a collider, a body or a script added to the ghost
            // later fails here without being listed.
            const std::string& type = c->type().name;
            EXPECT_TRUE(type == "GhostGlider" || type == "MeshRenderer")
                << o->name() << " " << type;
        }
        for (const SceneObject* child : o->children()) open.push_back(child);
    }
    EXPECT_FALSE(mentionsGhost(logTakeRecent()));
}

}  // namespace
