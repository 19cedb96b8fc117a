// The egg truck, after the hens: four eggs go onto the market truck.
#pragma once
#include "kit/TruckLoad.h"

class Egg_Load : public ActivityScene<Egg_Load, TruckLoad> {
protected:
    TruckGoods goods() const override;
};
