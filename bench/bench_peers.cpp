// Our software renderer against two others on the same draws: a few busy scenes of
// the game are played for three seconds past their gate, one frame's recorded draws
// (DrawCommand.h) are kept, and that list is drawn in full, again and again, by
//   - ours: yard::Renderer into a Surface, as the game's full redraw draws it;
//   - SDL2's software renderer (SDL_CreateSoftwareRenderer on an RGBA SDL_Surface),
//     textures made from the same premultiplied pixels;
//   - cairo: an ARGB32 image surface (premultiplied), the pictures as image
//     surfaces over the same pixels.
// Rounds alternate the three (one frame each), so a change of the machine's load
// weighs on all alike; each figure is the median of its frames. Every scene is
// measured at 1024 × 768 and at 2048 × 1536 (the @2x pictures). It is a comparison
// of what a frame costs, not of pixels: where a peer cannot do what we do, the
// nearest thing it can do is drawn instead (see mapping notes printed with the table).
//
//   bench_peers [--rounds N] [--only Scene,Scene] [--sizes 1x,2x] [--shots DIR]
//
// --shots writes each renderer's frame of each scene as a PNG (to look at them).
#include <SDL.h>
#include <cairo.h>
#include <pixman.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "Options.h"
#include "Runner.h"
#include "SceneRegistry.h"
#include "Script.h"
#include "Session.h"
#include "audio/RecordingAudio.h"
#include "bench_scene_frame.h"
#include "platform/recorder/RecordingHost.h"
#include "render/DrawCommand.h"
#include "render/Image.h"
#include "render/PixmanDraw.h"
#include "render/Renderer.h"
#include "render/Surface.h"
#include "render/Texture.h"
#include "scene/Director.h"
#include "skeleton/SkeletonCache.h"

