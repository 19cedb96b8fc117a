// The GPU renderer against the software renderer on small frames: every kind of
// draw, blend, tint, mesh, render target and mirrored picture, replayed from the
// same recorded frame; and what it keeps on the GPU and how it batches. Skipped
// where no OpenGL ES 3 context can be made.
// Built where the GPU renderer is (FARM_HAVE_GL: EGL and GLESv2 found); elsewhere,
// such as the ARM64 cross build, the GL tests stay on the host.
#if defined(FARM_HAVE_GL)
#include <GLES3/gl3.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "render/Renderer.h"
#include "render/Surface.h"
#include "render/Texture.h"
#include "render/gl/GlRenderer.h"
#include "render/gl/HeadlessGl.h"
#include "support/frame_compare.h"

namespace yard {
namespace {

using test::FrameDiff;

// A picture with every channel and alpha moving across it (premultiplied), with a
// clear border so that its visible part is smaller than the picture.
Image patternPicture(int w, int h) {
    Image img;
    img.width = w, img.height = h;
    img.pixels.assign(size_t(w) * size_t(h) * 4, 0);
    for (int y = 1; y < h - 1; ++y)
        for (int x = 1; x < w - 1; ++x) {
            uint8_t* p = img.row(y) + x * 4;
            const unsigned a = 96 + (159 * unsigned(x + y)) / unsigned(w + h);
            const unsigned r = (255 * unsigned(x)) / unsigned(w), g = (255 * unsigned(y)) / unsigned(h), b = 200;
            p[0] = uint8_t(r * a / 255), p[1] = uint8_t(g * a / 255), p[2] = uint8_t(b * a / 255), p[3] = uint8_t(a);
        }
    return img;
}

Affine turnedAbout(float degrees, Vec2 centre) {
    const float r = degrees * 3.14159265f / 180.f, c = std::cos(r), s = std::sin(r);
    Affine m;
    m.a = c, m.b = -s, m.c = s, m.d = c;
    m.tx = centre.x - (c * centre.x + s * centre.y);
    m.ty = centre.y - (-s * centre.x + c * centre.y);
    return m;
}

class GlRendererTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string why;
        gl_ = HeadlessGl::create(why);
        if (!gl_) GTEST_SKIP() << "no OpenGL ES 3 context: " << why;
        pattern_ = std::make_shared<Texture>(patternPicture(24, 20), "pattern");
        gl_->attach(renderer_);
    }
    void TearDown() override {
        if (gl_) gl_->detach();
    }

    // Records one frame of `draw` into `frame`; the software renderer draws it into
    // the frame and the GPU renderer into its own target.
    void drawFrame(Surface& frame, const std::function<void(Renderer&)>& draw,
                   Color4B background = Color4B(40, 90, 140, 255)) {
        renderer_.beginFrame(&frame, background);
        draw(renderer_);
        renderer_.endFrame(true);
    }

    FrameDiff compare(const std::string& name, Surface& frame, int tolerance = 4) {
        const Image gpu = gl_->read();
        const FrameDiff d = test::compareFrames(gpu, frame.image(), tolerance);
        if (d.within != d.pixels) lastPictures_ = test::writeFramePictures(name, gpu, frame.image());
        return d;
    }

    std::unique_ptr<HeadlessGl> gl_;
    Renderer renderer_;
    std::shared_ptr<Texture> pattern_;
    std::filesystem::path lastPictures_;
};

struct DrawCase {
    const char* name;
    std::function<void(Renderer&, const Texture&)> draw;
    double share;  // of the pixels within 4 levels
};

