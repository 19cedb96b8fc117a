/*
 * Keeps a string as one ready-made texture and draws it as a single quad. init() chooses up to two
 * glyph sets: the design-size one fixes the content size, the other supplies the pixels. redraw()
 * rebuilds both results from them, and draw() stretches the texture to the content size.
 */
#include "text/Label.h"

#include <algorithm>
#include <cmath>

#include "base/Log.h"
#include "render/Renderer.h"
#include "render/Texture.h"
#include "scene/Director.h"
#include "text/Font.h"

namespace yard {
namespace {
// Sizes outside this range are clamped (a glyph cache per size would grow without end).
constexpr int kMinPixelSize = 1, kMaxPixelSize = 512;
}  // namespace

bool Label::init(const std::string& text, const std::string& fontFile, float size) {
    text_ = text;
    font_ = fontFile;
    size_ = size;
    setAnchorPoint({0.5f, 0.5f});
    int px = std::clamp(int(std::lround(size)), kMinPixelSize, kMaxPixelSize);
    std::string why;
    glyphs_ = fontFile.empty() ? nullptr : FontCache::shared().glyphs(fontFile, px, &why);
    if (!glyphs_ && !fontFile.empty())
        logWarning("font %s %s; the label \"%s\" stays empty", fontFile.c_str(), why.c_str(), text.c_str());
    // Drawn at the pixels it is shown at; measured at the design size.
    const float scale = Director::shared().getContentScale();
    // Size 24 at scale 1.5 measures with 24-pixel glyphs and draws with 36-pixel ones. If both
    // sizes agree or the second set cannot be had, pixelGlyphs_ is null and glyphs_ does both
    // jobs.
    const int shownPx = std::clamp(int(std::lround(size * scale)), kMinPixelSize, kMaxPixelSize);
    pixelGlyphs_ = glyphs_ && shownPx != px ? FontCache::shared().glyphs(fontFile, shownPx) : nullptr;
    redraw();
    return true;
}

void Label::setString(const std::string& text) {
    if (text == text_) return;
    text_ = text;
    redraw();
}

// The old texture goes first, so a label without a font or with empty text draws nothing.
void Label::redraw() {
    texture_.reset();
    if (!glyphs_) {
        setContentSize({0, 0});
        return;
    }
    Image img = renderText(pixelGlyphs_ ? *pixelGlyphs_ : *glyphs_, text_);
    if (pixelGlyphs_) {
        int w = 0, h = 0;
        measureText(*glyphs_, text_, w, h);
        setContentSize({float(w), float(h)});
    } else {
        setContentSize({float(img.width), float(img.height)});
    }
    if (!img.empty()) texture_ = std::make_shared<Texture>(std::move(img), font_ + ":" + text_);
}

void Label::draw(Renderer& r, const Affine& toTarget, uint8_t opacity) {
    if (!texture_) return;
    Color3B c = getColor();
    const float w = float(texture_->width()), h = float(texture_->height());
    const Size shown = getContentSize();
    // The source rectangle is in texture pixels, the target one in design units.
    r.drawTexture(*texture_, Rect(0, 0, w, h), Rect(0, 0, shown.width, shown.height), toTarget,
                  Color4B(c.r, c.g, c.b, opacity), BlendFunc::normal());
}

}  // namespace yard
