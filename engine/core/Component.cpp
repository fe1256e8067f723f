/*
 * Forwards object-level queries to the owning GameObject, so owner_ must be set first; visitFields
 * lists nothing by default.
 */
#include "engine/core/Component.h"

#include "engine/core/GameObject.h"

namespace engine {

Transform& Component::transform() const { return owner_->transform(); }
const std::string& Component::tag() const { return owner_->tag(); }
bool Component::compareTag(std::string_view tag) const { return owner_->compareTag(tag); }
void Component::visitFields(FieldVisitor&) {}

} // namespace engine
