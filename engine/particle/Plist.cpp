/*
 * Reads a property list in one forward pass into a flat map, and offers two typed lookups on that
 * map. parsePlist runs a Reader whose methods share one cursor, `pos_`, into the caller's text:
 * document() opens the root, dict() collects key and value pairs, and value() calls dict() or
 * itself for nested containers. Each method leaves the cursor just past what it read, which is
 * where the next one expects it. Errors are thrown from any depth as a Failure and become nullopt
 * with a reason in parsePlist. Numbers are checked while parsing, so the lookups work on finished
 * values.
 */
#include "particle/Plist.h"
#include "base/Utf8.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace yard {
namespace {

// Deeper nesting than this is refused so a hostile file cannot exhaust the stack.
constexpr int kMaxDepth = 64;

// Not derived from std::exception: parsePlist catches just this type, so a std::bad_alloc passes
// through to the caller.
struct Failure {
    std::string why;
};

class Reader {
public:
    explicit Reader(std::string_view s) : s_(s) {}

    // Accepts the <dict> inside a <plist> or as the root itself. `<dict/>` gives an empty map,
    // while `<plist/>` fails because it holds no dict. Reading ends with the root's end tag.
    PlistDict document() {
        skipMisc();
        std::string name;
        bool selfClosing = false;
        openTag(name, selfClosing);
        PlistDict root;
        if (name == "plist") {
            if (selfClosing) fail("empty <plist>");
            skipMisc();
            std::string inner;
            bool innerClosed = false;
            openTag(inner, innerClosed);
            if (inner != "dict") fail("root element is <" + inner + ">, not <dict>");
            // dict() consumes the matching </dict> itself, so it must not run for a self-closed
            // element, which has none.
            if (!innerClosed) root = dict(1);
            skipMisc();
            closeTag("plist");
        } else if (name == "dict") {
            if (!selfClosing) root = dict(1);
        } else {
            fail("root element is <" + name + ">, not <plist>");
        }
        return root;
    }

private:
    [[noreturn]] void fail(const std::string& why) { throw Failure{why}; }

    bool atEnd() const { return pos_ >= s_.size(); }
    // substr accepts a position equal to the size (the result is empty) but throws beyond it, so
    // every advance must keep `pos_` at or below the size.
    bool startsWith(std::string_view t) const { return s_.substr(pos_, t.size()) == t; }

    void skipSpace() {
        while (!atEnd() && (s_[pos_] == ' ' || s_[pos_] == '\t' || s_[pos_] == '\n' || s_[pos_] == '\r')) ++pos_;
    }

    void skipPast(std::string_view end, const char* what) {
        size_t at = s_.find(end, pos_);
        if (at == std::string_view::npos) fail(std::string("unterminated ") + what);
        pos_ = at + end.size();
    }

    // Whitespace, comments, processing instructions and the doctype.
    void skipMisc() {
        for (;;) {
            skipSpace();
            if (startsWith("<!--")) {
                skipPast("-->", "comment");
            } else if (startsWith("<?")) {
                skipPast("?>", "processing instruction");
            } else if (startsWith("<!DOCTYPE")) {
                // A doctype may carry declarations in square brackets, each with its own '>'. In
                // `<!DOCTYPE plist [<!ENTITY a "b">]>` the first '>' is met at bracket depth 1 and
                // passed; the last, at depth 0, ends the doctype.
                int brackets = 0;
                for (pos_ += 9;; ++pos_) {
                    if (atEnd()) fail("unterminated doctype");
                    char c = s_[pos_];
                    if (c == '[') ++brackets;
                    else if (c == ']') --brackets;
                    else if (c == '>' && brackets <= 0) {
                        ++pos_;
                        break;
                    }
                }
            } else {
                return;
            }
        }
    }

    static bool nameChar(char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == ':' ||
               c == '-' || c == '.';
    }

    // Leaves the cursor just past the '>'. When `selfClosing` comes back true no end tag follows,
    // and the caller must read neither content nor closeTag(). The name has to follow '<'
    // directly, so an end tag here fails as a bad name.
    void openTag(std::string& name, bool& selfClosing) {
        if (atEnd() || s_[pos_] != '<') fail("expected an element");
        ++pos_;
        size_t start = pos_;
        while (!atEnd() && nameChar(s_[pos_])) ++pos_;
        if (pos_ == start) fail("bad element name");
        name.assign(s_.substr(start, pos_ - start));
        // Attributes are skipped; quoted values may hold '>'.
        for (;;) {
            if (atEnd()) fail("unterminated <" + name + ">");
            char c = s_[pos_];
            if (c == '"' || c == '\'') {
                // Jumps to the matching quote, so the '>' in `note="a>b"` does not end the tag.
                size_t close = s_.find(c, pos_ + 1);
                if (close == std::string_view::npos) fail("unterminated attribute");
                pos_ = close + 1;
            } else if (c == '/' && pos_ + 1 < s_.size() && s_[pos_ + 1] == '>') {
                pos_ += 2;
                selfClosing = true;
                return;
            } else if (c == '>') {
                ++pos_;
                selfClosing = false;
                return;
            } else if (c == '<') {
                fail("broken tag <" + name + ">");
            } else {
                ++pos_;
            }
        }
    }

