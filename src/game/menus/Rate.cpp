/*
 * Passes the store address to the desktop shell service, or logs an error without one.
 */
#include "game/menus/Rate.h"

#include "platform/app/Shell.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"

void Rate::RateG() {
    if (auto* shell = engine().service<kv::Shell>()) shell->openUrl(storeAddress());
    else kv::Log::error("menus: no desktop to open the store page on");
}
