/*
 * Describes the milk-can load for the TruckLoad base: one picture, three starting places, three
 * truck slots and the scene that follows.
 */
#include "scenes/Milk_Load.h"

#include "Globals.h"
#include "SceneRegistry.h"

FARM_REGISTER_SCENE(Milk_Load);

TruckGoods Milk_Load::goods() const {
    // Designated initialisers must stay in the order in which TruckGoods declares its fields.
    return {
        .item = "loadingmilk.png",
        .homes = {{907.35f, 414}, {798.03f, 365}, {885.89f, 350}},
        .skyY = 680,
        .cloudA = 0.6f,
        .cloudB = 0.4f,
        .fenceZ = 4,
        .marketZ = 4,
        .truckZ = 5,
        .dragZ = 8,
        .slots = {"Milk_Cane_Left", "Milk_Cane_Middle", "Milk_Cane_Right"},
        .marketStart = {-300.0f - float(iphonPos), 60},
        .nextPress = {.silent = true},  // the next tap only stops the running effects
        .followOn = "Farm_View",
    };
}
