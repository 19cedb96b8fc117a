/*
 * Gives the shared TruckLoad scene its settings for corn through goods; the market's starting x
 * moves left with iphonPos, so a value of 50 would make it -350.
 */
#include "scenes/cone_Load.h"

#include "Globals.h"
#include "SceneRegistry.h"

FARM_REGISTER_SCENE(cone_Load);

TruckGoods cone_Load::goods() const {
    return {
        .item = "farmloadingcorn.png",
        .shadow = "farmloadingcornshadow.png",
        .shadowTag = 50,
        .shadowY = 10,
        .homes = {{907.35f, 414}, {798.03f, 365}, {885.89f, 350}},
        .skyY = 660,
        .cloudA = 0.8f,
        .cloudB = 0.6f,
        .fenceZ = 4,
        .marketZ = 4,
        .truckZ = 5,
        .dragZ = 8,
        .slots = {"Corn_1", "Corn_2", "Corn_3"},
        .marketStart = {-300.0f - float(iphonPos), 60},
        .followOn = "Cow_Eatting",
    };
}
