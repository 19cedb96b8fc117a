/*
 * Writes the running game's state as one JSON text: the director's clock and sizes, the scene
 * stack, globals, stored values, audio, host calls and then the node tree. A single JsonWriter
 * passes through the helpers, and each adds exactly one value, so a key must be written just
 * before a helper is called. Audio and host details depend on whether the recording backends are
 * in use. A dump is not purely a read: it advances the recorded audio and sorts children.
 */
#include "StateDump.h"

#include <variant>

#include "Globals.h"
#include "JsonWriter.h"
#include "audio/RecordingAudio.h"
#include "io/KeyValueStore.h"
#include "platform/HostBridge.h"
#include "platform/recorder/RecordingHost.h"
#include "scene/Director.h"
#include "scene/Layer.h"
#include "scene/Sprite.h"
#include "skeleton/SkeletonNode.h"
#include "text/Label.h"
#include "ui/ProgressBar.h"

namespace {

using yard::Node;

// The class of a scene is the class of the game layer it holds.
std::string sceneClass(const Node* scene) {
    // A null scene gives an empty name, which is what the dump shows when no scene runs.
    if (!scene) return "";
    if (!scene->className().empty()) return scene->className();
    // Only direct children are asked, and the first one with a class name wins.
    for (const Node* child : scene->getChildren())
        if (!child->className().empty()) return child->className();
    return "";
}

// The order is x, y, width, height.
void writeRect(JsonWriter& j, const yard::Rect& r) {
    j.beginArray(true);
    j.value(r.origin.x);
    j.value(r.origin.y);
    j.value(r.size.width);
    j.value(r.size.height);
    j.endArray();
}

void writePair(JsonWriter& j, float a, float b) {
    j.beginArray(true);
    j.value(a);
    j.value(b);
    j.endArray();
}

// Writes a node and, by recursion, everything below it. Fields of a special node type appear only
// on nodes of that type, and class and file only when not empty, so a reader of the dump must
// allow for missing keys.
void writeNode(JsonWriter& j, const Node* n) {
    j.beginObject();
    j.field("kind", n->kind());
    if (std::string c = n->className(); !c.empty()) j.field("class", c);
    if (std::string f = n->fileName(); !f.empty()) j.field("file", f);
    if (auto* label = dynamic_cast<const yard::Label*>(n)) j.field("text", label->getString());
    j.field("x", n->getPositionX());
    j.field("y", n->getPositionY());
    j.field("z", n->getLocalZOrder());
    j.field("tag", n->getTag());
    j.field("visible", n->isVisible());
    j.field("opacity", int(n->getOpacity()));
    j.field("scaleX", n->getScaleX());
    j.field("scaleY", n->getScaleY());
    j.field("rotation", n->getRotation());
    if (auto* sprite = dynamic_cast<const yard::Sprite*>(n)) j.field("flipX", sprite->isFlippedX());
    j.key("anchor");
    writePair(j, n->getAnchorPoint().x, n->getAnchorPoint().y);
    j.key("size");
    writePair(j, n->getContentSize().width, n->getContentSize().height);
    const yard::Rect box = n->getBoundingBox();
    j.key("box");
    writeRect(j, box);
    j.key("world");
    // The box is in the parent's coordinates, so it is the parent's transform that takes it to the
    // world; the node's own would be applied twice. A node without a parent has its box there
    // already. For a parent that only shifts by (100, 50), a box at (10, 20) lands at (110, 70).
    writeRect(j, n->getParent() ? n->getParent()->nodeToWorldTransform().applyToRect(box) : box);
    j.field("actions", n->getNumberOfRunningActions());
    if (auto* bar = dynamic_cast<const yard::ProgressBar*>(n)) j.field("percent", bar->getPercentage());
    if (auto* skel = dynamic_cast<const yard::SkeletonNode*>(n)) {
        j.key("tracks");
        j.beginObject(true);
        // Track numbers become strings because JSON keys must be strings.
        for (const auto& [track, name] : skel->playingTracks()) j.field(std::to_string(track), name);
        j.endObject();
        j.key("queued");
        j.beginObject(true);
        // Tracks with nothing queued are left out, so an empty object means that no animation
        // waits.
        for (int t = 0; t < skel->state().trackCount(); ++t)
            if (size_t q = skel->queuedEntries(t)) j.field(std::to_string(t), (unsigned long long)q);
        j.endObject();
        j.field("timeScale", skel->getTimeScale());
        j.key("slots");
        j.beginObject(true);
        for (const auto& [slot, alpha] : skel->slotAlphas()) j.field(slot, alpha);
        j.endObject();
    }
    j.key("children");
    j.beginArray();
    n->sortChildren();  // drawing order; the next frame would sort them the same way
    for (const Node* child : n->getChildren()) writeNode(j, child);
    j.endArray();
    j.endObject();
}

void writeStoreValue(JsonWriter& j, const yard::KeyValueStore::Value& v) {
    // The lambda is compiled for each type the value can hold, so a type added to the store needs
    // a JsonWriter::value that takes it.
    std::visit([&](const auto& x) { j.value(x); }, v);
}

void writeAudio(JsonWriter& j) {
    yard::AudioEngine& engine = yard::AudioEngine::shared();
    // Null with any other engine; the dump then has only the music's volume and state and the
    // effects volume, with no list of effects and no log.
    auto* rec = dynamic_cast<yard::RecordingAudio*>(&engine);
    j.beginObject();
    if (rec) {
        // Has to come before music() and playing() are read, or the dump would list sounds that
        // are already over.
        rec->advance();  // one-shots that have run out by now are no longer playing
        const auto& m = rec->music();
        j.key("music");
        // No file means no music, written as null so that the key is present either way.
        if (m.file.empty()) {
            j.null();
        } else {
            j.beginObject();
            j.field("file", m.file);
            j.field("loop", m.loop);
            j.field("volume", m.volume);
            j.field("paused", m.paused);
            j.field("playing", m.playing);
            j.endObject();
        }
    } else {
        j.key("music");
        j.beginObject();
        j.field("volume", engine.backgroundMusicVolume());
        j.field("playing", engine.isBackgroundMusicPlaying());
        j.endObject();
    }
    j.field("effectsVolume", engine.effectsVolume());
    if (rec) {
        j.key("playing");
        j.beginArray();
        for (const auto& e : rec->playing()) {
            j.beginObject(true);
            j.field("id", e.id);
            j.field("file", e.file);
            j.field("loop", e.loop);
            // Written only when true: a missing key means the effect is not paused. The music
            // object above always has the key.
            if (e.paused) j.field("paused", true);
            j.endObject();
        }
        j.endArray();
        j.key("log");
        j.beginArray();
        for (const auto& c : rec->log()) {
            j.beginObject(true);
            j.field("t", c.t);
            j.field("op", c.op);
            // Each entry has only the fields its operation uses: "play" has file, id and loop,
            // "music" has file and loop, "stop" has the id, and the two volume changes have a
            // value. Other operations have just the time and the name.
            if (c.op == "play" || c.op == "music") j.field("file", c.file);
            if (c.op == "play" || c.op == "stop") j.field("id", c.id);
            if (c.op == "play" || c.op == "music") j.field("loop", c.loop);
            if (c.op == "musicVolume" || c.op == "effectsVolume") j.field("value", c.value);
            j.endObject();
        }
        j.endArray();
    }
    j.endObject();
}

}  // namespace

