#pragma once

#include "ui/system/RandomDraw.h"

#include <random>

// A 64-bit Mersenne Twister behind the RandomDraw seam.
class SystemRandomDraw : public RandomDraw {
public:
    void seed(double seed) override;
    double next() override;

private:
    std::mt19937_64 m_engine;
};
