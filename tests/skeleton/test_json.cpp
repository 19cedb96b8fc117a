// The JSON reader under the skeleton files: values, order, escapes, and refusal of
// bad text without crashing.
#include <gtest/gtest.h>

#include <string>

#include "skeleton/Json.h"

namespace yard::json {
namespace {

// Feeds short texts to a Document and reads the result back through Value handles: parse() reports
// success, then root() leads to members, elements and scalars. Parsing is strict and reading is
// lenient. Bad text makes parse() fail with a message and an empty root, while a missing member or
// a wrong type gives an empty value or the caller's fallback.
TEST(Json, ReadsNestedValuesAndKeepsMemberOrder) {
    Document doc;
    ASSERT_TRUE(doc.parse(R"( {"z": 1, "a": [true, false, null, -2.5e1, "x"], "m": {"k": "v"}, "z": 2} )"));
    Value root = doc.root();
    ASSERT_TRUE(root.isObject());
    std::string keys;
    for (Value v : root) keys += std::string(v.key()) + ",";
    EXPECT_EQ(keys, "z,a,m,z,");
    EXPECT_EQ(root["z"].number(), 1);  // the first of a repeated name
    Value a = root["a"];
    ASSERT_EQ(a.size(), 5u);
    EXPECT_TRUE(a.at(0).boolean());
    // The fallback is true, so a false result must come from the element itself.
    EXPECT_FALSE(a.at(1).boolean(true));
    EXPECT_TRUE(a.at(2).isNull());
    EXPECT_DOUBLE_EQ(a.at(3).number(), -25.0);
    EXPECT_EQ(a.at(4).string(), "x");
    EXPECT_EQ(root["m"]["k"].string(), "v");
}

TEST(Json, MissingValuesAndWrongTypesGiveTheFallback) {
    Document doc;
    ASSERT_TRUE(doc.parse(R"({"n": "text", "s": 3})"));
    Value root = doc.root();
    EXPECT_FALSE(root["absent"]);
    EXPECT_EQ(root["absent"]["deeper"].number(7), 7);
    EXPECT_EQ(root["n"].number(4), 4);
    EXPECT_EQ(root["s"].string("dflt"), "dflt");
    EXPECT_EQ(root["s"].size(), 0u);
    int count = 0;
    for (Value v : root["s"]) {
        (void)v;
        ++count;
    }
    EXPECT_EQ(count, 0);
}

TEST(Json, DecodesEscapesToUtf8) {
    Document doc;
    ASSERT_TRUE(doc.parse(R"(["a\"b\\c\/d\n\t", "\u00e9\u20ac", "\ud83d\ude00", "\ud800x"])"));
    Value r = doc.root();
    EXPECT_EQ(r.at(0).string(), "a\"b\\c/d\n\t");
    EXPECT_EQ(r.at(1).string(), "\xc3\xa9\xe2\x82\xac");
    // The pair combines to 0x10000 + 0x3d * 0x400 + 0x200 = 0x1F600, four bytes in UTF-8.
    EXPECT_EQ(r.at(2).string(), "\xf0\x9f\x98\x80");
    EXPECT_EQ(r.at(3).string(), "\xef\xbf\xbdx");  // a lone surrogate becomes U+FFFD
}

TEST(Json, HugeNumbersStayFinite) {
    Document doc;
    ASSERT_TRUE(doc.parse("[1e999, -1e999, 1e-999]"));
    // 1e999 overflows a double, so it is clamped instead of becoming infinity.
    EXPECT_EQ(doc.root().at(0).number(), 1e300);
    EXPECT_EQ(doc.root().at(1).number(), -1e300);
    EXPECT_EQ(doc.root().at(2).number(), 0);
}

TEST(Json, RefusesBadText) {
    const char* bad[] = {
        "",
        "   ",
        "{",
        "[1,",
        "[1 2]",
        "{\"a\" 1}",
        "{\"a\":}",
        "{a:1}",
        "[01x]",
        "[-]",
        "[1.]",
        "[1e]",
        "\"open",
        "\"bad \\q escape\"",
        "\"\\u12\"",
        "[1] trailing",
        "tru",
        "nul",
        "[\"tab\there\"]",
        "{\"a\":1,}",
        "[,]",
    };
    for (const char* text : bad) {
        Document doc;
        EXPECT_FALSE(doc.parse(text)) << text;
        EXPECT_FALSE(doc.error().empty()) << text;
        EXPECT_FALSE(doc.root()) << text;
    }
}

TEST(Json, RefusesNestingBeyondTheLimitInsteadOfOverflowingTheStack) {
    std::string deep(100000, '[');
    Document doc;
    EXPECT_FALSE(doc.parse(deep));
    // The text is unclosed as well, so the message must show that depth was the reason.
    EXPECT_NE(doc.error().find("deep"), std::string::npos);

    // Exactly kMaxDepth levels still parse, and the same Document works again after a failure.
    std::string ok = std::string(Document::kMaxDepth, '[') + std::string(Document::kMaxDepth, ']');
    EXPECT_TRUE(doc.parse(ok));
}

}  // namespace
}  // namespace yard::json
