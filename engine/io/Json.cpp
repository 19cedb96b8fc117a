/*
 * Turns JSON text into a flat vector of nodes plus one string pool, then answers queries on them.
 * Document::parse resets the document and runs a recursive-descent parser that writes straight
 * into it; a failure at any depth returns false up the whole chain, and parse then empties the
 * nodes. Nodes refer to each other by index and to text by offset, so both buffers may grow during
 * the parse. Value handles read the same buffers afterwards by following the child links.
 */
#include "io/Json.h"

#include "base/Utf8.h"

#include <charconv>
#include <cmath>

namespace yard::json {

// Each reading method starts with pos_ on the first character of its item and leaves it just past
// the last one on success. pos_ never passes the end of the text, which keeps the substr calls
// from throwing.
class Parser {
public:
    Parser(Document& doc, std::string_view text) : doc_(doc), s_(text) {}

    bool run() {
        skipSpace();
        if (!value(0)) return false;
        skipSpace();
        // The root is node 0 because value() adds it before anything inside it; root() relies on
        // that.
        if (pos_ != s_.size()) return fail("unexpected text after the document");
        return true;
    }

private:
    using Node = Document::Node;

    bool fail(const char* what) {
        // The first reason stands, with the position reached when it was found.
        if (doc_.error_.empty()) doc_.error_ = std::string(what) + " at byte " + std::to_string(pos_);
        return false;
    }
    void skipSpace() {
        while (pos_ < s_.size() && (s_[pos_] == ' ' || s_[pos_] == '\t' || s_[pos_] == '\n' || s_[pos_] == '\r'))
            ++pos_;
    }
    bool literal(std::string_view word) {
        // Compares only the word's length, so "truex" passes here and is refused by the caller,
        // which finds an x where a comma, a bracket or the end must come.
        if (s_.substr(pos_, word.size()) != word) return fail("unknown word");
        pos_ += word.size();
        return true;
    }
    // Adding a node can move the vector, so callers keep the index and look the node up again
    // instead of holding a reference.
    uint32_t newNode(Type t) {
        doc_.nodes_.push_back(Node{});
        doc_.nodes_.back().type = t;
        return uint32_t(doc_.nodes_.size() - 1);
    }
    // Appends a finished child to its parent's chain; last makes this constant time. For [[1],2]
    // the nodes are outer 0, inner 1, the number 1 at 2 and the number 2 at 3: outer gets first 1
    // and last 3, and node 1 gets next 3.
    void link(uint32_t parent, uint32_t child) {
        Node& p = doc_.nodes_[parent];
        if (p.last == Value::kNone) p.first = child;
        else doc_.nodes_[p.last].next = child;
        p.last = child;
        ++p.count;
    }

    // Reads a value and returns its node index through `out`.
    bool value(int depth, uint32_t* out = nullptr) {
        // Bounds the recursion, and with it the stack. The root has depth 0, so a number inside
        // 200 brackets is read and one inside 201 is refused.
        if (depth > Document::kMaxDepth) return fail("nesting too deep");
        if (pos_ >= s_.size()) return fail("unexpected end");
        char c = s_[pos_];
        uint32_t n;
        switch (c) {
        case '{':
            n = newNode(Type::Object);
            if (!object(n, depth)) return false;
            break;
        case '[':
            n = newNode(Type::Array);
            if (!array(n, depth)) return false;
            break;
        case '"': {
            n = newNode(Type::String);
            uint32_t off, len;
            if (!string(off, len)) return false;
            doc_.nodes_[n].strOff = off;
            doc_.nodes_[n].strLen = len;
            break;
        }
        case 't':
            n = newNode(Type::Bool);
            if (!literal("true")) return false;
            doc_.nodes_[n].flag = true;
            break;
        case 'f':
            n = newNode(Type::Bool);
            if (!literal("false")) return false;
            break;
        case 'n':
            n = newNode(Type::Null);
            if (!literal("null")) return false;
            break;
        default: {
            double v;
            bool integer = false;
            if (!number(v, integer)) return false;
            n = newNode(Type::Number);
            doc_.nodes_[n].num = v;
            doc_.nodes_[n].flag = integer;
        }
        }
        if (out) *out = n;
        return true;
    }

    bool object(uint32_t self, int depth) {
        ++pos_;
        skipSpace();
        // The empty object is settled before the loop, since the loop demands a member each round;
        // that is also how {"a":1,} is refused.
        if (pos_ < s_.size() && s_[pos_] == '}') {
            ++pos_;
            return true;
        }
        for (;;) {
            skipSpace();
            if (pos_ >= s_.size() || s_[pos_] != '"') return fail("expected a member name");
            uint32_t keyOff, keyLen;
            if (!string(keyOff, keyLen)) return false;
            skipSpace();
            if (pos_ >= s_.size() || s_[pos_] != ':') return fail("expected ':'");
            ++pos_;
            skipSpace();
            uint32_t child;
            if (!value(depth + 1, &child)) return false;
            // The key was decoded before its value had a node, so its place in the pool is stored
            // only now.
            doc_.nodes_[child].keyOff = keyOff;
            doc_.nodes_[child].keyLen = keyLen;
            link(self, child);
            skipSpace();
            if (pos_ >= s_.size()) return fail("unexpected end in an object");
            if (s_[pos_] == ',') {
                ++pos_;
                continue;
            }
            if (s_[pos_] == '}') {
                ++pos_;
                return true;
            }
            return fail("expected ',' or '}'");
        }
    }

