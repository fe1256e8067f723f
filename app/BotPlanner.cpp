#include "app/BotPlanner.h"

#include "engine/navigation/NavMesh.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <limits>
#include <optional>
#include <recastnavigation/DetourNavMeshQuery.h>

namespace app {
namespace {

using Goal = BotCommand::Goal;

constexpr int kHomeId = -1;
constexpr size_t kPathsPerChoice = 4; // reachable candidates whose path length is compared at each choice
constexpr size_t kMostPathsPerChoice = 12; // paths tried per choice when the nearest are out of reach
constexpr float kThreatReach = 9.0f;       // metres around a goal where a human makes it dearer
constexpr float kOnTheSpot = 0.3f;         // metres from the goal where the character stands still
constexpr float kMinOpen = 1.0f;           // metres of clear run a dodge needs
constexpr int kHeadings = 24;              // headings tried when dodging
constexpr float kOwnPace = 7.0f;           // m/s the character is reckoned to cover while dodging
constexpr float kForesight = 2.5f;         // seconds played forward per heading
constexpr float kForesightStep = 0.1f;
constexpr float kTurnSecondsPerRadian = 0.13f; // the controllers' turn: about 0.2 s for a right angle
constexpr float kPropHalfWidth = 0.6f; // metres a prop is reckoned to reach out from its centre
constexpr float kBrakeLookAhead = 1.0f; // metres ahead of the character where a wall makes it slow down

glm::vec3 flat(glm::vec3 v) {
    v.y = 0.0f;
    return v;
}

float flatDistance(const glm::vec3& a, const glm::vec3& b) {
    return glm::length(flat(a - b));
}

glm::vec3 unitOrZero(const glm::vec3& v) {
    const glm::vec3 f = flat(v);
    const float l = glm::length(f);
    return l > 1e-4f ? f / l : glm::vec3(0.0f);
}

struct WallNear {
    float distance; // metres from the mesh's edge
    glm::vec3 away; // unit, on the ground, from the wall toward the point
};

// The mesh edge nearest to `at` within `within` metres.
std::optional<WallNear> wallNear(const engine::NavMesh& mesh, const glm::vec3& at, float within) {
    const dtNavMeshQuery* query = mesh.detourQuery();
    if (!query || within <= 0.0f) return std::nullopt;
    dtQueryFilter filter;
    engine::NavMesh::makeFilter(filter, engine::kAllNavAreas);
    const float extents[3] = {1.0f, 2.0f, 1.0f};
    dtPolyRef ref = 0;
    float onMesh[3];
    if (dtStatusFailed(query->findNearestPoly(&at.x, extents, &filter, &ref, onMesh)) || !ref)
        return std::nullopt;
    float distance = 0.0f, hit[3], normal[3];
    if (dtStatusFailed(query->findDistanceToWall(ref, onMesh, within, &filter, &distance, hit, normal)))
        return std::nullopt;
    const glm::vec3 away = unitOrZero(glm::vec3(normal[0], 0.0f, normal[2]));
    if (distance >= within || glm::length(away) == 0.0f) return std::nullopt;
    return WallNear{distance, away};
}

} // namespace

void BotPlanner::reset() {
    *this = BotPlanner(settings_);
}

BotCommand BotPlanner::step(const BotView& view, const engine::NavMesh* mesh, float dt) {
    clock_ += dt;
    BotCommand command;
    if (!view.hasPlayer || !view.running) {
        // Between levels, in the intro, after the end: hands off the stick, and start afresh later.
        goal_ = Goal::None;
        path_.clear();
        watched_ = 0.0f;
        detourLeft_ = 0.0f;
        return command;
    }

    chooseGoal(view, mesh);
    command.goal = pickupId_ ? Goal::Pickup : goal_;
    command.target = target_;
    if (goal_ == Goal::None) {
        // Nothing left to fetch or smash: stand, unless a human comes close.
        command.direction = view.side == 0 ? avoidThreats(view, mesh, glm::vec3(0.0f)) : glm::vec3(0.0f);
        if (mesh) command.direction = keepOffWalls(view, *mesh, command.direction);
        watched_ = 0.0f;
        return command;
    }

    if (clock_ >= nextReplan_ || flatDistance(target_, plannedTarget_) > 1.0f) replan(view, mesh);
    glm::vec3 direction = followPath(view);
    if (view.side == 0) direction = avoidThreats(view, mesh, direction);
    if (mesh) direction = keepOffWalls(view, *mesh, direction);
    if (detourLeft_ > 0.0f) {
        detourLeft_ -= dt;
        direction = detour_;
    }

    // The character turns toward the stick a little each physics step but always runs along its own
    // forward axis: ease off while it faces away, so it turns nearly on the spot instead of running wide.
    float stick = 1.0f;
    const glm::vec3 facing = unitOrZero(view.playerForward);
    if (glm::length(facing) > 0.0f && glm::length(direction) > 0.0f) {
        // With a human close behind, standing to turn is worse than running a little wide.
        float nearest = std::numeric_limits<float>::infinity();
        if (view.side == 0)
            for (const BotThing& t : view.threats)
                nearest = std::min(nearest, flatDistance(t.position, view.playerPosition));
        const float least =
            nearest < settings_.chasedRange ? settings_.chasedTurnStick : settings_.minTurnStick;
        stick = std::max(least, glm::dot(facing, direction));
        // Still running at a wall while it turns away: slow down until it faces clear ground.
        if (mesh && clearance(view) > 0.0f)
            if (auto wall = wallNear(*mesh, view.playerPosition + facing * kBrakeLookAhead, clearance(view)))
                if (glm::dot(facing, wall->away) < 0.0f &&
                    glm::dot(direction, wall->away) >= glm::dot(facing, wall->away))
                    stick = std::max(settings_.minTurnStick, stick * wall->distance / clearance(view));
    }
    command.direction = direction * stick;
    watchHeadway(view, direction, dt, command);
    watchArrival(view, dt);
    return command;
}

void BotPlanner::chooseGoal(const BotView& view, const engine::NavMesh* mesh) {
    chooseMainGoal(view, mesh);
    updateDetour(view, mesh);
}

void BotPlanner::chooseMainGoal(const BotView& view, const engine::NavMesh* mesh) {
    auto setGoal = [&](Goal goal, const BotThing& thing) {
        if (goal != goal_ || thing.id != goalId_) {
            nextReplan_ = 0.0;
            watched_ = 0.0f;
            arrivedFor_ = 0.0f;
            anchor_ = view.playerPosition;
        }
        goal_ = goal;
        goalId_ = thing.id;
        target_ = thing.position;
    };

    if (view.side == 0 && view.carrying && view.home) {
        setGoal(Goal::Home, BotThing{*view.home, kHomeId});
        return;
    }

    std::vector<Candidate> candidates;
    auto add = [&](Goal goal, const std::vector<BotThing>& things) {
        for (const BotThing& t : things) {
            auto ignored = ignoredUntil_.find(t.id);
            if (ignored != ignoredUntil_.end() && ignored->second > clock_) continue;
            candidates.push_back({goal, t});
        }
    };
    if (view.side == 0) {
        add(Goal::Toy, view.toys);
        if (view.needsProps()) {
            // A smash holds the character still for a moment: not next to a human. The prop already
            // chosen is given up only when a human comes clearly closer, so the choice does not flicker.
            std::vector<BotThing> safe;
            for (const BotThing& prop : view.props) {
                const float keep = goal_ == Goal::Prop && prop.id == goalId_ ? 0.7f : 1.0f;
                bool humanNear = false;
                for (const BotThing& t : view.threats)
                    humanNear |= flatDistance(t.position, prop.position) < settings_.smashSafeDistance * keep;
                if (!humanNear) safe.push_back(prop);
            }
            add(Goal::Prop, safe);
        }
    } else {
        add(Goal::Goat, view.goats);
    }
    if (candidates.empty()) {
        goal_ = Goal::None;
        goalId_ = 0;
        path_.clear();
        return;
    }

    // Between choices follow the current goal as it moves; choose again when it is gone.
    const Candidate* current = nullptr;
    for (const Candidate& c : candidates)
        if (c.goal == goal_ && c.thing.id == goalId_) current = &c;
    if (current && clock_ < nextChoice_) {
        target_ = current->thing.position;
        return;
    }
    nextChoice_ = clock_ + settings_.replanSeconds;

    // Straight-line order first; path lengths only for the nearest few.
    const glm::vec3 from = view.playerPosition;
    std::vector<std::pair<float, const Candidate*>> ranked;
    for (const Candidate& c : candidates)
        ranked.push_back({flatDistance(from, c.thing.position), &c});
    std::sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    const Candidate* best = nullptr;
    float bestCost = 0.0f;
    size_t reachable = 0;
    for (size_t i = 0; i < ranked.size() && i < kMostPathsPerChoice && reachable < kPathsPerChoice; ++i) {
        const float c = cost(view, mesh, ranked[i].second->thing.position);
        if (!std::isfinite(c)) continue;
        ++reachable;
        if (!best || c < bestCost) {
            best = ranked[i].second;
            bestCost = c;
        }
    }
    // Keep going for the current goal unless another is clearly cheaper: no dithering between two
    // toys at about the same distance.
    if (current && current != best) {
        const float c = cost(view, mesh, current->thing.position);
        if (std::isfinite(c) && (!best || c <= bestCost + settings_.keepGoalMargin)) best = current;
    }
    if (!best) {
        // Nothing in reach (everything left lies off the mesh): stand by.
        goal_ = Goal::None;
        goalId_ = 0;
        path_.clear();
        return;
    }
    setGoal(best->goal, best->thing);
}

std::optional<BotPickup> BotPlanner::detourFor(const BotView& view, const std::vector<BotPickup>& pickups,
                                               const std::vector<glm::vec3>& route, const Settings& settings,
                                               const engine::NavMesh* mesh) {
    if (view.side != 0 || route.size() < 2) return std::nullopt;
    if (view.timeLeft && *view.timeLeft < settings.pickupMinTimeLeft) return std::nullopt;
    for (const BotThing& t : view.threats)
        if (flatDistance(t.position, view.playerPosition) < settings.pickupCalmRadius) return std::nullopt;

    std::optional<BotPickup> best;
    float bestAside = 0.0f;
    for (const BotPickup& p : pickups) {
        // Where along the way the pickup lies: the nearest point of the polyline, on the ground.
        float aside = std::numeric_limits<float>::infinity(), along = 0.0f, walked = 0.0f;
        glm::vec3 nearest = route.front();
        bool behind = false, past = false;
        for (size_t i = 0; i + 1 < route.size(); ++i) {
            const glm::vec3 a = route[i], ab = flat(route[i + 1] - a);
            const float length = glm::length(ab);
            const float t = length > 1e-4f ? glm::dot(flat(p.position - a), ab) / (length * length) : 0.0f;
            const glm::vec3 on = a + (route[i + 1] - a) * std::clamp(t, 0.0f, 1.0f);
            const float d = flatDistance(p.position, on);
            if (d < aside) {
                aside = d;
                along = walked + length * std::clamp(t, 0.0f, 1.0f);
                nearest = on;
                behind = i == 0 && t < 0.0f;
                past = i + 2 == route.size() && t > 1.0f;
            }
            walked += length;
        }
        // A hand-held item is one of a kind in a level: worth a short run from wherever the character
        // is, straight across open ground. The rest only from the way ahead.
        const bool item = p.kind == BotPickup::Kind::Collectible;
        const bool small = p.kind == BotPickup::Kind::Coin || p.kind == BotPickup::Kind::SpeedBall;
        if (item) {
            nearest = view.playerPosition;
            if (flatDistance(p.position, nearest) > settings.itemReach) continue;
        } else if (behind || along > settings.pickupAhead ||
                   aside > (small ? settings.pickupReach : settings.onRouteReach) ||
                   (past && flatDistance(p.position, route.back()) > settings.pastGoalReach)) {
            continue; // just past the goal is on the way too: a step on, then back to it
        }
        if (std::abs(p.position.y - nearest.y) > settings.pickupRise) continue;
        bool humanNear = false;
        for (const BotThing& t : view.threats)
            humanNear |= flatDistance(t.position, p.position) < settings.pickupHumanDistance;
        if (humanNear) continue;
        // Across open ground from the way: not behind a wall, not off the walkable floor (the mesh
        // stops short of walls by its agent's radius, which the character still reaches across).
        if (mesh)
            if (auto edge = mesh->raycast(nearest, p.position))
                if (edge->distance < flatDistance(nearest, p.position) - settings.meshAgentRadius) continue;
        if (!best || aside < bestAside) {
            best = p;
            bestAside = aside;
        }
    }
    return best;
}

std::vector<BotPickup> BotPlanner::pickupsNotIgnored(const BotView& view) const {
    std::vector<BotPickup> kept;
    for (const BotPickup& p : view.pickups) {
        auto ignored = ignoredUntil_.find(p.id);
        if (ignored == ignoredUntil_.end() || ignored->second <= clock_) kept.push_back(p);
    }
    return kept;
}

bool BotPlanner::detourStillWise(const BotView& view, const BotPickup& pickup) const {
    if (view.timeLeft && *view.timeLeft < settings_.pickupMinTimeLeft) return false;
    for (const BotThing& t : view.threats)
        if (flatDistance(t.position, view.playerPosition) < settings_.pickupCalmRadius ||
            flatDistance(t.position, pickup.position) < settings_.pickupHumanDistance)
            return false;
    return true;
}

void BotPlanner::updateDetour(const BotView& view, const engine::NavMesh* mesh) {
    if (view.side != 0 || goal_ == Goal::None) {
        pickupId_ = 0;
        return;
    }
    if (pickupId_) {
        auto it = std::find_if(view.pickups.begin(), view.pickups.end(),
                               [&](const BotPickup& p) { return p.id == pickupId_; });
        if (it == view.pickups.end()) {
            endDetour(view); // taken
        } else if (clock_ - pickupSince_ > settings_.pickupMaxSeconds) {
            dropPickup(view); // further than it looked
        } else if (!detourStillWise(view, *it)) {
            endDetour(view); // not now; perhaps once the way is clear again
        } else {
            target_ = it->position;
            return;
        }
    }
    if (clock_ < nextDetourCheck_ || view.pickups.empty()) return;
    nextDetourCheck_ = clock_ + settings_.replanSeconds;
    const std::vector<BotPickup> pickups = pickupsNotIgnored(view);
    if (pickups.empty()) return;
    std::vector<glm::vec3> route = {view.playerPosition, target_};
    if (mesh) {
        engine::NavMeshPath path = mesh->calculatePath(view.playerPosition, target_);
        if (path.status != engine::NavMeshPathStatus::Invalid && path.corners.size() >= 2)
            route = std::move(path.corners);
    }
    const std::optional<BotPickup> pickup = detourFor(view, pickups, route, settings_, mesh);
    if (!pickup) return;
    pickupId_ = pickup->id;
    pickupKind_ = pickup->kind;
    pickupSince_ = clock_;
    target_ = pickup->position;
    nextReplan_ = 0.0;
    watched_ = 0.0f;
    arrivedFor_ = 0.0f;
    anchor_ = view.playerPosition;
}

void BotPlanner::dropPickup(const BotView& view) {
    ignoredUntil_[pickupId_] = std::numeric_limits<double>::infinity();
    endDetour(view);
}

void BotPlanner::endDetour(const BotView& view) {
    pickupId_ = 0;
    nextReplan_ = 0.0;
    nextDetourCheck_ = 0.0;
    watched_ = 0.0f;
    arrivedFor_ = 0.0f;
    anchor_ = view.playerPosition;
}

float BotPlanner::cost(const BotView& view, const engine::NavMesh* mesh, const glm::vec3& target) const {
    float length = flatDistance(view.playerPosition, target);
    if (mesh) {
        const engine::NavMeshPath path = mesh->calculatePath(view.playerPosition, target);
        if (path.status != engine::NavMeshPathStatus::Invalid && !path.corners.empty()) {
            length = path.length();
            // A goal the mesh cannot reach may still be touched from its edge (a prop is an obstacle
            // to the bake), but one beyond a wall or out of the level is out of reach.
            if (path.status == engine::NavMeshPathStatus::Partial) {
                const float gap = flatDistance(path.corners.back(), target);
                if (gap > view.playerRadius + settings_.reachSlack)
                    return std::numeric_limits<float>::infinity();
                length += 3.0f * gap;
            }
        }
    }
    if (view.side == 0) {
        for (const BotThing& t : view.threats) {
            const float d = flatDistance(t.position, target);
            if (d < kThreatReach) length += (kThreatReach - d) * settings_.threatPenalty;
        }
        for (const BotThing& t : view.roamers) {
            const float d = flatDistance(t.position, target);
            if (d < settings_.roamerReach) length += (settings_.roamerReach - d) * settings_.threatPenalty;
        }
    }
    return length;
}

void BotPlanner::replan(const BotView& view, const engine::NavMesh* mesh) {
    plannedTarget_ = target_;
    nextReplan_ = clock_ + settings_.replanSeconds;
    path_.clear();
    corner_ = 1;
    if (!mesh) return;
    engine::NavMeshPath path = mesh->calculatePath(view.playerPosition, target_);
    if (path.status == engine::NavMeshPathStatus::Invalid) return;
    path_ = std::move(path.corners);
    // The mesh keeps its own agent's radius clear of walls; a wider character would brush the wall at
    // every corner, so corners move out by the difference.
    if (clearance(view) > 0.0f) widenCorners(*mesh, clearance(view));
}

void BotPlanner::widenCorners(const engine::NavMesh& mesh, float clearance) {
    const std::vector<glm::vec3> original = path_;
    for (size_t i = 1; i + 1 < original.size(); ++i) {
        const glm::vec3 in = unitOrZero(original[i - 1] - original[i]);
        const glm::vec3 out = unitOrZero(original[i + 1] - original[i]);
        // in + out points into the wall the path bends round; a straight-through corner has none.
        const glm::vec3 towardWall = unitOrZero(in + out);
        if (glm::length(towardWall) == 0.0f) continue;
        glm::vec3 moved = original[i] - towardWall * clearance;
        if (auto edge = mesh.raycast(original[i], moved))
            moved = original[i] + (edge->position - original[i]) * 0.8f;
        path_[i] = moved;
    }
}

glm::vec3 BotPlanner::followPath(const BotView& view) {
    const glm::vec3 at = view.playerPosition;
    // Close by, or with no path to follow: straight at the goal itself, which may stand just off
    // the mesh (a prop is an obstacle to the bake; touching it is the point).
    const float left = flatDistance(at, target_);
    if (left < kOnTheSpot) return glm::vec3(0.0f); // there: circling it would not help
    if (path_.size() < 2 || left <= settings_.directRange) return unitOrZero(target_ - at);
    while (corner_ + 1 < path_.size() && flatDistance(at, path_[corner_]) < settings_.cornerReach)
        ++corner_;
    if (corner_ >= path_.size()) corner_ = path_.size() - 1;
    glm::vec3 aim = path_[corner_];
    if (corner_ + 1 == path_.size() && flatDistance(at, aim) < settings_.cornerReach) aim = target_;
    return unitOrZero(aim - at);
}

float BotPlanner::clearance(const BotView& view) const {
    return std::max(0.0f, view.playerRadius - settings_.meshAgentRadius + settings_.wallMargin);
}

glm::vec3 BotPlanner::keepOffWalls(const BotView& view, const engine::NavMesh& mesh,
                                   glm::vec3 direction) const {
    // The mesh keeps only its own agent's radius clear of walls; a wider character drifts off a wall
    // it runs along, or brushes it (an "Obstacle" stuns it).
    const float want = clearance(view);
    if (glm::length(direction) == 0.0f) return direction;
    const auto wall = wallNear(mesh, view.playerPosition, want);
    if (!wall) return direction;
    const float intoWall = -glm::dot(direction, wall->away);
    if (intoWall <= 0.0f && wall->distance > want * 0.5f) return direction; // already leaving it
    const glm::vec3 pushed = unitOrZero(direction + wall->away * (2.0f * (want - wall->distance) / want));
    return glm::length(pushed) > 0.0f ? pushed : direction;
}

glm::vec3 BotPlanner::avoidThreats(const BotView& view, const engine::NavMesh* mesh,
                                   glm::vec3 direction) const {
    const float radius = settings_.threatRadius;
    float nearest = radius;
    for (const BotThing& t : view.threats)
        nearest = std::min(nearest, flatDistance(t.position, view.playerPosition));
    float nearestRoamer = settings_.roamerRadius;
    for (const BotThing& t : view.roamers)
        nearestRoamer = std::min(nearestRoamer, flatDistance(t.position, view.playerPosition));
    if (nearest >= radius && nearestRoamer >= settings_.roamerRadius) return direction;

    // A human near: try a ring of headings. For each, play the next moment forward (the character
    // turns, then runs; every human near runs at it) and keep the heading whose closest meeting is
    // furthest off; among the safe ones, the one nearest the goal's way.
    const glm::vec3 at = view.playerPosition;
    const glm::vec3 facing = unitOrZero(view.playerForward);
    const float safe = view.playerRadius + settings_.safeGap;
    glm::vec3 best = direction;
    float bestScore = -1e9f;
    for (int k = 0; k <= kHeadings; ++k) {
        glm::vec3 u;
        if (k == kHeadings) {
            if (glm::length(direction) == 0.0f) break;
            u = direction; // the path's own way, exactly
        } else {
            const float a = 6.2831853f * static_cast<float>(k) / static_cast<float>(kHeadings);
            u = glm::vec3(std::sin(a), 0.0f, std::cos(a));
        }
        float open = kOwnPace * kForesight;
        if (mesh)
            if (auto edge = mesh->raycast(at, at + u * open))
                open = std::max(0.0f, edge->distance - clearance(view));
        // A prop in the way is a wall too: touching it starts a smash, which holds the character still
        // long enough for the human to catch up. The prop being gone for is the way, not a wall.
        for (const BotThing& prop : view.props) {
            if (!pickupId_ && goal_ == Goal::Prop && prop.id == goalId_) continue;
            const glm::vec3 to = flat(prop.position - at);
            const float along = glm::dot(to, u);
            if (along <= 0.0f || along >= open) continue;
            const float aside = glm::length(to - u * along);
            if (aside < view.playerRadius + kPropHalfWidth) open = std::max(0.0f, along - kPropHalfWidth);
        }
        const float turn =
            glm::length(facing) > 0.0f ? std::acos(std::clamp(glm::dot(u, facing), -1.0f, 1.0f)) : 0.0f;
        // Each one near closes in at its pace; a roamer's smaller berth is counted as more distance, so
        // `closest` compares with the humans' `safe` for both.
        struct Danger {
            glm::vec3 at;
            float pace, reach, slack;
        };
        std::vector<Danger> dangers;
        for (const BotThing& t : view.threats)
            dangers.push_back({flat(t.position), settings_.humanPace, 12.0f, 0.0f});
        for (const BotThing& t : view.roamers)
            dangers.push_back({flat(t.position), settings_.roamerPace, settings_.roamerRadius,
                               settings_.safeGap - settings_.roamerGap});
        float closest = 1e9f;
        for (float time = kForesightStep; time <= kForesight + 1e-4f; time += kForesightStep) {
            const float run = std::min(open, kOwnPace * std::max(0.0f, time - kTurnSecondsPerRadian * turn));
            const glm::vec3 own = flat(at) + u * run;
            for (Danger& h : dangers) {
                const glm::vec3 to = own - h.at;
                const float d = glm::length(to);
                if (d < h.reach && d > 1e-3f) h.at += to / d * std::min(d, h.pace * kForesightStep);
                closest = std::min(closest, glm::length(own - h.at) + h.slack);
            }
        }
        const float toward = glm::length(direction) > 0.0f ? glm::dot(u, direction) : 0.0f;
        // A human at the heels: getting away comes before the goal.
        const bool flee = nearest < settings_.fleeRange || nearestRoamer < settings_.roamerFlee;
        // With a goal, any safe heading near its way will do; with none, simply the safest.
        // Open ground counts too: running into a corner is safe only for a moment.
        // Among the safe ones a wider berth counts a little too: a human just past the gap closes
        // it again the moment the character turns or smashes something.
        float score = glm::length(direction) == 0.0f || flee ? closest + 0.3f * open
                      : closest >= safe
                          ? 100.0f + toward + 0.15f * std::min(closest - safe, 2.0f) + 0.01f * open
                                        : closest + 0.1f * toward + 0.15f * open;
        if (open < kMinOpen) score -= 200.0f; // into a wall: stunned, and caught

        if (score > bestScore) {
            bestScore = score;
            best = u;
        }
    }
    return best;
}

void BotPlanner::watchArrival(const BotView& view, float dt) {
    const float distance = flatDistance(view.playerPosition, target_);
    // A health pickup stays where it is once taken: reached, it has been had for this level.
    if (pickupId_ && pickupKind_ == BotPickup::Kind::Health && distance < settings_.pickupTouch) {
        dropPickup(view);
        return;
    }
    // Standing on a goal that does not go (a toy nothing picks up, a prop nothing smashes): it is not
    // what it seems, so try the others for a while. Home is never given up.
    if ((goal_ == Goal::Home && !pickupId_) || distance > view.playerRadius + settings_.arrivedReach) {
        arrivedFor_ = 0.0f;
        return;
    }
    arrivedFor_ += dt;
    if (arrivedFor_ < settings_.arrivedSeconds) return;
    arrivedFor_ = 0.0f;
    if (pickupId_) {
        dropPickup(view);
        return;
    }
    ignoredUntil_[goalId_] = clock_ + settings_.giveUpSeconds;
    nextChoice_ = 0.0;
}

void BotPlanner::watchHeadway(const BotView& view, const glm::vec3& direction, float dt,
                              BotCommand& command) {
    // Wanting to go somewhere is enough: the stick may be eased off against a wall it cannot pass.
    const bool pushing = glm::length(direction) > 0.5f && !view.stunned && detourLeft_ <= 0.0f;
    if (!pushing) {
        watched_ = 0.0f;
        anchor_ = view.playerPosition;
        return;
    }
    watched_ += dt;
    if (watched_ < settings_.stuckSeconds) return;
    const bool stuck = flatDistance(view.playerPosition, anchor_) < settings_.stuckDistance;
    watched_ = 0.0f;
    anchor_ = view.playerPosition;
    if (!stuck) return;

    ++stuckCount_;
    command.jump = true;
    // Sideways and a little back, to the other side each time, then a fresh path.
    detourSign_ = -detourSign_;
    const glm::vec3 side = glm::vec3(-direction.z, 0.0f, direction.x) * static_cast<float>(detourSign_);
    detour_ = unitOrZero(side - direction * 0.3f);
    if (glm::length(detour_) == 0.0f) detour_ = glm::vec3(static_cast<float>(detourSign_), 0.0f, 0.0f);
    detourLeft_ = settings_.detourSeconds;
    nextReplan_ = 0.0;
    if (pickupId_) {
        dropPickup(view); // a pickup is not worth getting stuck over
        return;
    }
    if (goal_ != Goal::Home && ++stucksOnGoal_[goalId_] >= settings_.stucksBeforeGivingUp) {
        stucksOnGoal_.erase(goalId_);
        ignoredUntil_[goalId_] = clock_ + settings_.giveUpSeconds;
        nextChoice_ = 0.0;
    }
}

} // namespace app
