#pragma once
// Registers every component type of the game with the engine, under the names scenes use.
void registerGameTypes();