    bool array(uint32_t self, int depth) {
        ++pos_;
        skipSpace();
        if (pos_ < s_.size() && s_[pos_] == ']') {
            ++pos_;
            return true;
        }
        for (;;) {
            skipSpace();
            uint32_t child;
            // After a comma a value must follow: in [1,] the bracket reaches number(), which
            // fails.
            if (!value(depth + 1, &child)) return false;
            link(self, child);
            skipSpace();
            if (pos_ >= s_.size()) return fail("unexpected end in an array");
            if (s_[pos_] == ',') {
                ++pos_;
                continue;
            }
            if (s_[pos_] == ']') {
                ++pos_;
                return true;
            }
            return fail("expected ',' or ']'");
        }
    }

    static int hexDigit(char c) {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    }
    // The four hex digits at `at`, without moving on or failing.
    bool peekHex4(size_t at, uint32_t& code) const {
        // The first test keeps the unsigned subtraction from wrapping round.
        if (at > s_.size() || s_.size() - at < 4) return false;
        code = 0;
        for (size_t i = 0; i < 4; ++i) {
            int d = hexDigit(s_[at + i]);
            if (d < 0) return false;
            code = code * 16 + uint32_t(d);
        }
        return true;
    }
    bool hex4(uint32_t& code) {
        if (!peekHex4(pos_, code)) return fail(s_.size() - pos_ < 4 ? "short \\u escape" : "bad \\u escape");
        pos_ += 4;
        return true;
    }
    // After "\u": one code point, or U+FFFD for half of a surrogate pair standing
    // alone (an escape after a lone high half is left for the next round).
    bool unicodeEscape(uint32_t& cp) {
        if (!hex4(cp)) return false;
        if (cp >= 0xdc00 && cp < 0xe000) {
            cp = 0xfffd;
            ++doc_.replaced_;
        } else if (cp >= 0xd800 && cp < 0xdc00) {
            uint32_t low = 0;
            if (s_.substr(pos_, 2) == "\\u" && peekHex4(pos_ + 2, low) && low >= 0xdc00 && low < 0xe000) {
                pos_ += 6;
                cp = 0x10000 + ((cp - 0xd800) << 10) + (low - 0xdc00);
            } else {
                cp = 0xfffd;
                ++doc_.replaced_;
            }
        }
        return true;
    }
    // Decodes a quoted string into the document's string pool.
    bool string(uint32_t& off, uint32_t& len) {
        std::string& out = doc_.strings_;
        // An offset stays right when the pool reallocates; a pointer or view would not.
        off = uint32_t(out.size());
        ++pos_;
        for (;;) {
            // Copies a run of ordinary bytes in one go. The cast to uint8_t matters where char is
            // signed: bytes from 0x80 up would otherwise compare as negative and be taken for
            // control characters.
            size_t start = pos_;
            while (pos_ < s_.size() && s_[pos_] != '"' && s_[pos_] != '\\' && uint8_t(s_[pos_]) >= 0x20) ++pos_;
            out.append(s_.data() + start, pos_ - start);
            if (pos_ >= s_.size()) return fail("unterminated string");
            char c = s_[pos_];
            if (c == '"') {
                ++pos_;
                break;
            }
            if (c != '\\') return fail("control character in a string");
            if (++pos_ >= s_.size()) return fail("unterminated string");
            char e = s_[pos_++];
            switch (e) {
            case '"': out += '"'; break;
            case '\\': out += '\\'; break;
            case '/': out += '/'; break;
            case 'b': out += '\b'; break;
            case 'f': out += '\f'; break;
            case 'n': out += '\n'; break;
            case 'r': out += '\r'; break;
            case 't': out += '\t'; break;
            case 'u': {
                uint32_t cp = 0;
                if (!unicodeEscape(cp)) return false;
                appendUtf8(out, cp);
                break;
            }
            default: return fail("bad escape");
            }
        }
        if (out.size() > 0xffffffffu) return fail("document too large");
        len = uint32_t(out.size() - off);
        return true;
    }

