#pragma once
// Frame (flip-book) animations addressed by name. A SpriteAnimation is any component that steps a
// sprite renderer through frames; the SpriteAnimationManager plays, pauses, resumes and asks about
// the ones it manages: every SpriteAnimation on its own object and below it, active or not, looked
// up at each call (so clones and late objects count). Play, pause and resume act on every managed
// animation of that name; isPlaying answers for the first, false when none has it.
//
// Scene operations (one argument, the name): Play (forwards, once, from the first frame),
// PlayLoop (forwards, looping, from the first frame), Pause, Resume.
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Reflection.h"

namespace kv {

class SpriteAnimation {
public:
    virtual ~SpriteAnimation() = default;
    virtual const std::string& spriteAnimationName() const = 0;
    virtual void playSpriteAnimation(bool reverse, bool loop, bool restart) = 0;
    virtual void pauseSpriteAnimation() = 0;
    virtual void resumeSpriteAnimation() = 0;
    virtual bool spriteAnimationPlaying() const = 0;
};

class SpriteAnimationManager : public Component {
public:
    static void reflect(TypeBuilder<SpriteAnimationManager>& t) {
        t.op("Play", &SpriteAnimationManager::playOnce)
            .op("PlayLoop", &SpriteAnimationManager::playLoop)
            .op("Pause", &SpriteAnimationManager::pause)
            .op("Resume", &SpriteAnimationManager::resume);
    }

    void play(const std::string& name, bool reverse, bool loop, bool restart);
    void pause(std::string name);
    void resume(std::string name);
    bool isPlaying(const std::string& name) const;

    std::vector<SpriteAnimation*> managed() const;

private:
    void playOnce(std::string name) { play(name, false, false, true); }
    void playLoop(std::string name) { play(name, false, true, true); }
};

}  // namespace kv
