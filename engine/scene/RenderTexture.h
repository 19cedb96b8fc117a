// An off-screen render target shown as a node: begin (optionally cleared), visit
// nodes into it, end; read one pixel back; save as PNG with alpha. Its size is in
// design units and its pixels are the window's (the director's pixel scale when it
// is made); they cover `view` (by default its own rectangle from 0, 0).
#pragma once
#include <memory>
#include <string>

#include "render/Renderer.h"
#include "scene/Node.h"

namespace yard {

class RenderTexture : public Node {
public:
    // A target of `width` × `height` design units.
    static RenderTexture* create(int width, int height) { return makeObject<RenderTexture>(width, height); }
    // A target of exactly `widthPx` × `heightPx` pixels showing as many units (the
    // one-pixel read of a hit test sets its own view).
    static RenderTexture* createPixels(int widthPx, int heightPx) {
        return makeObject<RenderTexture>(widthPx, heightPx, Size(float(widthPx), float(heightPx)));
    }
    bool init() override { return init(0, 0); }
    bool init(int width, int height);
    bool init(int widthPx, int heightPx, Size units);  // pixels showing `units`

    // Which design rectangle the pixels show (hit tests map the window's corner
    // into a single pixel this way).
    void setView(Rect units);
    void begin();
    void beginWithClear(Color4B c);
    // Draws a node and its children as the frame would (its parents' transforms
    // are not applied: the node is drawn as if it were a root).
    void visitNode(Node* node);
    void end();
    bool isDrawing() const { return drawing_; }  // between begin and end
    void clear(Color4B c);
    Color4B readPixel(int x, int yFromBottom) const;     // a pixel (not a unit), premultiplied
    bool saveToFile(const std::string& fullPath) const;  // atomic, PNG with alpha
    Surface& surface() { return *surface_; }
    const Surface& surface() const { return *surface_; }

    void draw(Renderer& r, const Affine& toTarget, uint8_t opacity) override;
    const char* kind() const override { return "RenderTexture"; }

private:
    std::unique_ptr<Surface> surface_;
    bool drawing_ = false;
};

}  // namespace yard
