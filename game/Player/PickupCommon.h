#pragma once

#include "engine/core/GameObject.h"

#include <string>

/// What the two pickup components share: delivering at a home point and taking up a toy.
struct PickupCommon {
    /// Lays `toy` at the home point `home` (its HomeTrigger, or the point itself when it has none),
    /// plays "Homedone" and counts one toy.
    static void Deliver(engine::GameObject& home, engine::GameObject& toy);
    /// Makes `toy` a child of `carrier`, switches its highlight off, plays `sound` and puts it in the
    /// carrying pose for its tag.
    static void Carry(engine::GameObject& carrier, engine::GameObject& toy, bool byAlly);
    static void Play(const std::string& sound);
};
