// A key-value store file read through KeyValueStore::open, as at launch. What was
// read is written out and read back: the second file must hold the same values
// (a value the writer cannot write so that the reader reads it back is lost data).
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <variant>

#include "io/FileUtils.h"
#include "io/KeyValueStore.h"
#include "targets.h"

namespace farmfuzz {
namespace {

const std::string& folder() {
    static const std::string dir = [] {
        const char* base = std::getenv("FARM_FUZZ_TMP");
        std::string d = base && *base ? base : (::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp");
        return d + "/farm-fuzz-store-" + std::to_string(::getpid());
    }();
    return dir;
}

void put(yard::KeyValueStore& s, const std::string& key, const yard::KeyValueStore::Value& v) {
    if (auto b = std::get_if<bool>(&v)) s.setBool(key, *b);
    else if (auto i = std::get_if<int>(&v)) s.setInt(key, *i);
    else if (auto f = std::get_if<float>(&v)) s.setFloat(key, *f);
    else s.setString(key, std::get<std::string>(v));
}

}  // namespace

int store(const uint8_t* data, size_t size) {
    yard::FileUtils& files = yard::FileUtils::shared();
    static const bool made = [] {
        ::mkdir(folder().c_str(), 0700);
        std::atexit([] {
            for (const char* f : {"/input.json", "/copy.json", "/input.json.corrupt"}) ::unlink((folder() + f).c_str());
            ::rmdir(folder().c_str());
        });
        return true;
    }();
    (void)made;
    const std::string input = folder() + "/input.json", copy = folder() + "/copy.json";
    if (!files.writeFileAtomic(input, std::string(reinterpret_cast<const char*>(data), size))) return 0;

    yard::KeyValueStore read;
    read.open(input);
    if (read.values().empty()) return 0;

    ::unlink(copy.c_str());
    yard::KeyValueStore first;
    first.open(copy);
    for (const auto& [key, value] : read.values()) put(first, key, value);
    if (!first.flush()) __builtin_trap();
    auto written = files.readFile(copy);

    yard::KeyValueStore second;
    second.open(copy);
    if (second.values().size() != read.values().size()) __builtin_trap();
    if (!second.flush()) __builtin_trap();
    auto rewritten = files.readFile(copy);
    if (!written || !rewritten || *written != *rewritten) __builtin_trap();
    return 0;
}

}  // namespace farmfuzz
