#include "ui/system/SystemRandomDraw.h"

#include <bit>
#include <cstdint>

void SystemRandomDraw::seed(double seed)
{
    // Every bit of the seed counts, the fraction of a second included.
    m_engine.seed(std::bit_cast<std::uint64_t>(seed));
}

double SystemRandomDraw::next()
{
    // The top 53 bits as a fraction: uniform and never 1.
    return double(m_engine() >> 11) * 0x1.0p-53;
}
