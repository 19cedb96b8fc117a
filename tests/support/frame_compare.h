// Comparing two frames channel by channel (the GPU renderer's against the software
// renderer's), and writing actual, expected and difference pictures when they part.
#pragma once
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "render/Image.h"
#include "support/files.h"

namespace yard::test {

struct FrameDiff {
    size_t pixels = 0;
    size_t within = 0;  // pixels whose every channel is within the tolerance
    int largest = 0;    // the largest difference of a channel
    double share() const { return pixels ? double(within) / double(pixels) : 1.0; }
};

inline FrameDiff compareFrames(const Image& actual, const Image& expected, int tolerance) {
    FrameDiff d;
    if (actual.width != expected.width || actual.height != expected.height) {
        d.largest = 255;
        return d;
    }
    d.pixels = size_t(actual.width) * size_t(actual.height);
    for (size_t i = 0; i < actual.pixels.size(); i += 4) {
        int worst = 0;
        for (int c = 0; c < 4; ++c)
            worst = std::max(worst, std::abs(int(actual.pixels[i + c]) - expected.pixels[i + c]));
        d.largest = std::max(d.largest, worst);
        d.within += worst <= tolerance;
    }
    return d;
}

// The difference picture: each pixel's largest channel difference, times 8, in grey.
inline Image differencePicture(const Image& a, const Image& b) {
    Image d;
    if (a.width != b.width || a.height != b.height) return d;
    d.width = a.width, d.height = a.height;
    d.pixels.resize(a.pixels.size());
    for (size_t i = 0; i < a.pixels.size(); i += 4) {
        int worst = 0;
        for (int c = 0; c < 4; ++c) worst = std::max(worst, std::abs(int(a.pixels[i + c]) - b.pixels[i + c]));
        const uint8_t v = uint8_t(std::min(255, worst * 8));
        d.pixels[i] = d.pixels[i + 1] = d.pixels[i + 2] = v;
        d.pixels[i + 3] = 255;
    }
    return d;
}

// Writes NAME_actual.png, NAME_expected.png and NAME_diff.png under $FARM_TEST_OUT/gl
// (/tmp/gl without it) and returns the folder.
inline std::filesystem::path writeFramePictures(const std::string& name, const Image& actual, const Image& expected) {
    const char* out = std::getenv("FARM_TEST_OUT");
    const std::filesystem::path dir = std::filesystem::path(out && *out ? out : "/tmp") / "gl";
    std::filesystem::create_directories(dir);
    auto write = [&](const char* suffix, const Image& img) {
        if (auto png = encodePng(img)) writeFile(dir / (name + suffix), *png);
    };
    write("_actual.png", actual);
    write("_expected.png", expected);
    write("_diff.png", differencePicture(actual, expected));
    return dir;
}

}  // namespace yard::test