namespace {

using Clock = std::chrono::steady_clock;
using yard::DrawCommand;
using yard::raster::Map;

double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

using bench::SceneFrame;

// The picture a command samples: its pixels, and how its rectangles map to them.
struct Source {
    pixman_image_t* pix = nullptr;
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // the source pixels drawn
    Map toPx;                               // source pixels to frame pixels
    bool ok = false;
};

Source sourceOf(const DrawCommand& c, const yard::Surface& frame) {
    Source s;
    const Map units = Map(frame.unitsToPixels()) * Map(c.toTarget);
    if (c.kind == DrawCommand::Texture) {
        const yard::Rect texels = yard::raster::unitsToTexels(c.srcPx, c.tex->scale());
        const yard::Rect vis = c.tex->visibleRect();  // what ours samples
        s.pix = c.tex->pixman();
        s.x0 = std::max(texels.minX(), vis.minX()), s.y0 = std::max(texels.minY(), vis.minY());
        s.x1 = std::min(texels.maxX(), vis.maxX()), s.y1 = std::min(texels.maxY(), vis.maxY());
        s.toPx = units * yard::raster::quadMap(texels, c.localRect, c.flipX, c.flipY);
    } else {
        s.pix = c.pix;
        s.x0 = std::max(0.0f, c.srcPx.minX()), s.y0 = std::max(0.0f, c.srcPx.minY());
        s.x1 = std::min(float(c.w), c.srcPx.maxX()), s.y1 = std::min(float(c.h), c.srcPx.maxY());
        s.toPx = units * yard::raster::quadMap(c.srcPx, c.localRect, c.flipX, c.flipY);
    }
    s.ok = s.pix && s.x1 > s.x0 && s.y1 > s.y0 && std::fabs(s.toPx.det()) > 1e-12;
    return s;
}

enum class Blend { Over, Add, Erase, Other };
Blend blendOf(yard::BlendFunc f) {
    using yard::BlendFunc;
    switch (yard::raster::opFor(f)) {
    case PIXMAN_OP_OVER:
        return f == BlendFunc::normal() || f == BlendFunc::alphaNonPremultiplied() ? Blend::Over : Blend::Other;
    case PIXMAN_OP_ADD: return Blend::Add;
    case PIXMAN_OP_OUT_REVERSE: return Blend::Erase;
    default: return Blend::Other;
    }
}

// ---- ours

struct Ours {
    explicit Ours(const SceneFrame& f) : target(f.frame->width(), f.frame->height(), f.frame->view()) {}
    void draw(const SceneFrame& f) {
        target.clear(f.background);
        renderer.pushTarget(&target);
        for (const DrawCommand& c : f.draws.commands) {
            switch (c.kind) {
            case DrawCommand::Texture:
                renderer.drawTexture(*c.tex, c.srcPx, c.localRect, c.toTarget, c.color, c.blend, c.flipX, c.flipY);
                break;
            case DrawCommand::Pixman:
            case DrawCommand::Surface:
                renderer.drawPixman(c.pix, c.w, c.h, c.srcPx, c.localRect, c.toTarget, c.color, c.blend, c.flipX,
                                    c.flipY);
                break;
            case DrawCommand::Triangles:
                renderer.drawTriangles(c.tex, f.draws.vertices.data() + c.firstVertex, c.vertexCount, c.blend);
                break;
            case DrawCommand::Fill: renderer.fillRect(c.localRect, c.toTarget, c.color, c.blend); break;
            }
        }
        renderer.popTarget();
    }
    yard::Surface target;
    yard::Renderer renderer;
};

// ---- SDL2's software renderer

// Its software renderer blends straight colours only (no custom blend modes): our
// premultiplied "over" is drawn with SDL_BLENDMODE_BLEND (the same arithmetic per
// pixel, a darker edge), the erasing stamp with SDL_BLENDMODE_MOD (a multiply of
// the same cost: SDL has no destination-out).
SDL_BlendMode sdlBlend(yard::BlendFunc f) {
    switch (blendOf(f)) {
    case Blend::Add: return SDL_BLENDMODE_ADD;
    case Blend::Erase: return SDL_BLENDMODE_MOD;
    default: return SDL_BLENDMODE_BLEND;
    }
}

struct Sdl {
    explicit Sdl(const SceneFrame& f) {
        surface = SDL_CreateRGBSurfaceWithFormat(0, f.frame->width(), f.frame->height(), 32, SDL_PIXELFORMAT_ABGR8888);
        if (surface) renderer = SDL_CreateSoftwareRenderer(surface);
        if (!renderer) std::fprintf(stderr, "bench_peers: SDL software renderer: %s\n", SDL_GetError());
    }
    ~Sdl() {
        for (auto& [pix, t] : textures) SDL_DestroyTexture(t);
        if (renderer) SDL_DestroyRenderer(renderer);
        if (surface) SDL_FreeSurface(surface);
    }
    // The texture of a picture, made once from its pixels (the R, G, B, A bytes of ours).
    SDL_Texture* texture(pixman_image_t* pix) {
        auto it = textures.find(pix);
        if (it != textures.end()) return it->second;
        const int w = pixman_image_get_width(pix), h = pixman_image_get_height(pix);
        SDL_Texture* t = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STATIC, w, h);
        if (t) SDL_UpdateTexture(t, nullptr, pixman_image_get_data(pix), pixman_image_get_stride(pix));
        textures[pix] = t;
        return t;
    }
    void quad(const DrawCommand& c, const yard::Surface& frame) {
        const Source s = sourceOf(c, frame);
        if (!s.ok) return;
        SDL_Texture* t = texture(s.pix);
        if (!t) return;
        SDL_SetTextureBlendMode(t, sdlBlend(c.blend));
        SDL_SetTextureColorMod(t, c.color.r, c.color.g, c.color.b);
        SDL_SetTextureAlphaMod(t, c.color.a);
        // The quad as a rectangle turned about its centre, mirrored when the map is.
        double p0x, p0y, p1x, p1y, p2x, p2y;
        s.toPx.apply(s.x0, s.y0, p0x, p0y);
        s.toPx.apply(s.x1, s.y0, p1x, p1y);
        s.toPx.apply(s.x0, s.y1, p2x, p2y);
        const double ex = p1x - p0x, ey = p1y - p0y, fx = p2x - p0x, fy = p2y - p0y;
        const double w = std::hypot(ex, ey), h = std::hypot(fx, fy);
        const bool mirrored = ex * fy - ey * fx < 0;
        const double angle = mirrored ? std::atan2(-ey, -ex) : std::atan2(ey, ex);
        const double cx = p0x + (ex + fx) / 2, cy = p0y + (ey + fy) / 2;
        const SDL_Rect src{int(std::floor(s.x0)), int(std::floor(s.y0)), int(std::ceil(s.x1) - std::floor(s.x0)),
                           int(std::ceil(s.y1) - std::floor(s.y0))};
        const SDL_FRect dst{float(cx - w / 2), float(cy - h / 2), float(w), float(h)};
        const double degrees = angle * 180 / M_PI;
        if (!mirrored && std::fabs(degrees) < 1e-3) SDL_RenderCopyF(renderer, t, &src, &dst);
        else
            SDL_RenderCopyExF(renderer, t, &src, &dst, degrees, nullptr,
                              mirrored ? SDL_FLIP_HORIZONTAL : SDL_FLIP_NONE);
    }
    void triangles(const DrawCommand& c, const SceneFrame& f) {
        const Map toPx(f.frame->unitsToPixels());
        std::vector<SDL_Vertex> v(c.vertexCount);
        const double sw = c.tex ? c.tex->pixelWidth() / double(c.tex->scale()) : 1;
        const double sh = c.tex ? c.tex->pixelHeight() / double(c.tex->scale()) : 1;
        for (size_t i = 0; i < c.vertexCount; ++i) {
            const yard::Vertex& a = f.draws.vertices[c.firstVertex + i];
            double x, y;
            toPx.apply(a.pos.x, a.pos.y, x, y);
            v[i].position = {float(x), float(y)};
            v[i].color = {a.color.r, a.color.g, a.color.b, a.color.a};
            v[i].tex_coord = {float(a.uv.x / sw), float(a.uv.y / sh)};
        }
        SDL_Texture* t = c.tex ? texture(c.tex->pixman()) : nullptr;
        if (t) SDL_SetTextureBlendMode(t, sdlBlend(c.blend));
        else SDL_SetRenderDrawBlendMode(renderer, sdlBlend(c.blend));
        SDL_RenderGeometry(renderer, t, v.data(), int(v.size()), nullptr, 0);
    }
    void fill(const DrawCommand& c, const yard::Surface& frame) {
        const Map toPx = Map(frame.unitsToPixels()) * Map(c.toTarget);
        double x[4], y[4];
        toPx.apply(c.localRect.minX(), c.localRect.minY(), x[0], y[0]);
        toPx.apply(c.localRect.maxX(), c.localRect.minY(), x[1], y[1]);
        toPx.apply(c.localRect.maxX(), c.localRect.maxY(), x[2], y[2]);
        toPx.apply(c.localRect.minX(), c.localRect.maxY(), x[3], y[3]);
        SDL_SetRenderDrawBlendMode(renderer, sdlBlend(c.blend));
        SDL_SetRenderDrawColor(renderer, c.color.r, c.color.g, c.color.b, c.color.a);
        if (toPx.isAxisAligned()) {
            const float lx = float(*std::min_element(x, x + 4)), ly = float(*std::min_element(y, y + 4));
            const SDL_FRect r{lx, ly, float(*std::max_element(x, x + 4)) - lx, float(*std::max_element(y, y + 4)) - ly};
            SDL_RenderFillRectF(renderer, &r);
            return;
        }
        const SDL_Color col{c.color.r, c.color.g, c.color.b, c.color.a};
        SDL_Vertex v[6];
        const int order[6] = {0, 1, 2, 0, 2, 3};
        for (int i = 0; i < 6; ++i) v[i] = {{float(x[order[i]]), float(y[order[i]])}, col, {0, 0}};
        SDL_RenderGeometry(renderer, nullptr, v, 6, nullptr, 0);
    }
    void draw(const SceneFrame& f) {
        if (!renderer) return;
        SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(renderer, f.background.r, f.background.g, f.background.b, f.background.a);
        SDL_RenderClear(renderer);
        for (const DrawCommand& c : f.draws.commands) {
            if (c.kind == DrawCommand::Triangles) triangles(c, f);
            else if (c.kind == DrawCommand::Fill) fill(c, *f.frame);
            else quad(c, *f.frame);
        }
        SDL_RenderFlush(renderer);
    }
    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
    std::map<pixman_image_t*, SDL_Texture*> textures;
};

