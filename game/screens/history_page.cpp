/*
 * Shows the flights of one level at a time, with a row of tabs to choose the level. onOpen loads
 * the history and picks the starting tab from the menu's settings; drawPage then handles tab
 * clicks, asks the history for both lists and draws them. shownLevel links the two, as an index
 * into kTabs.
 */
#include "game/screens/history_page.h"

#include "engine/core/engine.h"
#include "engine/core/quoted_text.h"
#include "engine/gui/gui.h"
#include "game/course/settings_keys.h"
#include "game/screens/number_text.h"

namespace updraft {
namespace {

struct LevelTab {
    const char* caption;
    int mode, level;
};
// The order here is the order on screen and the meaning of shownLevel. The loops and the range
// check below use a literal 5, so they must change along with the number of tabs.
constexpr LevelTab kTabs[] = {{"LANDING 1", 1, 1},
                              {"LANDING 2", 1, 2},
                              {"LANDING 3", 1, 3},
                              {"RINGS 1", 2, 1},
                              {"RINGS 2", 2, 2}};
constexpr int kBest = 3;
constexpr int kLatest = 5;

}  // namespace

void HistoryPage::describe(TypeBuilder<HistoryPage>& t) {
    describePage(t);
    t.field("tabBtn", &HistoryPage::tabBtn)
        .field("tabBtnOn", &HistoryPage::tabBtnOn)
        .field("headText", &HistoryPage::headText)
        .field("entryText", &HistoryPage::entryText)
        .field("dateText", &HistoryPage::dateText)
        .field("hintText", &HistoryPage::hintText)
        .field("row", &HistoryPage::row)
        .field("shownLevel", &HistoryPage::shownLevel);
}

// A won run with score 120 and 34.56 seconds reads "120   LANDED   34.6 S".
std::string HistoryPage::entryLine(const RunRecord& run) {
    return std::to_string(run.score) + "   " + (run.won ? "LANDED" : "GAME OVER") + "   " +
           fixedText(run.seconds, 1) + " S";
}

void HistoryPage::onOpen() {
    Settings& s = engine().settings();
    history_ = FlightHistory(s.folder());
    // The level last chosen in the menu comes first.
    int mode = s.getInt(keys::kMode);
    // Mode 1 keeps its level under a different key from the ring courses. When no tab matches the
    // stored pair, shownLevel keeps its earlier value.
    int level = s.getInt(mode == 1 ? keys::kLevel : keys::kInnerLevel);
    for (int i = 0; i < 5; ++i)
        if (kTabs[i].mode == mode && kTabs[i].level == level) shownLevel = i;
}

void HistoryPage::drawPage(Gui& gui) {
    for (int i = 0; i < 5; ++i) {
        Rect r{175 + 188 * static_cast<float>(i), 150, 170, 56};
        if (gui.button(r, i == shownLevel ? tabBtnOn : tabBtn, kTabs[i].caption)) shownLevel = i;
    }
    // Read after the buttons, so a click changes the lists in the same pass. shownLevel is also a
    // described field, so a value outside 0 to 4 falls back to the first tab.
    const LevelTab& tab = kTabs[shownLevel >= 0 && shownLevel < 5 ? shownLevel : 0];
    std::vector<RunRecord> best = history_.best(tab.mode, tab.level, kBest);
    std::vector<RunRecord> latest = history_.latest(tab.mode, tab.level, kLatest);
    if (best.empty()) {
        gui.label({170, 380, 940, 80}, "NO FLIGHTS YET ON THIS LEVEL", hintText);
        return;
    }
    auto entries = [&](float y, const char* heading, const std::vector<RunRecord>& runs) {
        gui.label({200, y, 880, 40}, heading, headText);
        for (size_t i = 0; i < runs.size(); ++i) {
            // With y at 215 the third row spans 357 to 403, which clears the second heading at
            // 425.
            Rect r{170, y + 42 + 50 * static_cast<float>(i), 940, 46};
            gui.drawTexture(r, row);
            gui.label({r.x + 30, r.y, r.w - 60, r.h},
                      std::to_string(i + 1) + ".   " + entryLine(runs[i]), entryText);
            // Rank, score, outcome and time each in a column of its own.
            gui.columns({0, 70, 230, 470});
            // The day alone; a stored date is any text, so it is cut between characters.
            gui.label({r.x + 30, r.y, r.w - 60, r.h}, std::string(utf8Prefix(runs[i].date, 10)),
                      dateText);
        }
    };
    entries(215, "BEST SCORES", best);
    entries(425, "LATEST FLIGHTS", latest);
}

}  // namespace updraft
