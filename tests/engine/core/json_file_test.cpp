// JSON in and out of the game: a parse fault's reason quotes the text safely, and writing never
// throws, whatever bytes a string holds.
#include "engine/core/json_file.h"

#include <gtest/gtest.h>

using namespace updraft;

TEST(JsonText, WritesInvalidUtf8AsReplacementCharactersInsteadOfThrowing) {
    struct Case {
        const char* what;
        std::string text;
        std::string written;  // as a JSON string, quotes included
    };
    const Case cases[] = {
        {"a lone continuation byte", "a\x98z", "\"a\xef\xbf\xbdz\""},
        {"a character cut short", "\xe2\x82", "\"\xef\xbf\xbd\""},
        {"valid text", "caf\xc3\xa9", "\"caf\xc3\xa9\""},
        {"control bytes", "a\nb\x01", "\"a\\nb\\u0001\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Json doc = {{"key \xff", c.text}, {"list", {c.text}}};
        std::string text;
        ASSERT_NO_THROW(text = jsonText(doc));
        EXPECT_EQ(text, "{\"key \xef\xbf\xbd\":" + c.written + ",\"list\":[" + c.written + "]}");
        // What was written reads back.
        Json back;
        EXPECT_EQ(parseJson(text, back), std::nullopt);
        EXPECT_NO_THROW((void)jsonText(doc, 1));
    }
}

TEST(JsonText, AParseFaultQuotesTheBytesItStoppedAtEscaped) {
    const std::string kDamaged[] = {
        "\x98\x01garbage",                                    // the bytes of a damaged file
        "{\"ints\": {\"mo\x98-de\": 1}}",                     // invalid UTF-8 inside a string
        "{\"name\": \"" + std::string(3000, '\x98') + "\"}",  // and a lot of it
    };
    for (const std::string& text : kDamaged) {
        Json out = 7;
        auto why = parseJson(text, out);
        ASSERT_TRUE(why);
        EXPECT_EQ(out, 7);
        EXPECT_EQ(why->rfind("is not valid JSON (", 0), 0u) << *why;
        EXPECT_NE(why->find("\\x98"), std::string::npos) << *why;
        EXPECT_EQ(why->find('\x98'), std::string::npos) << *why;
        EXPECT_LT(why->size(), 300u);
        // Strict writing throws on invalid UTF-8: the reason must not need the lenient kind.
        EXPECT_NO_THROW((void)Json(*why).dump());
    }
}
