// Any text through the engine's JSON reader, with what its header promises checked:
// a refused text leaves an empty document and a reason; an accepted one has only
// finite numbers, children that iteration, at() and size() agree on, the same tree
// when parsed again, and, when the text itself is UTF-8, only UTF-8 in its strings
// and keys (an escape never makes a surrogate or a code point past U+10FFFF).
#include <cmath>
#include <string>
#include <string_view>

#include "io/Json.h"
#include "targets.h"

namespace farmfuzz {
namespace {

bool validUtf8(std::string_view s) {
    for (size_t i = 0; i < s.size();) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xe ? 3 : (c >> 3) == 0x1e ? 4 : 0;
        if (n == 0 || i + n > s.size()) return false;
        uint32_t cp = n == 1 ? c : c & (0x7f >> n);
        for (size_t k = 1; k < n; ++k) {
            const unsigned char t = static_cast<unsigned char>(s[i + k]);
            if ((t & 0xc0) != 0x80) return false;
            cp = cp << 6 | (t & 0x3f);
        }
        const uint32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
        if (cp < least[n] || cp > 0x10ffff || (cp >= 0xd800 && cp < 0xe000)) return false;
        i += n;
    }
    return true;
}

void check(bool ok) {
    if (!ok) __builtin_trap();
}

// Walks v, checking each value; `again` is the same place in a second parse.
void walk(yard::json::Value v, yard::json::Value again, bool utf8) {
    check(v.type() == again.type() && v.key() == again.key());
    if (utf8) check(validUtf8(v.key()));
    switch (v.type()) {
    case yard::json::Type::Number:
        check(std::isfinite(v.number()) && v.number() == again.number() && v.isInteger() == again.isInteger());
        break;
    case yard::json::Type::String:
        check(v.string() == again.string());
        if (utf8) check(validUtf8(v.string()));
        break;
    case yard::json::Type::Bool: check(v.boolean() == again.boolean()); break;
    case yard::json::Type::Array:
    case yard::json::Type::Object: {
        check(v.size() == again.size());
        size_t i = 0;
        for (yard::json::Value child : v) {
            check(i < v.size() && v.at(i).key() == child.key() && v.at(i).type() == child.type());
            if (v.isObject()) check(bool(v[child.key()]));
            walk(child, again.at(i), utf8);
            ++i;
        }
        check(i == v.size() && !v.at(i));
        break;
    }
    case yard::json::Type::Null: break;
    }
}

}  // namespace

int json(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    yard::json::Document doc;
    if (!doc.parse(text)) {
        check(!doc.root() && !doc.error().empty() && doc.replaced() == 0);
        return 0;
    }
    check(bool(doc.root()) && doc.error().empty());
    // A document parsed before into the same object must leave nothing behind.
    yard::json::Document again;
    again.parse("[\"left over\", {\"a\": 1}]");
    check(again.parse(text) && again.replaced() == doc.replaced());
    walk(doc.root(), again.root(), validUtf8(text));
    return 0;
}

}  // namespace farmfuzz
