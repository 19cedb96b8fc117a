/*
 * Measures how long an MP3 plays by walking its frames and adding up samples over sample rate,
 * without decoding any sound. mp3Length() skips a leading ID3v2 tag, reads each header for the
 * frame's size and jumps by that to the next, so constant and variable bitrates work alike.
 * soundLength() finds and reads the file by name and remembers the answer. A length of -1 means
 * that none could be found.
 */
#include "Mp3Length.h"

#include <cstdint>
#include <map>
#include <string_view>

#include "io/FileUtils.h"

namespace {

struct FrameHeader {
    int bytes = 0;    // whole frame, header included
    int samples = 0;  // per channel
    int sampleRate = 0;
    int sideInfo = 0;  // bytes of side information after the header
};

// MPEG-1, -2 and -2.5 audio, layers I to III. False for anything else.
bool readHeader(const uint8_t* p, FrameHeader& h) {
    // The caller must make sure that four bytes can be read. A frame starts with eleven set bits.
    if (p[0] != 0xFF || (p[1] & 0xE0) != 0xE0) return false;
    const int version = (p[1] >> 3) & 3;  // 0: 2.5, 2: 2, 3: 1
    const int layer = (p[1] >> 1) & 3;    // 1: III, 2: II, 3: I
    const int bitrateIndex = p[2] >> 4;
    const int rateIndex = (p[2] >> 2) & 3;
    const int padding = (p[2] >> 1) & 1;
    const bool mono = (p[3] >> 6) == 3;
    // These are the reserved values, and bitrate index 0, where the header does not tell the
    // bitrate and so the frame's size cannot be worked out.
    if (version == 1 || layer == 0 || bitrateIndex == 0 || bitrateIndex == 15 || rateIndex == 3) return false;

    static const int kBitrates[2][3][15] = {
        {{0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448},  // MPEG-1 I
         {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384},     //        II
         {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320}},     //        III
        {{0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256},     // MPEG-2 I
         {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},          //        II
         {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160}}};        //        III
    static const int kRates[3][3] = {{11025, 12000, 8000}, {22050, 24000, 16000}, {44100, 48000, 32000}};

    const bool mpeg1 = version == 3;
    const int layerIndex = 3 - layer;  // 0: I, 1: II, 2: III
    const int bitrate = kBitrates[mpeg1 ? 0 : 1][layerIndex][bitrateIndex] * 1000;
    h.sampleRate = kRates[version == 0 ? 0 : version == 2 ? 1 : 2][rateIndex];
    if (layerIndex == 0) {
        h.samples = 384;
        h.bytes = (12 * bitrate / h.sampleRate + padding) * 4;
    } else if (layerIndex == 1 || mpeg1) {
        h.samples = 1152;
        // MPEG-1 layer III at 128 kbit/s and 44100 Hz gives 18432000 / 44100 = 417 bytes, or 418
        // with padding; its 1152 samples last about 26 ms.
        h.bytes = 144 * bitrate / h.sampleRate + padding;
    } else {
        h.samples = 576;
        h.bytes = 72 * bitrate / h.sampleRate + padding;
    }
    h.sideInfo = layerIndex != 2 ? 0 : mpeg1 ? (mono ? 17 : 32) : (mono ? 9 : 17);
    return h.bytes >= 4;
}

size_t skipId3v2(std::string_view b) {
    if (b.size() < 10 || b.substr(0, 3) != "ID3") return 0;
    const auto* p = reinterpret_cast<const uint8_t*>(b.data());
    // The size holds seven bits in each byte: 0, 0, 2, 1 means 2 * 128 + 1 = 257. The 10-byte
    // header is not part of it, nor is the footer of another 10 that the flag announces.
    const size_t size = (size_t(p[6] & 0x7F) << 21) | (size_t(p[7] & 0x7F) << 14) | (size_t(p[8] & 0x7F) << 7) |
                        size_t(p[9] & 0x7F);
    return 10 + size + ((p[5] & 0x10) ? 10 : 0);
}

}  // namespace

double mp3Length(std::string_view b) {
    const auto* p = reinterpret_cast<const uint8_t*>(b.data());
    size_t pos = skipId3v2(b);
    double seconds = 0;
    bool any = false, first = true;
    while (pos + 4 <= b.size()) {
        FrameHeader h;
        if (!readHeader(p + pos, h)) {
            ++pos;  // not a frame here: look for the next sync word
            continue;
        }
        if (pos + size_t(h.bytes) > b.size()) break;  // truncated last frame
        // An encoder's leading "Xing"/"Info" frame describes the stream, holds no sound.
        const size_t tag = pos + 4 + size_t(h.sideInfo);
        // Only the first frame found can be such a frame, and the tag must lie inside it. In
        // MPEG-1 stereo it sits 4 + 32 = 36 bytes in.
        const bool infoFrame = first && tag + 4 <= pos + size_t(h.bytes) &&
                               (b.substr(tag, 4) == "Xing" || b.substr(tag, 4) == "Info");
        if (!infoFrame) {
            seconds += double(h.samples) / h.sampleRate;
            any = true;
        }
        first = false;
        pos += size_t(h.bytes);
    }
    // Stays -1 when no sound frame was found, even if an info frame was.
    return any ? seconds : -1.0;
}

double soundLength(const std::string& fileName) {
    static std::map<std::string, double> known;
    auto it = known.find(fileName);
    if (it != known.end()) return it->second;
    yard::FileUtils& files = yard::FileUtils::shared();
    const std::string path = files.fullPath(fileName);
    double length = -1;
    if (!path.empty())
        if (auto bytes = files.readFile(path)) length = mp3Length(*bytes);
    // Failures are remembered as well, so a missing or unreadable file is not tried again while
    // the program runs.
    known.emplace(fileName, length);
    return length;
}
