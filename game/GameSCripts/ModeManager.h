#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"

#include <cstdint>
#include <vector>

/// Switches off the scene object tied to the fixed mode _1v1 when it starts.
class ModeManager : public engine::Behaviour {
public:
    enum class _mode : int32_t { _1v1 = 0, _2v2 = 1, _4v4 = 2, _Touchdown = 3 };

    /// A mode and the scene object tied to it.
    struct _modeObjs {
        _mode Mod = _mode::_1v1;
        engine::Handle<engine::GameObject> ModeObj;

        /// Deactivates ModeObj and returns true when `m` is this entry's mode; false otherwise.
        bool ActivateMode(_mode m);
        void visitFields(engine::FieldVisitor& v) {
            v("Mod", Mod);
            v("ModeObj", ModeObj);
        }
    };

    /// Sets Mode to _1v1 and deactivates the object of the first entry of that mode.
    void CheckAndActivateMode();

    void start() override;
    void visitFields(engine::FieldVisitor& v) override;

private:
    _mode Mode = _mode::_1v1;
    std::vector<_modeObjs> ModeObjs;
};

template <> struct engine::EnumNames<ModeManager::_mode> {
    static constexpr bool defined = true;
    static constexpr const char* names[] = {"_1v1", "_2v2", "_4v4", "_Touchdown"};
};
