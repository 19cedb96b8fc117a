// The corn truck, after the field: three corn cobs go onto the market truck.
#pragma once
#include "kit/TruckLoad.h"

class cone_Load : public ActivityScene<cone_Load, TruckLoad> {
protected:
    TruckGoods goods() const override;
};