    void closeTag(const std::string& name) {
        skipMisc();
        // The '>' is left out of the match because space may stand before it. Checking for it
        // afterwards also refuses longer names: `</dictx>` matches `</dict`, then fails on the
        // 'x'.
        std::string want = "</" + name;
        if (!startsWith(want)) fail("expected </" + name + ">");
        pos_ += want.size();
        skipSpace();
        if (atEnd() || s_[pos_] != '>') fail("bad </" + name + ">");
        ++pos_;
    }

    // Character data up to the next tag, with entities and CDATA decoded; comments
    // inside are dropped. Stops before the '<' of the next element or end tag.
    std::string text() {
        std::string out;
        for (;;) {
            if (atEnd()) fail("unterminated text");
            char c = s_[pos_];
            if (c == '<') {
                if (startsWith("<![CDATA[")) {
                    size_t end = s_.find("]]>", pos_ + 9);
                    if (end == std::string_view::npos) fail("unterminated CDATA");
                    // 9 is the length of `<![CDATA[`. The content is copied raw, so `&lt;` inside
                    // it stays four characters.
                    out.append(s_.substr(pos_ + 9, end - pos_ - 9));
                    pos_ = end + 3;
                    continue;
                }
                if (startsWith("<!--")) {
                    skipPast("-->", "comment");
                    continue;
                }
                return out;
            }
            if (c == '&') {
                size_t semi = s_.find(';', pos_);
                // The limit leaves at most 11 characters between '&' and ';', enough for
                // `&#x10FFFF;` (distance 9), and keeps an ampersand in prose from pairing with a
                // semicolon much further on.
                if (semi == std::string_view::npos || semi - pos_ > 12) {
                    out += c;  // a bare ampersand: kept as written
                    ++pos_;
                    continue;
                }
                std::string_view ent = s_.substr(pos_ + 1, semi - pos_ - 1);
                if (ent == "lt") out += '<';
                else if (ent == "gt") out += '>';
                else if (ent == "amp") out += '&';
                else if (ent == "quot") out += '"';
                else if (ent == "apos") out += '\'';
                else if (ent.size() > 1 && ent[0] == '#') {
                    // `&#x41;` arrives as `#x41`: hex, digits `41`, code point 65, 'A'. Digits
                    // must be used up entirely, so `&#12a;` fails. Values above 0x10FFFF become
                    // U+FFFD, as zero does.
                    bool hex = ent[1] == 'x' || ent[1] == 'X';
                    std::string digits(ent.substr(hex ? 2 : 1));
                    char* end = nullptr;
                    unsigned long cp = std::strtoul(digits.c_str(), &end, hex ? 16 : 10);
                    if (digits.empty() || *end != '\0') fail("bad character reference");
                    // A character reference to NUL would cut names short: it becomes U+FFFD.
                    appendUtf8(out, cp == 0 || cp > 0x10FFFF ? 0xFFFD : uint32_t(cp));
                } else {
                    // An entity not known here, such as `&nbsp;`, is kept as written, with its '&'
                    // and ';'.
                    out.append(s_.substr(pos_, semi - pos_ + 1));
                }
                pos_ = semi + 1;
                continue;
            }
            out += c;
            ++pos_;
        }
    }

    static std::string_view trimmed(std::string_view t) {
        size_t a = t.find_first_not_of(" \t\r\n");
        if (a == std::string_view::npos) return {};
        size_t b = t.find_last_not_of(" \t\r\n");
        return t.substr(a, b - a + 1);
    }

