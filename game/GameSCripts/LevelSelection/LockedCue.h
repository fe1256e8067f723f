#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"
#include "engine/ui/RectTransform.h"
#include "game/GameSCripts/Mainmenu/MenuNotice.h"

#include <glm/vec2.hpp>
#include <string>

/// How a locked map, chapter or level card answers a click: the card shakes and a short note says
/// it is locked and what opens it. It sits on the card's lock overlay, whose own button takes the
/// clicks while the card's button is not interactable.
class LockedCue : public engine::Behaviour {
  public:
    engine::Handle<engine::RectTransform> _card; ///< what shakes
    engine::Handle<MenuNotice> _note;
    std::string unlockHint; ///< what opens the card ("Win level 3 to open")
    float shakeSeconds = 0.4f;
    float shakeDistance = 16.0f; ///< canvas units to each side at the start

    /// Shakes the card, plays the warning sound and shows the note.
    void Play();
    bool IsShaking() const { return shakeLeft_ > 0.0f; }

    void update() override;
    void onDisable() override;
    void visitFields(engine::FieldVisitor& v) override;

  private:
    void StopShaking();
    glm::vec2 home_{0.0f};
    float shakeLeft_ = 0.0f;
};
