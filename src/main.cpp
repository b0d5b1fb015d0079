/*
 * Hands runApp the game's type registration, autoplay start and build commit.
 */
#include "BuildCommit.h"
#include "game/GameTypes.h"
#include "game/autoplay/Autopilot.h"
#include "platform/app/App.h"

int main(int argc, char** argv) { return kv::runApp(argc, argv, {registerGameTypes, autoplay::startAutoplay, KELVANE_COMMIT}); }
