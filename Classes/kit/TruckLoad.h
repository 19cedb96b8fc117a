// The market-truck activities: goods lie in the farm yard, the truck drives in, the
// child drags each item onto its loading bed; the loaded truck drives off, and the
// next button shows it arriving at the market, with the horn and the celebration.
// The play is the same in every truck scene; each one gives only its TruckGoods.
#pragma once
#include <string>
#include <vector>

#include "kit/ActivityFrame.h"

// What one truck scene loads, where its pieces stand, and where it leads.
struct TruckGoods {
    std::string item{};    // picture of one item
    std::string shadow{};  // child under each item, "" for none
    int shadowTag = 0;
    float shadowY = 0;                // its y in the item, at the item's middle x
    std::vector<yard::Vec2> homes{};  // where items 1..N lie at the start
    float skyY = 680;
    float cloudA = 0.8f, cloudB = 0.6f;
    int fenceZ = 4, marketZ = 4, truckZ = 5;
    int dragZ = 8;                     // z of the item being dragged
    std::vector<std::string> slots{};  // truck slot shown by load 1..N
    yard::Vec2 marketStart{};          // where the truck enters the market from
    NextPress nextPress{};             // how the next tap sounds
    bool tagsNext = false;             // the first next tap tags the button 5
    std::string followOn{};            // scene of a tagged button's tap
};

class TruckLoad : public ActivityFrame {
public:
    // The fixed drop zone: an item whose box touches it at all is loaded.
    static constexpr yard::Rect kLoadingBed{95, 267, 180, 60};
    // Every slot of the market truck; all start hidden, each load shows one.
    static const std::vector<std::string>& truckSlots();

    bool init() override;

    bool onTouchBegan(yard::Touch* touch) override;
    void onTouchMoved(yard::Touch* touch) override;
    void onTouchEnded(yard::Touch* touch) override;

    // The truck stands: its tracks cleared, "Idle" once on track 0.
    void Idel_Truck();
    // The loaded truck drives off to the right; the next button grows after it.
    void Truck_Run();

    // ---- state, for tools and tests
    const TruckGoods& truckGoods() const { return goods_; }
    int itemCount() const { return int(items_.size()); }
    yard::Sprite* item(int i) const { return i >= 1 && i <= itemCount() ? items_[i - 1] : nullptr; }
    int loadCount() const { return loadCount_; }    // the next item to load, from 1
    int selectedItem() const { return selected_; }  // 0: none is dragged
    yard::Sprite* farmBackground() const { return farmBg_; }
    yard::Sprite* marketBackground() const { return marketBg_; }
    yard::SkeletonNode* truck() const { return truck_; }

protected:
    // The scene's own values; asked once, at set-up.
    virtual TruckGoods goods() const = 0;

private:
    void pressNext();
    void startMarket();
    void pick(int i);
    void showShadow(int i, bool shown);

    TruckGoods goods_;
    yard::Sprite* farmBg_ = nullptr;  // at mark::kRefusing every touch is refused
    yard::Sprite* marketBg_ = nullptr;
    std::vector<yard::Sprite*> items_;  // item i at [i − 1]
    int loadCount_ = 1;
    int selected_ = 0;
    yard::Vec2 home_;
    yard::SkeletonNode* truck_ = nullptr;
};
