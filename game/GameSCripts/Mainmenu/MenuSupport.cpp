#include "game/GameSCripts/Mainmenu/MenuSupport.h"

#include "engine/core/Log.h"
#include "engine/ui/Utf8.h"
#include "game/GameSCripts/AudioManager.h"

#include <charconv>
#include <initializer_list>
#include <utility>
#include <vector>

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

bool inRanges(char32_t c, std::initializer_list<std::pair<char32_t, char32_t>> ranges) {
    for (const auto& [first, last] : ranges)
        if (c >= first && c <= last) return true;
    return false;
}

// Invisible format characters (general category Cf), without the tag characters that end emoji flag
// sequences.
bool isFormat(char32_t c) {
    return inRanges(c, {{0x00AD, 0x00AD}, {0x0600, 0x0605}, {0x061C, 0x061C}, {0x06DD, 0x06DD}, {0x070F, 0x070F},
                        {0x180E, 0x180E}, {0x200B, 0x200F}, {0x202A, 0x202E}, {0x2060, 0x2064}, {0x2066, 0x206F},
                        {0xFEFF, 0xFEFF}, {0xFFF9, 0xFFFB}, {0x1BCA0, 0x1BCA3}, {0x1D173, 0x1D17A},
                        {0xE0001, 0xE0001}});
}

// Spaces, line and paragraph separators (general category Z).
bool isSeparator(char32_t c) {
    return inRanges(c, {{0x0020, 0x0020}, {0x00A0, 0x00A0}, {0x1680, 0x1680}, {0x2000, 0x200A}, {0x2028, 0x2029},
                        {0x202F, 0x202F}, {0x205F, 0x205F}, {0x3000, 0x3000}});
}

bool isInvisible(char32_t c) { return isFormat(c) || isSeparator(c); }

// What stays in the cluster of the character before it: combining marks, variation selectors,
// skin-tone modifiers, emoji tags and the zero-width non-joiner.
bool isExtender(char32_t c) {
    return inRanges(c, {{0x0300, 0x036F}, {0x0483, 0x0489}, {0x0591, 0x05BD}, {0x05BF, 0x05C7}, {0x0610, 0x061A},
                        {0x064B, 0x065F}, {0x0670, 0x0670}, {0x06D6, 0x06DC}, {0x06DF, 0x06E8}, {0x06EA, 0x06ED},
                        {0x0900, 0x0903}, {0x093A, 0x094F}, {0x0951, 0x0957}, {0x0962, 0x0963}, {0x0981, 0x0983},
                        {0x09BC, 0x09CD}, {0x0E31, 0x0E31}, {0x0E34, 0x0E3A}, {0x0E47, 0x0E4E}, {0x1AB0, 0x1AFF},
                        {0x1DC0, 0x1DFF}, {0x200C, 0x200C}, {0x20D0, 0x20FF}, {0x302A, 0x302F}, {0x3099, 0x309A},
                        {0xFE00, 0xFE0F}, {0xFE20, 0xFE2F}, {0x1F3FB, 0x1F3FF}, {0xE0020, 0xE007F},
                        {0xE0100, 0xE01EF}});
}

bool isRegionalIndicator(char32_t c) { return c >= 0x1F1E6 && c <= 0x1F1FF; }

constexpr char32_t ZeroWidthJoiner = 0x200D;

// Where each user-perceived character starts: a base with its extenders, a joiner sequence
// (emoji ZWJ emoji ...) or a pair of regional indicators (a flag). An approximation of extended
// grapheme clusters that is enough for names.
std::vector<size_t> clusterStarts(const std::u32string& text) {
    std::vector<size_t> starts;
    bool pendingFlag = false; // the cluster so far is one regional indicator
    for (size_t i = 0; i < text.size(); ++i) {
        const char32_t c = text[i];
        const bool afterJoiner = i > 0 && text[i - 1] == ZeroWidthJoiner && !isInvisible(c);
        const bool joinsFlag = pendingFlag && isRegionalIndicator(c);
        if (i > 0 && (isExtender(c) || c == ZeroWidthJoiner || afterJoiner || joinsFlag)) {
            if (joinsFlag) pendingFlag = false;
            continue;
        }
        starts.push_back(i);
        pendingFlag = isRegionalIndicator(c);
    }
    return starts;
}

void trimInvisible(std::u32string& text) {
    size_t begin = 0;
    while (begin < text.size() && isInvisible(text[begin]))
        ++begin;
    text.erase(0, begin);
    while (!text.empty() && isInvisible(text.back()))
        text.pop_back();
}

} // namespace

std::string CleanPlayerName(std::string_view typed) {
    constexpr size_t kMaxCharacters = 16;
    std::u32string kept;
    for (char32_t c : decodeStrict(typed)) {
        const bool control = c < 0x20 || (c >= 0x7F && c <= 0x9F);
        const bool layout = (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
        const bool lineBreak = c == 0x2028 || c == 0x2029;
        if (!control && !layout && !lineBreak) kept.push_back(c);
    }
    trimInvisible(kept);
    const std::vector<size_t> starts = clusterStarts(kept);
    if (starts.size() > kMaxCharacters) kept.resize(starts[kMaxCharacters]);
    trimInvisible(kept); // the cut may end on spaces or on a dangling joiner
    if (kept.empty()) return "Guest";
    std::string out;
    for (char32_t c : kept)
        engine::utf8Append(out, c);
    return out;
}

} // namespace menu
