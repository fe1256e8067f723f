#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <map>
#include <string>
#include <string_view>
#include <vector>

/// The scene's tagged pool of short-lived effects: makes `size` copies of each kind when it starts and
/// hands them out in turn, for as long as the scene runs. Copies are never handed back: the oldest one
/// is simply reused, wherever it is.
class B_ObjectPooler : public engine::Behaviour {
  public:
    /// One kind of pooled object.
    struct Pool {
        std::string tag;       ///< the name callers ask for, e.g. "Accident"
        std::string _template; ///< template file the copies are made from ("templates/effects/…json")
        int size = 0;          ///< copies made at start
        void visitFields(engine::FieldVisitor& v);
    };
    /// One tag's copies as a first-in first-out ring: `head` is the next one handed out.
    struct Queue {
        std::string tag;
        std::vector<engine::Handle<engine::GameObject>> objects;
        int head = 0;
        void visitFields(engine::FieldVisitor& v);
    };

    static inline engine::Handle<B_ObjectPooler> instance;

    std::vector<Pool> _pools;

    /// Activates the tag's next copy, puts it at world `position`/`rotation` (its parent unchanged),
    /// tells its IPooledObject, and returns it. Nullptr (one logged error per tag) for a tag that was
    /// not configured, a kind without copies, or before the pool has started.
    engine::GameObject* SpawnFromPool(std::string_view tag, const glm::vec3& position,
                                      const glm::quat& rotation);
    /// Copies the tag has (0 for an unknown tag).
    int CountOf(std::string_view tag) const;

    void awake() override;
    void start() override;
    void visitFields(engine::FieldVisitor& v) override;

  private:
    engine::GameObject* MakeCopy(const Pool& pool);
    std::vector<Queue> DictionaryView() const;
    void SetDictionary(const std::vector<Queue>& queues);

    std::map<std::string, Queue, std::less<>> poolDictionary;
    bool _built = false;
};
