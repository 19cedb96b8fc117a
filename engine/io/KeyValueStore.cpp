// The store file is a JSON object with one member a key; each value names its type,
// so that a float that happens to be whole stays a float when read back:
//
//   {
//     "AdScaleRatio": {"float": 1.0},
//     "launches": {"int": 3},
//     "musicOff": {"bool": false},
//     "player": {"string": "Ann"}
//   }
//
// Floats are written in their shortest form that reads back to the same value;
// infinities and NaN, which JSON numbers cannot hold, as the strings "inf", "-inf"
// and "nan". Strings are UTF-8 with JSON escapes. On reading, an untyped value is
// accepted too ({"AdScaleRatio": 1.0}, as a hand-edited file or a state dump has it):
// true/false is a bool, a string a string, a number with a point or an exponent a
// float, a whole number an int.
#include "io/KeyValueStore.h"
#include "base/Utf8.h"

#include <cerrno>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "base/Log.h"
#include "io/FileUtils.h"

namespace yard {
namespace {

using Values = std::map<std::string, KeyValueStore::Value>;

// ---- writing

void appendString(std::string& out, const std::string& s) {
    out += '"';
    for (unsigned char c : s) {
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        default:
            if (c < 0x20) {
                char esc[8];
                std::snprintf(esc, sizeof esc, "\\u%04x", c);
                out += esc;
            } else {
                out += char(c);
            }
        }
    }
    out += '"';
}

void appendFloat(std::string& out, float f) {
    if (std::isnan(f)) {
        out += "\"nan\"";
        return;
    }
    if (std::isinf(f)) {
        out += f > 0 ? "\"inf\"" : "\"-inf\"";
        return;
    }
    char buffer[32];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, f);
    std::string number(buffer, end);
    if (number.find_first_of(".e") == std::string::npos) number += ".0";
    out += number;
}

std::string writeStore(const Values& values) {
    std::string out = "{";
    bool first = true;
    for (const auto& [key, value] : values) {
        out += first ? "\n  " : ",\n  ";
        first = false;
        appendString(out, key);
        out += ": {";
        switch (value.index()) {
        case 0:
            out += "\"bool\": ";
            out += std::get<bool>(value) ? "true" : "false";
            break;
        case 1: out += "\"int\": " + std::to_string(std::get<int>(value)); break;
        case 2:
            out += "\"float\": ";
            appendFloat(out, std::get<float>(value));
            break;
        case 3:
            out += "\"string\": ";
            appendString(out, std::get<std::string>(value));
            break;
        }
        out += "}";
    }
    out += "\n}\n";
    return out;
}

// ---- reading

// A scalar as it stood in the file: its kind and its text (decoded for strings).
struct Scalar {
    enum Kind { Bool, Number, String } kind;
    std::string text;
    bool flag = false;
};

class StoreReader {
public:
    explicit StoreReader(const std::string& text) : s_(text) {}

    // Fills `values`; on failure, `error` says what was wrong and where.
    bool read(Values& values, std::string& error) {
        if (!parseFile(values)) {
            error = error_ + " at byte " + std::to_string(pos_);
            return false;
        }
        return true;
    }

private:
    bool fail(const std::string& what) {
        if (error_.empty()) error_ = what;
        return false;
    }
    void skipSpace() {
        while (pos_ < s_.size() && (s_[pos_] == ' ' || s_[pos_] == '\t' || s_[pos_] == '\n' || s_[pos_] == '\r'))
            ++pos_;
    }
    bool expect(char c) {
        skipSpace();
        if (pos_ < s_.size() && s_[pos_] == c) {
            ++pos_;
            return true;
        }
        if (pos_ >= s_.size()) return fail("unexpected end of file");
        return fail(std::string("expected '") + c + "'");
    }
    bool peek(char c) {
        skipSpace();
        return pos_ < s_.size() && s_[pos_] == c;
    }

    bool parseFile(Values& values) {
        if (!expect('{')) return false;
        for (bool more = !peek('}'); more;) {
            std::string key;
            if (!parseString(key) || !expect(':') || !parseEntry(key, values)) return false;
            more = peek(',');
            if (more) ++pos_;
        }
        if (!expect('}')) return false;
        skipSpace();
        if (pos_ != s_.size()) return fail("unexpected text after the end");
        return true;
    }

    bool parseEntry(const std::string& key, Values& values) {
        if (!peek('{')) {
            Scalar v;
            return parseScalar(v) && untyped(v, values[key]);
        }
        ++pos_;
        std::string type;
        Scalar v;
        if (!parseString(type) || !expect(':') || !parseScalar(v) || !expect('}')) return false;
        return typed(type, v, values[key]);
    }

