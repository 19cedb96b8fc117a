// The helpers every scene uses: skeletal animations made from a per-file cache and
// their slots shown, hidden or faded by name, and the requests to the host activity.
#pragma once
#include <string>

namespace yard {
class SkeletonNode;
}

class mHelper {
public:
    // ---- skeletal animations
    // A new animation node (not yet added to a parent) on the skeleton of the file.
    // Each skeleton file is read once per process: the atlas and scale of the first
    // call for a file name serve every later call. A missing file gives an empty node.
    static yard::SkeletonNode* createAnimation(const std::string& skeletonFile, const std::string& atlasFile,
                                               float scale);
    // Live alpha of a slot's colour (setup colours stay as the file gives them). A slot
    // the skeleton does not have is left alone and reads as 0.
    static void hideSlot(yard::SkeletonNode* animation, const std::string& slot);
    static void showSlot(yard::SkeletonNode* animation, const std::string& slot);
    static float GetItemOpacity(yard::SkeletonNode* animation, const std::string& slot);
    static void SetOpacityItem(yard::SkeletonNode* animation, const std::string& slot, float value);
    // The first animation of that name, in file order; 0 when there is none.
    static float GetDuration(yard::SkeletonNode* animation, const std::string& name);

    // Skeleton files read so far through createAnimation (one per distinct name).
    static size_t cachedSkeletons();

    // ---- requests to the host; none waits for an answer
    static void showFullScreenAd();                          // full-screen advertisement
    static void MoreApps();                                  // the maker's other apps
    static void ExitPopUp();                                 // "leave the game?"
    static void OpenKeyBackDialog();                         // the host's back dialog
    static void shareImage(const std::string& writtenFile);  // the screenshot is written
};
