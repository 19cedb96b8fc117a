// The JSON reader of the engine, for every JSON file it opens (the key-value store,
// skeleton files, state dumps): the whole document in one flat array, objects kept
// in file order. Bad input gives an empty document and a reason.
//
// What it accepts is RFC 8259 JSON, with these rules for what that leaves open:
// - Strings: bytes outside escapes are kept as they stand (not checked as UTF-8);
//   escapes are decoded to UTF-8. A \u escape that names half of a surrogate pair
//   without its other half (a high one not followed by a \u low one, or a low one
//   on its own) reads as U+FFFD and is counted in replaced(); an escape that follows
//   a lone high half is read on its own. Such a string is well-formed JSON, and one
//   odd string must not cost a whole file (a store with the child's progress, a
//   skeleton); readers that rewrite the file set the original aside first. Any
//   other bad escape (\q, \u12, \uZZZZ) and a raw control character refuse the text.
// - Numbers: read as double; one beyond its range saturates to +-1e300 (or 0 for a
//   tiny one), so a value is always finite. isInteger() tells a number written
//   without a fraction or exponent (3, -0) from one written with them (3.0, 1e2).
// - A repeated member name is kept twice; operator[] finds the first, iteration
//   sees both in file order.
// - Nesting deeper than kMaxDepth and text after the document refuse the text.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace yard::json {

enum class Type : uint8_t { Null, Bool, Number, String, Array, Object };

class Document;

// A light handle on one value of a document; a missing value reads as null.
class Value {
public:
    Value() = default;
    Type type() const;
    bool isNull() const { return type() == Type::Null; }
    bool isBool() const { return type() == Type::Bool; }
    bool isNumber() const { return type() == Type::Number; }
    bool isInteger() const;  // a number written without fraction or exponent
    bool isString() const { return type() == Type::String; }
    bool isArray() const { return type() == Type::Array; }
    bool isObject() const { return type() == Type::Object; }
    explicit operator bool() const { return doc_ != nullptr; }  // present in the document

    // Scalars, with a fallback when the value is absent or of another type.
    double number(double fallback = 0) const;
    float numberF(float fallback = 0) const { return float(number(fallback)); }
    bool boolean(bool fallback = false) const;
    std::string_view string(std::string_view fallback = {}) const;

    // Containers: the first member of that name; children in file order.
    Value operator[](std::string_view key) const;
    Value at(size_t index) const;
    size_t size() const;
    std::string_view key() const;  // the member name, for children of an object

    class Iterator {
    public:
        Value operator*() const { return {doc_, index_}; }
        Iterator& operator++();
        bool operator!=(const Iterator& o) const { return index_ != o.index_; }

    private:
        friend class Value;
        Iterator(const Document* d, uint32_t i) : doc_(d), index_(i) {}
        const Document* doc_;
        uint32_t index_;
    };
    Iterator begin() const;
    Iterator end() const { return {doc_, kNone}; }

private:
    friend class Document;
    friend class Parser;
    static constexpr uint32_t kNone = 0xffffffffu;
    Value(const Document* d, uint32_t i) : doc_(i == kNone ? nullptr : d), index_(i) {}
    const Document* doc_ = nullptr;
    uint32_t index_ = kNone;
};

class Document {
public:
    // Parses the text (the document keeps its own copy of what it needs). False,
    // with a reason naming the byte offset, on bad input.
    bool parse(std::string_view text);
    const std::string& error() const { return error_; }
    Value root() const { return nodes_.empty() ? Value() : Value(this, 0); }
    // How many lone surrogate escapes the last parse read as U+FFFD.
    size_t replaced() const { return replaced_; }

    static constexpr int kMaxDepth = 200;

private:
    friend class Value;
    friend class Parser;
    struct Node {
        Type type = Type::Null;
        bool flag = false;   // boolean value; for a number: written as an integer
        uint32_t count = 0;  // children
        uint32_t first = Value::kNone, last = Value::kNone, next = Value::kNone;
        uint32_t keyOff = 0, keyLen = 0;  // in strings_
        uint32_t strOff = 0, strLen = 0;
        double num = 0;
    };
    std::vector<Node> nodes_;
    std::string strings_;  // every decoded key and string, back to back
    std::string error_;
    size_t replaced_ = 0;
};

}  // namespace yard::json