TEST_F(GlRendererTest, drawsWhatTheSoftwareRendererDraws) {
    const Rect all(0, 0, 24, 20);
    const Color4B white(255, 255, 255, 255);
    const BlendFunc multiply{kDstColor, kOneMinusSrcAlpha}, screen{kOne, kOneMinusSrcColor};
    auto under = [&](Renderer& r, const Texture& t) {  // something to blend onto
        r.fillRect(Rect(4, 4, 56, 40), Affine::identity(), Color4B(250, 200, 30, 255), BlendFunc::normal());
        r.drawTexture(t, all, Rect(30, 20, 24, 20), Affine::identity(), white, BlendFunc::normal());
    };
    const std::vector<DrawCase> cases = {
        {"whole_pixels",
         [&](Renderer& r, const Texture& t) {
             r.drawTexture(t, all, Rect(10, 12, 24, 20), Affine::identity(), white, BlendFunc::normal());
         },
         1.0},
        {"fractional_position",
         [&](Renderer& r, const Texture& t) {
             r.drawTexture(t, all, Rect(10.3f, 12.6f, 24, 20), Affine::identity(), white, BlendFunc::normal());
         },
         1.0},
        {"scaled",
         [&](Renderer& r, const Texture& t) {
             r.drawTexture(t, all, Rect(3.5f, 2.25f, 55, 41), Affine::identity(), white, BlendFunc::normal());
         },
         1.0},
        {"part_of_a_picture",
         [&](Renderer& r, const Texture& t) {
             r.drawTexture(t, Rect(5, 3, 11, 9), Rect(8, 6, 33, 27), Affine::identity(), white, BlendFunc::normal());
         },
         1.0},
        {"flipped",
         [&](Renderer& r, const Texture& t) {
             r.drawTexture(t, all, Rect(2, 2, 24, 20), Affine::identity(), white, BlendFunc::normal(), true, false);
             r.drawTexture(t, all, Rect(30, 4, 30, 25), Affine::identity(), white, BlendFunc::normal(), false, true);
             r.drawTexture(t, all, Rect(20, 24, 24, 20), Affine::identity(), white, BlendFunc::normal(), true, true);
         },
         1.0},
        {"quarter_turn",
         [&](Renderer& r, const Texture& t) {
             r.drawTexture(t, all, Rect(20, 14, 24, 20), turnedAbout(90, Vec2(32, 24)), white, BlendFunc::normal());
         },
         1.0},
        // Turned pictures: their soft edges are walked by a fixed-point walk of
        // the software renderer's own; inside they agree.
        {"turned",
         [&](Renderer& r, const Texture& t) {
             r.drawTexture(t, all, Rect(20, 14, 24, 20), turnedAbout(33, Vec2(32, 24)), white, BlendFunc::normal());
         },
         0.99},
        {"tint_and_opacity",
         [&](Renderer& r, const Texture& t) {
             under(r, t);
             r.drawTexture(t, all, Rect(12, 8, 30, 25), Affine::identity(), Color4B(255, 140, 60, 170),
                           BlendFunc::normal());
         },
         1.0},
        {"opacity_only",
         [&](Renderer& r, const Texture& t) {
             under(r, t);
             r.drawTexture(t, all, Rect(12, 8, 24, 20), Affine::identity(), Color4B(255, 255, 255, 100),
                           BlendFunc::normal());
         },
         1.0},
        {"additive",
         [&](Renderer& r, const Texture& t) {
             under(r, t);
             r.drawTexture(t, all, Rect(14, 10, 30, 25), Affine::identity(), Color4B(200, 255, 120, 200),
                           BlendFunc::additive());
         },
         1.0},
        {"erase",
         [&](Renderer& r, const Texture& t) {
             under(r, t);
             r.drawTexture(t, all, Rect(14, 10, 24, 20), Affine::identity(), Color4B(255, 255, 255, 220),
                           BlendFunc::erase());
         },
         1.0},
        {"straight_alpha_read_as_premultiplied",
         [&](Renderer& r, const Texture& t) {
             under(r, t);
             r.drawTexture(t, all, Rect(14, 10, 24, 20), Affine::identity(), white, BlendFunc::alphaNonPremultiplied());
         },
         1.0},
        {"multiply_and_screen",
         [&](Renderer& r, const Texture& t) {
             under(r, t);
             r.drawTexture(t, all, Rect(8, 6, 24, 20), Affine::identity(), white, multiply);
             r.drawTexture(t, all, Rect(26, 16, 24, 20), Affine::identity(), white, screen);
         },
         1.0},
        {"fills",
         [&](Renderer& r, const Texture&) {
             r.fillRect(Rect(3, 5, 40, 20), Affine::identity(), Color4B(255, 0, 0, 128), BlendFunc::normal());
             r.fillRect(Rect(20.5f, 10.5f, 30, 30), Affine::identity(), Color4B(0, 255, 80, 200),
                        BlendFunc::additive());
         },
         1.0},
        // A turned fill: pixman smooths its edges, the GPU does not.
        {"turned_fill",
         [&](Renderer& r, const Texture&) {
             r.fillRect(Rect(16, 12, 32, 24), turnedAbout(20, Vec2(32, 24)), Color4B(255, 255, 0, 255),
                        BlendFunc::normal());
         },
         0.95},
    };
    for (const DrawCase& c : cases) {
        Surface frame(64, 48, Rect(0, 0, 64, 48));
        drawFrame(frame, [&](Renderer& r) { c.draw(r, *pattern_); });
        const FrameDiff d = compare(c.name, frame);
        EXPECT_GE(d.share(), c.share) << c.name << ": " << d.pixels - d.within << " pixels differ, by up to "
                                      << d.largest << " levels; pictures in " << lastPictures_;
    }
}

