/*
 * Sets up the state colours and fades between them by a share that depends on elapsed time, not on
 * the number of frames.
 */
#include "dxut/DXUTBlendColor.h"

#include <cmath>

void DXUTBlendColor::Init(D3DCOLOR defaultColor, D3DCOLOR disabledColor, D3DCOLOR hiddenColor)
{
    for (D3DCOLOR& state : States)
        state = defaultColor;
    States[DXUT_STATE_DISABLED] = disabledColor;
    States[DXUT_STATE_HIDDEN] = hiddenColor;
    Current = D3DXCOLOR(hiddenColor);
}

void DXUTBlendColor::Blend(UINT iState, float fElapsedTime, float fRate)
{
    const D3DXCOLOR target(States[iState]);
    // At rate 0.7 a step of 1/30 second covers 0.3 of the gap, and two steps of 1/60 reach the
    // same colour.
    const float t = 1.0f - std::pow(fRate, 30.0f * fElapsedTime);
    Current.r += (target.r - Current.r) * t;
    Current.g += (target.g - Current.g) * t;
    Current.b += (target.b - Current.b) * t;
    Current.a += (target.a - Current.a) * t;
}
