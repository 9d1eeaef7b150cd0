#pragma once
// The FMOD Ex class interface the game uses.

#include "fmod/FmodChannel.h"
#include "fmod/FmodSound.h"
#include "fmod/FmodSystem.h"
#include "fmod/FmodTypes.h"
