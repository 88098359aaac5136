// The feed's wire format read on its own: the cut at underscores, the show flag, the
// priority, the record list, and the bounds on all of them.
#include "game/promo/feed.h"

#include <gtest/gtest.h>

using namespace updraft;

namespace {

// No name or id here holds an underscore, because the feed is cut at underscores and one inside
// the list would end it early. Tests tell the records apart by their letters.
const std::string kFive =
    R"([{"name":"A","id":"com.a"},{"name":"B","id":"com.b"},{"name":"C","id":"com.c"},)"
    R"({"name":"D","id":"com.d"},{"name":"E","id":"com.e"}])";

// Builds a list of n equal records, with a comma before each but the first; n = 0 gives "[]". The
// callers pass kMaxFeedRecords and one more, to stand on both sides of the limit.
std::string records(size_t n) {
    std::string s = "[";
    // Appended piece by piece: GCC 12 at -O3 sees a false overlap (-Wrestrict) in
    // `const char* + std::string&&`.
    for (size_t i = 0; i < n; ++i) {
        if (i) s += ',';
        s += R"({"name":"G","id":"g"})";
    }
    return s + "]";
}

}  // namespace

// The pieces are read from left to right, and what was read before a failure stays set.
// "false_abc_..." gives the flag false, no priority and no list, together with an error; "true_0"
// gives flag and priority but no list.
TEST(Feed, ReadsEachPieceAsFarAsItGoes) {
    struct Case {
        const char* what;
        std::string body;
        std::optional<bool> showAds;
        std::optional<int> priority;
        // Kept apart from 0, which would be a list that was read and found empty.
        int records;  // -1: no list
        bool ok;
    };
    // The limits are tested at their edges. kMaxFeedRecords as a priority is already refused,
    // since priorities count from 0. 4294967296 is 2 to the 32nd and would wrap to 0, a valid
    // priority, if it were narrowed unchecked. The list made of spaces is a valid empty array, so
    // only its byte count, two over the limit with the brackets, can refuse it. A name too long is
    // shortened, but an id too long fails the list, as a shortened id would be a different id.
    const Case cases[] = {
        {"five records in rotation", "true_0_" + kFive, true, 0, 5, true},
        {"a show flag other than true", "True_0_" + kFive, false, 0, 5, true},
        {"white space around the flag", " true_0_" + kFive, false, 0, 5, true},
        {"priority 3", "true_3_" + kFive, true, 3, 5, true},
        {"a signed priority with white space", "true_ +2 _" + kFive, true, 2, 5, true},
        {"letters as priority", "false_abc_" + kFive, false, std::nullopt, -1, false},
        {"a priority past its range", "true_" + std::to_string(kMaxFeedRecords) + "_" + kFive, true,
         std::nullopt, -1, false},
        {"a negative priority", "true_-1_" + kFive, true, std::nullopt, -1, false},
        {"a priority past 32 bits", "true_4294967296_" + kFive, true, std::nullopt, -1, false},
        {"true alone", "true", true, std::nullopt, -1, false},
        {"no list", "true_0", true, 0, -1, false},
        {"an underscore inside an id", R"(true_0_[{"name":"A","id":"com.a_b"}])", true, 0, -1,
         false},
        {"a fourth piece", "true_1_" + kFive + "_whatever_else", true, 1, 5, true},
        {"an empty body", "", false, std::nullopt, -1, false},
        {"a list that is not an array", R"(true_0_{"name":"A"})", true, 0, -1, false},
        {"a record that is not an object", R"(true_0_[1])", true, 0, -1, false},
        {"an id that is not a string", R"(true_0_[{"name":"A","id":7}])", true, 0, -1, false},
        {"missing keys read empty", R"(true_0_[{}])", true, 0, 1, true},
        // Fixed fault: a list past the limit was refused outright; it is cut at the limit.
        {"too many records", "true_0_" + records(kMaxFeedRecords + 1), true, 0,
         static_cast<int>(kMaxFeedRecords), true},
        {"as many records as allowed", "true_0_" + records(kMaxFeedRecords), true, 0,
         static_cast<int>(kMaxFeedRecords), true},
        // Fixed fault: one long name failed the whole feed; the name is cut, the record kept.
        {"a name past its length",
         R"(true_0_[{"name":")" + std::string(kMaxFeedStringBytes + 1, 'n') + R"(","id":"a"}])",
         true, 0, 1, true},
        {"an id past its length",
         R"(true_0_[{"name":"A","id":")" + std::string(kMaxFeedStringBytes + 1, 'i') + R"("}])",
         true, 0, -1, false},
        {"deeply nested arrays", "true_0_" + std::string(3000, '[') + std::string(3000, ']'), true,
         0, -1, false},
        {"a list past its size", "true_0_[" + std::string(kMaxFeedArrayBytes, ' ') + "]", true, 0,
         -1, false},
    };
    for (const Case& c : cases) {
        FeedRead f = readFeed(c.body);
        EXPECT_EQ(f.showAds, c.showAds) << c.what;
        EXPECT_EQ(f.priority, c.priority) << c.what;
        EXPECT_EQ(f.ads ? static_cast<int>(f.ads->size()) : -1, c.records) << c.what;
        // An error text goes with each failed case and with no other; cutting the list or a name
        // is not an error.
        EXPECT_EQ(f.error.empty(), c.ok) << c.what << ": " << f.error;
    }
}

