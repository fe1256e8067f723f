/*
 * Plays the cue of a locked level card in a small scene built from JSON and checks what the player
 * would see. The fixture builds the scene, runs one frame and looks up the cue and the card's
 * transform; the tests then drive the cue and read back the card's position and the note's state.
 * The hint text comes from the scene data until a level button rewrites it through the selection
 * manager.
 */
#include "LevelUiTestWorld.h"

#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/GameSCripts/LevelSelection/LevelSelectBtn.h"
#include "game/GameSCripts/LevelSelection/LevelSelectionManager.h"
#include "game/GameSCripts/LevelSelection/LockedCue.h"
#include "game/GameSCripts/Mainmenu/MenuNotice.h"
#include "game/Shared/AccessibilityOptions.h"

using namespace levelui;

namespace {

/// A card at (100, 50) whose lock overlay carries the cue, a note, and a screen with one level
/// button (the card) so the button can write its hint.
Json cardWithCue() {
    return Json::array({
        object("Note",
               {component("MenuNotice", {{"_panel", "Note/Panel"},
                                         {"_title", "Note/Panel/Title"},
                                         {"_detail", "Note/Panel/Detail"},
                                         {"showSeconds", 2.0}})},
               {object("Panel", {},
                       {object("Title", {component("Text")}), object("Detail", {component("Text")})}, false)}),
        object("Screen", {component("LevelSelectionManager", {{"_levelselctBtns", {"Screen/Card"}}})},
               {object("Card",
                       {component("RectTransform", {{"anchoredPosition", {100, 50}}}),
                        component("LevelSelectBtn", {{"_lockObj", "Screen/Card/Lock"}})},
                       {object("Lock", {component("LockedCue", {{"_card", "Screen/Card"},
                                                                {"_note", "Note"},
                                                                {"unlockHint", "Win 2 levels to open"}})})})}),
    });
}

class MenuLockedCueTest : public ::testing::Test {
  protected:
    void SetUp() override {
        w.build(cardWithCue());
        w.frames(1);
        cue = w.get<LockedCue>("Screen/Card/Lock");
        card = w.get<engine::RectTransform>("Screen/Card");
    }
    TestWorld w;
    LockedCue* cue = nullptr;
    engine::RectTransform* card = nullptr;
};

TEST_F(MenuLockedCueTest, AClickShakesTheCardSideToSideAndPutsItBackExactly) {
    cue->Play();
    EXPECT_TRUE(w.active("Note/Panel"));
    EXPECT_EQ(w.get<engine::Text>("Note/Panel/Title")->text, "LOCKED");
    EXPECT_EQ(w.get<engine::Text>("Note/Panel/Detail")->text, "Win 2 levels to open");

    float widest = 0.0f;
    // Samples the position after each single frame, because a check at the end alone would see the
    // card back at x = 100 and miss the shake.
    for (int k = 0; k < 12; ++k) {
        w.frames(1);
        widest = std::max(widest, std::abs(card->anchoredPosition.x - 100.0f));
        EXPECT_FLOAT_EQ(card->anchoredPosition.y, 50.0f);
        // A cue that took the card's current, shifted position as its new home would fail the
        // exact check on (100, 50) below.
        if (k == 6) cue->Play(); // clicked again mid-shake: it starts over from the card's place
    }
    EXPECT_GT(widest, 5.0f);
    w.seconds(0.5);
    EXPECT_FALSE(cue->IsShaking());
    EXPECT_EQ(card->anchoredPosition, glm::vec2(100.0f, 50.0f));
    // With the 0.5 seconds before it, this passes the scene's showSeconds of 2.0 even when counted
    // from the second click.
    w.seconds(2.0);
    EXPECT_FALSE(w.active("Note/Panel")); // the note goes by itself

    // Hidden mid-shake (the card opened): back in place at once.
    cue->Play();
    w.frames(3);
    // No frame runs between hiding the overlay and the check, so the card must be put back by the
    // deactivation itself.
    w.find("Screen/Card/Lock")->setActive(false);
    EXPECT_EQ(card->anchoredPosition, glm::vec2(100.0f, 50.0f));
}

TEST_F(MenuLockedCueTest, ALevelButtonNamesTheLevelToWin) {
    // Level id 4 ("LEVEL 5") opens when "LEVEL 4" is won.
    w.get<LevelSelectBtn>("Screen/Card")->UpdateUI(4, *w.get<LevelSelectionManager>("Screen"));
    EXPECT_EQ(cue->unlockHint, "Win level 4 to open");
}

} // namespace

TEST_F(MenuLockedCueTest, WithReducedMotionTheCardStaysStillAndTheNoteStillSays) {
    AccessibilityOptions::setReducedMotion(true);
    cue->Play();
    w.frames(3);
    EXPECT_FALSE(cue->IsShaking());
    EXPECT_EQ(card->anchoredPosition, glm::vec2(100.0f, 50.0f));
    EXPECT_TRUE(w.active("Note/Panel"));
    // The option is static and outlives the test's world, so it is switched back here.
    AccessibilityOptions::setReducedMotion(false);
}
