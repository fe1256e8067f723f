#pragma once

#include <string>
#include <string_view>

namespace engine {

/// Code points of UTF-8 text; a broken byte sequence reads as U+FFFD.
std::u32string utf8Decode(std::string_view text);
/// Appends `codepoint` as UTF-8.
void utf8Append(std::string& out, char32_t codepoint);
/// Number of code points (what the player counts as characters).
size_t utf8Length(std::string_view text);
/// The first `count` code points.
std::string utf8Prefix(std::string_view text, size_t count);
/// Removes the last code point; nothing on empty text.
void utf8PopBack(std::string& text);

} // namespace engine
