// Plain geometry and colour types shared by every module: points, sizes,
// rectangles, 2-D affine transforms, and 8-bit / float colours.
#pragma once
#include <algorithm>
#include <cmath>
#include <cstdint>

namespace yard {

struct Vec2 {
    float x = 0, y = 0;
    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}
    Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    Vec2 operator*(float s) const { return {x * s, y * s}; }
    Vec2& operator+=(Vec2 o) {
        x += o.x;
        y += o.y;
        return *this;
    }
    Vec2& operator-=(Vec2 o) {
        x -= o.x;
        y -= o.y;
        return *this;
    }
    // Exact comparison with no tolerance: values computed in different ways may differ slightly,
    // and a NaN coordinate makes a point unequal even to itself.
    bool operator==(Vec2 o) const { return x == o.x && y == o.y; }
    bool operator!=(Vec2 o) const { return !(*this == o); }
    float length() const { return std::sqrt(x * x + y * y); }
    float distance(Vec2 o) const { return (*this - o).length(); }
};

struct Size {
    float width = 0, height = 0;
    constexpr Size() = default;
    constexpr Size(float w, float h) : width(w), height(h) {}
    bool operator==(Size o) const { return width == o.width && height == o.height; }
};

// origin is the corner with the smallest x and y while the size is positive. A negative width puts
// maxX() below minX(), so the point, overlap and union functions test empty() first.
struct Rect {
    Vec2 origin;
    Size size;
    constexpr Rect() = default;
    constexpr Rect(float x, float y, float w, float h) : origin(x, y), size(w, h) {}
    float minX() const { return origin.x; }
    float minY() const { return origin.y; }
    float maxX() const { return origin.x + size.width; }
    float maxY() const { return origin.y + size.height; }
    float midX() const { return origin.x + size.width * 0.5f; }
    float midY() const { return origin.y + size.height * 0.5f; }
    bool empty() const { return size.width <= 0 || size.height <= 0; }
    // Inclusive edges, as touch tests expect; an empty rectangle contains nothing.
    bool containsPoint(Vec2 p) const {
        return !empty() && p.x >= minX() && p.x <= maxX() && p.y >= minY() && p.y <= maxY();
    }
    // Overlap of two non-empty rectangles (touching edges count).
    bool intersectsRect(const Rect& r) const {
        return !empty() && !r.empty() &&
               !(maxX() < r.minX() || r.maxX() < minX() || maxY() < r.minY() || r.maxY() < minY());
    }
    Rect unionWith(const Rect& r) const;
};

// Column-vector affine transform: x' = a*x + c*y + tx, y' = b*x + d*y + ty.
struct Affine {
    // The defaults form the identity, so identity() can return {} and translation() needs to set
    // only tx and ty.
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
    static Affine identity() { return {}; }
    static Affine translation(float x, float y) {
        Affine t;
        t.tx = x;
        t.ty = y;
        return t;
    }
    Vec2 apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    // this ∘ o: first o, then this.
    Affine operator*(const Affine& o) const {
        // The values follow the field order a, b, c, d, tx, ty. Operand order matters:
        // translation(10, 0) times a scale by 2 maps (1, 1) to (12, 2), while the scale times the
        // translation maps it to (22, 2).
        return {a * o.a + c * o.b, b * o.a + d * o.b,        a * o.c + c * o.d,
                b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
    }
    Affine inverse() const;
    Rect applyToRect(const Rect& r) const;  // axis-aligned box of the transformed rectangle
};

struct Color3B {
    uint8_t r = 255, g = 255, b = 255;
    constexpr Color3B() = default;
    constexpr Color3B(uint8_t r_, uint8_t g_, uint8_t b_) : r(r_), g(g_), b(b_) {}
    bool operator==(Color3B o) const { return r == o.r && g == o.g && b == o.b; }
    static constexpr Color3B white() { return {255, 255, 255}; }
};

// Unlike Color3B, which starts white, a default value here is black with zero alpha.
struct Color4B {
    uint8_t r = 0, g = 0, b = 0, a = 0;
    constexpr Color4B() = default;
    constexpr Color4B(uint8_t r_, uint8_t g_, uint8_t b_, uint8_t a_) : r(r_), g(g_), b(b_), a(a_) {}
    bool operator==(Color4B o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
};

struct Color4F {
    float r = 1, g = 1, b = 1, a = 1;
};

// An empty operand is left out, so its origin cannot stretch the result; with both empty, r is
// returned. Joining (0, 0, 2, 2) with (5, 5, 1, 1) gives (0, 0, 6, 6).
inline Rect Rect::unionWith(const Rect& r) const {
    if (empty()) return r;
    if (r.empty()) return *this;
    float x0 = std::min(minX(), r.minX()), y0 = std::min(minY(), r.minY());
    float x1 = std::max(maxX(), r.maxX()), y1 = std::max(maxY(), r.maxY());
    return {x0, y0, x1 - x0, y1 - y0};
}

inline Affine Affine::inverse() const {
    float det = a * d - b * c;
    // A matrix that flattens the plane has no inverse; the all-zero result sends every point to
    // (0, 0) instead of dividing by zero.
    if (det == 0) return {0, 0, 0, 0, 0, 0};
    float id = 1.0f / det;
    Affine r{d * id, -b * id, -c * id, a * id, 0, 0};
    // The new translation is the old one put through the inverted linear part and negated. With a
    // scale by 2 and tx = 10, r.a is 0.5 and r.tx is -5, so 12, the image of 1, goes back to 1.
    r.tx = -(r.a * tx + r.c * ty);
    r.ty = -(r.b * tx + r.d * ty);
    return r;
}

inline Rect Affine::applyToRect(const Rect& r) const {
    // Rotation can make any corner the outermost one, so all four are mapped. A quarter turn (a =
    // 0, b = 1, c = -1, d = 0) takes (0, 0, 2, 1) to the box (-1, 0, 1, 2).
    Vec2 p[4] = {apply({r.minX(), r.minY()}), apply({r.maxX(), r.minY()}), apply({r.minX(), r.maxY()}),
                 apply({r.maxX(), r.maxY()})};
    float x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
    for (auto& q : p) {
        x0 = std::min(x0, q.x);
        x1 = std::max(x1, q.x);
        y0 = std::min(y0, q.y);
        y1 = std::max(y1, q.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

constexpr float kPi = 3.14159265358979323846f;
inline float degToRad(float d) { return d * kPi / 180.0f; }

}  // namespace yard
