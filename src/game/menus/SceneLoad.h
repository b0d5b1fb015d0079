#pragma once
// The delayed scene load every menu button uses: a routine of the component that asks for it waits
// the given scaled seconds, then loads the build index. The routine belongs to that component, so a
// load still pending when the scene is left never happens; a paused game (time scale 0) holds it.
#include "platform/core/Component.h"

// Starts the wait on `owner`; the load request is logged as "menus: loading build index N".
void loadSceneAfter(kv::Component& owner, double seconds, int index);
// Loads `index` at the end of this frame (logged the same way).
void loadSceneNow(kv::Engine& engine, int index);
