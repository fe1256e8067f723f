#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Handle.h"
#include "engine/ui/Text.h"

#include <string>

/// The coin balance on a currency panel. Fills itself once when it first starts, then changes only
/// when the currency manager announces a coin change.
class CurrencyUi : public engine::Behaviour {
  public:
    engine::Handle<engine::Text> _coinsText;
    engine::Handle<engine::Text> _gemsText; ///< on the panel; not updated

    /// Shows the balance stored under `_currencyName` (default 0); ignored when the label is gone.
    void UpdateCoinsUi(const std::string& _currencyName);

    void onEnable() override;
    void onDisable() override;
    void start() override;
    void onDestroy() override;
    void visitFields(engine::FieldVisitor& v) override;

  private:
    void Unsubscribe();

    bool _updatedOnce = false;
    engine::Event<const std::string&>::Token _subscription = 0;
};
