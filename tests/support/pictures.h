// Pictures made in memory for tests.
#pragma once
#include <cstddef>

#include "base/Math.h"
#include "render/Image.h"

namespace yard::test {

// A w × h picture of one premultiplied colour.
inline Image solidPicture(int w, int h, Color4B premul) {
    Image img;
    img.width = w;
    img.height = h;
    img.pixels.resize(size_t(w) * size_t(h) * 4);
    for (size_t i = 0; i < img.pixels.size(); i += 4) {
        img.pixels[i] = premul.r;
        img.pixels[i + 1] = premul.g;
        img.pixels[i + 2] = premul.b;
        img.pixels[i + 3] = premul.a;
    }
    return img;
}

}  // namespace yard::test
