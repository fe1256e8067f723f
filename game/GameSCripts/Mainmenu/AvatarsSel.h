#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"

#include <string>
#include <vector>

/// The player's profile box on the main menu: a name and an avatar picture, saved in the store.
/// The first run opens the box once.
class AvatarsSel : public engine::Behaviour {
  public:
    /// Avatar being chosen (stored only when the name is saved).
    static inline int selectedAvatar = 0;

    engine::Handle<engine::GameObject> ChangenameBox;
    std::vector<std::string> Avatars;                         ///< avatar pictures, by avatar number
    std::vector<engine::Handle<engine::Image>> avatarBorders; ///< one per avatar; green = chosen
    engine::Handle<engine::InputField> NameInput;
    std::string playerName; ///< the name as last loaded
    engine::Handle<engine::Image> profileImage1;
    engine::Handle<engine::Text> nameText1;

    /// Marks avatar `id` as chosen (its border green, the others white).
    void SelectAvatar(int id);
    /// Stores the avatar and the cleaned name ("Guest" when empty), then shows them on the menu.
    void SaveName();
    /// Reads the stored avatar and name into the menu's profile.
    void LoadStats();
    /// Opens the profile box with the current name in the input.
    void ChangeName();

    void start() override;
    void visitFields(engine::FieldVisitor& v) override;

  private:
    void HighlightBorder(int id);
};