    // from_chars takes neither leading space nor '+', and stops quietly at the first character
    // that does not fit. Hence the trimming and the check that all was consumed: ` +1.5 ` gives
    // 1.5, `12px` is refused. It also reads `inf` and `nan`, which isfinite turns away.
    static bool parseNumber(std::string_view t, double& out) {
        t = trimmed(t);
        if (!t.empty() && t[0] == '+') t.remove_prefix(1);
        if (t.empty()) return false;
        auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), out);
        return ec == std::errc() && end == t.data() + t.size() && std::isfinite(out);
    }

    // Expects the opening tag to be consumed already, and consumes the end tag. The root runs at
    // depth 1 and each nested container one deeper, so the 65th level is refused.
    PlistDict dict(int depth) {
        if (depth > kMaxDepth) fail("nesting too deep");
        PlistDict out;
        for (;;) {
            skipMisc();
            if (startsWith("</")) {
                closeTag("dict");
                return out;
            }
            std::string name;
            bool closed = false;
            openTag(name, closed);
            if (name != "key") fail("expected <key> in <dict>, found <" + name + ">");
            std::string key = closed ? std::string() : text();
            if (!closed) closeTag("key");
            skipMisc();
            PlistValue v = value(key, depth);
            // A repeated key overwrites the earlier value: the last one wins.
            out[key] = std::move(v);
        }
    }

    // Reads one whole element, end tag included. `key` serves the error messages alone.
    PlistValue value(const std::string& key, int depth) {
        if (depth > kMaxDepth) fail("nesting too deep");
        std::string name;
        bool closed = false;
        openTag(name, closed);
        PlistValue v;
        if (name == "true" || name == "false") {
            v.type = PlistValue::Bool;
            v.number = name == "true" ? 1 : 0;
            v.text = name;
            if (!closed) closeTag(name);
            return v;
        }
        if (name == "dict") {
            v.type = PlistValue::Container;
            // Parsed to move the cursor past it, and the result is dropped; the entry keeps just
            // its Container type. The content is still checked, so a bad number inside fails the
            // whole document.
            if (!closed) dict(depth + 1);
            return v;
        }
        if (name == "array") {
            v.type = PlistValue::Container;
            if (closed) return v;
            for (;;) {
                skipMisc();
                if (startsWith("</")) break;
                value(key, depth + 1);
            }
            closeTag("array");
            return v;
        }
        // Two keys in a row: the first one is named in the message.
        if (name == "key") fail("<key> \"" + key + "\" has no value");
        if (name == "real") v.type = PlistValue::Real;
        else if (name == "integer") v.type = PlistValue::Integer;
        else if (name == "date") v.type = PlistValue::Date;
        else if (name == "data") v.type = PlistValue::Data;
        else if (name == "string") v.type = PlistValue::String;
        else fail("unknown value element <" + name + "> for \"" + key + "\"");
        if (!closed) {
            v.text = text();
            closeTag(name);
        }
        // `<real/>` has empty text and fails here, while `<string/>` is a valid empty string. Both
        // number types are read as double, so `<integer>12.5</integer>` passes.
        if (v.type == PlistValue::Real || v.type == PlistValue::Integer) {
            if (!parseNumber(v.text, v.number)) fail("\"" + key + "\" is not a number");
        }
        return v;
    }

    // A view, not a copy: the text must outlive the Reader.
    std::string_view s_;
    size_t pos_ = 0;
};

}  // namespace

// `error` may be null and is written on failure alone. The map owns its strings, so `xml` need not
// outlive the call.
std::optional<PlistDict> parsePlist(std::string_view xml, std::string* error) {
    try {
        Reader r(xml);
        return r.document();
    } catch (const Failure& f) {
        if (error) *error = f.why;
        return std::nullopt;
    }
}

std::optional<double> plistNumber(const PlistDict& dict, const std::string& key) {
    auto it = dict.find(key);
    if (it == dict.end()) return std::nullopt;
    const PlistValue& v = it->second;
    switch (v.type) {
    case PlistValue::Real:
    case PlistValue::Integer:
    case PlistValue::Bool: return v.number;
    // Text counts as a number when all of it, less surrounding whitespace, is one: " 0.5 " gives
    // 0.5, "auto" and blank text give nullopt.
    case PlistValue::String: {
        std::string_view t = v.text;
        size_t a = t.find_first_not_of(" \t\r\n");
        if (a == std::string_view::npos) return std::nullopt;
        t = t.substr(a, t.find_last_not_of(" \t\r\n") - a + 1);
        double d = 0;
        auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), d);
        if (ec == std::errc() && end == t.data() + t.size() && std::isfinite(d)) return d;
        return std::nullopt;
    }
    default: return std::nullopt;
    }
}

// Gives the text of any scalar as the file has it, untrimmed and unconverted: `<real>1.50</real>`
// yields "1.50", `<true/>` yields "true". An empty element yields an empty string, which differs
// from the nullopt of an absent key or a container.
std::optional<std::string> plistString(const PlistDict& dict, const std::string& key) {
    auto it = dict.find(key);
    if (it == dict.end()) return std::nullopt;
    if (it->second.type == PlistValue::Container) return std::nullopt;
    return it->second.text;
}

}  // namespace yard