// ---- cairo

// Cairo composites premultiplied pixels as we do and has our three blends (over,
// add, destination-out for the erasing stamp). It cannot multiply a picture by a
// colour: a tint keeps only its alpha (paint_with_alpha), which costs the same.
cairo_operator_t cairoOp(yard::BlendFunc f) {
    switch (blendOf(f)) {
    case Blend::Add: return CAIRO_OPERATOR_ADD;
    case Blend::Erase: return CAIRO_OPERATOR_DEST_OUT;
    default: return CAIRO_OPERATOR_OVER;
    }
}

cairo_matrix_t cairoMatrix(const Map& m) {
    cairo_matrix_t r;
    cairo_matrix_init(&r, m.a, m.b, m.c, m.d, m.tx, m.ty);
    return r;
}

struct Cairo {
    explicit Cairo(const SceneFrame& f) {
        surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, f.frame->width(), f.frame->height());
        cr = cairo_create(surface);
    }
    ~Cairo() {
        for (auto& [pix, p] : patterns) {
            cairo_pattern_destroy(p.pattern);
            cairo_surface_destroy(p.surface);
        }
        cairo_destroy(cr);
        cairo_surface_destroy(surface);
    }
    struct Picture {
        cairo_surface_t* surface = nullptr;
        cairo_pattern_t* pattern = nullptr;
    };
    // A pattern over the picture's own pixels (no copy), bilinear as ours.
    cairo_pattern_t* pattern(pixman_image_t* pix) {
        auto it = patterns.find(pix);
        if (it != patterns.end()) return it->second.pattern;
        Picture p;
        p.surface = cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(pixman_image_get_data(pix)),
                                                        CAIRO_FORMAT_ARGB32, pixman_image_get_width(pix),
                                                        pixman_image_get_height(pix), pixman_image_get_stride(pix));
        p.pattern = cairo_pattern_create_for_surface(p.surface);
        cairo_pattern_set_filter(p.pattern, CAIRO_FILTER_BILINEAR);
        patterns[pix] = p;
        return p.pattern;
    }
    void quad(const DrawCommand& c, const yard::Surface& frame) {
        const Source s = sourceOf(c, frame);
        if (!s.ok) return;
        cairo_pattern_t* p = pattern(s.pix);
        cairo_save(cr);
        cairo_set_operator(cr, cairoOp(c.blend));
        const cairo_matrix_t m = cairoMatrix(s.toPx);
        cairo_set_matrix(cr, &m);  // user space: the picture's pixels
        cairo_matrix_t id;
        cairo_matrix_init_identity(&id);
        cairo_pattern_set_matrix(p, &id);
        // Upright quads repeat their edge pixels, as ours; turned ones fade out.
        cairo_pattern_set_extend(p, s.toPx.isAxisAligned() ? CAIRO_EXTEND_PAD : CAIRO_EXTEND_NONE);
        cairo_set_source(cr, p);
        cairo_rectangle(cr, s.x0, s.y0, s.x1 - s.x0, s.y1 - s.y0);
        if (c.color.a == 255) {
            cairo_fill(cr);
        } else {
            cairo_clip(cr);
            cairo_paint_with_alpha(cr, c.color.a / 255.0);
        }
        cairo_restore(cr);
    }
    // Each triangle as a clipped path, its picture under the affine map its three
    // texture points make.
    void triangles(const DrawCommand& c, const SceneFrame& f) {
        const Map toPx(f.frame->unitsToPixels());
        cairo_pattern_t* p = c.tex ? pattern(c.tex->pixman()) : nullptr;
        const double scale = c.tex ? c.tex->scale() : 1;
        cairo_save(cr);
        cairo_set_operator(cr, cairoOp(c.blend));
        for (size_t i = 0; i + 2 < c.vertexCount; i += 3) {
            const yard::Vertex* v = f.draws.vertices.data() + c.firstVertex + i;
            double x[3], y[3];
            for (int k = 0; k < 3; ++k) toPx.apply(v[k].pos.x, v[k].pos.y, x[k], y[k]);
            cairo_new_path(cr);
            cairo_move_to(cr, x[0], y[0]);
            cairo_line_to(cr, x[1], y[1]);
            cairo_line_to(cr, x[2], y[2]);
            cairo_close_path(cr);
            const yard::Color4B col = v[0].color;
            if (!p) {
                cairo_set_source_rgba(cr, col.r / 255.0, col.g / 255.0, col.b / 255.0, col.a / 255.0);
                cairo_fill(cr);
                continue;
            }
            // Frame pixels to texels: the inverse of the map the three corners make.
            const double u[3] = {v[0].uv.x * scale, v[1].uv.x * scale, v[2].uv.x * scale};
            const double w[3] = {v[0].uv.y * scale, v[1].uv.y * scale, v[2].uv.y * scale};
            const Map toTexels(u[1] - u[0], w[1] - w[0], u[2] - u[0], w[2] - w[0], u[0], w[0]);
            const Map toFrame(x[1] - x[0], y[1] - y[0], x[2] - x[0], y[2] - y[0], x[0], y[0]);
            if (std::fabs(toFrame.det()) < 1e-9) continue;
            const cairo_matrix_t m = cairoMatrix(toTexels * toFrame.inverse());
            cairo_pattern_set_matrix(p, &m);
            cairo_pattern_set_extend(p, CAIRO_EXTEND_PAD);
            cairo_set_source(cr, p);
            if (col.a == 255) {
                cairo_fill(cr);
            } else {
                cairo_save(cr);
                cairo_clip(cr);
                cairo_paint_with_alpha(cr, col.a / 255.0);
                cairo_restore(cr);
            }
        }
        cairo_restore(cr);
    }
    void fill(const DrawCommand& c, const yard::Surface& frame) {
        const Map toPx = Map(frame.unitsToPixels()) * Map(c.toTarget);
        cairo_save(cr);
        cairo_set_operator(cr, cairoOp(c.blend));
        const cairo_matrix_t m = cairoMatrix(toPx);
        cairo_set_matrix(cr, &m);
        cairo_set_source_rgba(cr, c.color.r / 255.0, c.color.g / 255.0, c.color.b / 255.0, c.color.a / 255.0);
        cairo_rectangle(cr, c.localRect.minX(), c.localRect.minY(), c.localRect.size.width, c.localRect.size.height);
        cairo_fill(cr);
        cairo_restore(cr);
    }
    void draw(const SceneFrame& f) {
        cairo_save(cr);
        cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
        cairo_set_source_rgba(cr, f.background.r / 255.0, f.background.g / 255.0, f.background.b / 255.0,
                              f.background.a / 255.0);
        cairo_paint(cr);
        cairo_restore(cr);
        for (const DrawCommand& c : f.draws.commands) {
            if (c.kind == DrawCommand::Triangles) triangles(c, f);
            else if (c.kind == DrawCommand::Fill) fill(c, *f.frame);
            else quad(c, *f.frame);
        }
        cairo_surface_flush(surface);
    }
    cairo_surface_t* surface = nullptr;
    cairo_t* cr = nullptr;
    std::map<pixman_image_t*, Picture> patterns;
};

