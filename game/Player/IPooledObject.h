#pragma once

/// Implemented by a component on a pooled object that wants to know when the pool hands it out.
class IPooledObject {
  public:
    virtual ~IPooledObject() = default;
    /// Called right after the object was activated and placed by B_ObjectPooler::SpawnFromPool.
    virtual void OnObjectSpawn() = 0;
};
