#pragma once
// The computer's planning module: loaded and deleted with every game, it holds nothing yet and does nothing.

#include "core/Singleton.h"

class AI : public Singleton<AI>
{
};
