/*
 * Sets up a yard whose background opacity locks touches until the truck is in place, then lets one
 * item at a time be dragged. A drop on the loading bed shows the next truck slot and shrinks the
 * item away; any other drop puts it back. The last load schedules Truck_Run, which offers the next
 * button once the truck has left. Pressing it starts the market sequence, and with tagsNext a
 * further press changes the scene. Both drives end in Idel_Truck except the departure.
 */
#include "kit/TruckLoad.h"

#include "action/Action.h"
#include "kit/Marks.h"
#include "kit/SoundAction.h"
#include "kit/mHelper.h"
#include "scene/Sprite.h"
#include "skeleton/SkeletonNode.h"

using namespace yard;

const std::vector<std::string>& TruckLoad::truckSlots() {
    static const std::vector<std::string> slots{"Layer_1",        "Layer_2",          "Layer_3",        "Layer_4",
                                                "Layer_5",        "Layer_6",          "Corn_1",         "Corn_2",
                                                "Corn_3",         "Bag_Left",         "Bag_Middle",     "Bag_Right",
                                                "Milk_Cane_Left", "Milk_Cane_Middle", "Milk_Cane_Right"};
    return slots;
}

bool TruckLoad::init() {
    if (!ActivityFrame::init()) return false;
    // Taken before anything is built, since every piece below reads its values from this copy.
    goods_ = goods();

    addSettingPanel();
    addSkyBackdrop("Load_farmsky.png", {W / 2, goods_.skyY}, goods_.cloudA, goods_.cloudB);
    farmBg_ = addWindowSprite("Load_farmbg.png", {W / 2, H / 2}, 0);
    // This opacity is the lock onTouchBegan tests; the fade to 255 further down opens it.
    farmBg_->setOpacity(mark::kRefusing);

    for (size_t i = 0; i < goods_.homes.size(); ++i) {
        // The z equals the item's number, which is how onTouchEnded can restore it from selected_
        // alone.
        Sprite* item = addSprite(goods_.item, goods_.homes[i], int(i) + 1);
        if (!goods_.shadow.empty()) {
            Sprite* shadow = Sprite::create(goods_.shadow);
            shadow->setPosition(item->getContentSize().width / 2, goods_.shadowY);
            // As a child at z -1 the shadow moves with the item and is drawn behind it; the tag is
            // how showShadow finds it.
            item->addChild(shadow, -1, goods_.shadowTag);
        }
        items_.push_back(item);
    }
    loadCount_ = 1;

    addWindowSprite("Load_farmfance.png", {W / 2, 270}, goods_.fenceZ);
    marketBg_ = addWindowSprite("Load_marketbg.png", {W / 2, H / 2}, goods_.marketZ);
    marketBg_->setVisible(false);

    truck_ = mHelper::createAnimation("Market.json", "Market.atlas", 1.0f);
    truck_->setPosition(-250, 60);
    addChild(truck_, goods_.truckZ);
    for (const std::string& slot : truckSlots()) mHelper::hideSlot(truck_, slot);
    truck_->addAnimation(0, "Tap2", true);
    truck_->runAction(Sequence::create(DelayTime::create(0.05f), SoundAction::create("truck.mp3", 2)));
    // The yard refuses touches until the truck has arrived.
    farmBg_->runAction(Sequence::create(DelayTime::create(2.05f), FadeTo::create(0, 255)));
    // The wait and the drive add up to 2.05 s, the same moment at which the background's fade
    // opens the yard to touches.
    truck_->runAction(Sequence::create(DelayTime::create(0.05f), MoveTo::create(2, {310, truck_->getPositionY()}),
                                       CallFunc::create([this] { Idel_Truck(); })));

    addNextButton(10);
    addHand({370, 284.63f}, 10);
    // The hint starts from the second item, so a scene must give at least two homes; at() throws
    // on fewer.
    const Vec2 second = goods_.homes.at(1);
    runHandHint(2.05f, {second.x, second.y - 30}, {195, 297}, 2, 0.1f);

    addListenersAndLayout();
    return true;
}

// ---- touches

