// A bar progress node: shows the part of a picture that a percentage (0..100,
// clamped; NaN reads as 0) reveals. Along an axis with change rate 1 the shown
// length is the percentage, along one with rate 0 it stays whole; the midpoint is
// the point that never moves: midpoint (0.5, 0) with rate (0, 1) fills upwards,
// (0, 0.5) with (1, 0) from the left, (1, 0.5) with (1, 0) from the right.
// ProgressTo actions drive it (ProgressTarget), so pausing the node pauses its fill.
#pragma once
#include <memory>
#include <string>

#include "action/Action.h"
#include "scene/Node.h"

namespace yard {

class Texture;

class ProgressBar : public Node, public ProgressTarget {
public:
    // A missing picture gives an empty bar (size 0; the texture cache warns).
    static ProgressBar* create(const std::string& pictureFile) { return makeObject<ProgressBar>(pictureFile); }
    static ProgressBar* createWithTexture(std::shared_ptr<Texture> tex) {
        return makeObject<ProgressBar>(std::move(tex));
    }
    bool init() override { return init(std::shared_ptr<Texture>()); }
    bool init(const std::string& pictureFile);
    bool init(std::shared_ptr<Texture> tex);

    void setMidpoint(Vec2 m);
    Vec2 getMidpoint() const { return midpoint_; }
    void setBarChangeRate(Vec2 r);
    Vec2 getBarChangeRate() const { return rate_; }
    void setPercentage(float p) override;  // clamped to 0..100
    float getPercentage() const override { return percent_; }

    // The revealed part of the picture in fractions of its size, origin
    // bottom-left (0..1 on both axes).
    Rect visibleFraction() const;
    const std::shared_ptr<Texture>& getTexture() const { return texture_; }

    void draw(Renderer& r, const Affine& toTarget, uint8_t opacity) override;
    const char* kind() const override { return "ProgressBar"; }
    std::string fileName() const override { return file_; }

private:
    std::shared_ptr<Texture> texture_;
    std::string file_;
    Vec2 midpoint_{0.5f, 0.5f}, rate_{1, 1};
    float percent_ = 0;
};

}  // namespace yard
