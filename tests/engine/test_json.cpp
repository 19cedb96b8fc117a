// The engine's JSON reader (store, skeleton files, dumps): values, order, escapes,
// numbers, and refusal of bad text without crashing.
#include <gtest/gtest.h>

#include <iterator>
#include <string>

#include "io/Json.h"

namespace yard::json {
namespace {

TEST(Json, ReadsNestedValuesAndKeepsMemberOrder) {
    Document doc;
    // The spaces around the object are part of the text and must be skipped on both sides. The
    // name "z" is given twice on purpose.
    ASSERT_TRUE(doc.parse(R"( {"z": 1, "a": [true, false, null, -2.5e1, "x"], "m": {"k": "v"}, "z": 2} )"));
    Value root = doc.root();
    ASSERT_TRUE(root.isObject());
    std::string keys;
    // Walking over an object gives its members as values that carry their own key.
    for (Value v : root) keys += std::string(v.key()) + ",";
    // Both members named "z" are kept, in the order of the text. Lookup by name takes the first,
    // while the store lets the later one win, so code that relies on repeated names must choose
    // between lookup and walking.
    EXPECT_EQ(keys, "z,a,m,z,");
    EXPECT_EQ(root["z"].number(), 1);  // the first of a repeated name
    Value a = root["a"];
    // Must hold before the elements are read by index.
    ASSERT_EQ(a.size(), 5u);
    EXPECT_TRUE(a.at(0).boolean());
    // The fallback is true, so a false can only come from the text.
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
    // Looking inside a missing value gives another missing value, so a whole chain can be written
    // without checks and ends in the fallback, here 7.
    EXPECT_EQ(root["absent"]["deeper"].number(7), 7);
    EXPECT_EQ(root["n"].number(4), 4);
    EXPECT_EQ(root["s"].string("dflt"), "dflt");
    // A number has no elements: its size is 0 and walking over it runs no step, so a loop needs no
    // type check first.
    EXPECT_EQ(root["s"].size(), 0u);
    int count = 0;
    for (Value v : root["s"]) {
        (void)v;
        ++count;
    }
    EXPECT_EQ(count, 0);
}

TEST(Json, DecodesEscapesToUtf8AndReadsLoneSurrogatesAsReplacementCharacters) {
    const std::string fffd = "\xef\xbf\xbd";
    struct Case {
        const char* json;
        std::string decoded;
        size_t replaced;
    };
    const Case cases[] = {
        {R"("a\"b\\c\/d\n\t\b\f\r")", "a\"b\\c/d\n\t\b\f\r", 0},
        {R"("\u00e9\u20AC")", "\xc3\xa9\xe2\x82\xac", 0},
        {R"("\ud83d\ude00")", "\xf0\x9f\x98\x80", 0},       // a pair
        {"\"raw \xc3\xa9 \xff\"", "raw \xc3\xa9 \xff", 0},  // bytes outside escapes stay as they are
        {R"("\ud800x")", fffd + "x", 1},                    // a high half, then no escape
        {R"("\ud800")", fffd, 1},                           // ... at the end of the string
        {R"("\udc00x")", fffd + "x", 1},                    // a low half on its own
        {R"("\ud800\u0041")", fffd + "A", 1},               // the escape after it is its own character
        {R"("\ud800\n")", fffd + "\n", 1},
        {R"("\ud800\ud83d\ude00")", fffd + "\xf0\x9f\x98\x80", 1},
        {R"("\ude00\ud83d")", fffd + fffd, 2},  // a pair the wrong way round
    };
    for (const Case& c : cases) {
        Document doc;
        // A lone half is no parse error. A caller who cares has to ask replaced(), as nothing else
        // reports it.
        ASSERT_TRUE(doc.parse(c.json)) << c.json << ": " << doc.error();
        EXPECT_EQ(doc.root().string(), c.decoded) << c.json;
        EXPECT_EQ(doc.replaced(), c.replaced) << c.json;
    }
    Document doc;
    ASSERT_TRUE(doc.parse(R"({"\udfff": "\ud800"})"));  // keys too
    EXPECT_EQ(doc.root().at(0).key(), fffd);
    // One in the key and one in the value.
    EXPECT_EQ(doc.replaced(), 2u);
    ASSERT_TRUE(doc.parse(R"("plain")"));
    EXPECT_EQ(doc.replaced(), 0u);  // counted per parse
}

TEST(Json, TellsWholeNumbersFromTheOthers) {
    Document doc;
    // What counts is how the number is written, not its value: 3.0 and 1e2 are whole but have a
    // point or an exponent. 2147483648 passes although it is one above the largest 32-bit int, so
    // the caller must check the range itself.
    ASSERT_TRUE(doc.parse(R"([3, -0, 3.0, 1e2, 2147483648, "3", true])"));
    const bool expected[] = {true, true, false, false, true, false, false};
    for (size_t i = 0; i < std::size(expected); ++i) EXPECT_EQ(doc.root().at(i).isInteger(), expected[i]) << i;
    EXPECT_TRUE(doc.root().at(6).isBool());
    EXPECT_FALSE(doc.root().at(5).isBool());
}

TEST(Json, HugeNumbersStayFinite) {
    Document doc;
    ASSERT_TRUE(doc.parse("[1e999, -1e999, 1e-999]"));
    // 1e999 is beyond the largest double, about 1.8e308, and would become infinity. It is held at
    // 1e300 with its sign kept, while a number too small to represent becomes 0.
    EXPECT_EQ(doc.root().at(0).number(), 1e300);
    EXPECT_EQ(doc.root().at(1).number(), -1e300);
    EXPECT_EQ(doc.root().at(2).number(), 0);
}

TEST(Json, RefusesBadText) {
    // Several of these are accepted by looser readers, such as strtod with "+1", ".5" or "0x10",
    // or JavaScript with a comma before the closing brace. Numbers therefore have to be checked
    // against the JSON grammar before they are converted.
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
        "[01]",
        "[-01]",
        "[+1]",
        "[.5]",
        "[0x10]",
        "[-]",
        "[1.]",
        "[1e]",
        "\"open",
        "\"bad \\q escape\"",
        "\"\\u12\"",
        "\"\\uZZZZ\"",
        "\"\\ud800\\uZZZZ\"",  // a bad escape after a lone half is still a bad escape
        "\"\\ud800\\u12\"",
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
        // After a failure the root is a missing value. No half-read tree can be reached.
        EXPECT_FALSE(doc.root()) << text;
    }
}

TEST(Json, RefusesNestingBeyondTheLimitInsteadOfOverflowingTheStack) {
    std::string deep(100000, '[');
    Document doc;
    EXPECT_FALSE(doc.parse(deep));
    // The brackets are also never closed, which is an error of its own. Finding "deep" in the
    // message shows that the limit stopped the reader, not the end of the text.
    EXPECT_NE(doc.error().find("deep"), std::string::npos);

    // Exactly kMaxDepth levels are still accepted, so the limit is the last allowed depth and not
    // the first refused one.
    std::string ok = std::string(Document::kMaxDepth, '[') + std::string(Document::kMaxDepth, ']');
    EXPECT_TRUE(doc.parse(ok));
}

}  // namespace
}  // namespace yard::json
