#pragma once
// Animation sets: named groups of per-frame scale, rotation and translation key tracks sampled by the
// animation controller. Key times are in the set's ticks; positions handed in and out are in seconds.

#include <string>
#include <vector>

#include "d3d9/D3D9Constants.h"
#include "d3d9/Unknown.h"
#include "d3dx9/D3DXMath.h"

typedef enum _D3DXPLAYBACK_TYPE {
    D3DXPLAY_LOOP = 0,
    D3DXPLAY_ONCE = 1,
    D3DXPLAY_PINGPONG = 2,
} D3DXPLAYBACK_TYPE;

typedef struct _D3DXKEY_VECTOR3 {
    FLOAT Time;
    D3DXVECTOR3 Value;
} D3DXKEY_VECTOR3;

typedef struct _D3DXKEY_QUATERNION {
    FLOAT Time;
    D3DXQUATERNION Value;
} D3DXKEY_QUATERNION;

class ID3DXAnimationSet : public IUnknown
{
public:
    // The set's name ("" when it has none).
    virtual LPCSTR GetName() = 0;

    // The length of one pass in seconds.
    virtual double GetPeriod() = 0;

    // A track position in seconds mapped into one pass by the set's playback type.
    virtual double GetPeriodicPosition(double position) = 0;

    // The number of animated frames.
    virtual UINT GetNumAnimations() = 0;

    // The frame name of animation index; D3DERR_INVALIDCALL past the last.
    virtual HRESULT GetAnimationNameByIndex(UINT index, LPCSTR* name) = 0;

    // The animation of the frame called name; D3DERR_NOTFOUND when the set does not animate it.
    virtual HRESULT GetAnimationIndexByName(LPCSTR name, UINT* index) = 0;

    // Samples animation at periodicPosition seconds; a null out part is skipped.
    virtual HRESULT GetSRT(double periodicPosition, UINT animation, D3DXVECTOR3* scale, D3DXQUATERNION* rotation,
                           D3DXVECTOR3* translation) = 0;

    // The first callback key at or after position; D3DERR_NOTFOUND, as sets of this layer carry none.
    virtual HRESULT GetCallback(double position, DWORD flags, double* callbackPosition, LPVOID* callbackData) = 0;
};

// One frame's key tracks (times in ticks, sorted) and its rest pose, which stands in for a track without keys.
struct KeyframedAnimation {
    std::string frameName;
    std::vector<D3DXKEY_VECTOR3> scaleKeys;
    std::vector<D3DXKEY_QUATERNION> rotationKeys;
    std::vector<D3DXKEY_VECTOR3> translationKeys;
    D3DXVECTOR3 restScale = D3DXVECTOR3(1.0f, 1.0f, 1.0f);
    D3DXQUATERNION restRotation = D3DXQUATERNION(0.0f, 0.0f, 0.0f, 1.0f);
    D3DXVECTOR3 restTranslation;
};

class ID3DXKeyframedAnimationSet : public ID3DXAnimationSet
{
public:
    // A set of animations whose key times count ticksPerSecond (> 0) per second (layer use: the .x loader).
    // The period is the latest key time of any animation.
    ID3DXKeyframedAnimationSet(std::string name, double ticksPerSecond, D3DXPLAYBACK_TYPE playback,
                               std::vector<KeyframedAnimation> animations);

    LPCSTR GetName() override { return m_name.c_str(); }
    double GetPeriod() override { return m_period; }
    double GetPeriodicPosition(double position) override;
    UINT GetNumAnimations() override { return UINT(m_animations.size()); }
    HRESULT GetAnimationNameByIndex(UINT index, LPCSTR* name) override;
    HRESULT GetAnimationIndexByName(LPCSTR name, UINT* index) override;
    HRESULT GetSRT(double periodicPosition, UINT animation, D3DXVECTOR3* scale, D3DXQUATERNION* rotation,
                   D3DXVECTOR3* translation) override;
    HRESULT GetCallback(double position, DWORD flags, double* callbackPosition, LPVOID* callbackData) override;

    // How positions past the period are mapped.
    D3DXPLAYBACK_TYPE GetPlaybackType() const { return m_playback; }

    // Key ticks per second.
    double GetSourceTicksPerSecond() const { return m_ticksPerSecond; }

    // The key counts of an animation (0 past the last).
    UINT GetNumScaleKeys(UINT animation) const;
    UINT GetNumRotationKeys(UINT animation) const;
    UINT GetNumTranslationKeys(UINT animation) const;

private:
    std::string m_name;
    double m_ticksPerSecond;
    D3DXPLAYBACK_TYPE m_playback;
    std::vector<KeyframedAnimation> m_animations;
    double m_period = 0.0;
};

typedef ID3DXAnimationSet* LPD3DXANIMATIONSET;
typedef ID3DXKeyframedAnimationSet* LPD3DXKEYFRAMEDANIMATIONSET;
