#include "scene/Fireworks.h"

#include "core/EventManager.h"
#include "core/EventNames.h"
#include "core/MemoryPool.h"
#include "core/PositionEventData.h"
#include "scene/Graphics.h"
#include "scene/ParticleRandom.h"

namespace {

const int kBurstChance = 10;   // a burst on one frame in this many
const int kSpread = 4;         // offsets 0 to 3 from the corner two units below the centre
const float kCornerOffset = 2.0f;

}

FireworksProcess::FireworksProcess(float x, float y, float z, int maximum) : m_maximum(maximum), m_x(x), m_y(y), m_z(z)
{
}

bool FireworksProcess::Update(float)
{
    if (m_spawned > m_maximum)
        return false;
    if (ParticleRandom() % kBurstChance != 0)
        return true;
    const int c = ParticleRandom() % kSpread;
    const int b = ParticleRandom() % kSpread;
    const int a = ParticleRandom() % kSpread;
    Graphics::Instance()->SpawnSparkle(m_x - kCornerOffset + float(a), m_y - kCornerOffset + float(b),
                                       m_z - kCornerOffset + float(c));
    AnnounceBurst();
    ++m_spawned;
    return true;
}

// The event lives only for the trigger: built in a pool block, handled at once, freed with its payload.
void FireworksProcess::AnnounceBurst()
{
    void* block = EventPool.Allocate();
    if (!block)
        return;
    Event* e = new (block) Event(Events::Fireworks, new PositionEventData(Vector3(m_x, m_y, m_z)), 0);
    EventManager::Instance()->Trigger(e);
    Event::Free(e);
}
