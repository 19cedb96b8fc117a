// Particles: the plist reader, pictures embedded in a particle file, the emitter's
// simulation and the particle node in a scene.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cmath>
#include <string>
#include <vector>

#include "particle/Embedded.h"
#include "particle/Emitter.h"
#include "particle/ParticleSystem.h"
#include "particle/Plist.h"
#include "widget_test_support.h"

using namespace yard;
using namespace yard::test;

namespace {

// Packs the bytes in a single deflate call. That works because the output string is sized for the
// worst case before the call and cut to the written length after it.
std::string compress(const std::string& bytes, bool gzip) {
    z_stream zs{};
    // zlib takes the window size in this argument. 15 asks for a zlib header and trailer, and
    // adding 16 (31) asks for gzip ones instead.
    deflateInit2(&zs, 9, Z_DEFLATED, gzip ? 31 : 15, 8, Z_DEFAULT_STRATEGY);
    // The bound is asked for after deflateInit2, so it allows for the chosen wrapper. With this
    // much room Z_FINISH can end the stream in one go.
    std::string out(deflateBound(&zs, uLong(bytes.size())) + 32, '\0');
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    zs.avail_in = uInt(bytes.size());
    zs.next_out = reinterpret_cast<Bytef*>(out.data());
    zs.avail_out = uInt(out.size());
    deflate(&zs, Z_FINISH);
    out.resize(zs.total_out);
    deflateEnd(&zs);
    return out;
}

// Turns three bytes into four symbols of six bits each: "hel" is 0x68656c, which splits into 26,
// 6, 21, 44 and gives "aGVs".
std::string base64(const std::string& bytes) {
    static const char* a = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    size_t i = 0;
    // Written as i + 2 < size, not i < size - 2, because the size is unsigned and the subtraction
    // would wrap round for inputs shorter than two bytes.
    for (; i + 2 < bytes.size(); i += 3) {
        // The casts to uint8_t keep bytes of 0x80 and up from being sign-extended where char is
        // signed, which would set the upper bits and index outside the alphabet.
        uint32_t v = uint8_t(bytes[i]) << 16 | uint8_t(bytes[i + 1]) << 8 | uint8_t(bytes[i + 2]);
        out += {a[v >> 18], a[(v >> 12) & 63], a[(v >> 6) & 63], a[v & 63]};
    }
    // One byte left over: its eight bits need two symbols, and two '=' fill the group of four.
    if (i + 1 == bytes.size()) {
        uint32_t v = uint8_t(bytes[i]) << 16;
        out += {a[v >> 18], a[(v >> 12) & 63], '=', '='};
    } else if (i + 2 == bytes.size()) {
        // Two bytes left over: sixteen bits need three symbols, the last one padded with two zero
        // bits, and one '=' fills the group.
        uint32_t v = uint8_t(bytes[i]) << 16 | uint8_t(bytes[i + 1]) << 8;
        out += {a[v >> 18], a[(v >> 12) & 63], a[(v >> 6) & 63], '='};
    }
    return out;
}

// A particle file from key/value lines ("<key>k</key><real>v</real>").
std::string plist(const std::string& body) {
    return "<?xml version=\"1.0\"?>\n<plist version=\"1.0\"><dict>\n" + body + "</dict></plist>\n";
}
// std::to_string writes six decimals, so 770 becomes 770.000000. Settings that are whole numbers
// by nature also reach the reader as reals.
std::string real(const char* key, double v) {
    return std::string("<key>") + key + "</key><real>" + std::to_string(v) + "</real>\n";
}
// The text is not escaped, so it must hold no '<' or '&'. The file names and base64 data passed in
// this file have neither.
std::string str(const char* key, const std::string& v) {
    return std::string("<key>") + key + "</key><string>" + v + "</string>\n";
}

// The plain settings of a test emitter: no variance, lives long, emits `rate`/s.
ParticleConfig steadyConfig(float rate, int max, float life) {
    // Fields not set here keep ParticleConfig's own defaults. A test that needs speed, gravity,
    // variance or a duration sets it on the returned copy.
    ParticleConfig c;
    c.maxParticles = max;
    c.emissionRate = rate;
    c.lifespan = life;
    c.startSize = 10;
    return c;
}

// Steps the emitter frame by frame, as a scene would, and rounds to whole frames: with frames of
// 1/32 s, 0.25 s is 8 updates and 0.3 s is 10.
void run(Emitter& e, double seconds, Vec2 origin = {}) {
    for (int i = 0, n = int(std::lround(seconds / kDt)); i < n; ++i) e.update(float(kDt), origin);
}

// Adds nothing to WidgetTest. gtest names a suite after its fixture class, so the node tests need
// a type of their own.
struct ParticleNodeTest : WidgetTest {};

}  // namespace

