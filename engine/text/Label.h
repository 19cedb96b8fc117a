// A line (or lines) of text in a TrueType font, drawn in the node's colour and
// opacity and centred on its position (anchor at the centre; the content size is
// the text's picture, in design units). The text is drawn into a picture once and
// again only when setString gets a different text, at the pixel size it is shown at
// (the frame's content scale when the label is made). Sizes are clamped to 1..512
// pixels.
#pragma once
#include <memory>
#include <string>

#include "scene/Node.h"

namespace yard {

class GlyphSet;
class Texture;

class Label : public Node {
public:
    // A missing or unreadable font gives an empty label (size 0) that still keeps
    // its text, and one warning naming the font.
    static Label* createWithTTF(const std::string& text, const std::string& fontFile, float size) {
        return makeObject<Label>(text, fontFile, size);
    }
    bool init() override { return init("", "", 12); }
    bool init(const std::string& text, const std::string& fontFile, float size);

    void setString(const std::string& text);
    const std::string& getString() const { return text_; }
    const std::string& getFontName() const { return font_; }
    float getFontSize() const { return size_; }
    bool hasFont() const { return glyphs_ != nullptr; }
    // The drawn text (white coverage; the colour is applied when drawing).
    const std::shared_ptr<Texture>& getTexture() const { return texture_; }

    void draw(Renderer& r, const Affine& toTarget, uint8_t opacity) override;
    const char* kind() const override { return "Label"; }
    std::string fileName() const override { return font_; }

private:
    void redraw();

    std::string text_, font_;
    float size_ = 12;
    GlyphSet* glyphs_ = nullptr;       // owned by the font cache
    GlyphSet* pixelGlyphs_ = nullptr;  // at the content scale, when that is not 1
    std::shared_ptr<Texture> texture_;
};

}  // namespace yard