bool TruckLoad::onTouchBegan(Touch* touch) {
    updateTouchPoint(touch);
    if (mark::is(farmBg_, mark::kRefusing)) return false;
    // Once the market sequence runs every item is loaded, so the pick below finds none.
    if (isNextButtonHit()) pressNext();
    // Counted down because z rises with the number: where items overlap, the one drawn on top is
    // picked.
    for (int i = itemCount(); i >= 1; --i) {
        if (item(i)->getBoundingBox().containsPoint(touchPoint_)) {
            pick(i);
            break;
        }
    }
    return true;
}

void TruckLoad::pick(int i) {
    stopHand();
    playEffect("button_pressed.mp3");
    item(i)->setLocalZOrder(goods_.dragZ);
    // Saved before the first move, as the way back after a missed drop.
    home_ = item(i)->getPosition();
    selected_ = i;
    showShadow(i, false);
}

void TruckLoad::onTouchMoved(Touch* touch) {
    updateTouchPoint(touch);
    if (selected_) item(selected_)->setPosition(touchPoint_);
}

void TruckLoad::onTouchEnded(Touch* touch) {
    updateTouchPoint(touch);
    if (!selected_) return;
    Sprite* dragged = item(selected_);
    if (dragged->getBoundingBox().intersectsRect(kLoadingBed)) {
        playEffect("button_pressed.mp3");
        // The slot follows the order of loading, not the item: dropping item 3 first still shows
        // slots[0]. There must be a slot for each item, or at() throws.
        mHelper::showSlot(truck_, goods_.slots.at(size_t(loadCount_ - 1)));
        // Tested before the count goes up: with four items, the fourth drop finds loadCount_ at 4
        // and leaves it at 5.
        if (loadCount_ == itemCount()) scheduleOnce([this](float) { Truck_Run(); }, 0.3f, "Truck_Run");
        // A loaded item stays where it was dropped, at scale 0: gone, and no longer pickable.
        dragged->setScale(0);
        ++loadCount_;
    } else {
        dragged->setPosition(home_);
        // Back from dragZ to the z given in init, so the overlap order is as before.
        dragged->setLocalZOrder(selected_);
        showShadow(selected_, true);
    }
    selected_ = 0;
}

void TruckLoad::showShadow(int i, bool shown) {
    if (goods_.shadow.empty()) return;
    if (Node* shadow = item(i)->getChildByTag(goods_.shadowTag)) shadow->setVisible(shown);
}

// ---- the truck

void TruckLoad::Idel_Truck() {
    truck_->clearTracks();
    truck_->addAnimation(0, "Idle", false);
}

void TruckLoad::Truck_Run() {
    truck_->clearTracks();
    truck_->addAnimation(0, "Tap2", true);
    truck_->runAction(Sequence::create(DelayTime::create(0.05f), MoveTo::create(5, {1500, truck_->getPositionY()})));
    // 0.05 s of waiting and 5 s of driving: the button is offered as the truck reaches its end
    // point.
    offerNextButton(5.05f);
    truck_->runAction(Sequence::create(DelayTime::create(0.05f), SoundAction::create("truck.mp3", 5)));
}

// ---- next button and market

void TruckLoad::pressNext() {
    pressNextButton(nullptr, goods_.nextPress);
    // Read before startMarket sets the tag, so the press that starts the market cannot also leave
    // the scene.
    if (nextButton_->getTag() == 5) {
        changeScene(goods_.followOn);
        return;
    }
    startMarket();
}

void TruckLoad::startMarket() {
    if (goods_.tagsNext) nextButton_->setTag(5);
    marketBg_->runAction(Sequence::create(DelayTime::create(0.4f), Show::create()));
    // The truck is moved to its entry point at once, but starts driving only after 0.25 s; its y
    // there is kept for the whole drive.
    truck_->setPosition(goods_.marketStart);
    truck_->runAction(Sequence::create(DelayTime::create(0.25f), MoveTo::create(2.5f, {450, truck_->getPositionY()}),
                                       CallFunc::create([this] { Idel_Truck(); }),
                                       CallFunc::create([this] { FullScreen(); })));
    // The engine sound ends at 2.7 s and the horn follows, just before the truck stops at 2.75 s.
    truck_->runAction(Sequence::create(DelayTime::create(0.1f), SoundAction::create("truck.mp3", 2.6),
                                       SoundAction::create("Horn.mp3", 2.26)));
}
