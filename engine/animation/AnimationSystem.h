#pragma once

#include "engine/core/WorldSystem.h"

#include <cstddef>
#include <vector>

namespace engine {

class World;
class Animator;
class Animation;

/// Runs every live Animator and Animation of one World at step 5 of the frame (after routines),
/// with the frame's scaled time, in the order they went live. Get it with World::system<AnimationSystem>().
class AnimationSystem : public WorldSystem {
public:
    explicit AnimationSystem(World& world);
    ~AnimationSystem() override;

    void add(Animator& animator);
    void remove(Animator& animator);
    void add(Animation& animation);
    void remove(Animation& animation);
    size_t animatorCount() const;
    size_t animationCount() const;
    /// Off where nothing is drawn (headless runs): animators still step, change state and fire
    /// their events, but leave the parts where they are, since only a picture would show them.
    void setPoseParts(bool on) { poseParts_ = on; }
    bool posesParts() const { return poseParts_; }

    void afterRoutines(float dt) override;

private:
    // Entries removed while the list is being walked are nulled and swept afterwards.
    template <class T> static void addTo(std::vector<T*>& list, T& item);
    template <class T> void removeFrom(std::vector<T*>& list, T& item);
    template <class T> static void sweep(std::vector<T*>& list);

    std::vector<Animator*> animators_;
    std::vector<Animation*> animations_;
    bool walking_ = false;
    bool poseParts_ = true;
};

} // namespace engine
