#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

#include <string>
#include <vector>

/// The accessibility panel shared by the main menu's and the pause panel's settings: captions, text
/// size, high contrast and reduced motion. Each choice is saved at once; the chosen option of a
/// row shows a tick besides its colour.
class AccessibilityPanel : public engine::Behaviour {
  public:
    std::string _OnBtnSprite, _OffBtnSprite;
    std::vector<engine::Handle<engine::Image>> captionsImage;      ///< 0 on, 1 off
    std::vector<engine::Handle<engine::Image>> textSizeImage;      ///< Normal, Large, Largest
    std::vector<engine::Handle<engine::Image>> contrastImage;      ///< 0 on, 1 off
    std::vector<engine::Handle<engine::Image>> reducedMotionImage; ///< 0 on, 1 off

    void Open();
    void Close();
    void SetCaptions(bool on);
    void SetTextSize(int size);
    void SetHighContrast(bool on);
    void SetReducedMotion(bool on);

    void onEnable() override;
    void visitFields(engine::FieldVisitor& v) override;

  private:
    void Refresh();
    void Highlight(const std::vector<engine::Handle<engine::Image>>& options, int chosen) const;
};
