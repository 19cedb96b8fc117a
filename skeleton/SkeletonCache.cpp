/*
 * Remembers the result of each load by its arguments, nulls included, so a repeated request
 * returns the stored pointer without reading again.
 */
#include "skeleton/SkeletonCache.h"

namespace yard {

SkeletonCache& SkeletonCache::shared() {
    static SkeletonCache cache;
    return cache;
}

std::shared_ptr<const Atlas> SkeletonCache::atlas(const std::string& atlasFile) {
    auto it = atlases_.find(atlasFile);
    if (it != atlases_.end()) return it->second;
    auto loaded = Atlas::load(atlasFile);
    atlases_.emplace(atlasFile, loaded);
    return loaded;
}

std::shared_ptr<const SkeletonData> SkeletonCache::get(const std::string& jsonFile, const std::string& atlasFile,
                                                       float scale) {
    // Scale belongs to the key because it is multiplied into the loaded positions; two scales of
    // one file are separate entries over the same atlas.
    auto key = std::make_tuple(jsonFile, atlasFile, scale);
    auto it = skeletons_.find(key);
    if (it != skeletons_.end()) return it->second;

    ++skeletonLoads_;
    std::shared_ptr<const SkeletonData> data;
    if (auto a = atlas(atlasFile)) data = SkeletonData::load(jsonFile, std::move(a), scale);
    skeletons_.emplace(std::move(key), data);
    return data;
}

void SkeletonCache::clear() {
    // Data still held by others outlives this, but later requests load new copies.
    skeletons_.clear();
    atlases_.clear();
    skeletonLoads_ = 0;
}

}  // namespace yard
