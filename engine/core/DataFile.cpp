/*
 * Reads text from disk under a size limit and turns JSON text into a value, refusing some input
 * that the JSON library alone would accept. read() reports failure through its error string and an
 * empty optional, while parseJson() throws DataFile::Error. During a parse, a StrictParse callback
 * keeps one frame per open container, and that stack supplies the depth, the keys seen so far and
 * the path used in messages. Syntax errors come from the library and are reworded with a line and
 * column.
 */
#include "engine/core/DataFile.h"

#include <algorithm>
#include <fstream>
#include <unordered_set>
#include <vector>

namespace engine {
namespace fs = std::filesystem;
using Json = nlohmann::json;

namespace {

// nlohmann reports a byte offset; people want a line and column.
std::string describeParseError(const std::string& text, const Json::parse_error& e) {
    const size_t at = std::min<size_t>(e.byte > 0 ? e.byte - 1 : 0, text.size());
    size_t line = 1;
    size_t lineStart = 0;
    for (size_t i = 0; i < at; ++i)
        if (text[i] == '\n') {
            ++line;
            lineStart = i + 1;
        }
    // Drops the library's own prefix and position, which would repeat the ones computed here.
    std::string detail = e.what();
    if (size_t column = detail.find("column"); column != std::string::npos) {
        if (size_t colon = detail.find(": ", column); colon != std::string::npos)
            detail = detail.substr(colon + 2);
    } else if (size_t bracket = detail.find("] "); bracket != std::string::npos) {
        detail = detail.substr(bracket + 2);
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(at - lineStart + 1) +
           ": malformed JSON: " + detail;
}

std::string pointerToken(const std::string& key) {
    std::string out;
    for (char c : key) out += c == '~' ? std::string("~0") : c == '/' ? std::string("~1") : std::string(1, c);
    return out;
}

// Follows the parser's events to bound the nesting and to find keys given twice in one object
// (nlohmann keeps the last silently, so a typo'd copy would hide the value meant).
class StrictParse {
public:
    // Returning true keeps each parsed value in the result; false would discard it.
    bool operator()(int, Json::parse_event_t event, Json& parsed) {
        switch (event) {
        case Json::parse_event_t::object_start:
        case Json::parse_event_t::array_start:
            // Checked before the push, so 128 open containers are accepted and the next one is
            // refused.
            if (frames_.size() >= static_cast<size_t>(DataFile::kMaxJsonDepth))
                throw DataFile::Error(where(frames_.size()) + "nested deeper than " +
                                      std::to_string(DataFile::kMaxJsonDepth) + " levels");
            frames_.push_back(Frame{event == Json::parse_event_t::object_start, {}, {}, 0});
            break;
        case Json::parse_event_t::key: {
            Frame& f = frames_.back();
            f.key = parsed.get<std::string>();
            // The path leaves out the object's own frame, so it names the object holding both
            // copies: {"a":{"b":1,"b":2}} reports "/a: duplicate key "b"".
            if (!f.keys.insert(f.key).second)
                throw DataFile::Error(where(frames_.size() - 1) + "duplicate key \"" + f.key + "\"");
            break;
        }
        case Json::parse_event_t::object_end:
        case Json::parse_event_t::array_end:
            // Pop first: the closed container was one element of its parent, so the parent's index
            // is the one to advance.
            frames_.pop_back();
            next();
            break;
        case Json::parse_event_t::value:
            next();
            break;
        }
        return true;
    }

private:
    // One open container. The path to its current child uses key in an object and index in an
    // array.
    struct Frame {
        bool object;
        std::unordered_set<std::string> keys;
        std::string key;
        size_t index;
    };

    void next() {
        if (!frames_.empty() && !frames_.back().object) ++frames_.back().index;
    }

    // "/a/0: " for the value the first `count` frames lead to; "" at the top.
    std::string where(size_t count) const {
        std::string out;
        for (size_t i = 0; i < count; ++i)
            out += "/" + (frames_[i].object ? pointerToken(frames_[i].key) : std::to_string(frames_[i].index));
        return out.empty() ? out : out + ": ";
    }

    std::vector<Frame> frames_;
};

} // namespace

std::optional<std::string> DataFile::read(const fs::path& file, std::string& error, std::uintmax_t maxBytes) {
    std::error_code ec;
    const fs::file_status status = fs::status(file, ec);
    if (!fs::exists(status)) {
        // exists() is also false when the status query itself failed, so ec separates a missing
        // file from one that cannot be examined.
        error = ec && ec != std::errc::no_such_file_or_directory ? "cannot be read (" + ec.message() + ")"
                                                                 : "no such file";
        return std::nullopt;
    }
    if (!fs::is_regular_file(status)) {
        error = "not a regular file";
        return std::nullopt;
    }
    const std::string tooLarge = "larger than " + std::to_string(maxBytes) + " bytes";
    // A failed size query is not an error here, as the read loop below enforces the limit itself.
    if (const auto size = fs::file_size(file, ec); !ec && size > maxBytes) {
        error = tooLarge;
        return std::nullopt;
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = "cannot be read";
        return std::nullopt;
    }
    // Read in chunks against the limit too: the file may grow after the size was taken.
    std::string text;
    std::vector<char> chunk(64 * 1024);
    // The last, partial chunk makes read() fail but still leaves a count, so 100 KiB arrives as 64
    // and then 36. The next attempt yields nothing and ends the loop.
    while (in.read(chunk.data(), static_cast<std::streamsize>(chunk.size())) || in.gcount() > 0) {
        const auto got = static_cast<size_t>(in.gcount());
        if (text.size() + got > maxBytes) {
            error = tooLarge;
            return std::nullopt;
        }
        text.append(chunk.data(), got);
    }
    if (in.bad()) {
        error = "cannot be read";
        return std::nullopt;
    }
    return text;
}

Json DataFile::parseJson(const std::string& text) {
    StrictParse strict;
    try {
        // Passed by reference so one frame stack serves the whole parse even if the parser copies
        // its callback. An Error thrown by the callback is not a library exception and passes the
        // handlers below unchanged.
        return Json::parse(text, std::ref(strict));
    } catch (const Json::parse_error& e) {
        throw Error(describeParseError(text, e));
    } catch (const Json::out_of_range& e) {
        // A number beyond a double's range ("1e99999"): the parser gives up on it as an overflow.
        throw Error(std::string("a number too large to read (") + e.what() + ")");
    } catch (const Json::exception& e) {
        throw Error(std::string("malformed JSON (") + e.what() + ")");
    }
}

} // namespace engine