    bool untyped(const Scalar& v, KeyValueStore::Value& out) {
        switch (v.kind) {
        case Scalar::Bool: out = v.flag; return true;
        case Scalar::String: out = v.text; return true;
        case Scalar::Number:
            if (v.text.find_first_of(".eE") == std::string::npos) {
                int i;
                if (toInt(v.text, i)) {
                    out = i;
                    return true;
                }
            }
            float f;
            if (!toFloat(v.text, f)) return fail("number out of range");
            out = f;
            return true;
        }
        return false;
    }

    bool typed(const std::string& type, const Scalar& v, KeyValueStore::Value& out) {
        if (type == "bool" && v.kind == Scalar::Bool) {
            out = v.flag;
            return true;
        }
        if (type == "string" && v.kind == Scalar::String) {
            out = v.text;
            return true;
        }
        if (type == "int" && v.kind == Scalar::Number) {
            int i;
            if (!toInt(v.text, i)) return fail("bad int");
            out = i;
            return true;
        }
        if (type == "float") {
            float f;
            if (v.kind == Scalar::Number && toFloat(v.text, f)) {
                out = f;
                return true;
            }
            if (v.kind == Scalar::String && v.text == "nan") {
                out = std::nanf("");
                return true;
            }
            if (v.kind == Scalar::String && v.text == "inf") {
                out = INFINITY;
                return true;
            }
            if (v.kind == Scalar::String && v.text == "-inf") {
                out = -INFINITY;
                return true;
            }
            return fail("bad float");
        }
        return fail("unknown type or a value that does not match it");
    }

    static bool toInt(const std::string& text, int& out) {
        long long n = 0;
        auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
        if (ec != std::errc() || end != text.data() + text.size() || n < INT_MIN || n > INT_MAX) return false;
        out = int(n);
        return true;
    }
    static bool toFloat(const std::string& text, float& out) {
        double d = 0;
        auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), d);
        if (ec != std::errc() || end != text.data() + text.size()) return false;
        out = float(d);
        return true;
    }

    bool parseScalar(Scalar& v) {
        skipSpace();
        if (pos_ >= s_.size()) return fail("unexpected end of file");
        char c = s_[pos_];
        if (c == '"') {
            v.kind = Scalar::String;
            return parseString(v.text);
        }
        if (s_.compare(pos_, 4, "true") == 0) {
            pos_ += 4;
            v.kind = Scalar::Bool;
            v.flag = true;
            return true;
        }
        if (s_.compare(pos_, 5, "false") == 0) {
            pos_ += 5;
            v.kind = Scalar::Bool;
            v.flag = false;
            return true;
        }
        if (c == '-' || (c >= '0' && c <= '9')) {
            v.kind = Scalar::Number;
            return parseNumber(v.text);
        }
        return fail("expected a value");
    }

    bool digits() {
        size_t start = pos_;
        while (pos_ < s_.size() && s_[pos_] >= '0' && s_[pos_] <= '9') ++pos_;
        return pos_ > start;
    }
    bool parseNumber(std::string& text) {
        size_t start = pos_;
        if (s_[pos_] == '-') ++pos_;
        if (pos_ < s_.size() && s_[pos_] == '0') ++pos_;
        else if (!digits()) return fail("bad number");
        if (pos_ < s_.size() && s_[pos_] == '.' && (++pos_, !digits())) return fail("bad number");
        if (pos_ < s_.size() && (s_[pos_] == 'e' || s_[pos_] == 'E')) {
            ++pos_;
            if (pos_ < s_.size() && (s_[pos_] == '+' || s_[pos_] == '-')) ++pos_;
            if (!digits()) return fail("bad number");
        }
        text = s_.substr(start, pos_ - start);
        return true;
    }

    bool hex4(unsigned& out) {
        if (s_.size() - pos_ < 4) return fail("unexpected end of file");
        out = 0;
        for (int i = 0; i < 4; ++i) {
            char c = s_[pos_++];
            out <<= 4;
            if (c >= '0' && c <= '9') out |= unsigned(c - '0');
            else if (c >= 'a' && c <= 'f') out |= unsigned(c - 'a' + 10);
            else if (c >= 'A' && c <= 'F') out |= unsigned(c - 'A' + 10);
            else return fail("bad \\u escape");
        }
        return true;
    }
    bool parseString(std::string& out) {
        if (!expect('"')) return false;
        out.clear();
        while (pos_ < s_.size()) {
            unsigned char c = static_cast<unsigned char>(s_[pos_++]);
            if (c == '"') return true;
            if (c < 0x20) return fail("control character in a string");
            if (c != '\\') {
                out += char(c);
                continue;
            }
            if (pos_ >= s_.size()) break;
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
                unsigned cp;
                if (!hex4(cp)) return false;
                if (cp >= 0xD800 && cp < 0xDC00) {
                    unsigned low;
                    if (s_.compare(pos_, 2, "\\u") != 0) return fail("lone surrogate");
                    pos_ += 2;
                    if (!hex4(low)) return false;
                    if (low < 0xDC00 || low >= 0xE000) return fail("lone surrogate");
                    cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
                } else if (cp >= 0xDC00 && cp < 0xE000) {
                    return fail("lone surrogate");
                }
                appendUtf8(out, cp);
                break;
            }
            default: return fail("bad escape");
            }
        }
        return fail("unexpected end of file");
    }

    const std::string& s_;
    size_t pos_ = 0;
    std::string error_;
};

}  // namespace

