/*
 * Helpers that let menu screens call for sounds and visibility without testing their targets, and
 * that turn numbers and player names into text. A name is decoded from UTF-8 to code points,
 * filtered, trimmed and cut, then encoded again, so the cut cannot leave half a byte sequence
 * behind.
 */
#include "game/GameSCripts/Mainmenu/MenuSupport.h"

#include "engine/core/Log.h"
#include "engine/ui/Utf8.h"
#include "game/GameSCripts/AudioManager.h"

#include <charconv>

namespace menu {

void PlaySound(const std::string& name) {
    if (AudioManager* audio = AudioManager::instance.get())
        audio->PlaySound(name);
    else
        engine::Log::warningOnce("menu.noAudio", "Menus: no AudioManager; sounds are not played");
}

void StopSound(const std::string& name) {
    if (AudioManager* audio = AudioManager::instance.get()) audio->StopSound(name);
}

void SetActive(const engine::Handle<engine::GameObject>& object, bool active) {
    if (engine::GameObject* o = object.get()) o->setActive(active);
}

std::string FloatText(float value) {
    char buffer[32];
    // to_chars ignores the locale, so the decimal sign is a point everywhere. It writes no
    // terminator, which is why the string is built from the end pointer.
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    if (ec != std::errc()) return "0";
    return std::string(buffer, end);
}

namespace {

// Strict UTF-8: a broken sequence costs only its first byte, so the text after it survives.
std::u32string decodeStrict(std::string_view text) {
    std::u32string out;
    size_t i = 0;
    while (i < text.size()) {
        const auto b = static_cast<unsigned char>(text[i]);
        // The top bits of the first byte give the length; 0 marks a byte that cannot start a
        // sequence. For 0xC3 0xA9 the length is 2 and c starts as 3, then 3 << 6 | 0x29 gives
        // 0xE9.
        size_t length = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 0;
        char32_t c = length == 1 ? b : length == 2 ? (b & 0x1F) : length == 3 ? (b & 0x0F) : (b & 0x07);
        // The length is checked against the text before the loop reads any following byte, so a
        // sequence cut off at the end is rejected without reading past it.
        bool ok = length != 0 && i + length <= text.size();
        for (size_t k = 1; ok && k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            ok = (next & 0xC0) == 0x80;
            c = (c << 6) | (next & 0x3F);
        }
        static constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
        // Rejects overlong forms, surrogates and values past the Unicode range: 0xC0 0xAF decodes
        // to 0x2F, below the 0x80 that two bytes must reach.
        ok = ok && c >= kSmallest[length] && c <= 0x10FFFF && !(c >= 0xD800 && c <= 0xDFFF);
        if (ok) {
            out.push_back(c);
            i += length;
        } else {
            ++i;
        }
    }
    return out;
}

} // namespace

std::string CleanPlayerName(std::string_view typed) {
    constexpr size_t kMaxCharacters = 16;
    std::u32string kept;
    for (char32_t c : decodeStrict(typed)) {
        const bool control = c < 0x20 || (c >= 0x7F && c <= 0x9F);
        // These are the bidirectional embedding, override and isolate marks, which could reorder
        // text shown around the name.
        const bool layout = (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
        if (!control && !layout) kept.push_back(c);
    }
    auto isSpace = [](char32_t c) {
        return c == U' ' || c == 0x00A0 || c == 0x3000 || (c >= 0x2000 && c <= 0x200B);
    };
    size_t begin = 0;
    while (begin < kept.size() && isSpace(kept[begin]))
        ++begin;
    kept.erase(0, begin);
    // Leading spaces are gone by now and use up none of the 16 places. Trailing ones are removed
    // afterwards, because the cut can leave a space at the end.
    if (kept.size() > kMaxCharacters) kept.resize(kMaxCharacters);
    while (!kept.empty() && isSpace(kept.back()))
        kept.pop_back();
    if (kept.empty()) return "Guest";
    std::string out;
    for (char32_t c : kept)
        engine::utf8Append(out, c);
    return out;
}

} // namespace menu
