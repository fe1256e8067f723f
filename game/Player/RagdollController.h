#pragma once

#include "engine/core/Behaviour.h"

/// Kept so characters and effects that carry it load; it has no behaviour.
class RagdollController : public engine::Behaviour {};
