#pragma once

// The queue's interface lives with the scenes, where the popups reach it too.
#include "core/scenes/ISceneMessageQueue.h"
