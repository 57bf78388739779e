#pragma once

// A pseudo-random generator: seeded once, then uniform draws in [0, 1).
class RandomDraw {
public:
    virtual ~RandomDraw() = default;
    virtual void seed(double seed) = 0;
    virtual double next() = 0;
};
