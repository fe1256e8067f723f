/*
 * Loads the options from the prefs store into static fields and writes each accepted change back.
 * A setter updates its field first, then Save stores the value, flushes and raises the revision,
 * so a reader that sees a new revision finds the new value in place. Load raises it too, even when
 * nothing changed.
 */
#include "game/Shared/AccessibilityOptions.h"

#include "engine/core/Log.h"
#include "engine/platform/PrefsStore.h"

#include <string>

using engine::PrefsStore;

namespace {

bool ReadSwitch(const char* key) {
    const int v = PrefsStore::instance().getInt(key, 0);
    if (v != 0 && v != 1) {
        engine::Log::warning(std::string("AccessibilityOptions: stored ") + key + " " + std::to_string(v) +
                             " is neither 0 nor 1; using off");
        return false;
    }
    return v == 1;
}

} // namespace

void AccessibilityOptions::Load() {
    captions_ = ReadSwitch("Captions");
    highContrast_ = ReadSwitch("HighContrast");
    reducedMotion_ = ReadSwitch("ReducedMotion");
    const int size = PrefsStore::instance().getInt("TextSize", Normal);
    // Keeps `textSize_` a valid index for textScale(): a stored 7 becomes 0, which gives a scale
    // of 1.
    textSize_ = size >= Normal && size <= Largest ? size : Normal;
    if (size != textSize_)
        engine::Log::warning("AccessibilityOptions: stored TextSize " + std::to_string(size) +
                             " does not exist; using Normal");
    ++revision_;
}

float AccessibilityOptions::textScale() {
    static constexpr float kScales[] = {1.0f, 1.25f, 1.5f};
    return kScales[textSize_];
}

void AccessibilityOptions::Save(const char* key, int value) {
    auto& store = PrefsStore::instance();
    store.setInt(key, value);
    store.flush();
    ++revision_;
}

void AccessibilityOptions::setCaptions(bool on) {
    captions_ = on;
    Save("Captions", on ? 1 : 0);
}

void AccessibilityOptions::setTextSize(int size) {
    // A bad size is refused before anything changes, so field, store and revision all stay as they
    // were.
    if (size < Normal || size > Largest) {
        engine::Log::warning("AccessibilityOptions: text size " + std::to_string(size) + " does not exist");
        return;
    }
    textSize_ = size;
    Save("TextSize", size);
}

void AccessibilityOptions::setHighContrast(bool on) {
    highContrast_ = on;
    Save("HighContrast", on ? 1 : 0);
}

void AccessibilityOptions::setReducedMotion(bool on) {
    reducedMotion_ = on;
    Save("ReducedMotion", on ? 1 : 0);
}
