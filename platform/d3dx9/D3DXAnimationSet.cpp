/*
 * Samples keyframed scale, rotation and translation tracks. The constructor derives the set's
 * period from its latest key. A caller first folds a running time into one pass with
 * GetPeriodicPosition, then hands that result to GetSRT, which converts seconds to ticks and
 * interpolates between the two surrounding keys. A track without keys yields its rest value
 * instead.
 */
#include "d3dx9/D3DXAnimationSet.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// The keys around tick: the index of the last key at or before it and how far it is towards the next (0..1).
template <class Key>
size_t KeyBefore(const std::vector<Key>& keys, float tick, float* fraction)
{
    *fraction = 0.0f;
    // Finds the first key later than tick, so keys must be sorted by time. With keys at 0, 10 and
    // 20, tick 15 gives index 1 and fraction 0.5. Of several keys at the same time, the last one
    // wins.
    auto after = std::upper_bound(keys.begin(), keys.end(), tick, [](float t, const Key& key) { return t < key.Time; });
    if (after == keys.begin())
        return 0;
    size_t before = size_t(after - keys.begin()) - 1;
    // Outside the key range the fraction stays 0, which holds the first or last value. A nonzero
    // fraction therefore guarantees to the samplers that a next key exists.
    if (after != keys.end() && after->Time > keys[before].Time)
        *fraction = (tick - keys[before].Time) / (after->Time - keys[before].Time);
    return before;
}

D3DXVECTOR3 SampleVector(const std::vector<D3DXKEY_VECTOR3>& keys, float tick, const D3DXVECTOR3& rest)
{
    if (keys.empty())
        return rest;
    float fraction;
    size_t i = KeyBefore(keys, tick, &fraction);
    if (fraction == 0.0f)
        return keys[i].Value;
    D3DXVECTOR3 value;
    D3DXVec3Lerp(&value, &keys[i].Value, &keys[i + 1].Value, fraction);
    return value;
}

D3DXQUATERNION SampleRotation(const std::vector<D3DXKEY_QUATERNION>& keys, float tick, const D3DXQUATERNION& rest)
{
    if (keys.empty())
        return rest;
    float fraction;
    size_t i = KeyBefore(keys, tick, &fraction);
    if (fraction == 0.0f)
        return keys[i].Value;
    D3DXQUATERNION value;
    D3DXQuaternionSlerp(&value, &keys[i].Value, &keys[i + 1].Value, fraction);
    return value;
}

template <class Key>
float LastTime(const std::vector<Key>& keys)
{
    return keys.empty() ? 0.0f : keys.back().Time;
}

}

ID3DXKeyframedAnimationSet::ID3DXKeyframedAnimationSet(std::string name, double ticksPerSecond,
                                                       D3DXPLAYBACK_TYPE playback,
                                                       std::vector<KeyframedAnimation> animations)
    : m_name(std::move(name)), m_ticksPerSecond(ticksPerSecond), m_playback(playback),
      m_animations(std::move(animations))
{
    // Starting from 0 gives a set without keys a zero period. The loop must read the member,
    // because the parameter has been moved from.
    float lastTick = 0.0f;
    for (const KeyframedAnimation& animation : m_animations)
        lastTick = std::max({ lastTick, LastTime(animation.scaleKeys), LastTime(animation.rotationKeys),
                              LastTime(animation.translationKeys) });
    m_period = double(lastTick) / m_ticksPerSecond;
}

double ID3DXKeyframedAnimationSet::GetPeriodicPosition(double position)
{
    // Besides having nothing to play, a zero period would make fmod return NaN.
    if (m_period <= 0.0)
        return 0.0;
    switch (m_playback) {
    case D3DXPLAY_ONCE:
        return std::clamp(position, 0.0, m_period);
    case D3DXPLAY_PINGPONG: {
        // The cycle is two periods long, out and back. With a period of 2, position 3 maps to 4 -
        // 3 = 1, and negative positions mirror positive ones.
        double phase = std::fmod(std::fabs(position), 2.0 * m_period);
        return phase <= m_period ? phase : 2.0 * m_period - phase;
    }
    default: {
        // fmod keeps the sign of its input, so -0.5 with a period of 2 becomes 1.5. A position of
        // exactly one period wraps to 0.
        double phase = std::fmod(position, m_period);
        return phase < 0.0 ? phase + m_period : phase;
    }
    }
}

// The returned pointer borrows the set's own string, so it must not be used after the set is gone.
HRESULT ID3DXKeyframedAnimationSet::GetAnimationNameByIndex(UINT index, LPCSTR* name)
{
    if (!name || index >= m_animations.size())
        return D3DERR_INVALIDCALL;
    *name = m_animations[index].frameName.c_str();
    return D3D_OK;
}

HRESULT ID3DXKeyframedAnimationSet::GetAnimationIndexByName(LPCSTR name, UINT* index)
{
    if (!name || !index)
        return D3DERR_INVALIDCALL;
    for (size_t i = 0; i < m_animations.size(); ++i)
        if (m_animations[i].frameName == name) {
            *index = UINT(i);
            return D3D_OK;
        }
    return D3DERR_NOTFOUND;
}

HRESULT ID3DXKeyframedAnimationSet::GetSRT(double periodicPosition, UINT animation, D3DXVECTOR3* scale,
                                           D3DXQUATERNION* rotation, D3DXVECTOR3* translation)
{
    // The position is not wrapped here; one beyond the keys just holds the end value.
    if (animation >= m_animations.size())
        return D3DERR_INVALIDCALL;
    const KeyframedAnimation& track = m_animations[animation];
    float tick = float(periodicPosition * m_ticksPerSecond);
    if (scale)
        *scale = SampleVector(track.scaleKeys, tick, track.restScale);
    if (rotation)
        *rotation = SampleRotation(track.rotationKeys, tick, track.restRotation);
    if (translation)
        *translation = SampleVector(track.translationKeys, tick, track.restTranslation);
    return D3D_OK;
}

HRESULT ID3DXKeyframedAnimationSet::GetCallback(double, DWORD, double*, LPVOID*)
{
    return D3DERR_NOTFOUND;
}

UINT ID3DXKeyframedAnimationSet::GetNumScaleKeys(UINT animation) const
{
    return animation < m_animations.size() ? UINT(m_animations[animation].scaleKeys.size()) : 0;
}

UINT ID3DXKeyframedAnimationSet::GetNumRotationKeys(UINT animation) const
{
    return animation < m_animations.size() ? UINT(m_animations[animation].rotationKeys.size()) : 0;
}

UINT ID3DXKeyframedAnimationSet::GetNumTranslationKeys(UINT animation) const
{
    return animation < m_animations.size() ? UINT(m_animations[animation].translationKeys.size()) : 0;
}
