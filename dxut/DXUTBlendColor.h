#pragma once
// A colour per control state and the colour drawn now, which blends toward a state's colour frame by frame.

#include "d3dx9/D3DXMath.h"
#include "dxut/DXUTControlTypes.h"

struct DXUTBlendColor {
    // Every state takes defaultColor, then DISABLED and HIDDEN their own; Current starts at the hidden colour.
    void Init(D3DCOLOR defaultColor, D3DCOLOR disabledColor = 0xC8808080, D3DCOLOR hiddenColor = 0);

    // Moves Current toward the state's colour by 1 - rate^(30 * elapsedTime): rate 0 jumps, elapsed 0 stays.
    void Blend(UINT iState, float fElapsedTime, float fRate = 0.7f);

    D3DCOLOR States[MAX_CONTROL_STATES];
    D3DXCOLOR Current;
};
