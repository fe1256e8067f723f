/*
 * Keeps the player's name and avatar in step between the preferences store, the menu's profile and
 * the edit box. A pick in the box changes only the shared selectedAvatar and the borders. SaveName
 * writes both values and then goes through LoadStats, which fills the profile picture and the name
 * label from the store.
 */
#include "game/GameSCripts/Mainmenu/AvatarsSel.h"

#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/platform/PrefsStore.h"
#include "game/GameSCripts/Mainmenu/MenuSupport.h"

using engine::Log;
using engine::PrefsStore;

void AvatarsSel::start() {
    LoadStats();
    auto& store = PrefsStore::instance();
    // A missing key reads as 0, so the box opens by itself; the 2 stored here keeps later starts
    // out of this branch.
    if (store.getInt("firstTime", 0) <= 0) {
        store.setInt("firstTime", 2);
        store.flush();
        menu::SetActive(ChangenameBox, true);
    }
}

void AvatarsSel::SelectAvatar(int id) {
    // The upper bound is tested only when pictures are listed: with 3 pictures ids 0 to 2 pass,
    // with none every id from 0 up does.
    if (id < 0 || (!Avatars.empty() && id >= static_cast<int>(Avatars.size()))) {
        Log::error("AvatarsSel: no avatar " + std::to_string(id));
        return;
    }
    selectedAvatar = id;
    HighlightBorder(id);
}

void AvatarsSel::HighlightBorder(int id) {
    // All borders go white first, so the previous choice need not be remembered; an id without a
    // border leaves them all white.
    for (const auto& border : avatarBorders)
        if (border) border->color = {1.0f, 1.0f, 1.0f, 1.0f};
    if (id >= 0 && id < static_cast<int>(avatarBorders.size()) && avatarBorders[static_cast<size_t>(id)])
        avatarBorders[static_cast<size_t>(id)]->color = {0.0f, 1.0f, 0.0f, 1.0f};
}

void AvatarsSel::SaveName() {
    // Typed text is outside input: what is stored and shown is cleaned first.
    const std::string name = menu::CleanPlayerName(NameInput ? NameInput->text : std::string());
    // The cleaned text goes back into the input, so the player sees what is stored, for example
    // Guest after a blank entry.
    if (NameInput) NameInput->setText(name);
    auto& store = PrefsStore::instance();
    store.setInt("SelectedAvatar", selectedAvatar);
    store.flush();
    store.setString("PlayerName", name);
    store.flush();
    LoadStats();
}

void AvatarsSel::LoadStats() {
    auto& store = PrefsStore::instance();
    int avatar = store.getInt("SelectedAvatar", 0);
    // A stored number may exceed a list that has become shorter. Only the shown choice falls back
    // to 0; the stored value stays until the next save.
    if (avatar < 0 || (!Avatars.empty() && avatar >= static_cast<int>(Avatars.size()))) {
        Log::error("AvatarsSel: stored avatar " + std::to_string(avatar) +
                   " does not exist; showing avatar 0");
        avatar = 0;
    }
    selectedAvatar = avatar;
    HighlightBorder(avatar);
    // With no pictures listed even avatar 0 fails this test, and the image keeps the sprite it
    // has.
    if (profileImage1 && avatar < static_cast<int>(Avatars.size()))
        profileImage1->sprite = Avatars[static_cast<size_t>(avatar)];
    // A stored name is cleaned as a typed one is; an absent one stays empty.
    playerName = store.getString("PlayerName", "");
    if (!playerName.empty()) playerName = menu::CleanPlayerName(playerName);
    if (nameText1) nameText1->text = playerName;
}

void AvatarsSel::ChangeName() {
    menu::PlaySound("Btn3Sound");
    if (NameInput) NameInput->setText(playerName);
    menu::SetActive(ChangenameBox, true);
}

void AvatarsSel::visitFields(engine::FieldVisitor& v) {
    engine::Behaviour::visitFields(v);
    v("ChangenameBox", ChangenameBox);
    v("Avatars", Avatars);
    v("avatarBorders", avatarBorders);
    v("NameInput", NameInput);
    v("playerName", playerName);
    v("profileImage1", profileImage1);
    v("nameText1", nameText1);
}
