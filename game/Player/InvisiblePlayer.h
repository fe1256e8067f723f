#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"

#include <utility>
#include <vector>

/// The invisibility boost: every other request hides the character for 8 s (scaled time); enemies
/// leave it alone while `isInVisible` is set.
class InvisiblePlayer : public engine::Behaviour {
  public:
    static inline engine::Handle<InvisiblePlayer> Instance;

    engine::Handle<engine::MeshRenderer> playerRenderer;
    /// A material left at its default (white, no texture, no glow) counts as not assigned.
    engine::Material invisibleMaterial;
    engine::Material defaultMaterial;
    bool isInVisible = false;

    /// Starts a toggle routine: the first request hides the character for 8 s, the next one shows it
    /// at once, and so on.
    void Invisibility();

    void start() override;
    void visitFields(engine::FieldVisitor& v) override;

  private:
    engine::Routine ToggleInvisibility();
    void Show(const engine::Material& m);
    /// The characters are built from parts: every other part of the character and what it wears
    /// fades with the main renderer (to the invisible material's alpha) and gets its own material
    /// back afterwards.
    void FadeOtherParts();
    void RestoreOtherParts();

    bool isVisible = true;
    std::vector<std::pair<engine::Handle<engine::MeshRenderer>, engine::Material>> _otherParts;
};
