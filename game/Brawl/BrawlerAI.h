#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "game/Brawl/FighterController.h"
#include "game/Brawl/HitController.h"

/// A simple opponent: walks up to its foe, squares up for a moment and swings when in reach, backs off,
/// waits a moment and comes again; no more than `maxAttackers` go for the foe at once. It steers its FighterController (aiControlled) with the commands a player would give, and
/// does nothing while the level is not running or it is down.
class BrawlerAI : public engine::Behaviour {
public:
    enum class Phase : int32_t { Approach = 0, WindUp = 1, Swing = 2, BackOff = 3, Wait = 4 };

    engine::Handle<engine::GameObject> foe; ///< the fighter it goes for
    float swingRange = 1.15f;   ///< metres between the two fighters when it swings
    float backOffSeconds = 0.7f;
    float waitMin = 0.6f;       ///< seconds it hangs back after backing off, at least
    float waitMax = 1.6f;       ///< and at most
    float approachSpeed = 0.8f; ///< share of the stick it walks up with
    float keepApart = 1.4f;     ///< metres it keeps from the other opponents
    float windUp = 0.45f;       ///< seconds it stands squared up before a swing: the foe's chance to strike first
    int maxAttackers = 2;       ///< opponents going for the same foe at once; the others hang back
    Phase phase = Phase::Approach;
    float phaseTimer = 0.0f;
    bool requireRunningLevel = true; ///< off for tests without a game manager

    void start() override;
    void update() override;
    void visitFields(engine::FieldVisitor& v) override;

private:
    bool MayAct() const;
    bool Attacking() const { return phase == Phase::Approach || phase == Phase::WindUp || phase == Phase::Swing; }
    int OthersAttacking() const;
    glm::vec3 Apart() const;
    void Enter(Phase next, float seconds);

    engine::Handle<FighterController> fighter_;
    engine::Handle<HitController> hits_;
};

template <> struct engine::EnumNames<BrawlerAI::Phase> {
    static constexpr bool defined = true;
    static constexpr const char* names[] = {"Approach", "WindUp", "Swing", "BackOff", "Wait"};
};
