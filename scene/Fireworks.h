#pragma once
// Fireworks over a point: for a while, now and then a sparkle burst near it, each announced by "Fireworks"
// (whose sound the audio module plays).

#include "core/Process.h"

class FireworksProcess : public Process
{
public:
    // Fireworks centred on (x, y, z) that end after maximum + 1 bursts.
    FireworksProcess(float x, float y, float z, int maximum);

    // On about one frame in ten, starts a burst within two units of the centre and triggers "Fireworks" with
    // the centre; false once every burst has gone off.
    bool Update(float elapsedSeconds) override;

    // The bursts started so far.
    int GetBurstCount() const { return m_spawned; }

private:
    void AnnounceBurst();

    int m_spawned = 0;
    int m_maximum;
    float m_x, m_y, m_z;
};
