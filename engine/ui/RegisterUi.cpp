/*
 * Ties the UI classes to the strings under which the ComponentRegistry finds them, and chains onto
 * the entries the member functions that can be called by name. The strings are independent of the
 * C++ identifiers, so renaming a class or method leaves its registered name as it was, while
 * editing a string changes what a lookup has to ask for.
 */
#include "engine/ui/RegisterUi.h"

#include "engine/scene/ComponentRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/FocusScope.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Outline.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

namespace engine {

void registerUiComponents() {
    auto& r = ComponentRegistry::instance();
    // RectTransform is the first type added below, so finding it stands for the whole set; new
    // types belong after this check.
    if (r.find("RectTransform")) return; // once per process
    r.add<RectTransform>("RectTransform").method("StretchToParent", &RectTransform::stretchToParent);
    r.add<Canvas>("Canvas").method("SetSortingOrder", &Canvas::setSortingOrder);
    r.add<CanvasScaler>("CanvasScaler").method("SetMatchWidthOrHeight", &CanvasScaler::setMatchWidthOrHeight);
    r.add<CanvasGroup>("CanvasGroup")
        .method("SetAlpha", &CanvasGroup::setAlpha)
        .method("SetInteractable", &CanvasGroup::setInteractable)
        .method("SetBlocksRaycasts", &CanvasGroup::setBlocksRaycasts);
    r.add<Image>("Image")
        .method("SetFillAmount", &Image::setFillAmount)
        .method("SetSprite", &Image::setSprite)
        .method<float>("SetAlpha", &Image::setAlpha);
    r.add<Text>("Text")
        .method("SetText", &Text::setText)
        .method("SetFontSize", &Text::setFontSize)
        .method<float>("SetAlpha", &Text::setAlpha);
    // setInteractable is declared in Selectable, so &Button::setInteractable has the type void
    // (Selectable::*)(bool); the argument type is spelled out for such inherited methods.
    r.add<Button>("Button")
        .method("Click", &Button::click)
        .method<bool>("SetInteractable", &Button::setInteractable);
    r.add<Slider>("Slider")
        .method("SetValue", &Slider::setValue)
        .method("SetValueWithoutNotify", &Slider::setValueWithoutNotify)
        .method<bool>("SetInteractable", &Slider::setInteractable);
    r.add<InputField>("InputField")
        .method("SetText", &InputField::setText)
        .method("ActivateInputField", &InputField::activateInputField)
        .method("DeactivateInputField", &InputField::deactivateInputField)
        .method<bool>("SetInteractable", &InputField::setInteractable);
    r.add<Outline>("Outline");
    r.add<FocusScope>("FocusScope");
}

} // namespace engine
