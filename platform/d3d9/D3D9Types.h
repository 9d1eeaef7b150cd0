#pragma once
// The plain Direct3D 9 value types shared by the device and D3DX: colours, vectors, matrices, rectangles.

#include "win32/WinTypes.h"

// A packed colour, 0xAARRGGBB.
typedef DWORD D3DCOLOR;

// Packs four 0..255 channels into 0xAARRGGBB; each channel keeps only its low byte.
#define D3DCOLOR_ARGB(a, r, g, b) \
    ((D3DCOLOR)(((((DWORD)(a)) & 0xFFu) << 24) | ((((DWORD)(r)) & 0xFFu) << 16) | \
                ((((DWORD)(g)) & 0xFFu) << 8) | (((DWORD)(b)) & 0xFFu)))
#define D3DCOLOR_RGBA(r, g, b, a) D3DCOLOR_ARGB(a, r, g, b)
#define D3DCOLOR_XRGB(r, g, b) D3DCOLOR_ARGB(0xFF, r, g, b)
// Packs four 0..1 channels; values outside 0..1 are not clamped (as in Direct3D), so keep them in range.
#define D3DCOLOR_COLORVALUE(r, g, b, a) \
    D3DCOLOR_RGBA((DWORD)((r) * 255.0f), (DWORD)((g) * 255.0f), (DWORD)((b) * 255.0f), (DWORD)((a) * 255.0f))

typedef struct _D3DVECTOR {
    float x;
    float y;
    float z;
} D3DVECTOR;

typedef struct _D3DCOLORVALUE {
    float r;
    float g;
    float b;
    float a;
} D3DCOLORVALUE;

// Row-major: _RC is row R, column C; a point is a row vector multiplied from the left.
typedef struct _D3DMATRIX {
    union {
        struct {
            float _11, _12, _13, _14;
            float _21, _22, _23, _24;
            float _31, _32, _33, _34;
            float _41, _42, _43, _44;
        };
        float m[4][4];
    };
} D3DMATRIX;

typedef struct _D3DRECT {
    LONG x1;
    LONG y1;
    LONG x2;
    LONG y2;
} D3DRECT;