    bool digits() {
        size_t start = pos_;
        while (pos_ < s_.size() && s_[pos_] >= '0' && s_[pos_] <= '9') ++pos_;
        return pos_ > start;
    }
    // -? (0 | [1-9][0-9]*) (. [0-9]+)? ([eE] [+-]? [0-9]+)?
    bool number(double& v, bool& integer) {
        size_t start = pos_;
        if (pos_ < s_.size() && s_[pos_] == '-') ++pos_;
        // A leading zero stands alone: 012 stops after the 0, and the caller refuses the 12 left
        // over.
        if (pos_ < s_.size() && s_[pos_] == '0') ++pos_;
        else if (!digits()) return fail("unexpected character");
        integer = true;
        // Position just after the e; 0 can mean "none" because at least one digit comes before it.
        size_t exponent = 0;
        if (pos_ < s_.size() && s_[pos_] == '.') {
            ++pos_;
            if (!digits()) return fail("bad number");
            integer = false;
        }
        if (pos_ < s_.size() && (s_[pos_] == 'e' || s_[pos_] == 'E')) {
            exponent = ++pos_;
            if (pos_ < s_.size() && (s_[pos_] == '+' || s_[pos_] == '-')) ++pos_;
            if (!digits()) return fail("bad number");
            integer = false;
        }
        // The grammar is checked first because from_chars alone would also accept words such as
        // inf and nan.
        auto [end, ec] = std::from_chars(s_.data() + start, s_.data() + pos_, v);
        // Out-of-range numbers come back as errors; keep them finite and saturated.
        if (ec == std::errc::result_out_of_range) {
            const bool tiny = exponent && s_[exponent] == '-';
            // from_chars leaves v unset on this error, so it is filled here: -1e999 becomes -1e300
            // and 1e-999 becomes 0.
            v = tiny ? 0.0 : (s_[start] == '-' ? -1e300 : 1e300);
        } else if (ec != std::errc() || end != s_.data() + pos_) {
            return fail("bad number");
        }
        return true;
    }

    Document& doc_;
    std::string_view s_;
    size_t pos_ = 0;
};

// Handles and string views taken from an earlier parse must not be used after this call, as the
// buffers they point into are rebuilt.
bool Document::parse(std::string_view text) {
    nodes_.clear();
    strings_.clear();
    error_.clear();
    replaced_ = 0;
    // Every node uses up at least one byte of text, so this limit keeps node indices below kNone,
    // the end mark of the chains.
    if (text.size() >= 0xffffffffu) {
        error_ = "document too large";
        return false;
    }
    // A rough guess that saves reallocations; the vector still grows when there are more nodes.
    nodes_.reserve(text.size() / 8 + 1);
    Parser p(*this, text);
    if (!p.run()) {
        // Drops the half-built tree so that root() is absent; error_ stays for the caller.
        nodes_.clear();
        strings_.clear();
        replaced_ = 0;
        return false;
    }
    return true;
}

// ---- Value

Type Value::type() const { return doc_ ? doc_->nodes_[index_].type : Type::Null; }

// type() gives Null for an absent value, so checking it first keeps this and the other accessors
// from following a null doc_.
bool Value::isInteger() const { return type() == Type::Number && doc_->nodes_[index_].flag; }

double Value::number(double fallback) const { return type() == Type::Number ? doc_->nodes_[index_].num : fallback; }

bool Value::boolean(bool fallback) const { return type() == Type::Bool ? doc_->nodes_[index_].flag : fallback; }

// The view points into the document's pool: it lasts until the next parse or the end of the
// document. Copy it to keep it longer.
std::string_view Value::string(std::string_view fallback) const {
    if (type() != Type::String) return fallback;
    const auto& n = doc_->nodes_[index_];
    return std::string_view(doc_->strings_).substr(n.strOff, n.strLen);
}

// Empty for the root and for array elements, whose key length stays 0.
std::string_view Value::key() const {
    if (!doc_) return {};
    const auto& n = doc_->nodes_[index_];
    return std::string_view(doc_->strings_).substr(n.keyOff, n.keyLen);
}

// Walks the children from the first, so the cost grows with their number. A miss gives an absent
// value, which can itself be indexed, so chained lookups need no checks between them.
Value Value::operator[](std::string_view k) const {
    if (type() != Type::Object) return {};
    for (uint32_t i = doc_->nodes_[index_].first; i != kNone; i = doc_->nodes_[i].next) {
        Value v(doc_, i);
        if (v.key() == k) return v;
    }
    return {};
}

// Also walks from the first child, so iterate to visit them all. Past the end the index becomes
// kNone, which the constructor turns into an absent value: at(2) on [7, 8] goes 7, 8, kNone.
Value Value::at(size_t index) const {
    if (type() != Type::Array && type() != Type::Object) return {};
    uint32_t i = doc_->nodes_[index_].first;
    for (size_t n = 0; i != kNone && n < index; ++n) i = doc_->nodes_[i].next;
    return Value(doc_, i);
}

size_t Value::size() const {
    Type t = type();
    return (t == Type::Array || t == Type::Object) ? doc_->nodes_[index_].count : 0;
}

// A scalar or absent value starts at its end, so a range loop over it runs zero times; an empty
// container does the same through first being kNone.
Value::Iterator Value::begin() const {
    Type t = type();
    if (t != Type::Array && t != Type::Object) return end();
    return Iterator(doc_, doc_->nodes_[index_].first);
}

// Must not be called at the end, where the index is kNone and names no node.
Value::Iterator& Value::Iterator::operator++() {
    index_ = doc_->nodes_[index_].next;
    return *this;
}

}  // namespace yard::json
