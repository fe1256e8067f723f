#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

#include <string>

/// One line of the controls screen: an action, its keys and its pad buttons, each a button that
/// starts a capture, and a note for what a rebind did to it.
class ControlRow : public engine::Behaviour {
  public:
    std::string action; ///< the input map's id ("Jump")
    std::string label;  ///< what the player calls it ("JUMP")
    engine::Handle<engine::Button> keyButton, padButton;
    engine::Handle<engine::Text> keyText, padText, note;
    engine::Handle<engine::Image> back; ///< tinted while the row is marked

    /// Shows the bindings; `marked` rows (a conflict, a lost key) are tinted and say why in `noteText`.
    void Show(const std::string& keys, const std::string& pads, const std::string& noteText, bool marked);
    /// Lets the player start a capture here (false while another row captures).
    void SetUsable(bool keys, bool pads);

    void visitFields(engine::FieldVisitor& v) override;
};
