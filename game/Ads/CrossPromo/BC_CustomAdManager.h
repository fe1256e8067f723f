#pragma once

#include "engine/animation/Animator.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"
#include "engine/ui/Image.h"
#include "engine/ui/Outline.h"
#include "engine/ui/Text.h"
#include "game/Ads/CrossPromo/BC_CustomAdData.h"
#include "game/GameSCripts/Mainmenu/MenuNotice.h"
#include "game/GameSCripts/Scriptables/CatalogueRef.h"

#include <string>

/// The cross-promotion banner: shows the studio's other games one after another, each for
/// `_waitTime` + `_transitionTime` seconds of real time (a paused game does not stop it), and opens
/// the one on show in the store when pressed. An empty or missing list hides the banner.
class BC_CustomAdManager : public engine::Behaviour {
  public:
    float _waitTime = 2.0f;       ///< s an entry stays before the change begins
    float _transitionTime = 1.0f; ///< s of the change
    CatalogueRef<BC_CustomAdData> _AdsData;
    bool _useCustomColor = true;
    engine::Handle<engine::Image> AdImg, NextImg, AdIcon, NameBG;
    engine::Handle<engine::Text> NameText;
    engine::Handle<engine::Outline> _outline;
    engine::Handle<engine::Animator> _nextAnim; ///< optional: plays the change
    /// Tells the player the address of a page that could not be opened (optional).
    engine::Handle<MenuNotice> _notice;
    std::string _link; ///< identifier of the entry on show
    int _i = 0;        ///< the next entry to show

    /// Shows entry `_i` (the first when `_i` is past the end) and moves `_i` on.
    void ChangeAd();
    /// Puts the coming entry's picture into NextImg and starts the change (its animator's "animate",
    /// else a fade).
    void LoadNextAd();
    /// Opens the store page of the entry on show.
    void OpenAd();

    void onEnable() override;
    void onDisable() override;
    /// Without an animator, the change fades the coming picture in over the shown one.
    void update() override;
    void visitFields(engine::FieldVisitor& v) override;

  private:
    engine::Routine LoopAd();
    /// The list, or nullptr after hiding the banner (logged once).
    const BC_CustomAdData* Ads();
    void SetNextAlpha(float alpha);

    float fading_ = -1.0f; ///< real seconds into the change; negative while no change runs
};
