#pragma once
// C++ callbacks that a widget notifies (a toggle's change, a button's click). A listener added with
// an owner is dropped once that owner is destroyed, so a component that forgets to remove itself is
// never called after its end. A throw out of a listener is logged and the others still run.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/core/Object.h"

namespace kv {

template <class... A>
class Listeners {
public:
    // Returns an id for remove().
    int add(std::function<void(A...)> fn, const Object* owner = nullptr) {
        int id = next_++;
        entries_.push_back({id, std::move(fn), owner ? owner->cell() : nullptr, owner != nullptr});
        return id;
    }
    void remove(int id) {
        std::erase_if(entries_, [id](const Entry& e) { return e.id == id; });
    }
    void clear() { entries_.clear(); }
    size_t size() const { return entries_.size(); }

    // Calls each listener present when the call began, unless it was removed meanwhile.
    void notify(const std::string& what, A... args) {
        std::erase_if(entries_, [](const Entry& e) { return e.owned && !*e.owner; });
        std::vector<int> ids;
        for (auto& e : entries_) ids.push_back(e.id);
        for (int id : ids) {
            std::function<void(A...)> fn;
            for (auto& e : entries_)
                if (e.id == id && (!e.owned || *e.owner)) fn = e.fn;  // a copy: it may remove itself
            if (!fn) continue;
            try {
                fn(args...);
            } catch (const std::exception& e) {
                Log::error("ui: a listener of " + what + " threw: " + e.what());
            }
        }
    }

private:
    struct Entry {
        int id;
        std::function<void(A...)> fn;
        std::shared_ptr<Object*> owner;
        bool owned;
    };
    std::vector<Entry> entries_;
    int next_ = 1;
};

}  // namespace kv
