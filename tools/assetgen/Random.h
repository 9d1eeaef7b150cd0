#pragma once
// A small seeded generator, so that every run of the generator paints and places the same things.

#include "core/Types.h"

class Random
{
public:
    explicit Random(u32 seed) : m_state(seed ? seed : 0x9E3779B9u) {}

    // The next 32 random bits (xorshift).
    u32 Next()
    {
        m_state ^= m_state << 13;
        m_state ^= m_state >> 17;
        m_state ^= m_state << 5;
        return m_state;
    }

    // A float uniformly in [low, high).
    float Uniform(float low, float high) { return low + (high - low) * float(Next() >> 8) / float(1u << 24); }

    // An integer uniformly in [0, count).
    int Below(int count) { return int(Next() % u32(count)); }

private:
    u32 m_state;
};