// A kill during an earlier flush leaves the store's temporary file beside it; opening
// the store removes it (only that file's, only in its folder).
static void removeLeftoverTemporaries(const std::string& path) {
    const size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    FileUtils::removeLeftovers(folder, path.substr(slash + 1));
}

KeyValueStore& KeyValueStore::shared() {
    static KeyValueStore store;
    return store;
}

void KeyValueStore::open(const std::string& path) {
    path_ = path.empty() ? FileUtils::shared().writableDir() + "/store.json" : path;
    values_.clear();
    flushed_.clear();
    keepCorrupt_ = false;
    removeLeftoverTemporaries(path_);

    const FileUtils& files = FileUtils::shared();
    if (!files.exists(path_)) {
        logInfo("store %s does not exist yet; starting empty", path_.c_str());
        return;
    }
    std::string error = "cannot be read";
    Values loaded;
    std::optional<std::string> bytes = files.readFile(path_);
    if (bytes && StoreReader(*bytes).read(loaded, error)) {
        values_ = std::move(loaded);
        return;
    }
    // The unreadable file is set aside at the next flush, never silently replaced.
    keepCorrupt_ = true;
    logWarning("store %s is corrupt (%s); starting empty, the file will be kept as %s.corrupt", path_.c_str(),
               error.c_str(), path_.c_str());
}

float KeyValueStore::getFloat(const std::string& key, float fallback) const {
    auto it = values_.find(key);
    if (it == values_.end()) return fallback;
    if (auto f = std::get_if<float>(&it->second)) return *f;
    if (auto i = std::get_if<int>(&it->second)) return float(*i);
    return fallback;
}

int KeyValueStore::getInt(const std::string& key, int fallback) const {
    auto it = values_.find(key);
    auto i = it == values_.end() ? nullptr : std::get_if<int>(&it->second);
    return i ? *i : fallback;
}

bool KeyValueStore::getBool(const std::string& key, bool fallback) const {
    auto it = values_.find(key);
    auto b = it == values_.end() ? nullptr : std::get_if<bool>(&it->second);
    return b ? *b : fallback;
}

std::string KeyValueStore::getString(const std::string& key, const std::string& fallback) const {
    auto it = values_.find(key);
    auto s = it == values_.end() ? nullptr : std::get_if<std::string>(&it->second);
    return s ? *s : fallback;
}

bool KeyValueStore::flush() {
    if (path_.empty()) {
        // Never opened: what an earlier run stored is loaded first so that it
        // survives, and the values set since then are laid over it.
        Values pending = std::move(values_);
        open("");
        for (auto& [key, value] : pending) values_.insert_or_assign(key, std::move(value));
    }
    const FileUtils& files = FileUtils::shared();
    const std::string text = writeStore(values_);

    if (keepCorrupt_) {
        const std::string kept = path_ + ".corrupt";
        bool moved = ::rename(path_.c_str(), kept.c_str()) == 0;
        if (!moved && errno != ENOENT) {
            logWarning("store %s: cannot set the corrupt file aside as %s (%s); not overwriting it", path_.c_str(),
                       kept.c_str(), std::strerror(errno));
            return false;
        }
        if (!files.writeFileAtomic(path_, text)) {
            if (moved) ::rename(kept.c_str(), path_.c_str());
            return false;
        }
        keepCorrupt_ = false;
    } else if (!files.writeFileAtomic(path_, text)) {
        return false;
    }
    flushed_ = values_;
    return true;
}

}  // namespace yard
