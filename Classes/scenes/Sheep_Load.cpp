/*
 * Fills in the settings that the shared TruckLoad scene asks for through goods, here for bags of
 * wool: three homes and three named truck slots, one for each bag.
 */
#include "scenes/Sheep_Load.h"

#include "SceneRegistry.h"

FARM_REGISTER_SCENE(Sheep_Load);

TruckGoods Sheep_Load::goods() const {
    return {
        .item = "sheeploadingbag.png",
        .shadow = "sheeploadingbagshadow.png",
        .shadowTag = 5,
        .shadowY = 5,
        .homes = {{907.35f, 414}, {798.03f, 365}, {885.89f, 350}},
        .skyY = 680,
        .cloudA = 0.8f,
        .cloudB = 0.6f,
        .fenceZ = 4,
        .marketZ = 4,
        .truckZ = 5,
        .dragZ = 18,
        .slots = {"Bag_Left", "Bag_Middle", "Bag_Right"},
        .marketStart = {-250, 60},
        .followOn = "Cow_Eatting",
    };
}
