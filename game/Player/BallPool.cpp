/*
 * Lends out balls, taking the most recently returned one first and making a new one when none is
 * left. The list holds only returned balls, so the caller must keep track of a lent one and return
 * it once: returned twice, it would be listed twice and lent to two callers.
 */
#include "game/Player/BallPool.h"

#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/scene/SceneFile.h"

using namespace engine;

void BallPool::start() {
    inactiveBalls.clear();
}

GameObject* BallPool::GetBall() {
    GameObject* ball = nullptr;
    while (!ball && !inactiveBalls.empty()) { // a ball destroyed while it was handed back is skipped
        ball = inactiveBalls.back().get();
        inactiveBalls.pop_back();
    }
    if (!ball) ball = Instantiate::fromTemplate(ballTemplate);
    if (!ball) {
        Log::errorOnce("BallPool.template", "BallPool: cannot make a ball from \"" + ballTemplate + "\"");
        return nullptr;
    }
    ball->setActive(true);
    return ball;
}

void BallPool::ReturnBall(GameObject* ball) {
    if (!ball) return;
    ball->setActive(false);
    inactiveBalls.emplace_back(ball);
}

void BallPool::visitFields(FieldVisitor& v) {
    Behaviour::visitFields(v);
    v("ballTemplate", ballTemplate);
    v("inactiveBalls", inactiveBalls);
}
