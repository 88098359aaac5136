// Outside text in log lines: whatever the bytes, the quote is valid UTF-8 on one line and
// bounded; printable text, quote marks and backslashes too, reads as it is.
#include "engine/core/quoted_text.h"

#include <gtest/gtest.h>

#include <random>

#include "tests/engine/core/log_line_check.h"

using namespace updraft;
using updraft::test::isPrintableLine;
using updraft::test::isUtf8;

namespace {

struct QuoteCase {
    const char* what;
    // The case with a NUL inside passes its length, 6, because a string built from the bare
    // literal would end at the NUL and lose the four bytes after it.
    std::string text;
    // Limits the bytes of the quoted form, escapes included but the ellipsis not. With 4, the text
    // ab plus the byte 98 would need 2 + 4 bytes once escaped, so the quote stops after ab.
    size_t maxBytes;
    std::string quoted;
};

// Three bytes that come on top of the limit: 81 letters cut at 80 give a quote of 83 bytes.
const std::string kDots = "\xe2\x80\xa6";  // the ellipsis of a cut quote

const QuoteCase kQuoteCases[] = {
    {"plain text", "GamePlay", kQuoteBytes, "GamePlay"},
    {"nothing", "", kQuoteBytes, ""},
    // The byte that crashed the dump of a damaged settings file.
    {"a lone continuation byte", "last read: '\x98'", kQuoteBytes, "last read: '\\x98'"},
    {"bytes no character starts with", "a\xff\xfe!", kQuoteBytes, "a\\xff\\xfe!"},
    {"an overlong slash", "\xc0\xaf", kQuoteBytes, "\\xc0\\xaf"},
    {"an overlong three-byte form", "\xe0\x80\xaf", kQuoteBytes, "\\xe0\\x80\\xaf"},
    {"a surrogate", "\xed\xa0\x80", kQuoteBytes, "\\xed\\xa0\\x80"},
    {"past U+10FFFF", "\xf4\x90\x80\x80", kQuoteBytes, "\\xf4\\x90\\x80\\x80"},
    {"a character cut short at the end", "ab\xe2\x82", kQuoteBytes, "ab\\xe2\\x82"},
    {"a lead byte before plain text", "\xe2z", kQuoteBytes, "\\xe2z"},
    {"valid characters of every length", "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\xaa\x82", kQuoteBytes,
     "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\xaa\x82"},
    {"line breaks and tabs", "one\ntwo\r\tthree", kQuoteBytes, "one\\ntwo\\r\\tthree"},
    {"other control bytes", std::string("a\0b\x01\x1b\x7f", 6), kQuoteBytes,
     "a\\x00b\\x01\\x1b\\x7f"},
    {"C1 controls and line separators", "\xc2\x85.\xc2\x9f.\xe2\x80\xa8.\xe2\x80\xa9", kQuoteBytes,
     "\\u0085.\\u009f.\\u2028.\\u2029"},
    // Changed: quote marks and backslashes were escaped as in JSON; a log line keeps them.
    {"a quote mark and a backslash", "a \"b\" \\c", kQuoteBytes, "a \"b\" \\c"},
    {"a backslash before an escape", "\\x98\x98", kQuoteBytes, "\\x98\\x98"},
    // Changed: a text was cut past 80 bytes; only one past about a kilobyte is.
    {"a long path", std::string(300, 'p'), kQuoteBytes, std::string(300, 'p')},
    {"just short enough", std::string(kQuoteBytes, 'a'), kQuoteBytes,
     std::string(kQuoteBytes, 'a')},
    {"one byte too long", std::string(kQuoteBytes + 1, 'a'), kQuoteBytes,
     std::string(kQuoteBytes, 'a') + kDots},
    {"a long quote", std::string(5000, 'a'), 10, std::string(10, 'a') + kDots},
    {"a cut never splits a character", "aaa\xe2\x82\xac", 5, "aaa" + kDots},
    {"a cut never splits an escape", "ab\x98", 4, "ab" + kDots},
    {"a character that just fits", "aa\xe2\x82\xac", 5, "aa\xe2\x82\xac"},
    {"nothing fits", "abc", 0, kDots},
};

}  // namespace

TEST(QuotedText, EscapesWhatIsNotPrintableUtf8AndCutsLongQuotes) {
    for (const QuoteCase& c : kQuoteCases) {
        SCOPED_TRACE(c.what);
        std::string quoted = safeQuote(c.text, c.maxBytes);
        EXPECT_EQ(quoted, c.quoted);
        EXPECT_TRUE(isUtf8(quoted));
    }
}

TEST(QuotedText, AnyBytesGiveValidUtf8OnOneLineWithinTheBound) {
    std::mt19937 random(20261224);
    std::vector<std::string> inputs;
    for (int b = 0; b < 256; ++b) inputs.emplace_back(1, static_cast<char>(b));
    for (int i = 0; i < 2000; ++i) {
        std::string bytes(random() % (kQuoteBytes + 200), '\0');
        for (char& c : bytes) c = static_cast<char>(random());
        inputs.push_back(std::move(bytes));
    }
    for (const std::string& text : inputs) {
        std::string quoted = safeQuote(text);
        ASSERT_TRUE(isPrintableLine(quoted)) << testing::PrintToString(text);
        ASSERT_LE(quoted.size(), kQuoteBytes + kDots.size());
    }
}

TEST(QuotedText, APrefixEndsBetweenCharacters) {
    struct Case {
        std::string text;
        size_t maxBytes;
        std::string prefix;
    };
    // A character that would cross the limit is dropped whole and nothing marks the cut: two euro
    // signs take 6 bytes, so a limit of 5 keeps the first 3, and a 4-byte character under a limit
    // of 3 leaves an empty prefix.
    const Case cases[] = {
        {"2026-12-23T16:59:00Z", 10, "2026-12-23"},
        {"2026", 10, "2026"},
        {"2026-12-2\xe2\x82\xac", 10, "2026-12-2"},  // the euro sign would be cut
        {"\xe2\x82\xac\xe2\x82\xac", 5, "\xe2\x82\xac"},
        {"\xf0\x9f\xaa\x82", 3, ""},
        {"abc", 0, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(utf8Prefix(c.text, c.maxBytes), c.prefix) << c.text;
}
