// A small reader for XML property lists as particle files use them: the root
// <dict> with scalar values (<real>, <integer>, <string>, <true/>, <false/>; also
// <date> and <data> as text), entities and CDATA decoded. Nested dicts and arrays
// are skipped, not kept. Malformed XML, a root that is not a dict, a number
// element without a finite number, and nesting deeper than 64 levels are refused.
#pragma once
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace yard {

struct PlistValue {
    enum Type { String, Real, Integer, Bool, Date, Data, Container };
    Type type = String;
    std::string text;   // element text with entities decoded ("true"/"false" for Bool)
    double number = 0;  // Real, Integer and Bool (1/0)
};

using PlistDict = std::map<std::string, PlistValue>;

// Parses the root dict; nullopt on malformed XML, a non-dict root or a number
// element that holds no finite number. `error` says why.
std::optional<PlistDict> parsePlist(std::string_view xml, std::string* error = nullptr);

// Numeric view of a value: numbers and bools as they are, strings when they hold a
// number; nullopt otherwise (or when the key is absent).
std::optional<double> plistNumber(const PlistDict& dict, const std::string& key);
std::optional<std::string> plistString(const PlistDict& dict, const std::string& key);

}  // namespace yard
