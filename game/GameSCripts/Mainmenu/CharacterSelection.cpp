/*
 * Gives three sliders fixed starting values and copies whatever they hold into their labels, once
 * at start and again on every update. The labels follow by polling, so a slider change needs no
 * event to reach its label.
 */
#include "game/GameSCripts/Mainmenu/CharacterSelection.h"

#include "engine/core/Fields.h"
#include "game/GameSCripts/Mainmenu/MenuSupport.h"

void CharacterSelection::start() {
    Instance = this;
    if (auto* s = speedSlider.get()) s->setValue(0.5f);
    if (auto* s = attackSlider.get()) s->setValue(0.3f);
    if (auto* s = healthSlider.get()) s->setValue(0.2f);
    ShowValues();
}

void CharacterSelection::update() {
    ShowValues();
}

void CharacterSelection::ShowValues() {
    // A pair is skipped unless both its slider and its label are set, so a partly wired panel
    // still shows the other values.
    auto mirror = [](const engine::Handle<engine::Slider>& slider,
                     const engine::Handle<engine::Text>& label) {
        if (slider && label) label->text = menu::FloatText(slider->value);
    };
    mirror(speedSlider, speedValue);
    mirror(attackSlider, attackValue);
    mirror(healthSlider, healthValue);
}

void CharacterSelection::visitFields(engine::FieldVisitor& v) {
    engine::Behaviour::visitFields(v);
    v("speedSlider", speedSlider);
    v("attackSlider", attackSlider);
    v("healthSlider", healthSlider);
    v("speedValue", speedValue);
    v("attackValue", attackValue);
    v("healthValue", healthValue);
}
