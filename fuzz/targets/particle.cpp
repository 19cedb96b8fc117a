// A particle file: the plist reader, the settings read from it, the embedded
// picture (base64, packed, PNG) made into a texture, and a few frames of the
// emitter with those settings.
#include <string_view>

#include "particle/Embedded.h"
#include "particle/Emitter.h"
#include "particle/Plist.h"
#include "render/Texture.h"
#include "targets.h"

namespace farmfuzz {

int particle(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string error;
    auto dict = yard::parsePlist(text, &error);
    if (!dict) return 0;
    std::string notes;
    yard::ParticleConfig config = yard::readParticleConfig(*dict, &notes);
    if (!config.textureImageData.empty()) {
        std::string why;
        if (auto image = yard::decodeEmbeddedPicture(config.textureImageData, &why))
            yard::Texture texture(std::move(*image), "embedded");
    }
    yard::Emitter emitter(config);
    for (int frame = 0; frame < 4; ++frame) emitter.update(1.0f / 20, yard::Vec2(100, 100));
    return 0;
}

}  // namespace farmfuzz
