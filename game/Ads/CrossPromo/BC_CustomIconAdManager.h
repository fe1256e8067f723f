#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"
#include "engine/ui/Image.h"
#include "game/Ads/CrossPromo/BC_CustomAdData.h"
#include "game/GameSCripts/Mainmenu/MenuNotice.h"
#include "game/GameSCripts/Scriptables/CatalogueRef.h"

#include <string>

/// The cross-promotion icon: one of the studio's other games, chosen once when it starts (entry `_i`,
/// or a random one when `_i` is outside the list), opened in the store when pressed. An empty or
/// missing list hides the icon.
class BC_CustomIconAdManager : public engine::Behaviour {
  public:
    CatalogueRef<BC_CustomAdData> _AdsData;
    bool _useCustomColor = true;
    engine::Handle<engine::Image> AdImg, AdIcon;
    engine::Handle<MenuNotice> _notice; ///< tells the player an address that could not be opened (optional)
    std::string _link;
    int _i = 0;

    /// Shows the chosen entry.
    void LoadAd();
    /// Opens the store page of the entry on show.
    void OpenAd();

    void start() override;
    void visitFields(engine::FieldVisitor& v) override;
};
