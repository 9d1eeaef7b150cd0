#pragma once
// The D3DX animation interfaces: sets, the controller and the callback handler.

#include "d3dx9/D3DXAnimationController.h"
#include "d3dx9/D3DXAnimationSet.h"
