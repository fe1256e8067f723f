#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/scene/SceneFile.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

/// Short lines on the HUD for the sounds that matter ("[Human shouts]", "[Crash]"), with an arrow
/// toward where a sound came from as the camera sees it, while the player has captions on. A line
/// stays `captionSeconds`, fading over its last `fadeSeconds`; at most `maxLines` show, the oldest
/// giving way. The words come from a data file of sound name -> text; sounds without an entry show
/// nothing.
class CaptionFeed : public engine::Behaviour {
  public:
    static inline engine::Handle<CaptionFeed> Instance;

    std::string captionsFile = "data/Captions.json";
    float captionSeconds = 2.5f;
    float fadeSeconds = 0.6f;
    int maxLines = 3;
    float lineHeight = 60.0f; ///< canvas units between lines
    int shownLines = 0;       ///< lines on screen now (read by scenarios)
    std::string lastCaption;  ///< the newest line's words, arrow included
    std::string lastSound;    ///< the sound that made it

    /// A sound was played: shows its caption if it has one and captions are on. `where` is the
    /// sound's place in the world, or empty for sounds that come from nowhere in particular.
    static void Heard(const std::string& sound, const std::optional<glm::vec3>& where);

    /// Reads a captions file ({"captions": {"Crash": "[Crash]", ...}}); false with `error` set.
    static bool Read(const engine::Json& document, std::map<std::string, std::string>& out, std::string& error);
    /// The asset validator's check of a captions file.
    static void Check(const std::filesystem::path& file, engine::LoadReport& report);
    /// "←", "→", "↓" (behind) or "↑" (ahead) for a point in the camera's viewport (z < 0 behind).
    static const char* ArrowFor(const glm::vec3& viewport);

    void awake() override;
    void start() override;
    void onDestroy() override;
    void lateUpdate() override;
    void visitFields(engine::FieldVisitor& v) override;

  private:
    struct Line {
        std::string sound, words;
        std::optional<glm::vec3> where;
        float age = 0.0f;
    };
    struct Slot {
        engine::Handle<engine::GameObject> root;
        engine::Handle<engine::Image> plate;
        engine::Handle<engine::Text> text;
    };

    void Show(const std::string& sound, const std::optional<glm::vec3>& where);
    void MakeSlots();
    std::string Words(const Line& line) const;
    void Draw();

    std::map<std::string, std::string> captions_;
    std::vector<Line> lines_; // oldest first
    std::vector<Slot> slots_;
};
