#pragma once

#include "engine/core/Fields.h"
#include "engine/scene/SceneFile.h"

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

/// The shop's wearable items and how each body wears them (data asset, read only). Items of a type
/// are indexed as the shop's buttons are; a fit says, per body, where on the model each type sits.
struct WearableCatalogue {
    static constexpr const char* kTypeName = "WearableCatalogue";
    /// The shop keeps item indexes 0-9 in its keys.
    static constexpr int kMaxItems = 10;
    static constexpr int kTypeCount = 3;

    struct Item {
        std::string Name;     ///< shown in the shop
        std::string Template; ///< the item, modelled for a head (or hand) of 1 m ("templates/items/…json")
        int Price = 0;        ///< coins

        void visitFields(engine::FieldVisitor& v) {
            v("Name", Name);
            v("Template", Template);
            v("Price", Price);
        }
    };

    /// One place an item goes on a body: a part of the model and the item's pose under it.
    struct Mount {
        std::string Parent; ///< path below the model's root ("Body/Head")
        glm::vec3 Position{0.0f};
        glm::vec3 Rotation{0.0f}; ///< Euler degrees
        float Scale = 1.0f;       ///< the body's size of the part the item was modelled for

        void visitFields(engine::FieldVisitor& v) {
            v("Parent", Parent);
            v("Position", Position);
            v("Rotation", Rotation);
            v("Scale", Scale);
        }
    };

    /// Where one body wears each type; gloves have a mount per hand, so one item shows twice.
    struct Fit {
        std::string Name;
        std::vector<Mount> Caps, Glasses, Gloves;

        void visitFields(engine::FieldVisitor& v) {
            v("Name", Name);
            v("Caps", Caps);
            v("Glasses", Glasses);
            v("Gloves", Gloves);
        }
        const std::vector<Mount>& mounts(int type) const { return type == 0 ? Caps : type == 1 ? Glasses : Gloves; }
    };

    std::vector<Item> Caps, Glasses, Gloves;
    std::vector<Fit> Fits;

    void visitFields(engine::FieldVisitor& v) {
        v("Caps", Caps);
        v("Glasses", Glasses);
        v("Gloves", Gloves);
        v("Fits", Fits);
    }

    /// The items of type 0 (Caps), 1 (Glasses) or 2 (Gloves).
    const std::vector<Item>& items(int type) const { return type == 0 ? Caps : type == 1 ? Glasses : Gloves; }
    /// The fit called `name`, or nullptr.
    const Fit* fit(const std::string& name) const;

    /// Content rules beyond the shapes: at most ten items a type, each with a template inside the
    /// assets folder and a price of 0 or more; fits with unique names and a mount for every type.
    void validate(std::vector<std::pair<std::string, std::string>>& problems) const;

    /// The asset validator's check of a catalogue file (strict, as the game reads it).
    static void check(const std::filesystem::path& file, engine::LoadReport& report);
};
