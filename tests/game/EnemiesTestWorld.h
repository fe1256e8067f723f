#pragma once

// A small level for the AI tests: a 40 m square floor with a navigation mesh, the game manager with
// the revive panel and the controls it shows and hides, a HUD with the danger and low-time panels, a
// level setup (inactive, published by hand so it spawns nothing) with a home point, and builders for
// extra babies, humans and a player.

#include "engine/animation/Animator.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/navigation/NavigationSystem.h"
#include "game/Enemies/AIMovement.h"
#include "game/GameSCripts/GameManager.h"
#include "game/GameSCripts/LvlManager.h"
#include "game/GameSCripts/UIManager.h"
#include "LevelUiTestWorld.h"
#include "engine/core/Random.h"

#include <glm/geometric.hpp>
#include <string>

namespace enemies {

using levelui::component;
using levelui::object;
using engine::Json;

inline Json at(Json o, glm::vec3 p) {
    o["position"] = {p.x, p.y, p.z};
    return o;
}

/// An extra baby as its template builds one, without the look: body, agent, movement, pickups, nose.
inline Json baby(const std::string& name, glm::vec3 p, float moveRadius = 100.0f) {
    Json o = object(name,
                    {component("Rigidbody", {{"isKinematic", true}, {"useGravity", false}}),
                     component("BoxCollider", {{"size", {0.5, 0.8, 0.5}}, {"center", {0, 0.4, 0}}}),
                     component("NavMeshAgent", {{"speed", 3.5}, {"radius", 0.3}, {"height", 0.9}}),
                     component("AIMovement", {{"ExtraBabyMesh", name}, {"KillPar", name + "/KillPar"}, {"moveRadius", moveRadius}}),
                     component("AlliesPickUps")},
                    {object("Look", {component("Animator", {{"controller", "animators/extraBaby.json"}})}),
                     object("Smeller", {component("ToysSmeller")}), object("KillPar", {}, {}, false)});
    o["tag"] = "ExtraBaby";
    return at(o, p);
}

/// A chasing human: agent, patrol and chase, catch volume, and a body that can be hidden.
/// `path` is the human's full path when it is built below other objects.
inline Json human(const std::string& name, glm::vec3 p, bool movementOn = true, std::string path = "") {
    if (path.empty()) path = name;
    Json o = object(name,
                    {component("Rigidbody", {{"isKinematic", true}, {"useGravity", false}}),
                     component("BoxCollider", {{"size", {0.9, 1.6, 0.9}}, {"center", {0, 0.8, 0.45}}, {"isTrigger", true}}),
                     component("NavMeshAgent", {{"speed", 2}, {"radius", 0.35}}),
                     component("GrimanceMovement", {{"enabled", movementOn}}),
                     component("HumansAttack", {{"m_animator", path + "/HumanMesh"}, {"_agent", path}, {"HumanMesh", path + "/HumanMesh"}})},
                    {object("HumanMesh", {component("Animator", {{"controller", "animators/humanEnemy.json"}})})});
    o["tag"] = "Enemy";
    return at(o, p);
}

/// The baby-side player: its controller (for Die) with the blood effect that Die shows, and a collider.
inline Json player(glm::vec3 p, bool invisible = false) {
    Json o = object("Player",
                    {component("Rigidbody", {{"isKinematic", true}, {"useGravity", false}}),
                     component("CapsuleCollider", {{"radius", 0.3}, {"height", 0.9}, {"center", {0, 0.45, 0}}}),
                     component("PlayerController", {{"PlayerBlood", "Player/PlayerBlood"}}),
                     component("InvisiblePlayer", {{"isInVisible", invisible}})},
                    {object("PlayerBlood", {}, {}, false)});
    o["tag"] = "Player";
    return at(o, p);
}

class Level : public levelui::TestWorld {
public:
    Level() {
        engine::Random::seed(7);
        build(Json::array({
            object("Ground", {component("NavMeshSurface", {{"useCache", false}})},
                   {at(object("Floor", {component("NavMeshSource", {{"size", {40, 0.2, 40}}})}), {0, -0.1f, 0})}),
            object("GameManager",
                   {component("GameManager", {{"Joystick", "UI/Joystick"},
                                              {"UIBtnPan", "UI/UIBtnPan"},
                                              {"RevivePanel", "RevivePanel"},
                                              {"RevBtn", "RevivePanel/RevBtn"},
                                              {"NothanksBtn", "RevivePanel/NothanksBtn"},
                                              {"Wincam", "Wincam"}})}),
            object("UI", {}, {object("Joystick"), object("UIBtnPan")}),
            object("RevivePanel", {}, {object("RevBtn"), object("NothanksBtn", {}, {}, false)}, false),
            object("Wincam", {}, {}, false),
            object("HUD",
                   {component("UIManager", {{"DangerPanel", "HUD/DangerPanel"},
                                            {"LessTimePanel", "HUD/LessTimePanel"},
                                            {"UI", "UI"},
                                            {"PickUpImage", "HUD/PickUpImage"}})},
                   {object("DangerPanel", {}, {}, false), object("LessTimePanel"), object("PickUpImage", {}, {}, false)}),
            at(object("Home"), {15, 0, 15}),
            object("Level", {component("LvlManager", {{"HomeTrigger", "Home"}, {"BreakableItems", 99}})}, {}, false),
        }));
        LvlManager::Instance = find("Level")->getComponent<LvlManager>();
        frames(1);
    }

    GameManager& gm() { return *GameManager::Instance.get(); }
    LvlManager& level() { return *LvlManager::Instance.get(); }
    engine::NavigationSystem& nav() { return world().system<engine::NavigationSystem>(); }
    void running(bool on) { gm()._isGameRunning = on; }

    /// Builds one object document and runs a frame so that it starts and its agent is placed.
    engine::GameObject* add(Json o) {
        auto roots = build(Json::array({std::move(o)}));
        frames(1);
        return roots.empty() ? nullptr : roots.front();
    }
    template <class T> T* comp(const std::string& name) {
        engine::GameObject* o = find(name);
        return o ? o->getComponent<T>() : nullptr;
    }
    engine::NavMeshAgent* agent(const std::string& name) { return comp<engine::NavMeshAgent>(name); }
    glm::vec3 pos(const std::string& name) { return find(name)->transform().position(); }
    /// Runs frames until `done` holds or `limit` seconds have gone; the seconds it took, or -1.
    template <class F> double until(F done, double limit) {
        for (double t = 0.0; t <= limit; t += levelui::kFrame) {
            if (done()) return t;
            frames(1);
        }
        return -1.0;
    }
};

} // namespace enemies
