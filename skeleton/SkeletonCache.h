// Skeleton data and atlases loaded once and shared by every node that shows them.
// Entries stay for the life of the process (or until clear()).
#pragma once
#include <map>
#include <memory>
#include <string>
#include <tuple>

#include "skeleton/SkeletonData.h"

namespace yard {

class SkeletonCache {
public:
    static SkeletonCache& shared();

    // The data of a skeleton file with its atlas at a scale, read on first request.
    // A failed load is remembered as well, so a bad file is read and warned about once.
    std::shared_ptr<const SkeletonData> get(const std::string& jsonFile, const std::string& atlasFile, float scale = 1);
    // An atlas by file name, shared by the skeletons that name it.
    std::shared_ptr<const Atlas> atlas(const std::string& atlasFile);

    size_t skeletonLoads() const { return skeletonLoads_; }  // files actually read
    void clear();

private:
    std::map<std::tuple<std::string, std::string, float>, std::shared_ptr<const SkeletonData>> skeletons_;
    std::map<std::string, std::shared_ptr<const Atlas>> atlases_;
    size_t skeletonLoads_ = 0;
};

}  // namespace yard
