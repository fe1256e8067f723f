/*
 * Registers both components under their names and ties the panel's method names to its member
 * functions.
 */
#include "game/GameSCripts/Settings/RegisterControls.h"

#include "engine/scene/ComponentRegistry.h"
#include "game/GameSCripts/Settings/ControlRow.h"
#include "game/GameSCripts/Settings/ControlsPanel.h"

void registerControls(engine::ComponentRegistry& r) {
    // One name is enough to test, as both components are added together below.
    if (r.find("ControlsPanel")) return; // once per process
    using CP = ControlsPanel;
    r.add<ControlsPanel>("ControlsPanel")
        .method("Open", &CP::Open)
        .method("Close", &CP::Close)
        .method("Back", &CP::Back)
        .method("CaptureKey", &CP::CaptureKey)
        .method("CapturePad", &CP::CapturePad)
        .method("CancelCapture", &CP::CancelCapture)
        .method("ResetDefaults", &CP::ResetDefaults);
    // Needs no named methods: the panel calls the row's functions directly.
    r.add<ControlRow>("ControlRow");
}
