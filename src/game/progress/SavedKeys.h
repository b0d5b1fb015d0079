#pragma once
// The saved progress keys and the one place that knows what a read yields while a key is absent.
// Reads and writes go straight to the engine's preference store (the Preferences service), so a
// write is stored at once and every later read sees it.
//
// Kinds: every key holds a 32-bit int except "BestScore", a float. Absent ints read 0, except
// "RateEnabled", which reads 1; the absent float reads 0.0.
#include <string>
#include <string_view>

#include "platform/core/Engine.h"
#include "platform/prefs/PrefStore.h"

namespace keys {
inline constexpr std::string_view BestScore = "BestScore";
inline constexpr std::string_view Levels = "Levels";
inline constexpr std::string_view Welcome = "Welcome";
inline constexpr std::string_view RateEnabled = "RateEnabled";
inline constexpr std::string_view MuteMusic = "MuteMusic";
inline constexpr std::string_view MuteEfx = "MuteEfx";
// "G1" .. "G5", "ErrorsL1B" .. "ErrorsL5B", "BreakL1B" .. "BreakL5B" for world 1 .. 5.
std::string gem(int world);
std::string errors(int world);
std::string breakPiece(int world);
// A crystal's own flag: "C" + index + the world gem key ("C3G2").
std::string crystal(int index, std::string_view gemKey);
// What an int read of `key` yields while the key is absent.
int intDefault(std::string_view key);
}  // namespace keys

class SavedKeys {
public:
    // Throws std::logic_error when the engine has no preference store.
    explicit SavedKeys(kv::Engine& engine);

    int getInt(std::string_view key) const { return store_.getInt(key, keys::intDefault(key)); }
    void setInt(std::string_view key, int value) { store_.setInt(key, value); }
    // The key := its value (or default) + delta; returns the new value.
    int addInt(std::string_view key, int delta);
    float getFloat(std::string_view key) const { return store_.getFloat(key, 0.0f); }
    void setFloat(std::string_view key, float value) { store_.setFloat(key, value); }
    void deleteKey(std::string_view key) { store_.deleteKey(key); }
    void deleteAll() { store_.deleteAll(); }

    // "G1" + ... + "Gn" (n = 5: every crystal carried to a finish).
    int gemsUpTo(int world = 5) const;

    // For a kv::PrefStore::Transaction around the writes of one game event.
    kv::PrefStore& store() { return store_; }

private:
    kv::PrefStore& store_;
};
