#pragma once

// The game's whole vocabulary; include this rather than the halves.

#include "core/constants/EconomyConstants.h"
#include "core/constants/ItemConstants.h"