std::string dumpState() {
    yard::Director& d = yard::Director::shared();
    JsonWriter j;
    j.beginObject();
    j.field("time", d.getTime());
    j.field("frame", (unsigned long long)d.getFrameCount());
    j.key("window");
    writePair(j, d.getFrameSize().width, d.getFrameSize().height);
    j.key("design");
    writePair(j, d.getDesignSize().width, d.getDesignSize().height);
    j.field("scene", sceneClass(d.getRunningScene()));
    j.key("stack");
    j.beginArray(true);
    // One class name for each scene on the stack, in the order the director keeps them.
    for (const yard::Scene* s : d.sceneStack()) j.value(sceneClass(s));
    j.endArray();

    j.key("globals");
    j.beginObject();
    j.field("isIphone5", isIphone5);
    j.field("iphonPos", int(iphonPos));
    j.field("isSoundOnOff", isSoundOnOff);
    j.field("isMusicOnOff", isMusicOnOff);
    j.field("Bg_Pos", Bg_Pos);
    j.field("isLevel", isLevel);
    j.endObject();

    j.key("store");
    j.beginObject();
    // The store's keys become the JSON keys, each followed by its value in its own type.
    for (const auto& [key, value] : yard::KeyValueStore::shared().flushed()) {
        j.key(key);
        writeStoreValue(j, value);
    }
    j.endObject();

    j.key("audio");
    writeAudio(j);

    j.key("host");
    j.beginArray();
    // With a host that does not record, the array is still written but stays empty.
    if (auto* host = dynamic_cast<const yard::RecordingHost*>(&yard::HostBridge::current())) {
        for (const auto& c : host->calls()) {
            j.beginObject(true);
            j.field("t", c.t);
            j.field("call", c.call);
            j.endObject();
        }
    }
    j.endArray();

    j.key("root");
    // The tree starts at the running scene itself, so its layers appear as children of the root.
    if (const yard::Scene* s = d.getRunningScene()) writeNode(j, s);
    else j.null();
    j.endObject();
    // The newline ends the text for a terminal as well as for a file, as the runner writes it
    // unchanged to both.
    return j.text() + "\n";
}
