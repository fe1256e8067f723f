/*
 * Keeps coin and gem balances in PrefsStore under configurable keys and announces changes through
 * events. The manager caches no balance: each operation reads the store, checks the result in 64
 * bits, writes it back and then raises the event for that currency. The first manager persists
 * across scenes, and a one-time grant sets the opening amounts.
 */
#include "game/GameSCripts/CurrencyManager.h"

#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/PrefsStore.h"

#include <climits>

using namespace engine;

void CurrencyManager::awake() {
    if (CurrencyManager* existing = instance.get(); existing && existing != this) {
        gameObject().world().destroy(&gameObject());
    } else {
        instance = this;
        gameObject().world().dontDestroyOnLoad(&transform().root().gameObject());
    }
    // Copies check too: the grant is keyed on "firstTimeUpdate", so it happens once per save.
    FirstRunGrant();
}

void CurrencyManager::FirstRunGrant() {
    PrefsStore& prefs = PrefsStore::instance();
    if (prefs.hasKey("firstTimeUpdate")) return;
    // Reads with 0 as the fallback and not through Read, which would return the default for a
    // missing key and so grant it twice. Coins already stored are kept and added to, while gems
    // are overwritten.
    prefs.setInt(_coinsPref, prefs.getInt(_coinsPref, 0) + _CoinDefaultValue);
    prefs.setInt(_gemsPref, _GemsDefaultValue);
    // Written last, so the marker is set only after both balances.
    prefs.setInt("firstTimeUpdate", 1);
}

// A key never written reads as its currency's default amount. Any key other than the coin key
// counts as gems.
int CurrencyManager::Read(const std::string& _pref) const {
    return PrefsStore::instance().getInt(_pref, IsCoinKey(_pref) ? _CoinDefaultValue : _GemsDefaultValue);
}

void CurrencyManager::Raise(const std::string& _pref) const {
    if (IsCoinKey(_pref))
        coinsChangedEvent.raise(_pref);
    else
        gemsChangedEvent.raise(_pref);
}

void CurrencyManager::AddCurrency(const std::string& _pref, int _value) {
    // Widened before adding, because int overflow is undefined: 2147483647 + 1 becomes 2147483648
    // here and is refused.
    const long long sum = static_cast<long long>(Read(_pref)) + _value;
    if (sum > INT_MAX || sum < INT_MIN) {
        // A 32-bit balance would wrap round to a negative (or huge) amount: keep the old one.
        Log::error("CurrencyManager: adding " + std::to_string(_value) + " to \"" + _pref +
                   "\" would overflow the balance; not added");
        return;
    }
    PrefsStore::instance().setInt(_pref, static_cast<int>(sum));
    // Raised after the write, so a listener that reads the balance sees the new one; the event
    // carries the key, not the amount.
    Raise(_pref);
}

// Spending the exact balance is allowed: 50 − 50 leaves 0, while 50 − 51 gives −1 and is refused.
// A refusal returns nothing and raises no event, so callers must compare the balance themselves.
void CurrencyManager::SubtractCurrency(const std::string& _pref, int _value) {
    const long long rest = static_cast<long long>(Read(_pref)) - _value;
    if (rest < 0) {
        Log::info("'dont have enough coins");
        return;
    }
    // Reachable only with a negative _value, which raises the balance.
    if (rest > INT_MAX) {
        Log::error("CurrencyManager: subtracting " + std::to_string(_value) + " from \"" + _pref +
                   "\" would overflow the balance; not subtracted");
        return;
    }
    PrefsStore::instance().setInt(_pref, static_cast<int>(rest));
    Raise(_pref);
}

void CurrencyManager::AddCoins(int _coins) {
    AddCurrency(_coinsPref, _coins);
}
void CurrencyManager::SubtractCoins(int _coins) {
    SubtractCurrency(_coinsPref, _coins);
}
void CurrencyManager::AddGems(int _gems) {
    AddCurrency(_gemsPref, _gems);
}
void CurrencyManager::SubtractGems(int _gems) {
    SubtractCurrency(_gemsPref, _gems);
}
int CurrencyManager::GetCoins() const {
    return Read(_coinsPref);
}
int CurrencyManager::GetGems() const {
    return Read(_gemsPref);
}

void CurrencyManager::visitFields(FieldVisitor& v) {
    Behaviour::visitFields(v);
    v("_coinsPref", _coinsPref);
    v("_gemsPref", _gemsPref);
    v("_CoinDefaultValue", _CoinDefaultValue);
    v("_GemsDefaultValue", _GemsDefaultValue);
}
