// Contact and trigger events: pairs are collected from Bullet's manifolds after the step, compared with
// the pairs of the step before, and delivered once the world is quiet (no Bullet call is running).

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/PhysicsInternal.h"

#include <algorithm>

namespace engine {

using namespace detail;

namespace {

struct Started {
    PairKey key;
    bool trigger;
    std::vector<ContactPoint> contacts;
};

void collectReceivers(GameObject& object, std::vector<Handle<Behaviour>>& out) {
    for (const auto& c : object.components()) {
        if (!c->isBehaviour()) continue;
        auto* b = static_cast<Behaviour*>(c.get());
        if (b->isActiveAndEnabled() && b->hasStarted()) out.emplace_back(b);
    }
}

// The live behaviours of the collider's object and, when the collider sits on a child, of its body's object.
std::vector<Handle<Behaviour>> receiversOf(Collider& collider, Rigidbody* body) {
    std::vector<Handle<Behaviour>> out;
    collectReceivers(collider.gameObject(), out);
    if (body && &body->gameObject() != &collider.gameObject()) collectReceivers(body->gameObject(), out);
    return out;
}

bool objectGoing(const GameObject& o) { return o.isPendingDestroy() || !o.activeInHierarchy(); }

} // namespace

bool PhysicsWorld::Impl::sideAlive(uint64_t colliderId) const {
    auto it = colliders.find(colliderId);
    if (it == colliders.end()) return false;
    const ColliderSlot& cs = *it->second;
    const Collider& c = *cs.collider;
    if (!c.isActiveAndEnabled() || objectGoing(c.gameObject())) return false;
    if (cs.body && objectGoing(cs.body->rb->gameObject())) return false;
    return true;
}

void PhysicsWorld::Impl::countPair(const PairKey& key, int delta) {
    for (uint64_t id : {key.first, key.second})
        if (auto it = colliders.find(id); it != colliders.end()) it->second->pairCount += delta;
}

void PhysicsWorld::Impl::forgetPairs(ColliderSlot& slot) {
    Rigidbody* body = slot.body ? slot.body->rb : nullptr;
    for (auto it = pairs.begin(); it != pairs.end();) {
        const PairKey& key = it->first;
        if (key.first != slot.id && key.second != slot.id) {
            ++it;
            continue;
        }
        const int staySide = key.first == slot.id ? 1 : 0;
        const PairState& p = it->second;
        if (!p.suppressed && p.entered[staySide])
            queuedExits.push_back({slot.handle, Handle<Rigidbody>(body), staySide ? key.second : key.first, p.trigger});
        countPair(key, -1);
        it = pairs.erase(it);
    }
}

void PhysicsWorld::Impl::flushExits(const Collider* only) {
    std::vector<QueuedExit> due;
    if (only) {
        auto split = std::stable_partition(queuedExits.begin(), queuedExits.end(),
                                           [only](const QueuedExit& q) { return q.gone.get() != only; });
        due.assign(std::make_move_iterator(split), std::make_move_iterator(queuedExits.end()));
        queuedExits.erase(split, queuedExits.end());
    } else {
        due = std::move(queuedExits);
        queuedExits.clear();
    }
    for (QueuedExit& q : due) {
        Collider* gone = q.gone.get();
        if (!gone || !sideAlive(q.stayId)) continue;
        deliverExitTo(*colliders.at(q.stayId), *gone, q.goneBody.get(), q.trigger);
    }
}

void PhysicsWorld::Impl::deliverExitTo(ColliderSlot& stay, Collider& gone, Rigidbody* goneBody, bool trigger) {
    Handle<Collider> stayHandle = stay.handle;
    Handle<Collider> goneHandle(&gone);
    Collision collision;
    if (!trigger) {
        collision.collider = goneHandle;
        collision.rigidbody = Handle<Rigidbody>(goneBody);
        collision.object = goneBody ? goneBody->gameObject().handle() : gone.gameObject().handle();
    }
    for (auto& h : receiversOf(*stay.collider, stay.body ? stay.body->rb : nullptr)) {
        Behaviour* b = h.get();
        if (!b || !b->isActiveAndEnabled()) continue;
        if (!stayHandle || !goneHandle) return; // a callback destroyed one side
        if (trigger)
            b->onTriggerExit(gone);
        else
            b->onCollisionExit(collision);
    }
}

void PhysicsWorld::Impl::deliver(uint64_t selfId, uint64_t otherId, bool enter, bool trigger,
                                 const std::vector<ContactPoint>* contacts, bool flip) {
    auto si = colliders.find(selfId);
    auto oi = colliders.find(otherId);
    if (si == colliders.end() || oi == colliders.end() || !sideAlive(selfId)) return;
    ColliderSlot& self = *si->second;
    ColliderSlot& other = *oi->second;
    Handle<Collider> otherHandle = other.handle;
    Collision collision;
    if (!trigger) {
        Rigidbody* otherBody = other.body ? other.body->rb : nullptr;
        collision.collider = otherHandle;
        collision.rigidbody = Handle<Rigidbody>(otherBody);
        collision.object = otherBody ? otherBody->gameObject().handle() : other.collider->gameObject().handle();
        auto velocityOf = [](const ColliderSlot& cs) {
            if (!cs.body) return glm::vec3(0.0f);
            return cs.body->kinematic ? toGlm(cs.body->body->getLinearVelocity()) : cs.body->preStepVelocity;
        };
        collision.relativeVelocity = velocityOf(other) - velocityOf(self);
        if (enter && contacts) {
            collision.contacts = *contacts;
            if (flip)
                for (ContactPoint& p : collision.contacts) p.normal = -p.normal;
        }
    }
    // Every receiver of this side hears this event, so that each one sees Enter and Exit in pairs even
    // when an earlier receiver switches a collider off; only a destroyed collider cuts it short.
    Handle<Collider> selfHandle = self.handle;
    for (auto& h : receiversOf(*self.collider, self.body ? self.body->rb : nullptr)) {
        Behaviour* b = h.get();
        if (!b || !b->isActiveAndEnabled()) continue;
        if (!selfHandle || !otherHandle) return;
        Collider& otherCollider = *otherHandle.get();
        if (trigger) {
            if (enter)
                b->onTriggerEnter(otherCollider);
            else
                b->onTriggerExit(otherCollider);
        } else {
            if (enter)
                b->onCollisionEnter(collision);
            else
                b->onCollisionExit(collision);
        }
    }
}

void PhysicsWorld::Impl::collectAndDeliver() {
    // Exits owed since the last step (colliders disabled or deactivated while touching) come first.
    flushExits(nullptr);

    // A pair touches while Bullet keeps a manifold point for it: from about 2 % of the smaller shape's
    // size apart (where the solver starts to act) until it separates again by as much.
    std::vector<TouchPoint>& points = touchScratch;
    points.clear();
    const int manifolds = dispatcher.getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        const int count = m->getNumContacts();
        if (count == 0) continue;
        const auto* p0 = static_cast<const Proxy*>(m->getBody0()->getUserPointer());
        const auto* p1 = static_cast<const Proxy*>(m->getBody1()->getUserPointer());
        if (!p0 || !p1) continue;
        for (int j = 0; j < count; ++j) {
            const btManifoldPoint& pt = m->getContactPoint(j);
            ColliderSlot* c0 = colliderAt(*p0, pt.m_index0);
            ColliderSlot* c1 = colliderAt(*p1, pt.m_index1);
            if (!c0 || !c1 || c0 == c1) continue;
            ContactPoint cp;
            cp.point = toGlm((pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * btScalar(0.5));
            cp.normal = toGlm(pt.m_normalWorldOnB); // Bullet's normal points from body 1 towards body 0
            cp.separation = pt.getDistance();
            if (c0->id > c1->id) {
                std::swap(c0, c1);
                cp.normal = -cp.normal;
            }
            points.push_back({{c0->id, c1->id}, cp});
        }
    }
    std::stable_sort(points.begin(), points.end(), [](const TouchPoint& a, const TouchPoint& b) { return a.key < b.key; });

    for (auto& [key, p] : pairs) p.seen = false;
    std::vector<Started> started;
    for (size_t begin = 0; begin < points.size();) {
        const PairKey key = points[begin].key;
        size_t end = begin;
        while (end < points.size() && points[end].key == key) ++end;
        const bool trigger = colliders.at(key.first)->trigger || colliders.at(key.second)->trigger;
        auto it = pairs.find(key);
        if (it != pairs.end() && it->second.trigger == trigger) {
            it->second.seen = true; // a kind change (isTrigger switched) ends the old pair and starts a new one
        } else {
            Started s{key, trigger, {}};
            if (!trigger)
                for (size_t i = begin; i < end; ++i) s.contacts.push_back(points[i].contact);
            started.push_back(std::move(s));
        }
        begin = end;
    }

    std::vector<std::pair<PairKey, PairState>> ended;
    for (auto it = pairs.begin(); it != pairs.end();) {
        if (it->second.seen) {
            ++it;
            continue;
        }
        ended.emplace_back(it->first, it->second);
        countPair(it->first, -1);
        it = pairs.erase(it);
    }
    // Known before any callback runs, so that a callback that disables a collider finds its pairs.
    for (const Started& s : started) {
        PairState p;
        p.trigger = s.trigger;
        p.seen = true;
        pairs[s.key] = p;
        countPair(s.key, +1);
    }

    for (const auto& [key, p] : ended) {
        if (p.suppressed) continue;
        if (p.entered[0]) deliver(key.first, key.second, false, p.trigger, nullptr, false);
        if (p.entered[1]) deliver(key.second, key.first, false, p.trigger, nullptr, true);
    }
    for (const Started& s : started) {
        auto it = pairs.find(s.key);
        if (it == pairs.end()) continue;
        // No events at all for a pair whose side is going away (destroyed or deactivated in this step).
        if (!sideAlive(s.key.first) || !sideAlive(s.key.second)) {
            it->second.suppressed = true;
            continue;
        }
        it->second.entered[0] = true;
        deliver(s.key.first, s.key.second, true, s.trigger, &s.contacts, false);
        it = pairs.find(s.key);
        if (it == pairs.end() || !sideAlive(s.key.first) || !sideAlive(s.key.second)) continue;
        it->second.entered[1] = true;
        deliver(s.key.second, s.key.first, true, s.trigger, &s.contacts, true);
    }
}

} // namespace engine
