/*
 * Gives scenes null-tolerant access to skeleton slots and hands their other requests on to the app
 * or the host. Animations made for the same skeleton name share one loaded data object, while each
 * call creates its own node.
 */
#include "kit/mHelper.h"

#include <map>
#include <memory>

#include "GameApp.h"
#include "platform/HostBridge.h"
#include "skeleton/SkeletonCache.h"
#include "skeleton/SkeletonNode.h"

namespace {

// Skeleton file name → its loaded data; entries stay for the process.
std::map<std::string, std::shared_ptr<const yard::SkeletonData>>& skeleRendererCache() {
    // A static inside the function is built on first use, so it is ready even for a caller that
    // runs during static initialisation.
    static std::map<std::string, std::shared_ptr<const yard::SkeletonData>> cache;
    return cache;
}

}  // namespace

yard::SkeletonNode* mHelper::createAnimation(const std::string& skeletonFile, const std::string& atlasFile,
                                             float scale) {
    auto& cache = skeleRendererCache();
    auto it = cache.find(skeletonFile);
    // Only a new name loads anything. The key leaves out atlas and scale, so a second scale needs
    // another file name.
    if (it == cache.end())
        it = cache.emplace(skeletonFile, yard::SkeletonCache::shared().get(skeletonFile, atlasFile, scale)).first;
    return yard::SkeletonNode::createWithData(it->second);
}

size_t mHelper::cachedSkeletons() { return skeleRendererCache().size(); }

void mHelper::hideSlot(yard::SkeletonNode* animation, const std::string& slot) {
    if (animation) animation->setSlotAlpha(slot, 0.0f);
}

void mHelper::showSlot(yard::SkeletonNode* animation, const std::string& slot) {
    if (animation) animation->setSlotAlpha(slot, 1.0f);
}

float mHelper::GetItemOpacity(yard::SkeletonNode* animation, const std::string& slot) {
    // A null animation reads as 0, just like a hidden slot.
    return animation ? animation->getSlotAlpha(slot) : 0.0f;
}

void mHelper::SetOpacityItem(yard::SkeletonNode* animation, const std::string& slot, float value) {
    // The value goes on unclamped; fadeSlot limits it to 0..1 before calling here.
    if (animation) animation->setSlotAlpha(slot, value);
}

float mHelper::GetDuration(yard::SkeletonNode* animation, const std::string& name) {
    return animation ? animation->getAnimationDuration(name) : 0.0f;
}

void mHelper::showFullScreenAd() { GameApp::ShowFullAd(); }

void mHelper::MoreApps() { GameApp::MoreApps(); }

void mHelper::ExitPopUp() { yard::HostBridge::current().showExitDialog(); }

void mHelper::OpenKeyBackDialog() { yard::HostBridge::current().openKeyBackDialog(); }

void mHelper::shareImage(const std::string& writtenFile) { yard::HostBridge::current().showShareDialog(writtenFile); }
