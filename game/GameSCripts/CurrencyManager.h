#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Handle.h"

#include <string>

/// The coin and gem balances. Keeps nothing in memory: every operation reads and writes the save
/// store under the manager's keys. Lives for the whole run: the first manager created stays (its object
/// survives scene loads), copies in later scenes remove themselves.
class CurrencyManager : public engine::Behaviour {
  public:
    /// Callback type of both events: the store key of the balance that changed.
    using OnCoinsChangeEvent = engine::Event<const std::string&>;
    using OnGemsChangeEvent = engine::Event<const std::string&>;

    static inline engine::Handle<CurrencyManager> instance;
    /// Raised after every change of the coin balance, with the coin key.
    static inline OnCoinsChangeEvent coinsChangedEvent;
    /// Raised after every change of any other balance, with its key.
    static inline OnGemsChangeEvent gemsChangedEvent;

    std::string _coinsPref = "Coins";   ///< store key of the coin balance (the scenes set "coins")
    std::string _gemsPref = "Crystals"; ///< store key of the gem balance
    int _CoinDefaultValue = 0;          ///< first-run coin grant; default when the coin key is read
    int _GemsDefaultValue = 0;          ///< first-run gem grant; default when the gem key is read

    void AddCoins(int _coins);
    void SubtractCoins(int _coins);
    void AddGems(int _gems);
    void SubtractGems(int _gems);
    /// Adds `_value` to the balance under `_pref` (no bound, no sign check) and raises the event.
    void AddCurrency(const std::string& _pref, int _value);
    /// Takes `_value` from the balance under `_pref`; a balance that would go below 0 is left as it is,
    /// with the log line "'dont have enough coins", and no event.
    void SubtractCurrency(const std::string& _pref, int _value);
    int GetCoins() const;
    int GetGems() const;

    void awake() override;
    void visitFields(engine::FieldVisitor& v) override;

  private:
    bool IsCoinKey(const std::string& _pref) const { return _pref == _coinsPref; }
    int Read(const std::string& _pref) const;
    void Raise(const std::string& _pref) const;
    void FirstRunGrant();
};
