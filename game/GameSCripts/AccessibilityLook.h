#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/ui/Outline.h"
#include "engine/ui/Text.h"

#include <vector>

/// Applies the player's text size to every label under its canvas, and in high contrast puts dark
/// plates behind the light labels under `contrastRoots` that do not sit on a button, and gives them
/// all strong outlines. Larger text grows only as far as its box allows, so layouts keep fitting. Sits on each
/// scene's HUD or menu canvas, where it also reads the options from the store as the scene wakes.
/// Labels made later (captions, notices) are picked up on the next look, twice a second.
class AccessibilityLook : public engine::Behaviour {
  public:
    std::vector<engine::Handle<engine::GameObject>> contrastRoots;
    float lookSeconds = 0.5f;  ///< real seconds between looks for new labels
    float appliedScale = 1.0f; ///< the text scale last applied (read by scenarios)
    bool appliedContrast = false;

    void awake() override;
    void lateUpdate() override;
    void visitFields(engine::FieldVisitor& v) override;

  private:
    struct Label {
        engine::Handle<engine::Text> text;
        int fontSize = 0, minSize = 0, maxSize = 0;
        bool bestFit = false;
    };
    struct Contrast {
        engine::Handle<engine::Text> text;
        engine::Handle<engine::GameObject> plate;
        engine::Handle<engine::Outline> outline;
        glm::vec4 color{0.0f};
        glm::vec2 distance{0.0f};
        bool added = false; // the outline was ours
    };

    void Apply();
    void ScaleText(float scale);
    void SetContrast(bool on);
    void AddContrast(engine::Text& text);
    static bool WantsPlate(const engine::Text& text);

    std::vector<Label> labels_;
    std::vector<Contrast> contrast_;
    int revision_ = -1;
    float sinceLook_ = 0.0f;
};