TEST_F(GlRendererTest, drawsMeshesAsTheSoftwareRendererCutsThem) {
    const Color4B white(255, 255, 255, 255);
    // A fan of triangles whose pictures are mapped each its own way (a skinned mesh),
    // one of them tinted, then flat triangles, then two halves of a turned picture
    // rectangle (a particle).
    std::vector<Vertex> mesh;
    const Vec2 centre(32, 24);
    for (int i = 0; i < 6; ++i) {
        const float a0 = float(i) * 1.047f, a1 = float(i + 1) * 1.047f;
        const float r0 = 18.f + float(i % 2) * 3, r1 = 18.f + float((i + 1) % 2) * 3;
        const Color4B c = i == 3 ? Color4B(255, 120, 120, 200) : white;
        mesh.push_back({centre, Vec2(12, 10), c});
        mesh.push_back({Vec2(centre.x + r0 * std::cos(a0), centre.y + r0 * std::sin(a0)),
                        Vec2(12 + 10 * std::cos(a0), 10 + 9 * std::sin(a0)), c});
        mesh.push_back({Vec2(centre.x + r1 * std::cos(a1), centre.y + r1 * std::sin(a1)),
                        Vec2(12 + 10 * std::cos(a1), 10 + 9 * std::sin(a1)), c});
    }
    std::vector<Vertex> flat = {{Vec2(2, 2), {}, Color4B(0, 200, 0, 255)},
                                {Vec2(20, 3), {}, Color4B(0, 200, 0, 255)},
                                {Vec2(6, 18), {}, Color4B(0, 200, 0, 255)}};
    const Affine turn = turnedAbout(25, Vec2(50, 38));
    auto at = [&](float x, float y) { return turn.apply(Vec2(x, y)); };
    std::vector<Vertex> quad = {{at(42, 32), Vec2(0, 20), white}, {at(58, 32), Vec2(24, 20), white},
                                {at(58, 44), Vec2(24, 0), white}, {at(42, 32), Vec2(0, 20), white},
                                {at(58, 44), Vec2(24, 0), white}, {at(42, 44), Vec2(0, 0), white}};
    Surface frame(64, 48, Rect(0, 0, 64, 48));
    drawFrame(frame, [&](Renderer& r) {
        r.drawTriangles(pattern_.get(), mesh.data(), mesh.size(), BlendFunc::normal());
        r.drawTriangles(nullptr, flat.data(), flat.size(), BlendFunc::normal());
        r.drawTriangles(pattern_.get(), quad.data(), quad.size(), BlendFunc::additive());
    });
    const FrameDiff d = compare("mesh", frame);
    // The edges shared by triangles of a piece, and the turned quad's soft edges,
    // fall a little differently.
    EXPECT_GE(d.share(), 0.99) << d.pixels - d.within << " pixels differ, by up to " << d.largest
                               << " levels; pictures in " << lastPictures_;
}

