// The engine object with every subsystem it hands out (see engine/EngineCore.h for the
// object alone and the header of each subsystem).
#pragma once
#include "engine/EngineCore.h"
#include "engine/audio/Audio.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/resource/Localization.h"
#include "engine/resource/ObjectPool.h"
#include "engine/resource/Resources.h"
#include "engine/scene/Node.h"
#include "engine/scene/SceneManager.h"
#include "engine/task/TaskScheduler.h"
