/*
 * Builds the per-world key names from kWorlds and does the sums over the preference store that
 * SavedKeys wraps.
 */
#include "game/progress/SavedKeys.h"

#include <stdexcept>

#include "game/progress/Worlds.h"
#include "platform/prefs/Preferences.h"

namespace keys {

namespace {
const World& world(int n) {
    // World numbers start at 1 and the table at 0, so world 5 is kWorlds[4]; 0 or 6 throws.
    if (n < 1 || n > static_cast<int>(kWorlds.size())) throw std::out_of_range("no world " + std::to_string(n));
    return kWorlds[static_cast<size_t>(n - 1)];
}
}  // namespace

std::string gem(int n) { return std::string(world(n).gemKey); }
std::string errors(int n) { return std::string(world(n).errorsKey); }
std::string breakPiece(int n) { return std::string(world(n).breakKey); }

std::string crystal(int index, std::string_view gemKey) { return "C" + std::to_string(index) + std::string(gemKey); }

// With 1 for the absent "RateEnabled", a new player's rating request is still pending.
int intDefault(std::string_view key) { return key == RateEnabled ? 1 : 0; }

}  // namespace keys

namespace {
kv::PrefStore& storeOf(kv::Engine& engine) {
    auto* prefs = engine.service<kv::Preferences>();
    if (!prefs) throw std::logic_error("the engine has no preference store");
    return prefs->store();
}
}  // namespace

SavedKeys::SavedKeys(kv::Engine& engine) : store_(storeOf(engine)) {}

int SavedKeys::addInt(std::string_view key, int delta) {
    int value = getInt(key) + delta;
    setInt(key, value);
    return value;
}

// For world = 2 this is "G1" + "G2"; 0 or less gives 0, and above 5 keys::gem throws.
int SavedKeys::gemsUpTo(int world) const {
    int sum = 0;
    for (int n = 1; n <= world; ++n) sum += getInt(keys::gem(n));
    return sum;
}