TEST_F(GlRendererTest, drawsRenderTargetsAndFollowsTheirChanges) {
    Surface target(32, 24, Rect(0, 0, 32, 24));
    target.clear(Color4B(0, 0, 0, 0));
    auto paint = [&](Color4B tint) {
        renderer_.pushTarget(&target);
        renderer_.drawTexture(*pattern_, Rect(0, 0, 24, 20), Rect(2, 2, 28, 20), Affine::identity(), tint,
                              BlendFunc::normal());
        renderer_.popTarget();
    };
    auto frameOf = [&](Surface& frame) {
        drawFrame(frame, [&](Renderer& r) {
            r.drawSurface(target, Rect(0, 0, 32, 24), Rect(8, 6, 48, 36), Affine::identity(),
                          Color4B(255, 255, 255, 230), BlendFunc::normal());
        });
    };
    paint(Color4B(255, 255, 255, 255));
    Surface frame(64, 48, Rect(0, 0, 64, 48));
    frameOf(frame);
    FrameDiff d = compare("render_target", frame);
    EXPECT_EQ(d.within, d.pixels) << "up to " << d.largest << " levels; pictures in " << lastPictures_;
    // Drawn into again: the GPU shows the new pixels.
    paint(Color4B(255, 0, 0, 255));
    frameOf(frame);
    d = compare("render_target_changed", frame);
    EXPECT_EQ(d.within, d.pixels) << "up to " << d.largest << " levels; pictures in " << lastPictures_;
}

// A render target drawn on the GPU into a framebuffer of its own, pass by pass, as
// the software renderer draws it: the wool layer's life (cleared, a picture drawn,
// erasing stamps, drawn as a node, stamped again without a clear, cleared outside a
// pass), then the ways a pass falls back to the target's pixels, and the framebuffer
// let go with the Surface.
TEST_F(GlRendererTest, drawsRenderTargetsIntoFramebuffersPassByPass) {
    GlRenderer& gpu = gl_->renderer();
    auto wool = std::make_unique<Surface>(40, 30, Rect(0, 0, 20, 15));  // two pixels a unit
    renderer_.clearTarget(*wool, Color4B(0, 0, 0, 0));
    auto stamp = std::make_shared<Texture>(patternPicture(8, 8), "stamp");
    const Color4B white(255, 255, 255, 255);
    auto sameOnBoth = [&](const char* what) {
        const std::optional<Image> copy = gpu.readTarget(*wool);
        ASSERT_TRUE(copy) << what << ": the GPU's copy is not up to date";
        const FrameDiff d = test::compareFrames(*copy, wool->image(), 4);
        EXPECT_EQ(d.within, d.pixels) << what << ": up to " << d.largest << " levels; pictures in "
                                      << test::writeFramePictures(what, *copy, wool->image());
    };
    // A pass, and an empty frame after it, whose counters count the pass.
    auto passes = [&](const std::function<void(Renderer&)>& draw) {
        renderer_.pushTarget(wool.get());
        draw(renderer_);
        renderer_.popTarget();
        Surface empty(8, 8, Rect(0, 0, 8, 8));
        drawFrame(empty, [](Renderer&) {});
    };
    auto erase = [&](Renderer& r, float x, float y) {
        r.drawTexture(*stamp, Rect(0, 0, 8, 8), Rect(x, y, 4, 4), Affine::identity(), white, BlendFunc::erase());
    };

    passes([&](Renderer& r) {
        r.clearTarget(*wool, Color4B(90, 200, 40, 128));
        r.drawTexture(*pattern_, Rect(0, 0, 24, 20), Rect(1.5f, 1, 17, 13), Affine::identity(), white,
                      BlendFunc::normal());
        erase(r, 3, 3);
        erase(r, 9.25f, 6.5f);
    });
    sameOnBoth("cleared_drawn_erased");
    EXPECT_EQ(gpu.lastFrame().targetUploads, 0u);

    // Drawn as a node, the frame samples the framebuffer: nothing goes up.
    Surface frame(64, 48, Rect(0, 0, 64, 48));
    drawFrame(frame, [&](Renderer& r) {
        r.drawSurface(*wool, Rect(0, 0, 40, 30), Rect(10, 8, 40, 30), Affine::identity(), white, BlendFunc::normal());
    });
    EXPECT_EQ(gpu.lastFrame().uploads, 0u);
    FrameDiff d = compare("wool_as_a_node", frame);
    EXPECT_EQ(d.within, d.pixels) << "up to " << d.largest << " levels; pictures in " << lastPictures_;

    // Kept: the next stamps go over what is there.
    passes([&](Renderer& r) {
        erase(r, 12, 2);
        r.fillRect(Rect(0, 10, 6, 3), Affine::identity(), Color4B(255, 0, 0, 200), BlendFunc::normal());
    });
    sameOnBoth("kept_and_stamped");
    EXPECT_EQ(gpu.lastFrame().targetPasses, 1u);
    EXPECT_EQ(gpu.lastFrame().uploads, 0u);
    // Cleared outside a pass (RenderTexture::clear).
    renderer_.clearTarget(*wool, Color4B(0, 0, 0, 0));
    sameOnBoth("cleared_alone");

    // The fall-backs: a pixman picture only the caller has, and pixels changed behind
    // the renderer's back; the copy takes the target's pixels, once each.
    Surface other(8, 8, Rect(0, 0, 8, 8));
    other.clear(Color4B(0, 0, 255, 255));
    passes([&](Renderer& r) {
        erase(r, 1, 1);
        r.drawPixman(other.pixman(), 8, 8, Rect(0, 0, 8, 8), Rect(4, 4, 4, 4), Affine::identity(), white,
                     BlendFunc::normal());
    });
    sameOnBoth("a_pixman_picture");
    EXPECT_EQ(gpu.lastFrame().targetUploads, 1u);
    wool->clear(Color4B(255, 255, 0, 255));
    passes([&](Renderer& r) { erase(r, 5, 5); });
    sameOnBoth("changed_behind_its_back");
    EXPECT_EQ(gpu.lastFrame().targetUploads, 1u);

    // The one-pixel read-back matches the software pixel.
    for (const auto& [x, y] : {std::pair{0, 0}, {11, 11}, {12, 12}, {39, 29}, {40, 3}}) {
        const std::optional<Color4B> p = gpu.targetPixel(*wool, x, y);
        ASSERT_TRUE(p);
        const Color4B s = wool->pixel(x, y);
        EXPECT_TRUE(p->r == s.r && p->g == s.g && p->b == s.b && p->a == s.a) << x << ", " << y;
    }

    // The Surface goes: its framebuffer goes at the next frame.
    const size_t resident = gpu.residentTargets();
    ASSERT_GE(resident, 1u);
    wool.reset();
    drawFrame(frame, [](Renderer&) {});
    EXPECT_EQ(gpu.residentTargets(), resident - 1);
}

