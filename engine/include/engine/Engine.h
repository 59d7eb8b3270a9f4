// Convenience header: every public engine header.
#pragma once

#include "engine/Action.h"
#include "engine/Director.h"
#include "engine/Error.h"
#include "engine/EventDispatcher.h"
#include "engine/Layer.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/Scheduler.h"
#include "engine/Touch.h"
#include "engine/Types.h"
