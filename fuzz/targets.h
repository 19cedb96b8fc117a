// The bodies of the fuzz targets: each takes one input and runs it through a reader
// of outside bytes the way the game does, then uses what came out. They are
// compiled twice: into libFuzzer programs (clang, FARM_FUZZ) and into fuzz_replay,
// the normal test that runs every kept regression input through them.
#pragma once
#include <cstddef>
#include <cstdint>

namespace farmfuzz {

using Body = int (*)(const uint8_t* data, size_t size);

int json(const uint8_t* data, size_t size);      // any JSON text -> the reader's promises
int skeleton(const uint8_t* data, size_t size);  // skeleton JSON -> data -> posed skeleton
int atlas(const uint8_t* data, size_t size);     // atlas text
int particle(const uint8_t* data, size_t size);  // particle plist, embedded picture, emitter
int png(const uint8_t* data, size_t size);       // PNG -> texture
int picture(const uint8_t* data, size_t size);   // name line + PNG file: search path, texture cache
int store(const uint8_t* data, size_t size);     // key-value store file
int script(const uint8_t* data, size_t size);    // runner script

// Quiet logging and the like; called once before the first input.
void setUp();

struct Target {
    const char* name;
    Body body;
};
inline constexpr Target kTargets[] = {
    {"json", json}, {"skeleton", skeleton}, {"atlas", atlas},   {"particle", particle},
    {"png", png},   {"store", store},       {"script", script}, {"picture", picture},
};

}  // namespace farmfuzz