TEST_F(GlRendererTest, mapsUnitsToPixelsAsTheFrameSays) {
    // A frame of 2 pixels a unit, its view not at the origin.
    Surface frame(128, 96, Rect(10, 5, 64, 48));
    drawFrame(frame, [&](Renderer& r) {
        r.drawTexture(*pattern_, Rect(0, 0, 24, 20), Rect(20, 15, 24, 20), Affine::identity(),
                      Color4B(255, 255, 255, 255), BlendFunc::normal());
        r.fillRect(Rect(50, 30, 10, 10), Affine::identity(), Color4B(255, 0, 0, 255), BlendFunc::normal());
    });
    const FrameDiff d = compare("two_pixels_a_unit", frame);
    EXPECT_EQ(d.within, d.pixels) << "up to " << d.largest << " levels; pictures in " << lastPictures_;
}

// A window draws the frame inside its viewport: at an origin in a larger
// framebuffer the frame is the same pixels (turned draws too, whose pixel box the
// shader tests against gl_FragCoord), and nothing outside it is touched.
TEST_F(GlRendererTest, drawsAtAnOriginInALargerFramebuffer) {
    Surface frame(64, 48, Rect(0, 0, 64, 48));
    const int ox = 5, oy = 7, W = 64 + 12, H = 48 + 16;
    GlTarget window(W, H);
    ASSERT_TRUE(window.ok());
    Image inside;
    renderer_.onFrameRecorded = [&](const Surface& f, Color4B bg, const RecordedFrame& d) {
        gl_->draw(f, bg, d);
        window.bind();
        glClearColor(1, 0, 1, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        gl_->renderer().setOrigin(ox, oy);
        gl_->renderer().drawFrame(f, bg, d);
        gl_->renderer().setOrigin(0, 0);
    };
    drawFrame(frame, [&](Renderer& r) {
        r.drawTexture(*pattern_, Rect(0, 0, 24, 20), Rect(20, 14, 24, 20), turnedAbout(30, Vec2(32, 24)),
                      Color4B(255, 255, 255, 255), BlendFunc::normal());
        r.fillRect(Rect(2, 2, 10, 10), Affine::identity(), Color4B(255, 0, 0, 255), BlendFunc::normal());
    });
    const Image alone = gl_->read(), big = window.read();
    const int top = H - oy - 48;  // rows from the top
    int differ = 0, touched = 0;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            const uint8_t* p = big.row(y) + x * 4;
            if (x >= ox && x < ox + 64 && y >= top && y < top + 48)
                differ += std::memcmp(p, alone.row(y - top) + (x - ox) * 4, 4) != 0;
            else touched += !(p[0] == 255 && p[1] == 0 && p[2] == 255 && p[3] == 255);
        }
    EXPECT_EQ(differ, 0) << "pixels of the frame differ at an origin";
    EXPECT_EQ(touched, 0) << "pixels outside the frame were drawn";
    const FrameDiff d = compare("at_an_origin", frame);
    EXPECT_EQ(d.within, d.pixels) << "up to " << d.largest << " levels; pictures in " << lastPictures_;
}

