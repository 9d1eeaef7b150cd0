#pragma once
// A straight-alpha colour with float channels in 0..1.

struct Colour
{
    float r = 0, g = 0, b = 0, a = 1;

    // The colour with its red, green and blue scaled by k (alpha kept).
    Colour Shade(float k) const { return { r * k, g * k, b * k, a }; }
    // The colour with another alpha.
    Colour WithAlpha(float alpha) const { return { r, g, b, alpha }; }
    // The colour t of the way towards other (all four channels).
    Colour Mix(const Colour& other, float t) const
    {
        return { r + (other.r - r) * t, g + (other.g - g) * t, b + (other.b - b) * t, a + (other.a - a) * t };
    }
};

// Opaque colour from 0xRRGGBB.
inline Colour Rgb(unsigned hex) { return { ((hex >> 16) & 255) / 255.0f, ((hex >> 8) & 255) / 255.0f, (hex & 255) / 255.0f, 1.0f }; }
