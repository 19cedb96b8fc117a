// The milk truck, after the milking: three milk cans go onto the market truck.
#pragma once
#include "kit/TruckLoad.h"

class Milk_Load : public ActivityScene<Milk_Load, TruckLoad> {
protected:
    TruckGoods goods() const override;
};
