/*
 * Translates key names to SDL scancodes and back, both from one table built on first use.
 * scancodeFromKeyName lower-cases its argument and looks it up in a sorted map copied from the
 * table, while keyNameOf scans the table in order. A new entry therefore serves both directions,
 * but its name has to be in lower case to be found.
 */
#include "engine/input/KeyNames.h"

#include <SDL_scancode.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <vector>

namespace engine {
namespace {

using NameTable = std::vector<std::pair<std::string, int>>;

const NameTable& table() {
    static const NameTable names = [] {
        NameTable t;
        // SDL numbers the letters without gaps from A to Z, so i = 2 pairs "c" with SDL_SCANCODE_A
        // + 2.
        for (int i = 0; i < 26; ++i)
            t.emplace_back(std::string(1, static_cast<char>('a' + i)), SDL_SCANCODE_A + i);
        // SDL orders the digit row 1..9, 0.
        for (int i = 1; i <= 9; ++i) t.emplace_back(std::to_string(i), SDL_SCANCODE_1 + (i - 1));
        t.emplace_back("0", SDL_SCANCODE_0);
        // F1 to F12 are consecutive in SDL; F13 and up sit elsewhere, so this loop cannot simply
        // run further.
        for (int i = 1; i <= 12; ++i) t.emplace_back("f" + std::to_string(i), SDL_SCANCODE_F1 + (i - 1));
        // The brackets keep keypad keys apart from the digit row: "[7]" is the keypad, "7" the
        // row. Keypad 0 follows 9 in SDL and is added below.
        for (int i = 1; i <= 9; ++i) t.emplace_back("[" + std::to_string(i) + "]", SDL_SCANCODE_KP_1 + (i - 1));
        // Names and scancodes must both stay unique: the map keeps one entry for a name, and
        // keyNameOf returns the first match for a scancode.
        t.insert(t.end(), {
            {"[0]", SDL_SCANCODE_KP_0},
            {"[.]", SDL_SCANCODE_KP_PERIOD},
            {"[/]", SDL_SCANCODE_KP_DIVIDE},
            {"[*]", SDL_SCANCODE_KP_MULTIPLY},
            {"[-]", SDL_SCANCODE_KP_MINUS},
            {"[+]", SDL_SCANCODE_KP_PLUS},
            {"enter", SDL_SCANCODE_KP_ENTER},
            {"space", SDL_SCANCODE_SPACE},
            {"return", SDL_SCANCODE_RETURN},
            {"escape", SDL_SCANCODE_ESCAPE},
            {"tab", SDL_SCANCODE_TAB},
            {"backspace", SDL_SCANCODE_BACKSPACE},
            {"delete", SDL_SCANCODE_DELETE},
            {"insert", SDL_SCANCODE_INSERT},
            {"home", SDL_SCANCODE_HOME},
            {"end", SDL_SCANCODE_END},
            {"page up", SDL_SCANCODE_PAGEUP},
            {"page down", SDL_SCANCODE_PAGEDOWN},
            {"up", SDL_SCANCODE_UP},
            {"down", SDL_SCANCODE_DOWN},
            {"left", SDL_SCANCODE_LEFT},
            {"right", SDL_SCANCODE_RIGHT},
            {"left shift", SDL_SCANCODE_LSHIFT},
            {"right shift", SDL_SCANCODE_RSHIFT},
            {"left ctrl", SDL_SCANCODE_LCTRL},
            {"right ctrl", SDL_SCANCODE_RCTRL},
            {"left alt", SDL_SCANCODE_LALT},
            {"right alt", SDL_SCANCODE_RALT},
            {"left cmd", SDL_SCANCODE_LGUI},
            {"right cmd", SDL_SCANCODE_RGUI},
            {"caps lock", SDL_SCANCODE_CAPSLOCK},
            {"-", SDL_SCANCODE_MINUS},
            {"=", SDL_SCANCODE_EQUALS},
            {"[", SDL_SCANCODE_LEFTBRACKET},
            {"]", SDL_SCANCODE_RIGHTBRACKET},
            {"\\", SDL_SCANCODE_BACKSLASH},
            {";", SDL_SCANCODE_SEMICOLON},
            {"'", SDL_SCANCODE_APOSTROPHE},
            {"`", SDL_SCANCODE_GRAVE},
            {",", SDL_SCANCODE_COMMA},
            {".", SDL_SCANCODE_PERIOD},
            {"/", SDL_SCANCODE_SLASH},
        });
        return t;
    }();
    return names;
}

} // namespace

std::optional<int> scancodeFromKeyName(std::string_view name) {
    std::string lower(name);
    // tolower is undefined for negative values, hence the unsigned char. "Left Shift" finds "left
    // shift", but spaces are not trimmed or merged.
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    // Copied once from the finished table, so entries cannot be added at run time.
    static const std::map<std::string, int, std::less<>> byName(table().begin(), table().end());
    auto it = byName.find(lower);
    if (it == byName.end()) return std::nullopt;
    return it->second;
}

std::string keyNameOf(int scancode) {
    for (const auto& [name, code] : table())
        if (code == scancode) return name;
    return "";
}

} // namespace engine