// ---------------------------------------------------------------- plist reader

TEST(Plist, ReadsTheFixtureWithItsEntitiesCommentsAndDoctype) {
    auto bytes = FileUtils::shared().readFile(kData + "/particles/fountain.plist");
    ASSERT_TRUE(bytes);
    auto d = parsePlist(*bytes);
    ASSERT_TRUE(d);
    // The readers return optionals, and an empty optional equals no number, so each of these lines
    // checks that the key is there as well as its value.
    EXPECT_EQ(plistNumber(*d, "maxParticles"), 50);
    EXPECT_EQ(plistNumber(*d, "gravityy"), -100);
    EXPECT_EQ(plistString(*d, "textureFileName"), "spark.png");
    // A bare ampersand is not allowed in XML text, so this value shows that the entity was turned
    // back into its character.
    EXPECT_EQ(plistString(*d, "configName"), "fountain & sparks");
    EXPECT_FALSE(plistNumber(*d, "notThere"));
}

TEST(Plist, SkipsNestedContainersAndReadsBooleansAndNumericStrings) {
    // The dictionary under "a" holds a key, an array and another dictionary. The reader has to
    // skip to the matching end tag and go on with "flag" as a key of the root.
    auto d = parsePlist(
        "<plist><dict><key>a</key><dict><key>x</key><array><integer>1</integer><dict/></array></dict>"
        "<key>flag</key><true/><key>off</key><false/><key>s</key><string> 2.5 </string>"
        "<key>empty</key><string/><key>after</key><integer>7</integer></dict></plist>");
    ASSERT_TRUE(d);
    EXPECT_EQ(d->at("a").type, PlistValue::Container);
    EXPECT_EQ(plistNumber(*d, "flag"), 1);
    EXPECT_EQ(plistNumber(*d, "off"), 0);
    EXPECT_EQ(plistNumber(*d, "s"), 2.5);
    // A self-closed string is present and empty, which differs from a key that is missing.
    EXPECT_EQ(plistString(*d, "empty"), "");
    // The last key is found only if the reader resumed at the right place after every odd value
    // before it.
    EXPECT_EQ(plistNumber(*d, "after"), 7);
}

TEST(Plist, RefusesMalformedInputWithoutCrashing) {
    // Two hundred dictionaries opened inside one another and none of them closed. The reader must
    // still return with a refusal.
    std::string deep;
    for (int i = 0; i < 200; ++i) deep += "<key>k</key><dict>";
    const char* cases[] = {
        "",
        "<plist>",
        "<plist><dict><key>a</key><real>1</real>",         // cut short
        "<plist><dict><key>a</key><real>1</real></dict>",  // no </plist>
        "<plist><array></array></plist>",                  // root is not a dict
        "<plist><dict><key>a</key></dict></plist>",        // key without value
        "<plist><dict><key>a</key><real>abc</real></dict></plist>",
        "<plist><dict><key>a</key><real>nan</real></dict></plist>",
        "<plist><dict><key>a</key><real>1e999</real></dict></plist>",
        "<plist><dict><!-- never closed </dict></plist>",
        "<plist><dict><key>a</key><real>1</integer></dict></plist>",
        "<plist><dict><value>1</value></dict></plist>",
        "<plist><dict><key>a</key><real>1</real></dict></plist",
        "\x89PNG\r\n\x1a\n binary",
    };
    for (const char* xml : cases) {
        // A fresh string for each case, so a message left by an earlier case cannot pass for this
        // one's.
        std::string why;
        EXPECT_FALSE(parsePlist(xml, &why)) << xml;
        EXPECT_FALSE(why.empty()) << xml;
    }
    EXPECT_FALSE(parsePlist("<plist><dict>" + deep));
}