// The order matters because a record is picked by its index, both by the priority and by the
// rotation.
TEST(Feed, RecordsKeepTheirOrderAndFields) {
    FeedRead f = readFeed("true_0_" + kFive);
    ASSERT_TRUE(f.ads);
    ASSERT_EQ(f.ads->size(), 5u);
    EXPECT_EQ((*f.ads)[0].name, "A");
    EXPECT_EQ((*f.ads)[4].id, "com.e");
    std::string error;
    // Here the list is parsed without flag and priority in front. The keys come in the other order
    // and with an unknown one among them, so fields must be matched by key and not by place.
    auto list = JsonHelper::getJsonArray(R"([{"id":"x.y","name":"N","extra":1}])", error);
    ASSERT_TRUE(list) << error;
    EXPECT_EQ((*list)[0].id, "x.y");
    EXPECT_EQ((*list)[0].name, "N");
}

// The limit counts bytes, yet a cut may not leave half a UTF-8 character. The euro sign takes
// three bytes: 42 of them fill 126, and the 43rd would need bytes 127 to 129, so it is dropped
// whole and the kept name is 126 bytes long.
TEST(Feed, ALongNameIsCutBetweenCharactersAndTheOtherRecordsStay) {
    struct Case {
        const char* what;
        std::string name;
        std::string kept;
        // The number of names shortened in the feed, not the number of bytes taken off.
        size_t cut;
    };
    const std::string euro = "\xe2\x82\xac";
    std::string euros;
    for (int i = 0; i < 70; ++i) euros += euro;  // 210 bytes; 42 characters fit in 128
    std::string fortyTwo;
    for (int i = 0; i < 42; ++i) fortyTwo += euro;
    const Case cases[] = {
        {"as long as allowed", std::string(kMaxFeedStringBytes, 'n'),
         std::string(kMaxFeedStringBytes, 'n'), 0},
        {"200 bytes", std::string(200, 'n'), std::string(kMaxFeedStringBytes, 'n'), 1},
        {"a cut inside a character", euros, fortyTwo, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The name under test sits in the middle record, so that a cut which upset the parsing
        // would show in the record before it or the one after it.
        FeedRead f = readFeed(R"(true_0_[{"name":"A","id":"com.a"},{"name":")" + c.name +
                              R"(","id":"com.b"},{"name":"C","id":"com.c"}])");
        ASSERT_TRUE(f.ads) << f.error;
        ASSERT_EQ(f.ads->size(), 3u);
        EXPECT_EQ((*f.ads)[0].name, "A");
        EXPECT_EQ((*f.ads)[1].name, c.kept);
        EXPECT_EQ((*f.ads)[1].id, "com.b");
        EXPECT_EQ((*f.ads)[2].id, "com.c");
        EXPECT_EQ(f.cutNames, c.cut);
    }
}

// Letters, digits, hyphens and single dots between them pass. Refused are characters that would
// change the meaning of a path or a link, such as a slash, "?", "#", "%" or "&", and also white
// space, a leading dot, two dots in a row and the empty string. The length limit is inclusive.
TEST(Feed, StoreIdentifiersAreCheckedBeforeTheyMakeAPathOrALink) {
    const std::pair<std::string, bool> cases[] = {
        {"com.updraft.reefrunner", true},
        {"Com.Maker-Games.Kite2", true},
        {"", false},
        {"../secret", false},
        {"com/evil", false},
        {"com\\evil", false},
        {"com.a?x=1", false},
        {"com.a#top", false},
        {"com.a%2F", false},
        {"com a", false},
        {"com.a\n", false},
        {".hidden", false},
        {"com..a", false},
        {"com.a&id=b", false},
        {std::string(kMaxStoreIdentifierBytes, 'a'), true},
        {std::string(kMaxStoreIdentifierBytes + 1, 'a'), false},
    };
    for (const auto& [id, ok] : cases) EXPECT_EQ(isStoreIdentifier(id), ok) << id;
}
