#pragma once

#include <string>
#include <vector>

/// The unit-identifier rules the five format controllers share.
class AdIdList {
  public:
    /// The test unit in test mode; otherwise the first of `ids`, or the test unit when there is none.
    /// `position` becomes the index chosen (-1 for the test unit).
    static std::string Choose(bool testAd, const std::vector<std::string>& ids, const std::string& testUnit,
                              int& position);
    /// Moves to the entry after the current one unless it is the last: logs `oldText` + current,
    /// moves `current`, logs `newText` + the new one and returns true. Returns false, logging nothing,
    /// when `current` is the last entry or not in the list. The current entry is the one at `position`
    /// when it still holds `current`, else the first equal entry: so a list naming an identifier twice
    /// still ends instead of going round for ever.
    static bool Next(const std::vector<std::string>& ids, std::string& current, int& position,
                     const char* oldText, const char* newText);
    /// Writes "Adwick >> " + `log` to the debug log.
    static void Log(const std::string& log);
};