// ---------------------------------------------------------------- embedded pictures

TEST(Embedded, Base64AcceptsWhitespaceAndOptionalPaddingAndRefusesJunk) {
    // "aGVs" is "hel" and "bG8=" is "lo". The line break between the groups has to be skipped
    // without disturbing the count of symbols.
    EXPECT_EQ(decodeBase64("aGVs\nbG8="), "hello");
    EXPECT_EQ(decodeBase64("aGVsbG8"), "hello");
    // Empty text is valid and gives empty bytes, not a failure.
    EXPECT_EQ(decodeBase64(""), "");
    EXPECT_FALSE(decodeBase64("aGV*bG8="));
    EXPECT_FALSE(decodeBase64("aGVsb"));     // a lone final symbol carries no byte
    EXPECT_FALSE(decodeBase64("aGU=bG8="));  // data after the padding
}

TEST(Embedded, InflatesGzipAndZlibAndRefusesCutOrOversizedData) {
    // Equal bytes pack very small, so the unpacked size is far from the packed one and the limit
    // below is clearly about the output.
    std::string text(5000, 'x');
    for (bool gzip : {true, false}) {
        std::string packed = compress(text, gzip);
        // inflateBytes is not told which wrapper it gets. Both have to be recognised from the
        // data.
        EXPECT_EQ(inflateBytes(packed, 1 << 20), text) << gzip;
        // Half a stream starts with a good header and then ends early. What was unpacked up to
        // there must not be returned as a result.
        EXPECT_FALSE(inflateBytes(packed.substr(0, packed.size() / 2), 1 << 20)) << gzip;
        EXPECT_FALSE(inflateBytes(packed, 4000)) << gzip;  // unpacks past the limit
    }
    EXPECT_FALSE(inflateBytes("not packed at all", 1 << 20));
}

TEST(Embedded, DecodesThePictureChainAndNamesTheFailingStep) {
    std::string png = pngOf(3, 2, {255, 0, 0, 255});
    // The third form is the bare PNG in base64: a picture that was never compressed has to pass
    // through the same call.
    for (const std::string& packed : {compress(png, true), compress(png, false), png}) {
        auto img = decodeEmbeddedPicture(base64(packed));
        ASSERT_TRUE(img);
        EXPECT_EQ(img->width, 3);
        EXPECT_EQ(img->height, 2);
    }
    std::string why;
    EXPECT_FALSE(decodeEmbeddedPicture("!!", &why));
    EXPECT_NE(why.find("base64"), std::string::npos);
    // The base64 and the gzip layer are both good here and only the content is no picture, so the
    // message has to name the last step.
    EXPECT_FALSE(decodeEmbeddedPicture(base64(compress("no picture here", true)), &why));
    EXPECT_NE(why.find("PNG"), std::string::npos);
}

// ---------------------------------------------------------------- emitter

TEST(Emitter, EmitsAtItsRateAndNeverPastItsMaximum) {
    // A life of 100 s and a cap of 100 keep deaths and the maximum out of play, so the count is
    // simply the number of births.
    Emitter e(steadyConfig(10, 100, 100));
    run(e, 1.0);
    EXPECT_EQ(e.count(), 10u);
    run(e, 1.0);
    EXPECT_EQ(e.count(), 20u);

    // At 100 a second, 25 births are due in the first quarter second, but the cap allows 5. With a
    // life of half a second, the next second outlasts all of these five.
    Emitter full(steadyConfig(100, 5, 0.5f));
    run(full, 0.25);
    EXPECT_EQ(full.count(), 5u);
    run(full, 1.0);
    EXPECT_EQ(full.count(), 5u);  // dead ones are replaced, the cap holds
}

