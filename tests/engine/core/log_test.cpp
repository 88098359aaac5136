// The log's lines kept for the dump: bounded in bytes as well as in number, so a few very long
// lines (a page's huge unknown ad event names) cannot grow memory without limit.
#include "engine/core/log.h"

#include <gtest/gtest.h>

#include <string>

using namespace updraft;

namespace {

TEST(Log, KeptLinesAreBoundedInBytes) {
    logSetQuiet(true);
    (void)logTakeRecent();
    const std::string longLine(100 * 1024, 'n');
    for (int i = 0; i < 2000; ++i) logLine(longLine);
    size_t bytes = 0;
    std::vector<std::string> kept = logTakeRecent();
    for (const std::string& line : kept) bytes += line.size();
    EXPECT_LE(bytes, size_t{1} << 20);
    EXPECT_GT(kept.size(), 0u);
    // Emptied by the take: short lines are kept again.
    logLine("after");
    EXPECT_EQ(logTakeRecent(), std::vector<std::string>{"after"});
    logSetQuiet(false);
}

}  // namespace
