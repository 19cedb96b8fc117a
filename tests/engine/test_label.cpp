// Text labels: drawing, the glyph cache per font and size, lines, and a missing or
// broken font.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "text/Font.h"
#include "text/Label.h"
#include "widget_test_support.h"

using namespace yard;
using namespace yard::test;

namespace {

struct LabelTest : WidgetTest {
    void SetUp() override {
        // The skip returns from SetUp before the base is set up, and the test body is then not
        // run. gtest still calls TearDown, so the base must bear that without its own SetUp.
        if (!std::filesystem::exists(kFont)) GTEST_SKIP() << "fonts-comfortaa is not installed";
        WidgetTest::SetUp();
    }
};

// Needs no font installed.
struct LabelFontTest : WidgetTest {};

}  // namespace

TEST_F(LabelTest, DrawsCentredTextInItsColourAndRedrawsOnlyWhenTheTextChanges) {
    LogCapture log;
    auto* l = Label::createWithTTF("00", kFont, 40);
    ASSERT_TRUE(l->hasFont());
    EXPECT_STREQ(l->kind(), "Label");
    EXPECT_EQ(l->fileName(), kFont);
    EXPECT_EQ(l->getAnchorPoint(), Vec2(0.5f, 0.5f));
    Size s = l->getContentSize();
    EXPECT_GT(s.width, 30);
    EXPECT_GE(s.height, 40);
    // Pure green lets the pixel checks tell ink by its green part, while red has to stay 0
    // everywhere, in the glyphs and around them.
    l->setColor({0, 255, 0});
    l->setPosition(512, 384);
    layer->addChild(l);
    frames(kDt);

    // Green ink somewhere inside the box, none outside it.
    Rect box = l->getBoundingBox();
    // The area scanned is wider than the label around (512, 384), so ink drawn beyond the label's
    // box would be found too.
    int inside = 0, outside = 0;
    for (int y = 300; y < 470; ++y)
        for (int x = 400; x < 620; ++x) {
            Color4B c = pixel(float(x), float(y));
            // Half a pixel is added to test the pixel's centre and not its corner, which could lie
            // on the box's edge.
            bool in = box.containsPoint({x + 0.5f, y + 0.5f});
            // Only pixels with more than half strength count, so faint edges of the glyphs are
            // left out. The conditional picks the variable that is increased.
            if (c.g > 128) (in ? inside : outside) += 1;
            EXPECT_EQ(c.r, 0);
        }
    EXPECT_GT(inside, 50);
    EXPECT_EQ(outside, 0);

    // The same texture after setting an equal text means that nothing was drawn again; a different
    // text must give another one.
    auto first = l->getTexture();
    l->setString("00");
    EXPECT_EQ(l->getTexture(), first);
    l->setString("10");
    EXPECT_NE(l->getTexture(), first);
    EXPECT_EQ(l->getString(), "10");
    EXPECT_TRUE(log.warnings().empty());
}

TEST_F(LabelTest, GlyphsAreCachedPerFontAndSize) {
    GlyphSet* a = FontCache::shared().glyphs(kFont, 40);
    GlyphSet* b = FontCache::shared().glyphs(kFont, 40);
    GlyphSet* c = FontCache::shared().glyphs(kFont, 20);
    // Checked before the pointers are used. b needs no check of its own, as it has to equal a.
    ASSERT_TRUE(a && c);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
    auto* l = Label::createWithTTF("0123", kFont, 40);
    // Read after the first label has put its four digits into the cache. "3210" uses the same
    // digits in another order, so the count must not grow.
    size_t cached = a->cachedGlyphs();
    l->setString("3210");
    EXPECT_EQ(a->cachedGlyphs(), cached);
    EXPECT_LT(c->lineHeight(), a->lineHeight());
}

TEST_F(LabelTest, LinesStackAndOddTextDoesNoHarm) {
    auto* one = Label::createWithTTF("1", kFont, 30);
    auto* two = Label::createWithTTF("1\n22", kFont, 30);
    // The tolerance of one unit leaves room for rounding the height of each line.
    EXPECT_NEAR(two->getContentSize().height, 2 * one->getContentSize().height, 1);
    auto* empty = Label::createWithTTF("", kFont, 30);
    EXPECT_EQ(empty->getContentSize().width, 0);
    // Three kinds of damage: 0xff can't occur in UTF-8, 0xc3 needs a following byte that "(" is
    // not, and the last two bytes start a three-byte character that ends too soon. The label still
    // has a width, so the text isn't dropped as a whole.
    auto* odd = Label::createWithTTF("a\xff\xc3(\xe2\x82", kFont, 30);  // broken UTF-8
    EXPECT_GT(odd->getContentSize().width, 0);
}

TEST_F(LabelFontTest, AMissingOrBrokenFontGivesAnEmptyLabelAndOneWarning) {
    // The file is there under a font's name but holds plain text, so finding it succeeds and
    // loading it fails. The other name in the list is not found at all.
    writeFile(dir / "broken.ttf", "this is no font");
    for (const char* font : {"Robaga Missing.ttf", "broken.ttf"}) {
        LogCapture log;
        // A label comes back even without a font. Callers get no null and have to ask hasFont().
        auto* l = Label::createWithTTF("07", font, 40);
        layer->addChild(l);
        l->setString("08");
        frames(kDt);
        EXPECT_FALSE(l->hasFont());
        EXPECT_EQ(l->getString(), "08");
        EXPECT_EQ(l->getContentSize(), Size(0, 0));
        auto w = log.warnings();
        // The single warning covers creating, changing the text and drawing, so a missing font
        // doesn't fill the log frame by frame.
        ASSERT_EQ(w.size(), 1u) << font;
        EXPECT_NE(w[0].find(font), std::string::npos);
    }
}
