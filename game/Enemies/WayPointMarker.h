#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"

#include <cstdint>

/// The game's side of one HUD pointer (an object with a TargetMarker): registers it with the
/// EnemyPointer when it starts, aims it at one hunting human of the level's place or at the home
/// point, and shows its look (the children) only while that target matters: a human while it hunts,
/// home while the player carries a toy. The look takes its colour from the target's minimap dot.
class WayPointMarker : public engine::Behaviour {
  public:
    enum class Aim : int32_t { Hunter = 0, Home = 1 };

    Aim aim = Aim::Hunter;
    int hunter = 0;                         ///< which human of the place (Hunter only)
    engine::Handle<engine::GameObject> dot; ///< the child whose Image takes the minimap colour

    bool showing() const { return showing_; }

    void start() override;
    void update() override;
    void visitFields(engine::FieldVisitor& v) override;

  private:
    bool showing_ = true;

    engine::GameObject* Hunter() const;
    engine::GameObject* Home() const;
    static bool Carrying(const engine::GameObject& player);
    void Show(bool on);
    void TakeColour(const engine::GameObject& target);
};

template <> struct engine::EnumNames<WayPointMarker::Aim> {
    static constexpr bool defined = true;
    static constexpr const char* names[] = {"Hunter", "Home"};
};
