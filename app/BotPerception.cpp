#include "app/BotPerception.h"

#include "engine/core/Behaviour.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/scene/ComponentRegistry.h"

#include <algorithm>
#include <cmath>
#include <string_view>

namespace app {
namespace {

constexpr int kMissRetryFrames = 30; // a missing component is looked for again twice a second
constexpr int kPickupScanFrames = 30; // untagged pickups placed later are seen within half a second

// Reads the named fields while the component lists its fields, in one pass.
class FieldReader : public engine::FieldVisitor {
  public:
    explicit FieldReader(const std::vector<std::string_view>& names) : names_(names), values_(names.size()) {}
    void visit(const char* name, void* field, const engine::FieldCodec& codec) override {
        for (size_t i = 0; i < names_.size(); ++i)
            if (!values_[i] && names_[i] == name) {
                engine::WorldReferences refs;
                values_[i] = codec.save(field, refs);
            }
    }
    std::vector<std::optional<engine::Json>> take() { return std::move(values_); }

  private:
    const std::vector<std::string_view>& names_;
    std::vector<std::optional<engine::Json>> values_;
};

std::optional<int> asInt(const std::optional<engine::Json>& j) {
    if (j && j->is_number()) return j->get<int>();
    return std::nullopt;
}

std::optional<bool> asBool(const std::optional<engine::Json>& j) {
    if (j && j->is_boolean()) return j->get<bool>();
    return std::nullopt;
}

bool isOneOf(const std::string& tag, const std::vector<std::string>& tags) {
    return std::find(tags.begin(), tags.end(), tag) != tags.end();
}

// A prop or a goat whose solid colliders are all off is out of play: the smash switches a prop's
// collider off at once (it vanishes a moment later), a caught goat loses its body's collider as it
// dies. Goats may carry their body lower down, props keep theirs on the tagged object itself.
bool standing(const engine::GameObject& o, bool lookBelow) {
    const auto colliders =
        lookBelow ? o.getComponentsInChildren<engine::Collider>() : o.getComponents<engine::Collider>();
    bool anySolid = false;
    for (engine::Collider* c : colliders) {
        if (c->isTrigger) continue;
        anySolid = true;
        if (c->enabled()) return true;
    }
    return !anySolid;
}

bool hasAncestor(const engine::GameObject& o, const engine::GameObject& ancestor) {
    for (const engine::Transform* t = o.transform().parent(); t; t = t->parent())
        if (&t->gameObject() == &ancestor) return true;
    return false;
}

// Drops every object that holds another of the list below it: a group such as "Humans" tagged like
// its members is not a human of its own.
void dropGroups(std::vector<engine::GameObject*>& objects) {
    std::vector<engine::GameObject*> kept;
    for (engine::GameObject* o : objects) {
        const bool group = std::any_of(objects.begin(), objects.end(), [&](engine::GameObject* other) {
            return other != o && hasAncestor(*other, *o);
        });
        if (!group) kept.push_back(o);
    }
    objects.swap(kept);
}

// How wide the character is, from its solid colliders (the look's parts carry none).
float radiusOf(const engine::GameObject& o) {
    float radius = 0.0f;
    const glm::vec3 scale = o.transform().lossyScale();
    const float across = std::max(std::abs(scale.x), std::abs(scale.z));
    for (engine::Collider* c : o.getComponents<engine::Collider>()) {
        if (c->isTrigger) continue;
        if (auto* capsule = dynamic_cast<engine::CapsuleCollider*>(c))
            radius = std::max(radius, capsule->radius * across);
        if (auto* sphere = dynamic_cast<engine::SphereCollider*>(c))
            radius = std::max(radius, sphere->radius * across);
        if (auto* box = dynamic_cast<engine::BoxCollider*>(c))
            radius = std::max(
                radius, 0.5f * std::max(box->size.x * std::abs(scale.x), box->size.z * std::abs(scale.z)));
    }
    return radius > 0.0f ? radius : 0.5f;
}

BotThing thing(const engine::GameObject& o) {
    return BotThing{o.transform().position(), o.instanceId()};
}

// Who holds a hand-held item (the character, an extra baby, a human, or the home point it was carried
// to), or nullptr while it lies free.
const engine::GameObject* holderOf(const engine::GameObject& o) {
    for (const engine::Transform* t = o.transform().parent(); t; t = t->parent()) {
        const engine::GameObject& holder = t->gameObject();
        if (holder.compareTag("Player") || holder.compareTag("Enemy") || holder.compareTag("Humans") ||
            holder.compareTag("ExtraBaby") || holder.compareTag("TargetMission"))
            return &holder;
    }
    return nullptr;
}

} // namespace

const std::vector<std::string>& BotPerception::toyTags() {
    static const std::vector<std::string> tags = {"Ball",    "Pumpkin", "Wood",   "Car",
                                                  "Crystal", "Bulb",    "Cement", "Gift"};
    return tags;
}

const std::vector<std::string>& BotPerception::propTags() {
    static const std::vector<std::string> tags = {"Destroyable", "Props", "Bins"};
    return tags;
}

engine::Component* BotPerception::liveComponent(engine::World& world, const std::string& type) {
    auto& registry = engine::ComponentRegistry::instance();
    const engine::ComponentType* t = registry.find(type);
    if (!t) return nullptr;
    auto it = std::find_if(cache_.begin(), cache_.end(), [&](const Cached& c) { return c.type == type; });
    if (it == cache_.end()) it = cache_.insert(cache_.end(), Cached{type, {}, 0});
    auto isLive = [](engine::Component* c) {
        if (!c || c->isPendingDestroy() || !c->gameObject().activeInHierarchy()) return false;
        auto* b = dynamic_cast<engine::Behaviour*>(c);
        return !b || b->enabled();
    };
    if (engine::Component* c = it->component.get(); c && isLive(c) && &c->gameObject().world() == &world)
        return c;
    if (it->missesLeft > 0) {
        --it->missesLeft;
        return nullptr;
    }
    engine::Component* found = nullptr;
    world.forEachInHierarchy(
        [&](engine::GameObject& o) {
            engine::Component* c = registry.firstOf(o, *t);
            if (isLive(c)) found = c;
            return found == nullptr;
        },
        false);
    it->component = found;
    it->missesLeft = found ? 0 : kMissRetryFrames;
    return found;
}

std::optional<engine::Json> BotPerception::field(engine::World& world, const std::string& type,
                                                 const std::string& name) {
    auto& registry = engine::ComponentRegistry::instance();
    if (const engine::StaticField* s = registry.findStatic(type, name)) {
        engine::WorldReferences refs;
        return s->codec->save(s->field, refs);
    }
    return fields(world, type, {name})[0];
}

std::vector<std::optional<engine::Json>> BotPerception::fields(engine::World& world, const std::string& type,
                                                               const std::vector<std::string_view>& names) {
    engine::Component* c = liveComponent(world, type);
    if (!c) return std::vector<std::optional<engine::Json>>(names.size());
    FieldReader reader(names);
    c->visitFields(reader);
    return reader.take();
}

int BotPerception::ownerOf(engine::World& world, const std::string& type) {
    engine::Component* c = liveComponent(world, type);
    return c ? c->gameObject().instanceId() : 0;
}

void BotPerception::notePickup(engine::GameObject& o, const engine::ComponentType* coin,
                               const engine::ComponentType* health) {
    auto& registry = engine::ComponentRegistry::instance();
    if (coin && registry.firstOf(o, *coin))
        untaggedPickups_.push_back({o.handle(), BotPickup::Kind::Coin});
    else if (health && registry.firstOf(o, *health))
        untaggedPickups_.push_back({o.handle(), BotPickup::Kind::Health});
}

void BotPerception::addUntaggedPickups(BotView& view) const {
    // A taken coin is destroyed; a taken health pickup may be switched off instead.
    for (const Known& k : untaggedPickups_) {
        const engine::GameObject* o = k.object.get();
        if (o && !o->isPendingDestroy() && o->activeInHierarchy())
            view.pickups.push_back({o->transform().position(), o->instanceId(), k.kind});
    }
}

BotView BotPerception::read(engine::World& world) {
    BotView view;
    view.side = asInt(field(world, "AppController", "SelectedEnvironment")).value_or(0);
    const auto game = fields(world, "GameManager", {"_isGameRunning", "PlayerTeam"});
    view.running = asBool(game[0]).value_or(true);
    // Hand-held items go only to a defender's hands.
    const bool defender = game[1] && (*game[1] == "isDefender" || *game[1] == 1);
    view.stunned = asBool(field(world, "shield", "CloseRun")).value_or(false);
    const auto level = fields(world, "LvlManager", {"DesCount", "BreakableItems"});
    view.destroyed = asInt(level[0]);
    view.destroyTarget = asInt(level[1]);
    const auto timer = fields(world, "B_Timer", {"forward", "_time"});
    if (!asBool(timer[0]).value_or(true) && timer[1] && timer[1]->is_number())
        view.timeLeft = timer[1]->get<float>();

    // One walk of the active objects, sorted by tag; now and then it looks for untagged pickups too.
    const bool scan = --framesToPickupScan_ <= 0;
    const engine::ComponentType* coin = nullptr;
    const engine::ComponentType* health = nullptr;
    if (scan) {
        coin = engine::ComponentRegistry::instance().find("coin");
        health = engine::ComponentRegistry::instance().find("health");
        framesToPickupScan_ = kPickupScanFrames;
        untaggedPickups_.clear();
    }
    engine::GameObject* player = nullptr;
    std::vector<engine::GameObject*> toys, threats, roamers, goats, items;
    // A wanderer does not chase: it is a danger to keep clear of, not one to run from.
    const engine::ComponentType* wander = engine::ComponentRegistry::instance().find("WanderState");
    world.forEachInHierarchy(
        [&](engine::GameObject& o) {
            const std::string& tag = o.tag();
            if (tag == "Untagged") {
                if (scan) notePickup(o, coin, health);
                return true;
            }
            if (tag == "Player") {
                if (!player) player = &o;
            } else if (isOneOf(tag, toyTags())) {
                toys.push_back(&o);
            } else if (isOneOf(tag, propTags())) {
                if (standing(o, false)) view.props.push_back(thing(o));
            } else if (tag == "Enemy" || tag == "Humans") {
                if (wander && engine::ComponentRegistry::instance().firstOf(o, *wander))
                    roamers.push_back(&o);
                else
                    threats.push_back(&o);
            } else if (tag == "ExtraBaby") {
                if (standing(o, true)) goats.push_back(&o);
            } else if (tag == "TargetMission") {
                if (!view.home) view.home = o.transform().position();
            } else if (tag == "SpeedBall") {
                // A taken ball is switched off, so only the ones still there are walked.
                if (!o.isPendingDestroy()) view.pickups.push_back({o.transform().position(), o.instanceId(),
                                                                   BotPickup::Kind::SpeedBall});
            } else if (tag == "Collectible") {
                if (defender && !o.isPendingDestroy()) items.push_back(&o);
            }
            return true;
        },
        false);

    if (player) {
        view.hasPlayer = true;
        view.playerId = player->instanceId();
        view.playerPosition = player->transform().position();
        view.playerForward = player->transform().forward();
        view.playerRadius = radiusOf(*player);
    }
    addUntaggedPickups(view);
    // A hand-held item lying free is worth taking while the character's hands are empty (another
    // would only swap for the one held).
    const bool handsFull = std::any_of(items.begin(), items.end(), [&](const engine::GameObject* o) {
        const engine::GameObject* holder = holderOf(*o);
        return holder && holder == player;
    });
    if (!handsFull)
        for (const engine::GameObject* o : items)
            if (!holderOf(*o))
                view.pickups.push_back({o->transform().position(), o->instanceId(), BotPickup::Kind::Collectible});
    // A toy below the player is carried; one below an extra baby is that ally's; one below the home
    // point has been delivered. Only the rest lie in the level to be fetched.
    for (engine::GameObject* toy : toys) {
        bool held = false;
        for (const engine::Transform* t = toy->transform().parent(); t && !held; t = t->parent()) {
            const engine::GameObject& holder = t->gameObject();
            if (&holder == player) view.carrying = true;
            held = &holder == player || holder.compareTag("Player") || holder.compareTag("ExtraBaby") ||
                   holder.compareTag("TargetMission");
        }
        if (!held) view.toys.push_back(thing(*toy));
    }
    dropGroups(threats);
    dropGroups(goats);
    for (engine::GameObject* o : threats)
        view.threats.push_back(thing(*o));
    for (engine::GameObject* o : roamers)
        view.roamers.push_back(thing(*o));
    for (engine::GameObject* o : goats)
        view.goats.push_back(thing(*o));

    const engine::Renderer* renderer = world.findSystem<engine::Renderer>();
    if (engine::Camera* cam = renderer ? renderer->mainCamera() : nullptr) {
        glm::vec3 f = cam->transform().forward(), r = cam->transform().right();
        f.y = 0.0f;
        r.y = 0.0f;
        // A camera looking straight down has no ground forward; keep the world's axes then.
        if (glm::length(f) > 1e-3f && glm::length(r) > 1e-3f) {
            view.cameraForward = f;
            view.cameraRight = r;
        }
    }
    return view;
}

} // namespace app
