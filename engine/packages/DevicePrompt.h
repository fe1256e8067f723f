#pragma once

#include "engine/core/Behaviour.h"
#include "engine/input/DeviceWatch.h"
#include "engine/input/InputDevice.h"

#include <string>

namespace engine {

class Text;

/// A hint whose words follow the device in use: while live, `target` (the Text on this object when
/// empty) reads the entry for Input::lastDevice(), changed as the device changes. An empty entry falls
/// back: keyboard and mouse to each other (one player, two hands), then to `touch`; an empty `touch`
/// is the text the label was loaded with. "{Jump}" in an entry (any remappable action's id, see
/// InputMap) reads as the key or pad button bound to it now, and the label follows a remap.
class DevicePrompt : public Behaviour {
  public:
    Handle<Text> target;
    std::string touch;
    std::string keyboard;
    std::string mouse;
    std::string gamepad;

    /// The words for `device` by the rules above ("" before the label is known).
    std::string textFor(InputDevice device) const;
    /// Writes the words for the device in use into the label now.
    void apply();

    void onLiveChanged(bool live) override;
    void visitFields(FieldVisitor& v) override;

  private:
    Text* label();
    std::string wordsFor(InputDevice device) const;

    DeviceWatch watch_;
    std::string loaded_; // the label's own text, the touch wording when `touch` is empty
    bool loadedKnown_ = false;
};

} // namespace engine