TEST(Emitter, AFiniteEmitterStopsAfterItsDurationAndItsParticlesDieOut) {
    ParticleConfig c = steadyConfig(20, 100, 0.25f);
    c.duration = 0.5f;
    Emitter e(c);
    run(e, 0.5);
    // Being active is about emission, not about living particles: five are still alive when the
    // emitter already reports that it has stopped.
    EXPECT_FALSE(e.isActive());
    EXPECT_EQ(e.count(), 5u);  // of the 10 born, those of the last quarter second
    run(e, 0.3);
    EXPECT_EQ(e.count(), 0u);
    run(e, 1.0);
    EXPECT_EQ(e.count(), 0u);  // nothing more is emitted
    // Starts the duration over, so a finished emitter can be played again without building a new
    // one.
    e.reset();
    EXPECT_TRUE(e.isActive());
    run(e, 0.5);
    EXPECT_GT(e.count(), 0u);
}

TEST(Emitter, DurationBoundsTheTotalEmittedEvenWhenItEndsMidFrame) {
    ParticleConfig c = steadyConfig(100, 1000, 100);
    c.duration = 0.3f;  // 9.6 frames of 1/32 s
    Emitter e(c);
    run(e, 2.0);
    // 0.3 s at 100 a second makes 30. Emitting through the whole of the tenth frame would cover
    // 0.3125 s and give 31.
    EXPECT_EQ(e.count(), 30u);
    EXPECT_FALSE(e.isActive());
}

TEST(Emitter, MovesParticlesAsEachModeSays) {
    struct Case {
        const char* name;
        ParticleConfig config;
        double seconds;
        Vec2 expected;
        float tolerance;
    };
    ParticleConfig up = steadyConfig(1000, 1, 10);  // one particle born in the first frame
    // Angles are in degrees with y up, so 90 points along +y. 16 frames of 100/32 units make 50,
    // which holds only if the particle also moves in the frame of its birth.
    up.angle = 90;
    up.speed = 100;
    ParticleConfig falling = steadyConfig(1000, 1, 10);
    falling.gravity = {0, -100};
    ParticleConfig tangential = steadyConfig(1000, 1, 10);
    tangential.sourcePositionVariance = {0, 0};
    tangential.angle = 0;
    tangential.speed = 100;
    tangential.tangentialAccel = 50;  // bends left, counter-clockwise
    // The radius runs from maxRadius to minRadius over the life of 1 s, so after half a second it
    // is 50, and 90 degrees a second have turned the particle by 45.
    ParticleConfig radius = steadyConfig(1000, 1, 1);
    radius.mode = EmitterMode::Radius;
    radius.maxRadius = 100;
    radius.minRadius = 0;
    radius.rotatePerSecond = 90;
    // Each coordinate is 50 times the square root of a half, about 35.4. The expected values are
    // negative because a particle in this mode sits at minus the cosine and minus the sine of its
    // angle.
    float s45 = std::sqrt(0.5f) * 50;
    // Falling gets a wide tolerance because the result depends on the order within a step: 32
    // frames give 51.6 units if the velocity is updated first and 48.4 if the position is.
    Case cases[] = {
        {"straight up", up, 0.5, {0, 50}, 0.01f},
        {"falling", falling, 1.0, {0, -50}, 2.0f},  // -g t²/2, stepwise
        {"radius halves while turning 45 degrees", radius, 0.5, {-s45, -s45}, 0.5f},
    };
    for (const Case& k : cases) {
        Emitter e(k.config);
        run(e, k.seconds);
        ASSERT_EQ(e.count(), 1u) << k.name;
        Vec2 p = e.particles()[0].pos;
        EXPECT_NEAR(p.x, k.expected.x, k.tolerance) << k.name;
        EXPECT_NEAR(p.y, k.expected.y, k.tolerance) << k.name;
    }
    Emitter bent(tangential);
    run(bent, 0.5);
    EXPECT_GT(bent.particles()[0].pos.y, 1.0f);  // turned towards +y from +x
}

