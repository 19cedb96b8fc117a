/*
 * Builds JSON text by appending to one string, with a stack of open objects and arrays that
 * decides separators and indentation. Each value, key and opening bracket first passes through
 * beforeValue(), which writes the comma and line break its place needs. Calls must nest: each
 * begin needs its matching end, and inside an object each value follows a key.
 */
#include "JsonWriter.h"

#include <charconv>
#include <cmath>
#include <cstdio>

void JsonWriter::newline() {
    out_ += '\n';
    out_.append(levels_.size() * 2, ' ');
}

// A key takes the separator for itself and its value: the flag it sets lets the value follow the
// colon directly. With nothing open no separator is written, so the text does not start with a
// line break.
void JsonWriter::beforeValue() {
    if (afterKey_) {
        afterKey_ = false;
        return;
    }
    if (levels_.empty()) return;
    Level& l = levels_.back();
    if (!l.empty) out_ += l.inlined ? ", " : ",";
    if (!l.inlined) newline();
    l.empty = false;
}

void JsonWriter::beginObject(bool inlined) {
    beforeValue();
    out_ += '{';
    levels_.push_back({false, inlined, true});
}

void JsonWriter::endObject() {
    // Popping first makes the line break indent to the parent's depth, and an empty object stays
    // {}. At least one level must be open.
    const Level l = levels_.back();
    levels_.pop_back();
    if (!l.empty && !l.inlined) newline();
    out_ += '}';
}

void JsonWriter::beginArray(bool inlined) {
    beforeValue();
    out_ += '[';
    levels_.push_back({true, inlined, true});
}

void JsonWriter::endArray() {
    const Level l = levels_.back();
    levels_.pop_back();
    if (!l.empty && !l.inlined) newline();
    out_ += ']';
}

void JsonWriter::key(std::string_view name) {
    beforeValue();
    quoted(name);
    out_ += ": ";
    afterKey_ = true;
}

void JsonWriter::value(std::string_view s) {
    beforeValue();
    quoted(s);
}

void JsonWriter::quoted(std::string_view s) {
    out_ += '"';
    // Taken as unsigned, UTF-8 bytes from 0x80 up pass through unchanged; as signed values they
    // would count as below 0x20.
    for (unsigned char c : s) {
        switch (c) {
        case '"': raw("\\\""); break;
        case '\\': raw("\\\\"); break;
        case '\n': raw("\\n"); break;
        case '\r': raw("\\r"); break;
        case '\t': raw("\\t"); break;
        default:
            if (c < 0x20) {
                char buf[8];
                std::snprintf(buf, sizeof buf, "\\u%04x", c);
                raw(buf);
            } else {
                out_ += char(c);
            }
        }
    }
    out_ += '"';
}

void JsonWriter::value(bool b) {
    beforeValue();
    raw(b ? "true" : "false");
}

void JsonWriter::value(int i) { value(static_cast<long long>(i)); }
void JsonWriter::value(unsigned u) { value(static_cast<unsigned long long>(u)); }

void JsonWriter::value(long long i) {
    beforeValue();
    raw(std::to_string(i));
}

void JsonWriter::value(unsigned long long u) {
    beforeValue();
    raw(std::to_string(u));
}

void JsonWriter::value(float f) {
    beforeValue();
    if (!std::isfinite(f)) {
        raw("null");
        return;
    }
    if (f == 0) f = 0;  // no "-0"
    char buf[32];
    auto r = std::to_chars(buf, buf + sizeof buf, f);
    raw(std::string_view(buf, size_t(r.ptr - buf)));
}

void JsonWriter::value(double d) {
    beforeValue();
    if (!std::isfinite(d)) {
        raw("null");
        return;
    }
    // Game time is a sum of 1/60 steps: six decimals keep it readable and exact enough.
    // (Past 1e15 there are no decimals left to round, and d * 1e6 could overflow.)
    if (std::fabs(d) < 1e15) d = std::round(d * 1e6) / 1e6;
    // Rounding can itself make a negative zero, as with -0.0000001, so this test comes after it.
    if (d == 0) d = 0;
    char buf[40];
    auto r = std::to_chars(buf, buf + sizeof buf, d);
    raw(std::string_view(buf, size_t(r.ptr - buf)));
}

void JsonWriter::null() {
    beforeValue();
    raw("null");
}