TEST_F(GlRendererTest, uploadsOncePerTextureAndLetsGoWithIt) {
    Surface frame(64, 48, Rect(0, 0, 64, 48));
    auto other = std::make_shared<Texture>(patternPicture(8, 8), "other");
    auto both = [&](Renderer& r) {
        r.drawTexture(*pattern_, Rect(0, 0, 24, 20), Rect(0, 0, 24, 20), Affine::identity(),
                      Color4B(255, 255, 255, 255), BlendFunc::normal());
        if (other)
            r.drawTexture(*other, Rect(0, 0, 8, 8), Rect(30, 10, 8, 8), Affine::identity(), Color4B(255, 255, 255, 255),
                          BlendFunc::normal());
    };
    drawFrame(frame, both);
    EXPECT_EQ(gl_->renderer().lastFrame().uploads, 2u);
    const size_t resident = gl_->renderer().residentTextures();
    drawFrame(frame, both);
    EXPECT_EQ(gl_->renderer().lastFrame().uploads, 0u);
    other.reset();  // the texture goes: its GPU copy goes at the next frame
    drawFrame(frame, both);
    EXPECT_EQ(gl_->renderer().residentTextures(), resident - 1);
}

TEST_F(GlRendererTest, batchesDrawsOfOneBlendIntoOneCall) {
    Surface frame(64, 48, Rect(0, 0, 64, 48));
    std::vector<std::shared_ptr<Texture>> pictures;
    for (int i = 0; i < 9; ++i) pictures.push_back(std::make_shared<Texture>(patternPicture(6 + i, 6), "p"));
    struct Case {
        const char* what;
        std::function<void(Renderer&)> draw;
        size_t calls;
    };
    const Color4B white(255, 255, 255, 255);
    const std::vector<Case> cases = {
        {"twenty draws of one picture, fills among them",
         [&](Renderer& r) {
             for (int i = 0; i < 20; ++i) {
                 r.drawTexture(*pattern_, Rect(0, 0, 24, 20), Rect(float(i * 2), 4, 24, 20), Affine::identity(), white,
                               BlendFunc::normal());
                 r.fillRect(Rect(float(i), 30, 3, 3), Affine::identity(), white, BlendFunc::normal());
             }
         },
         1},
        {"eight pictures share a call, a ninth starts the next",
         [&](Renderer& r) {
             for (auto& p : pictures)
                 r.drawTexture(*p, Rect(0, 0, float(p->width()), 6), Rect(4, 4, 10, 10), Affine::identity(), white,
                               BlendFunc::normal());
         },
         2},
        {"every change of blend starts a call",
         [&](Renderer& r) {
             for (int i = 0; i < 6; ++i)
                 r.drawTexture(*pattern_, Rect(0, 0, 24, 20), Rect(float(i * 4), 4, 24, 20), Affine::identity(), white,
                               i % 2 ? BlendFunc::additive() : BlendFunc::normal());
         },
         6},
    };
    for (const Case& c : cases) {
        drawFrame(frame, c.draw);
        EXPECT_EQ(gl_->renderer().lastFrame().drawCalls, c.calls) << c.what;
    }
}

}  // namespace
}  // namespace yard

#endif  // FARM_HAVE_GL