TEST(Emitter, InterpolatesColourSizeAndSpinOverTheLife) {
    ParticleConfig c = steadyConfig(1000, 1, 1);
    c.startSize = 10;
    c.finishSize = 30;
    c.rotationStart = 0;
    c.rotationEnd = 90;
    c.startColor = {1, 0, 0, 1};
    c.finishColor = {0, 0, 1, 0};
    Emitter e(c);
    // Half of a life of one second, so every property should be midway: size between 10 and 30,
    // rotation between 0 and 90, red fading as blue rises.
    run(e, 0.5);
    const Particle& p = e.particles()[0];
    EXPECT_NEAR(p.size, 20, 0.1);
    EXPECT_NEAR(p.rotation, 45, 0.5);
    EXPECT_NEAR(p.color.r, 0.5, 0.01);
    EXPECT_NEAR(p.color.b, 0.5, 0.01);
    EXPECT_NEAR(p.color.a, 0.5, 0.01);

    c.finishSize = -1;  // keeps the start size
    Emitter same(c);
    run(same, 0.5);
    EXPECT_FLOAT_EQ(same.particles()[0].size, 10);
}

TEST(Emitter, VariancesStayInRangeAndRepeatWithTheSameSeed) {
    ParticleConfig c = steadyConfig(200, 200, 10);
    c.startSize = 20;
    c.startSizeVariance = 5;
    c.sourcePositionVariance = {30, 10};
    // An alpha of 0.5 with a variance of 0.5 reaches exactly from 0 to 1.
    c.startColorVariance = {0, 0, 0, 0.5f};
    c.startColor = {1, 1, 1, 0.5f};
    auto sample = [&] {
        // Seeding comes before the emitter is built, so both samples draw the same random numbers
        // from the first one on.
        Random::shared().seed(99);
        Emitter e(c);
        // One long step gives all 200 births at once. No speed is set, so the positions are still
        // those of birth.
        e.update(1.0f);
        return e.particles();
    };
    auto a = sample(), b = sample();
    ASSERT_EQ(a.size(), 200u);
    bool sizesDiffer = false;
    for (size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i].pos, b[i].pos);
        EXPECT_EQ(a[i].size, b[i].size);
        EXPECT_GE(a[i].size, 15);
        EXPECT_LE(a[i].size, 25);
        EXPECT_LE(std::fabs(a[i].pos.x), 30);
        EXPECT_LE(std::fabs(a[i].pos.y), 10);
        EXPECT_GE(a[i].color.a, 0);
        EXPECT_LE(a[i].color.a, 1);
        // Guards the range checks above, which a fixed size of 20 would pass as well.
        sizesDiffer |= a[i].size != a[0].size;
    }
    EXPECT_TRUE(sizesDiffer);
}

TEST(Emitter, ReadsDefaultsAndCapsWhatAFileAsks) {
    auto d = parsePlist(plist(real("maxParticles", 1e9) + real("particleLifespan", 2)));
    ASSERT_TRUE(d);
    std::string note;
    ParticleConfig c = readParticleConfig(*d, &note);
    EXPECT_EQ(c.maxParticles, kMaxParticlesPerSystem);
    // The note tells the caller that the file asked for more than it gets.
    EXPECT_FALSE(note.empty());
    EXPECT_FLOAT_EQ(c.emissionRate, kMaxParticlesPerSystem / 2.0f);  // max ÷ life
    // A file without a duration gives -1, and one without a finish size gives -1 too, the value
    // that keeps the start size.
    EXPECT_EQ(c.duration, -1);
    EXPECT_EQ(c.finishSize, -1);
    EXPECT_EQ(c.blend, BlendFunc::normal());

    auto e = parsePlist(plist(real("maxParticles", 10) + real("particleLifespan", 0) + real("blendFuncSource", 770) +
                              real("blendFuncDestination", 1) + real("emitterType", 1) + real("positionType", 2) +
                              real("yCoordFlipped", -1)));
    c = readParticleConfig(*e);
    EXPECT_EQ(c.emissionRate, 0);  // no life: nothing to divide by
    EXPECT_EQ(c.blend, BlendFunc::additive());
    EXPECT_EQ(c.mode, EmitterMode::Radius);
    EXPECT_EQ(c.positionType, PositionType::Grouped);
    EXPECT_TRUE(c.yFlipped);
}

// ---------------------------------------------------------------- particle node

