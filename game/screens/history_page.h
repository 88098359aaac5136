#pragma once
// The history page: per level (the three landing stages, the two ring courses), the best three
// scores and the latest runs, read from the flight history when the page opens.
#include <vector>

#include "game/course/flight_history.h"
#include "game/screens/overlay_page.h"

namespace updraft {

class HistoryPage : public OverlayPage {
public:
    GuiStyle tabBtn;     // a level's tab
    GuiStyle tabBtnOn;   // the chosen level's tab
    GuiStyle headText;   // column headings
    GuiStyle entryText;  // one run
    GuiStyle dateText;   // its date, on the right
    GuiStyle hintText;   // "no flights yet"
    std::string row;     // the well behind a run
    int shownLevel = 0;  // the chosen tab, 0..4

    static void describe(TypeBuilder<HistoryPage>& t);

    // One run as a row of the page: score, outcome and time.
    static std::string entryLine(const RunRecord& run);

private:
    void onOpen() override;
    void drawPage(Gui& gui) override;

    FlightHistory history_;
};

}  // namespace updraft
