// The small persistent key-value store: float, int, bool and string values in one
// file of the writable directory. flush() writes the file atomically; a missing file
// starts the store empty; a corrupt one too, with a warning, and the first flush
// sets it aside as <file>.corrupt instead of losing it. A file whose only fault is
// a lone surrogate escape in a string keeps its values (that string reads with
// U+FFFD), with a warning, and is set aside the same way before it is rewritten.
#pragma once
#include <map>
#include <string>
#include <variant>

namespace yard {

class KeyValueStore {
public:
    using Value = std::variant<bool, int, float, std::string>;

    static KeyValueStore& shared();
    // Points the store at a file (empty: "store.json" in the writable directory) and
    // loads it, dropping the values held so far. A store never opened opens that
    // default file at its first flush and lays the values set so far over it.
    void open(const std::string& path);

    void setFloat(const std::string& key, float v) { values_[key] = v; }
    void setInt(const std::string& key, int v) { values_[key] = v; }
    void setBool(const std::string& key, bool v) { values_[key] = v; }
    void setString(const std::string& key, const std::string& v) { values_[key] = v; }
    // A getter of another type than the one stored returns the fallback; only
    // getFloat also reads an int.
    float getFloat(const std::string& key, float fallback = 0) const;
    int getInt(const std::string& key, int fallback = 0) const;
    bool getBool(const std::string& key, bool fallback = false) const;
    std::string getString(const std::string& key, const std::string& fallback = "") const;
    bool has(const std::string& key) const { return values_.count(key) != 0; }

    bool flush();  // false when the file could not be written
    const std::map<std::string, Value>& values() const { return values_; }
    // What the last flush wrote (the store "as flushed").
    const std::map<std::string, Value>& flushed() const { return flushed_; }
    const std::string& path() const { return path_; }
    void clear() {
        values_.clear();
        flushed_.clear();
    }

private:
    std::string path_;
    std::map<std::string, Value> values_;
    std::map<std::string, Value> flushed_;
    bool keepCorrupt_ = false;  // the file at path_ was not read as it stands: set it aside before writing
};

}  // namespace yard