struct Row {
    std::string scene, size;
    size_t draws = 0, turned = 0, triangles = 0;
    double ours = 0, sdl = 0, cairo = 0;
    bool same = false;
};

template <class F>
double msOf(F&& f) {
    const auto t0 = Clock::now();
    f();
    return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

// Writes w × h pixels (rows `stride` bytes apart; R, G, B, A bytes, or cairo's B, G,
// R, A when `bgra`) as a PNG.
void writeShot(const std::string& path, const uint8_t* px, int w, int h, size_t stride, bool bgra) {
    yard::Image img;
    img.width = w, img.height = h;
    img.pixels.resize(size_t(w) * size_t(h) * 4);
    for (int y = 0; y < h; ++y)
        std::memcpy(&img.pixels[size_t(y) * size_t(w) * 4], px + size_t(y) * stride, size_t(w) * 4);
    if (bgra)
        for (size_t i = 0; i < img.pixels.size(); i += 4) std::swap(img.pixels[i], img.pixels[i + 2]);
    if (auto png = yard::encodePng(img)) std::ofstream(path, std::ios::binary) << *png;
}

std::string& shotDir() {
    static std::string dir;
    return dir;
}

Row measure(const std::string& scene, yard::Size window, int rounds) {
    Row row;
    row.scene = scene;
    row.size = std::to_string(int(window.width)) + " × " + std::to_string(int(window.height));
    SceneFrame f(scene, "/tmp/farm-bench-peers", "wait 3\n", &window);
    if (!f.frame) return row;
    row.draws = f.draws.commands.size();
    for (const DrawCommand& c : f.draws.commands) {
        if (c.kind == DrawCommand::Triangles) ++row.triangles;
        else if (c.kind != DrawCommand::Fill && !Map(c.toTarget).isAxisAligned()) ++row.turned;
    }
    Ours ours(f);
    Sdl sdl(f);
    Cairo cairo(f);
    // The first frame makes the peers' textures and patterns; it is not counted.
    ours.draw(f);
    sdl.draw(f);
    cairo.draw(f);
    // Ours must draw what the game drew (its frame is a full redraw's bytes).
    const yard::Image& a = ours.target.image();
    const yard::Image& b = f.frame->image();
    row.same = a.width == b.width && a.height == b.height && a.pixels == b.pixels;
    if (!shotDir().empty()) {
        const std::string stem = shotDir() + "/" + scene + "_" + std::to_string(int(window.width));
        writeShot(stem + "_ours.png", a.pixels.data(), a.width, a.height, size_t(a.width) * 4, false);
        if (sdl.surface)
            writeShot(stem + "_sdl2.png", static_cast<const uint8_t*>(sdl.surface->pixels), a.width, a.height,
                      size_t(sdl.surface->pitch), false);
        writeShot(stem + "_cairo.png", cairo_image_surface_get_data(cairo.surface), a.width, a.height,
                  size_t(cairo_image_surface_get_stride(cairo.surface)), false);
    }
    std::vector<double> o, s, c;
    for (int i = 0; i < rounds; ++i) {
        o.push_back(msOf([&] { ours.draw(f); }));
        s.push_back(msOf([&] { sdl.draw(f); }));
        c.push_back(msOf([&] { cairo.draw(f); }));
    }
    row.ours = median(o), row.sdl = median(s), row.cairo = median(c);
    return row;
}

std::vector<std::string> split(const std::string& s) {
    std::vector<std::string> out;
    std::stringstream in(s);
    std::string part;
    while (std::getline(in, part, ','))
        if (!part.empty()) out.push_back(part);
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    int rounds = 40;
    std::vector<std::string> scenes = {"Sheep", "Bath_View", "LevelScreen", "Horse_Zoom"};
    std::vector<std::string> sizes = {"1x", "2x"};
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--rounds" && i + 1 < argc) rounds = std::max(1, std::atoi(argv[++i]));
        else if (a == "--only" && i + 1 < argc) scenes = split(argv[++i]);
        else if (a == "--sizes" && i + 1 < argc) sizes = split(argv[++i]);
        else if (a == "--shots" && i + 1 < argc) shotDir() = argv[++i];
        else {
            std::fprintf(stderr,
                         "usage: bench_peers [--rounds N] [--only Scene,Scene] [--sizes 1x,2x] [--shots DIR]\n");
            return 2;
        }
    }
    const auto known = SceneRegistry::shared().names();
    std::vector<Row> rows;
    for (const std::string& size : sizes) {
        const yard::Size window = size == "2x" ? yard::Size(2048, 1536) : yard::Size(1024, 768);
        for (const std::string& scene : scenes) {
            if (std::find(known.begin(), known.end(), scene) == known.end()) {
                std::fprintf(stderr, "bench_peers: no scene %s\n", scene.c_str());
                continue;
            }
            std::fprintf(stderr, "bench_peers: %s at %s\n", scene.c_str(), size.c_str());
            rows.push_back(measure(scene, window, rounds));
        }
    }
    std::fflush(stderr);
    SDL_version v;
    SDL_GetVersion(&v);
    std::printf(
        "\nbench_peers: full redraws of one recorded frame, median of %d rounds; SDL %d.%d.%d, cairo %s, "
        "pixman %s\n\n",
        rounds, v.major, v.minor, v.patch, cairo_version_string(), pixman_version_string());
    std::printf(
        "| scene | window | draws (turned, triangle runs) | ours | SDL2 software | cairo | ours / SDL2 | "
        "ours / cairo |\n| --- | --- | --- | --- | --- | --- | --- | --- |\n");
    for (const Row& r : rows)
        std::printf("| %s | %s | %zu (%zu, %zu) | %.2f ms%s | %.2f ms | %.2f ms | %.2f | %.2f |\n", r.scene.c_str(),
                    r.size.c_str(), r.draws, r.turned, r.triangles, r.ours, r.same ? "" : " (differs from the game)",
                    r.sdl, r.cairo, r.sdl > 0 ? r.ours / r.sdl : 0, r.cairo > 0 ? r.ours / r.cairo : 0);
    auto find = [&](const std::string& scene, const std::string& size) -> const Row* {
        for (const Row& r : rows)
            if (r.scene == scene && r.size == size) return &r;
        return nullptr;
    };
    std::printf("\n");
    for (const Row& r : rows)
        if (r.scene == "Horse_Zoom")
            if (const Row* board = find("LevelScreen", r.size); board && board->ours > 0)
                std::printf("Horse_Zoom / LevelScreen, our full redraw at %s: %.2f / %.2f ms = %.2f\n", r.size.c_str(),
                            r.ours, board->ours, r.ours / board->ours);
    return 0;
}
