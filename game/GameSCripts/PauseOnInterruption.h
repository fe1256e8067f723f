#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Handle.h"
#include "engine/input/Interruptions.h"
#include "engine/ui/Text.h"

#include <string>

/// Pauses a level in play when the player is taken away from it: the window loses the focus, is
/// minimised, or the pad goes away. The pause panel then says why in `_reason`; only the player
/// resumes (the panel's own buttons), never the window coming back.
class PauseOnInterruption : public engine::Behaviour {
  public:
    engine::Handle<engine::Text> _reason; ///< on the pause panel; empty for a pause the player asked for

    /// The words the panel shows for `why`.
    static std::string ReasonText(engine::Interruption why);
    /// Pauses now if a level is in play and not paused already.
    void Interrupt(engine::Interruption why);

    void onLiveChanged(bool live) override;
    void update() override;
    void visitFields(engine::FieldVisitor& v) override;

  private:
    engine::Event<engine::Interruption>::Token subscription_ = 0;
};
