#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"

/// One item button of the shop: its picture, the outline of the selection and the lock mark.
class ButtonClickWear : public engine::Behaviour {
  public:
    engine::Handle<engine::GameObject> Image; ///< not used by the shop
    engine::Handle<engine::GameObject> OutlineImg;
    engine::Handle<engine::GameObject> lockImg;

    /// The item is bought: the lock mark goes.
    void Unlock();
    void Select(bool DoSelect);

    void visitFields(engine::FieldVisitor& v) override;
};
