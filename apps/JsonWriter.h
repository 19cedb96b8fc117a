// Writes JSON text with two-space indentation; arrays of plain numbers stay on one
// line. Numbers are written in their shortest exact form (doubles to 6 decimals),
// and NaN or infinity as null, so the text is always valid JSON.
#pragma once
#include <string>
#include <string_view>
#include <vector>

class JsonWriter {
public:
    // An inline object or array is written on one line (short records, points).
    void beginObject(bool inlined = false);
    void endObject();
    void beginArray(bool inlined = false);
    void endArray();
    void key(std::string_view name);

    void value(std::string_view s);
    void value(const char* s) { value(std::string_view(s)); }
    void value(const std::string& s) { value(std::string_view(s)); }
    void value(bool b);
    void value(int i);
    void value(long long i);
    void value(unsigned u);
    void value(unsigned long long u);
    void value(float f);
    void value(double d);
    void null();

    // A key and its value in one call.
    template <class T>
    void field(std::string_view name, const T& v) {
        key(name);
        value(v);
    }

    const std::string& text() const { return out_; }

private:
    struct Level {
        bool array;
        bool inlined;
        bool empty;
    };
    void beforeValue();
    void quoted(std::string_view s);
    void newline();
    void raw(std::string_view s) { out_.append(s); }
    std::string out_;
    std::vector<Level> levels_;
    bool afterKey_ = false;
};
