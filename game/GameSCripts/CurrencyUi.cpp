/*
 * Keeps one text label equal to a balance in the save store. The label is filled by start and,
 * while the component is enabled, by coin events; both paths end in UpdateCoinsUi, which reads the
 * store afresh by key, so no balance is cached here.
 */
#include "game/GameSCripts/CurrencyUi.h"

#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/platform/PrefsStore.h"
#include "game/GameSCripts/CurrencyManager.h"

using namespace engine;

void CurrencyUi::onEnable() {
    // A non-zero token means the label is already subscribed; a second subscription would
    // overwrite the token needed to remove the first.
    if (_subscription) return;
    // The event is static and outlives scenes: a weak handle keeps a gone label from being called.
    Handle<CurrencyUi> self(this);
    _subscription = CurrencyManager::coinsChangedEvent.subscribe([self](const std::string& key) {
        if (CurrencyUi* ui = self.get()) ui->UpdateCoinsUi(key);
    });
}

void CurrencyUi::onDisable() {
    Unsubscribe();
}
void CurrencyUi::onDestroy() {
    Unsubscribe();
}

void CurrencyUi::Unsubscribe() {
    if (!_subscription) return;
    CurrencyManager::coinsChangedEvent.unsubscribe(_subscription);
    // Zero marks "not subscribed", so onDisable followed by onDestroy unsubscribes once.
    _subscription = 0;
}

void CurrencyUi::start() {
    // A coin event that came before start has already filled the label.
    if (_updatedOnce) return;
    CurrencyManager* manager = CurrencyManager::instance.get();
    if (!manager) {
        Log::errorOnce("CurrencyUi.manager", "CurrencyUi: no CurrencyManager; the coin label keeps its text");
        return;
    }
    UpdateCoinsUi(manager->_coinsPref);
}

void CurrencyUi::UpdateCoinsUi(const std::string& _currencyName) {
    Text* label = _coinsText.get();
    if (!label) return;
    const int value = PrefsStore::instance().getInt(_currencyName, 0);
    label->text = std::to_string(value);
    _updatedOnce = true;
    Log::debug(std::to_string(value));
}

void CurrencyUi::visitFields(FieldVisitor& v) {
    Behaviour::visitFields(v);
    v("_coinsText", _coinsText);
    v("_gemsText", _gemsText);
    v("_updatedOnce", _updatedOnce);
}
