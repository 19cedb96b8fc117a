// How long a sound plays, read from MP3 frame headers: the runner lets one-shot
// effects run out after this time.
#include <gtest/gtest.h>

#include <string>

#include "Mp3Length.h"
#include "game_test_support.h"

namespace game::test {
namespace {

// One MPEG audio frame: the header bytes, then zeros up to the frame's length.
std::string frame(uint8_t b1, uint8_t b2, uint8_t b3, size_t length, const std::string& body = "") {
    std::string f = {char(0xFF), char(b1), char(b2), char(b3)};
    f += body;
    f.resize(length, '\0');
    return f;
}

// MPEG-1 layer III, 128 kbit/s, 44.1 kHz, stereo: 417 bytes, 1152 samples.
std::string mpeg1(int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += frame(0xFB, 0x90, 0x00, 417);
    return s;
}

// MPEG-2 layer III, 64 kbit/s, 22.05 kHz, mono: 72 × 64000 / 22050 = 208 bytes, 576 samples.
std::string mpeg2(int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += frame(0xF3, 0x80, 0xC0, 208);
    return s;
}

std::string id3(size_t size) {
    std::string tag = "ID3";
    tag += {char(4), char(0), char(0)};
    tag += {char((size >> 21) & 0x7F), char((size >> 14) & 0x7F), char((size >> 7) & 0x7F), char(size & 0x7F)};
    tag += std::string(size, 'x');
    return tag;
}

TEST(SoundLength, AddsUpTheFramesOfTheStream) {
    struct Case {
        const char* name;
        std::string bytes;
        double seconds;
    } cases[] = {
        {"MPEG-1 layer III", mpeg1(100), 100 * 1152 / 44100.0},
        {"MPEG-2 mono", mpeg2(50), 50 * 576 / 22050.0},
        {"after an ID3 tag with a sync word inside", id3(300) + mpeg1(10), 10 * 1152 / 44100.0},
        // An encoder's first frame that only describes the stream holds no sound.
        {"leading Info frame", frame(0xFB, 0x90, 0x00, 417, std::string(32, '\0') + "Info") + mpeg1(4),
         4 * 1152 / 44100.0},
        {"truncated last frame", mpeg1(3) + mpeg1(1).substr(0, 100), 3 * 1152 / 44100.0},
        {"junk between frames", mpeg1(2) + "garbage" + mpeg1(2), 4 * 1152 / 44100.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(mp3Length(c.bytes), c.seconds, 1e-9);
    }
}

TEST(SoundLength, NoFrameMeansUnknown) {
    for (std::string bytes : {std::string(), std::string("RIFF....WAVEfmt "), id3(20), std::string(3, char(0xFF)),
                              frame(0xFB, 0xF0, 0x00, 417)}) {  // bit-rate index 15 is not allowed
        EXPECT_LT(mp3Length(bytes), 0);
    }
}

TEST(SoundLength, LooksFilesUpByGameNameOnce) {
    TempDir dir;
    writeFile(dir / "moo.mp3", mpeg1(441));
    writeFile(dir / "broken.mp3", "not a sound");
    yard::FileUtils::shared().setSearchPaths({dir.path()});
    EXPECT_NEAR(soundLength("moo.mp3"), 441 * 1152 / 44100.0, 1e-9);
    EXPECT_LT(soundLength("broken.mp3"), 0);
    EXPECT_LT(soundLength("absent.mp3"), 0);
    writeFile(dir / "moo.mp3", mpeg1(1));  // read once per name: the first answer stays
    EXPECT_NEAR(soundLength("moo.mp3"), 441 * 1152 / 44100.0, 1e-9);
    yard::FileUtils::shared().setSearchPaths({});
}

}  // namespace
}  // namespace game::test
