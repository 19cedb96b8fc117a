// A small JSON reader for skeleton files: the whole document in one flat array,
// objects kept in file order. Bad input gives an empty document and a reason.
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
    bool isNumber() const { return type() == Type::Number; }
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
    // Parses the text (copied). False, with a reason naming the byte offset, on bad
    // input, nesting deeper than kMaxDepth, or trailing garbage.
    bool parse(std::string_view text);
    const std::string& error() const { return error_; }
    Value root() const { return nodes_.empty() ? Value() : Value(this, 0); }

    static constexpr int kMaxDepth = 200;

private:
    friend class Value;
    friend class Parser;
    struct Node {
        Type type = Type::Null;
        bool flag = false;   // boolean value
        uint32_t count = 0;  // children
        uint32_t first = Value::kNone, last = Value::kNone, next = Value::kNone;
        uint32_t keyOff = 0, keyLen = 0;  // in strings_
        uint32_t strOff = 0, strLen = 0;
        double num = 0;
    };
    std::vector<Node> nodes_;
    std::string strings_;  // every decoded key and string, back to back
    std::string error_;
};

}  // namespace yard::json
