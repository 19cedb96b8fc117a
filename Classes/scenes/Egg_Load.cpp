/*
 * Describes the egg truck as one TruckGoods value, with its item picture, four homes and slots,
 * draw orders and the Pig_View follow-on; it adds no behaviour itself.
 */
#include "scenes/Egg_Load.h"

#include "SceneRegistry.h"

FARM_REGISTER_SCENE(Egg_Load);

TruckGoods Egg_Load::goods() const {
    return {
        .item = "eggloading.png",
        .homes = {{950, 380}, {848.03f, 350}, {950, 320}, {770, 320}},
        .skyY = 680,
        .cloudA = 0.8f,
        .cloudB = 0.6f,
        .fenceZ = 6,
        .marketZ = 8,
        .truckZ = 9,
        .dragZ = 18,
        .slots = {"Layer_1", "Layer_2", "Layer_3", "Layer_4"},
        .marketStart = {-290, 60},
        .tagsNext = true,
        .followOn = "Pig_View",
    };
}
