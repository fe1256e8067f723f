/*
 * Makes both photo components known to the registry by name, with the photo mode actions bindable
 * by name as well.
 */
#include "game/Photo/RegisterPhoto.h"

#include "engine/scene/ComponentRegistry.h"
#include "game/Photo/PhotoMode.h"
#include "game/Photo/PhotoMoveButton.h"

void registerPhoto(engine::ComponentRegistry& r) {
    if (r.find("PhotoMode")) return; // once per process
    r.add<PhotoMode>("PhotoMode")
        .method("Enter", &PhotoMode::Enter)
        .method("Leave", &PhotoMode::Leave)
        .method("TakePhoto", &PhotoMode::TakePhoto)
        .method("NextFilter", &PhotoMode::NextFilter)
        .method("PreviousFilter", &PhotoMode::PreviousFilter)
        .method("ZoomIn", &PhotoMode::ZoomIn)
        .method("ZoomOut", &PhotoMode::ZoomOut);
    // Binds no methods: presses reach the button through its pointer callbacks.
    r.add<PhotoMoveButton>("PhotoMoveButton");
}
