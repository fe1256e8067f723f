/*
 * Reads a brawl out of the level's registered fields and decides one frame of fighting from it.
 * read() finds the stage, follows its object paths to the fighters and copies their state into a
 * BrawlView; step() works on that view alone, plus the clock that spaces the button presses. Both
 * expect to be called once a frame, in that order.
 */
#include "app/BotBrawl.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/scene/ComponentRegistry.h"

#include <glm/geometric.hpp>
#include <string>

namespace app {

namespace {

// The named fields of one component, as JSON.
class Fields : public engine::FieldVisitor {
  public:
    // The size is taken from names_, not from the emptied parameter, so names_ must stay declared
    // before values_. The views do not own their text; callers pass literals.
    explicit Fields(std::vector<std::string_view> names) : names_(std::move(names)), values_(names_.size()) {}
    void visit(const char* name, void* field, const engine::FieldCodec& codec) override {
        // Keeps the first field of each name and ignores those not asked for.
        for (size_t i = 0; i < names_.size(); ++i)
            if (!values_[i] && names_[i] == name) {
                engine::WorldReferences refs;
                values_[i] = codec.save(field, refs);
            }
    }
    bool flag(size_t i, bool fallback) const {
        // The fallback covers a field that was never visited as well as one that is not a boolean.
        return values_[i] && values_[i]->is_boolean() ? values_[i]->get<bool>() : fallback;
    }

  private:
    std::vector<std::string_view> names_;
    std::vector<std::optional<engine::Json>> values_;
};

engine::Component* componentOf(engine::GameObject& o, const char* type) {
    const engine::ComponentType* t = engine::ComponentRegistry::instance().find(type);
    return t ? engine::ComponentRegistry::instance().firstOf(o, *t) : nullptr;
}

engine::GameObject* objectAt(engine::World& world, const engine::Json& path) {
    // References arrive as path strings; anything else, such as an unset one, gives null.
    return path.is_string() ? world.find(path.get<std::string>(), true) : nullptr;
}

glm::vec3 flat(glm::vec3 v) {
    v.y = 0.0f;
    return v;
}

} // namespace

std::optional<BrawlView> BotBrawl::read(engine::World& world, BotPerception& perception) {
    const auto stage = perception.fields(world, "BrawlStage", {"PlayerFighter", "Opponents", "ended"});
    if (!stage[0] || !stage[1] || !stage[1]->is_array()) return std::nullopt;
    engine::GameObject* me = objectAt(world, *stage[0]);
    if (!me || !me->activeInHierarchy()) return std::nullopt;
    BrawlView view;
    view.position = me->transform().position();
    view.forward = me->transform().forward();
    // Without this component the fighter counts as standing.
    if (engine::Component* hits = componentOf(*me, "HitController")) {
        Fields f({"dead"});
        hits->visitFields(f);
        view.down = f.flag(0, false);
    }
    if (engine::Component* fighter = componentOf(*me, "FighterController")) {
        Fields f({"isAttacking"});
        fighter->visitFields(f);
        view.swinging = f.flag(0, false);
    }
    for (const engine::Json& path : *stage[1]) {
        engine::GameObject* rival = objectAt(world, path);
        engine::Component* hits = rival ? componentOf(*rival, "HitController") : nullptr;
        if (!hits) continue;
        Fields f({"enabled", "dead", "CanHitMe"});
        hits->visitFields(f);
        if (!f.flag(0, true)) continue; // out: its hit state was switched off
        view.rivals.push_back({rival->transform().position(), f.flag(1, false), f.flag(2, true)});
    }
    return view;
}

BrawlMove BotBrawl::step(const BrawlView& view, double seconds) {
    clock_ += seconds;
    BrawlMove move;
    // Getting up and punching share one timer: a press at 2.0 s blocks both until 2.3 s.
    const bool mayPress = clock_ >= nextPunch_;
    if (view.down) {
        // Getting up is refused while the ragdoll still slides; asking again costs nothing.
        move.punch = mayPress;
        if (move.punch) nextPunch_ = clock_ + kPunchEvery;
        return move;
    }
    const BrawlView::Rival* target = nullptr;
    float best = 1e9f;
    glm::vec3 crowd(0.0f);
    int crowding = 0;
    for (const BrawlView::Rival& r : view.rivals) {
        const glm::vec3 to = flat(r.position - view.position);
        const float d = glm::length(to);
        // Counted before the hittable test, because a standing rival that cannot be hit just now
        // still crowds the bot.
        if (!r.down && d < kCrowd) {
            crowd += r.position;
            ++crowding;
        }
        if (r.down || !r.hittable) continue;
        if (d < best) {
            best = d;
            target = &r;
        }
    }
    if (!target) return move; // everyone left is on the floor: wait for one to stand
    const glm::vec3 to = flat(target->position - view.position);
    // Avoids dividing by zero when both stand on the same spot.
    const glm::vec3 along = best > 1e-4f ? to / best : view.forward;
    // With the nearest target at 1.5 m and another rival at 1.7 m the bot backs off; with the
    // target at 1.0 m it is in reach and fights on.
    if (crowding >= 2 && best > kReach) {
        // Two at once hit harder than one: step out sideways and take them one by one.
        const glm::vec3 away = flat(view.position - crowd / static_cast<float>(crowding));
        const float length = glm::length(away);
        // In the very middle of the crowd there is no way out to compute, so it backs away from
        // the target.
        move.direction = length > 1e-4f ? away / length : -along;
        return move;
    }
    if (best > kReach) {
        move.direction = along;
        return move;
    }
    // Small enough to barely move, yet above the 0.1 below which the controllers do not turn.
    move.direction = along * 0.15f; // keeps it turned towards the rival
    const float facing = glm::dot(flat(view.forward), along);
    // 0.8 allows about 37 degrees off a level forward. A press held back by a swing or by facing
    // leaves the timer alone, so it can follow as soon as both allow it.
    if (facing > 0.8f && mayPress && !view.swinging) {
        move.punch = true;
        nextPunch_ = clock_ + kPunchEvery;
    }
    return move;
}

} // namespace app
