/*
 * Steps the registered animators and then the animations once per afterRoutines() call. Components
 * add and remove themselves as they go live or stop being live, which can happen in the middle of
 * the walk. A removal then only nulls the entry, and both lists are swept once the walk is over.
 */
#include "engine/animation/AnimationSystem.h"

#include "engine/animation/Animation.h"
#include "engine/animation/Animator.h"

#include <algorithm>

namespace engine {

AnimationSystem::AnimationSystem(World&) {}
AnimationSystem::~AnimationSystem() = default;

template <class T> void AnimationSystem::addTo(std::vector<T*>& list, T& item) {
    // Adding an item twice keeps one entry, so it is not advanced twice a frame.
    if (std::find(list.begin(), list.end(), &item) == list.end()) list.push_back(&item);
}

template <class T> void AnimationSystem::removeFrom(std::vector<T*>& list, T& item) {
    auto it = std::find(list.begin(), list.end(), &item);
    if (it == list.end()) return;
    // Erasing during the walk would shift later entries down, and the index loop would skip one.
    if (walking_)
        *it = nullptr;
    else
        list.erase(it);
}

template <class T> void AnimationSystem::sweep(std::vector<T*>& list) {
    // std::remove keeps the order of the remaining entries.
    list.erase(std::remove(list.begin(), list.end(), nullptr), list.end());
}

void AnimationSystem::add(Animator& animator) { addTo(animators_, animator); }
void AnimationSystem::remove(Animator& animator) { removeFrom(animators_, animator); }
void AnimationSystem::add(Animation& animation) { addTo(animations_, animation); }
void AnimationSystem::remove(Animation& animation) { removeFrom(animations_, animation); }

size_t AnimationSystem::animatorCount() const {
    // Entries nulled during a walk are not counted.
    return static_cast<size_t>(std::count_if(animators_.begin(), animators_.end(), [](auto* a) { return a; }));
}
size_t AnimationSystem::animationCount() const {
    return static_cast<size_t>(std::count_if(animations_.begin(), animations_.end(), [](auto* a) { return a; }));
}

void AnimationSystem::afterRoutines(float dt) {
    walking_ = true;
    // Index loops over the sizes at the start: animators that go live meanwhile start next frame.
    for (size_t i = 0, n = animators_.size(); i < n; ++i)
        if (Animator* a = animators_[i]) a->advance(dt, poseParts_);
    for (size_t i = 0, n = animations_.size(); i < n; ++i)
        if (Animation* a = animations_[i]) a->advance(dt);
    walking_ = false;
    sweep(animators_);
    sweep(animations_);
}

} // namespace engine
