#pragma once
// Test hooks of the sound layer: OpenAL Soft's loopback device instead of a sound card, and shorter
// network timeouts.

namespace FmodTesting {

// Makes every later System::init open a loopback device mixing stereo floats at frequency; 0 restores the card.
void UseLoopbackDevice(int frequency);

// Mixes frames stereo frames (left, right) of the open loopback device into out; false without one.
bool RenderLoopback(float* out, int frames);

// Sets how long a network stream may take to connect and how long it may go without a byte.
void SetStreamTimeouts(int connectMilliseconds, int stallSeconds);

}
