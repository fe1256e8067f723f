#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

/// A stand-alone stats panel: three sliders whose values it mirrors into their labels every frame.
class CharacterSelection : public engine::Behaviour {
  public:
    static inline engine::Handle<CharacterSelection> Instance;

    engine::Handle<engine::Slider> speedSlider, attackSlider, healthSlider;
    engine::Handle<engine::Text> speedValue, attackValue, healthValue;

    void start() override;
    void update() override;
    void visitFields(engine::FieldVisitor& v) override;

  private:
    void ShowValues();
};
