/*
 * Loads component fields from JSON text and checks what happens to values that do not fit. A test
 * component exposes one field of each kind to the visitor, and a helper runs the tolerant loader
 * and turns each reported error into "path: message". The tests cover rejected values, values
 * exactly at the limits, and good fields loading beside bad ones.
 */
#include "engine/core/Component.h"
#include "engine/core/Fields.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace engine {
enum class FieldsTestColour { Red, Green, Blue };
// The names are matched to values by position, so their order must follow the enum. Three names
// also give the range 0 to 2 quoted in the errors.
template <> struct EnumNames<FieldsTestColour> {
    static constexpr bool defined = true;
    static constexpr const char* names[] = {"Red", "Green", "Blue"};
};
} // namespace engine

using namespace engine;

namespace {

// The numeric fields start at 7 and the colour at Green, values that none of the rejected inputs
// contain, so an unwanted write shows up.
class Ranged : public Component {
public:
    int whole = 7;
    std::uint8_t small = 7;
    std::int64_t wide = 7;
    float real = 7.0f;
    glm::vec3 point{7.0f};
    FieldsTestColour colour = FieldsTestColour::Green;
    int size = 7;
    std::vector<float> radii{7.0f};
    void visitFields(FieldVisitor& v) override {
        v("whole", whole);
        v("small", small);
        v("wide", wide);
        v("real", real);
        v("point", point);
        v("colour", colour);
        v("size", size, FieldRule::range(1, 100));
        // The rule applies to each element of the list, which is why errors name an index such as
        // /radii/1.
        v("radii", radii, rules::kLength);
    }
};

// No field of the test component refers to an object. Should the loader try to resolve one anyway,
// the exception makes it visible.
class NoRefs : public ReferenceContext {
public:
    GameObject* resolveObject(const Json&) override { throw DataError("no references"); }
    Json describeObject(const GameObject&) override { return nullptr; }
};

// The callback collects errors while loading goes on, so one call can return several. An empty
// result means that everything loaded.
std::vector<std::string> load(Ranged& r, const std::string& fields) {
    NoRefs refs;
    std::vector<std::string> errors;
    loadFieldsTolerant(r, Json::parse(fields), refs, [&](const DataError& e) { errors.push_back(e.path + ": " + e.what()); });
    return errors;
}

TEST(FieldsLoading, ValuesThatDoNotFitAreErrorsAndLeaveTheFieldAsItWas) {
    // Several values would look harmless if merely converted: 4294967396 is 2^32 + 100 and would
    // become 100 in 32 bits, and 256 would become 0 in a byte. The point and the first radii case
    // mix good and bad elements, to show that no part of such a value is kept.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {R"({"whole": 4294967396})", "/whole: 4294967396 is out of range (-2147483648 to 2147483647)"},
        {R"({"whole": -2147483649})", "/whole: -2147483649 is out of range"},
        {R"({"whole": 3e9})", "/whole: 3000000000.0 is out of range"},
        {R"({"whole": 1.5})", "/whole: expected an integer, got number"},
        {R"({"small": 256})", "/small: 256 is out of range (0 to 255)"},
        {R"({"small": -1})", "/small: -1 is out of range (0 to 255)"},
        {R"({"wide": 18446744073709551615})", "/wide: 18446744073709551615 is out of range"},
        {R"({"wide": 9.3e18})", "/wide: 9.3e+18 is out of range"},
        {R"({"real": 1e300})", "/real: 1e+300 is out of range"},
        {R"({"real": -1e39})", "/real: -1e+39 is out of range"},
        {R"({"point": [0, 1e300, 0]})", "/point: 1e+300 is out of range"},
        {R"({"colour": 3})", "/colour: 3 is out of range (0 to 2)"},
        {R"({"colour": -1})", "/colour: -1 is out of range (0 to 2)"},
        {R"({"colour": "Purple"})", "/colour: unknown value \"Purple\""},
        {R"({"size": 0})", "/size: 0 is out of range (1 to 100)"},
        {R"({"size": 101})", "/size: 101 is out of range (1 to 100)"},
        {R"({"radii": [1, 0]})", "/radii/1: 0 is out of range (0.001 to 10000)"},
        {R"({"radii": [-2]})", "/radii/0: -2 is out of range"},
    };
    for (const auto& [fields, error] : cases) {
        SCOPED_TRACE(fields);
        Ranged r;
        const auto errors = load(r, fields);
        ASSERT_EQ(errors.size(), 1u);
        // Tests for a prefix, so a row may leave out the end of the message, such as the printed
        // range.
        EXPECT_EQ(errors[0].rfind(error, 0), 0u) << errors[0];
        EXPECT_EQ(r.whole, 7);
        EXPECT_EQ(r.small, 7);
        EXPECT_EQ(r.wide, 7);
        EXPECT_EQ(r.real, 7.0f);
        EXPECT_EQ(r.point, glm::vec3(7.0f));
        EXPECT_EQ(r.colour, FieldsTestColour::Green);
        EXPECT_EQ(r.size, 7);
        EXPECT_EQ(r.radii, std::vector<float>{7.0f});
    }
}

TEST(FieldsLoading, ValuesAtTheEdgesLoad) {
    Ranged r;
    // 3.4e38 lies just below the largest float, and 0.001 and 10000 are the two ends of the length
    // rule, which are allowed themselves.
    EXPECT_TRUE(load(r, R"({"whole": -2147483648, "small": 255, "wide": -9223372036854775808, "real": 3.4e38,
                            "point": [1, 2.0, -3], "colour": 2, "size": 100, "radii": [0.001, 10000]})")
                    .empty());
    EXPECT_EQ(r.whole, INT32_MIN);
    EXPECT_EQ(r.small, 255);
    EXPECT_EQ(r.wide, INT64_MIN);
    EXPECT_EQ(r.colour, FieldsTestColour::Blue);
    EXPECT_EQ(r.size, 100);
    // Loads into the same component again, so this also replaces values set earlier. Compare 1.5,
    // which is refused for the same field.
    EXPECT_TRUE(load(r, R"({"whole": 2.0, "colour": "Red", "size": 1})").empty()) << "a whole float is an integer";
    EXPECT_EQ(r.whole, 2);
    EXPECT_EQ(r.colour, FieldsTestColour::Red);
}

TEST(FieldsLoading, EveryBadFieldIsReportedAndTheGoodOnesStillLoad) {
    Ranged r;
    const auto errors = load(r, R"({"whole": "x", "sized": 3, "size": 50, "small": 300})");
    // The three are the text given for a number, the unknown key "sized" and 300 for a byte. The
    // valid size stands between them and must still be stored.
    EXPECT_EQ(errors.size(), 3u);
    EXPECT_EQ(r.size, 50);
}

} // namespace
