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
// and "nan". Strings are UTF-8 with JSON escapes. The file is read by the engine's
// JSON reader (io/Json.h, which says how it takes odd escapes and huge numbers). On
// reading, an untyped value is accepted too ({"AdScaleRatio": 1.0}, as a
// hand-edited file or a state dump has it): true/false is a bool, a string a string,
// a number with a point or an exponent a float, a whole number an int (a float when
// it does not fit one).
#include "io/KeyValueStore.h"

#include <cerrno>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "base/Log.h"
#include "io/FileUtils.h"
#include "io/Json.h"

namespace yard {
namespace {

using Values = std::map<std::string, KeyValueStore::Value>;

// ---- writing

void appendString(std::string& out, const std::string& s) {
    // The loop variable is unsigned so that UTF-8 bytes from 0x80 up do not turn negative and fall
    // into the control character branch; they are copied unchanged.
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

bool toInt(double d, int& out) {
    if (!(d >= double(INT_MIN) && d <= double(INT_MAX))) return false;
    out = int(d);
    return true;
}

// An untyped value: true/false a bool, a string a string, a whole number that fits
// an int an int, any other number a float.
bool untyped(json::Value v, KeyValueStore::Value& out) {
    int i;
    switch (v.type()) {
    case json::Type::Bool: out = v.boolean(); return true;
    case json::Type::String: out = std::string(v.string()); return true;
    case json::Type::Number:
        if (v.isInteger() && toInt(v.number(), i)) out = i;
        else out = float(v.number());
        return true;
    default: return false;
    }
}

// {"type": value}, the form the store writes.
bool typed(json::Value entry, KeyValueStore::Value& out) {
    if (entry.size() != 1) return false;
    const json::Value v = entry.at(0);
    const std::string_view type = v.key();
    int i;
    if (type == "bool" && v.isBool()) out = v.boolean();
    else if (type == "string" && v.isString()) out = std::string(v.string());
    else if (type == "int" && v.isInteger() && toInt(v.number(), i)) out = i;
    else if (type == "float" && v.isNumber()) out = float(v.number());
    else if (type == "float" && v.string() == "nan") out = std::nanf("");
    else if (type == "float" && v.string() == "inf") out = INFINITY;
    else if (type == "float" && v.string() == "-inf") out = -INFINITY;
    else return false;
    return true;
}

// Fills `values`; on failure, `error` says what was wrong and where.
bool readStore(const std::string& text, Values& values, std::string& error, size_t& replaced) {
    json::Document doc;
    if (!doc.parse(text)) {
        error = doc.error();
        return false;
    }
    replaced = doc.replaced();
    if (!doc.root().isObject()) {
        error = "the top level is no object";
        return false;
    }
    for (json::Value member : doc.root()) {
        KeyValueStore::Value value;  // a repeated key: the later one wins
        if (!(member.isObject() ? typed(member, value) : untyped(member, value))) {
            error = "the value of \"" + std::string(member.key()) + "\" has an unknown type or does not match it";
            return false;
        }
        values.insert_or_assign(std::string(member.key()), std::move(value));
    }
    return true;
}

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
    size_t replaced = 0;
    std::optional<std::string> bytes = files.readFile(path_);
    if (bytes && readStore(*bytes, loaded, error, replaced)) {
        values_ = std::move(loaded);
        // The values are read; the file as it stood is still set aside at the next
        // flush, which writes U+FFFD where it had a lone surrogate escape.
        if (replaced) {
            keepCorrupt_ = true;
            logWarning("store %s: %zu lone surrogate escape(s) read as U+FFFD; the file will be kept as %s.corrupt",
                       path_.c_str(), replaced, path_.c_str());
        }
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
    // A stored int is accepted as a float, since a hand-edited file may say 1 for 1.0. getInt does
    // no such conversion: a stored float gives its fallback.
    if (auto i = std::get_if<int>(&it->second)) return float(*i);
    return fallback;
}

// A missing key and a value of another type are treated alike here and in the two getters below:
// both give the fallback.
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