TEST_F(ParticleNodeTest, AParticleFileEmitsOverTimeAndAFiniteOneStaysInTheScene) {
    // Capturing starts before the file is loaded, so warnings from loading count as well.
    LogCapture log;
    auto* p = ParticleSystem::create("particles/fountain.plist");
    ASSERT_TRUE(p);
    layer->addChild(p, 50);
    EXPECT_STREQ(p->kind(), "Particles");
    EXPECT_EQ(p->fileName(), "particles/fountain.plist");
    ASSERT_TRUE(p->getTexture());
    EXPECT_EQ(p->getTexture()->width(), 16);
    EXPECT_EQ(p->getBlendFunc(), BlendFunc::additive());

    frames(0.25);
    // Five births in each quarter second. Emission ends by half a second, so ten is the total.
    EXPECT_EQ(p->getParticleCount(), 5u);
    frames(0.25);
    EXPECT_EQ(p->getParticleCount(), 10u);
    EXPECT_FALSE(p->isActive());
    frames(1.25);  // every particle lived its second
    EXPECT_EQ(p->getParticleCount(), 0u);
    // A finished effect does not take itself out of the scene. Whoever added it has to remove it.
    EXPECT_EQ(p->getParent(), layer);
    EXPECT_TRUE(log.warnings().empty());
}

TEST_F(ParticleNodeTest, ThePictureCanComeFromInsideTheFile) {
    LogCapture log;
    auto* p = ParticleSystem::create("particles/ring.plist");
    ASSERT_TRUE(p->getTexture());
    EXPECT_EQ(p->getTexture()->width(), 4);  // the embedded ring, not a file
    EXPECT_EQ(p->config().mode, EmitterMode::Radius);
    EXPECT_TRUE(log.warnings().empty());  // an absent file beside embedded data is normal

    // Two effects from one file share one decoded picture.
    auto* q = ParticleSystem::create("particles/ring.plist");
    EXPECT_EQ(p->getTexture(), q->getTexture());
}

TEST_F(ParticleNodeTest, BadParticleFilesGiveAnEmptyEffectAndOneWarning) {
    std::string data = base64(compress(pngOf(2, 2, {255, 255, 255, 255}), true));
    std::string good = real("maxParticles", 10) + real("particleLifespan", 1) + real("startParticleSize", 4);
    struct Case {
        const char* file;
        std::string bytes;  // empty: not written
        bool emits;         // a usable effect after the warning
    };
    // The cut at 60 characters falls inside the first key, as the header takes 50. The last two
    // cases warn and still emit: the embedded picture stands in for a refused path, and the
    // particle count is capped.
    Case cases[] = {
        {"missing.plist", "", false},
        {"cut.plist", plist(good).substr(0, 60), false},
        {"garbage.plist", "\x89PNG not a plist at all", false},
        {"nopicture.plist", plist(good), false},
        {"lostpicture.plist", plist(good + str("textureFileName", "gone.png")), false},
        {"brokendata.plist", plist(good + str("textureImageData", "H4sIAAAA")), false},
        {"escape.plist", plist(good + str("textureFileName", "../../etc/passwd")), false},
        {"absolute.plist", plist(good + str("textureFileName", "/etc/hostname")), false},
        {"escape_with_data.plist", plist(good + str("textureFileName", "../x.png") + str("textureImageData", data)),
         true},
        {"huge.plist", plist(real("maxParticles", 1e12) + real("particleLifespan", 1) + str("textureImageData", data)),
         true},
    };
    for (const Case& k : cases) {
        if (!k.bytes.empty()) writeFile(dir / k.file, k.bytes);
        // Each case counts its own warnings. Effects of earlier cases stay on the layer and keep
        // running, so one that warned again later would spoil the count here.
        LogCapture log;
        auto* p = ParticleSystem::create(k.file);
        ASSERT_TRUE(p) << k.file;
        layer->addChild(p);
        frames(0.25);
        auto w = log.warnings();
        ASSERT_EQ(w.size(), 1u) << k.file;
        EXPECT_NE(w[0].find(k.file), std::string::npos) << w[0];
        EXPECT_EQ(p->getParticleCount() > 0, k.emits) << k.file;
        if (!k.emits) {
            EXPECT_TRUE(p->getBoundingBox().empty()) << k.file;
        }
    }
}

