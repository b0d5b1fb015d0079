#pragma once
// The counting-up counters: once started, the number climbs by one on the first frame after each
// tenth of a second of game time, from 1 up to the saved target, then rests; a target below 1 never
// writes the text. Members name the keys they sum; the death counters write "ERRORS: " + number,
// the crystal counters number + "/" + AllGems.
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Reflection.h"
#include "platform/ui/Text.h"

class TickingCounter : public kv::Component {
public:
    void update() override;

    int shown() const { return i; }
    int target() const { return current; }

protected:
    explicit TickingCounter(std::initializer_list<std::string_view> keys) : keys_(keys) {}
    // Takes the text of its own object and reads the target.
    void begin(kv::Ref<kv::Text>& text);
    virtual std::string textOf(int number) const = 0;

    int current = 0;
    float time = 0;
    int i = 0;

private:
    kv::Text* text_ = nullptr;
    kv::Ref<kv::Text>* field_ = nullptr;
    std::vector<std::string_view> keys_;
};

// "ERRORS: " + the number.
class ErrorsTicker : public TickingCounter {
public:
    template <class T>
    static void reflect(kv::TypeBuilder<T>&) {}
    void start() override { begin(Errors); }

protected:
    explicit ErrorsTicker(std::string_view key) : TickingCounter({key}) {}
    std::string textOf(int number) const override { return "ERRORS: " + std::to_string(number); }

private:
    kv::Ref<kv::Text> Errors;
};

// The number + "/" + AllGems.
class GemsTicker : public TickingCounter {
public:
    int AllGems = 0;

    template <class T>
    static void reflect(kv::TypeBuilder<T>& t) {
        t.field("AllGems", &GemsTicker::AllGems);
    }
    void start() override { begin(GemsW11); }

protected:
    explicit GemsTicker(std::initializer_list<std::string_view> keys) : TickingCounter(keys) {}
    std::string textOf(int number) const override { return std::to_string(number) + "/" + std::to_string(AllGems); }

private:
    kv::Ref<kv::Text> GemsW11;
};
