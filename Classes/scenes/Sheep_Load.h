// The wool truck, after the shearing: three bags of wool go onto the market truck.
#pragma once
#include "kit/TruckLoad.h"

class Sheep_Load : public ActivityScene<Sheep_Load, TruckLoad> {
protected:
    TruckGoods goods() const override;
};