TEST_F(ParticleNodeTest, TheBoundingBoxIsTheBirthAreaThroughTheNodesTransform) {
    auto* p = ParticleSystem::create("particles/fountain.plist");
    layer->addChild(p);
    // Variance (30, 10) on each side plus one 24-unit particle.
    EXPECT_EQ(p->getContentSize(), Size(84, 44));
    p->setPosition(500, 300);
    p->setScale(0.5f);
    // The area is centred on the position: half of 84 x 44 is 42 x 22, so the left edge is 500 -
    // 21 = 479 and the bottom one 300 - 11 = 289.
    Rect box = p->getBoundingBox();
    EXPECT_FLOAT_EQ(box.minX(), 479);
    EXPECT_FLOAT_EQ(box.minY(), 289);
    EXPECT_FLOAT_EQ(box.size.width, 42);
    EXPECT_FLOAT_EQ(box.size.height, 22);
    p->setVisible(false);
    frames(0.25);
    EXPECT_GT(p->getParticleCount(), 0u);  // a hidden effect keeps running
}

TEST_F(ParticleNodeTest, PositionTypesDecideWhetherParticlesFollowTheEmitter) {
    auto white = TextureCache::shared().add("white-square", solidImage(4, 4, {255, 255, 255, 255}));
    struct Case {
        PositionType type;
        bool moveParent;  // else the emitter itself moves
        bool follows;     // the particle is drawn at the new place
    };
    // Free particles stay where they were born, relative ones follow the parent but not the
    // emitter, and grouped ones follow both.
    Case cases[] = {
        {PositionType::Free, false, false},     {PositionType::Free, true, false},
        {PositionType::Relative, false, false}, {PositionType::Relative, true, true},
        {PositionType::Grouped, false, true},   {PositionType::Grouped, true, true},
    };
    for (const Case& k : cases) {
        ParticleConfig c = steadyConfig(1000, 1, 100);
        c.startSize = 20;
        c.positionType = k.type;
        Node* holder = Node::create();
        layer->addChild(holder);
        auto* p = ParticleSystem::createWithConfig(c, white);
        p->setPosition(200, 200);
        holder->addChild(p);
        // The single particle is born in this frame, before anything moves. It has no speed, so a
        // later change of place comes from the position type alone.
        frames(kDt);
        EXPECT_EQ(pixel(200, 200).r, 255);
        // Either move brings the emitter to (600, 200) in the scene, the holder's 400 adding to
        // the emitter's own 200, so one pair of pixels serves all cases.
        if (k.moveParent) holder->setPosition(400, 0);
        else p->setPosition(600, 200);
        frames(kDt);
        std::string name = std::to_string(int(k.type)) + (k.moveParent ? " parent moved" : " emitter moved");
        EXPECT_EQ(pixel(600, 200).r, k.follows ? 255 : 0) << name;
        EXPECT_EQ(pixel(200, 200).r, k.follows ? 0 : 255) << name;
        // Takes the particle out of the picture, or it would show up in the next case's pixels.
        holder->removeFromParent();
    }
}

TEST_F(ParticleNodeTest, ParticlesAreTintedAndAPausedEffectFreezes) {
    auto white = TextureCache::shared().add("white-square", solidImage(4, 4, {255, 255, 255, 255}));
    ParticleConfig c = steadyConfig(8, 100, 100);
    c.startSize = 30;
    // The same colour at both ends keeps the tint constant over the life, whatever the age of the
    // particles on top.
    c.startColor = c.finishColor = {1, 0, 0, 1};
    auto* p = ParticleSystem::createWithConfig(c, white);
    p->setPosition(300, 300);
    layer->addChild(p);
    frames(0.5);
    Color4B px = pixel(300, 300);
    EXPECT_EQ(px.r, 255);
    EXPECT_EQ(px.g, 0);
    size_t n = p->getParticleCount();
    p->pause();
    // At 8 births a second, this pause would add four particles if the effect were still running.
    frames(0.5);
    EXPECT_EQ(p->getParticleCount(), n);
    p->resume();
    frames(0.5);
    EXPECT_GT(p->getParticleCount(), n);
}
