// quarnel-cli gti reshape --relight: the height-based lighting of the whole terrain.

#include <string>
#include <string_view>

#include "cli/gti_commands.h"
#include "core/base/text.h"
#include "core/terrain/heightbased_lighting.h"
#include "core/terrain/tool_field.h"

namespace quarnel::cli {

namespace {

constexpr const char* kLevelsUsage = "--levels takes HEIGHT:RED,GREEN,BLUE for one to seven levels, comma-separated";

// The next comma-separated word of `rest`.
std::string_view NextWord(std::string_view& rest) {
    // At the last word there is no comma: substr then takes everything and `rest` becomes empty,
    // which is how the callers see the end. From "a,b" the first call returns "a" and leaves "b".
    // The words are views into the caller's text, which must outlive them.
    const std::size_t comma = rest.find(',');
    const std::string_view word = rest.substr(0, comma);
    rest = comma == std::string_view::npos ? std::string_view{} : rest.substr(comma + 1);
    return word;
}

// The range is checked on the full integer before it is narrowed, so 256 is refused and does not
// turn into 0.
std::uint8_t Channel(std::string_view word) {
    const auto value = ParseInt32(word);
    if (!value || *value < 0 || *value > 255) throw UsageError(kLevelsUsage);
    return static_cast<std::uint8_t>(*value);
}

// "h1:r,g,b,h2:r,g,b,...": the levels in use, which must rise. (The window checks each field against the
// levels it holds; for a whole new set those are the old ones, so it is not used here.)
void ApplyLevels(const std::string& text, tLightingSettings& settings) {
    // Each level takes three words, the first holding both height and red.
    // "0:10,20,30,50:200,210,220" gives height 0 with colour 10,20,30, then height 50 with colour
    // 200,210,220, and a count of 2.
    std::string_view rest = text;
    int count = 0;
    // The second condition sends an empty text through the loop once, where the missing colon
    // refuses it.
    while (!rest.empty() || count == 0) {
        // Must stand before the writes below, as `count` is the index into both level arrays.
        if (count == kLightingLevels) throw UsageError(kLevelsUsage);
        const std::string_view first = NextWord(rest);
        const std::size_t colon = first.find(':');
        if (colon == std::string_view::npos) throw UsageError(kLevelsUsage);
        const std::string_view height = first.substr(0, colon);
        const auto value = FieldNumber(height);
        // The first height has nothing to compare with. After that an equal height is refused too:
        // 10 followed by 10 does not rise.
        if (!value || (count > 0 && !(*value > settings.LevelHeights[count - 1]))) {
            throw Failure("Level height \"" + std::string(height) + "\" is not a number above the level before it");
        }
        settings.LevelHeights[count] = *value;
        // Every NextWord call moves `rest` on, so the three channels are read in separate
        // statements. As arguments of one call their order of evaluation would not be fixed and
        // colours could be swapped.
        const std::uint8_t red = Channel(first.substr(colon + 1));
        const std::uint8_t green = Channel(NextWord(rest));
        const std::uint8_t blue = Channel(NextWord(rest));
        settings.LevelColors[count] = RgbColor(red, green, blue);
        ++count;
    }
    settings.LevelCount = count;
}

// Starts from default settings and overrides only what is given. Both options are parsed before
// the light map is updated, so a refusal leaves the terrain unchanged.
void ApplyRelightOption(CliContext&, const Arguments& args, GtiTerrain& terrain) {
    tLightingSettings settings;
    if (const auto levels = args.Value("--levels")) ApplyLevels(*levels, settings);
    if (const auto sun = args.Value("--sun")) {
        std::string_view rest = *sun;
        std::array<double, 3> v{};
        for (double& component : v) {
            const auto value = ParseDouble(NextWord(rest));
            if (!value) throw UsageError("--sun takes X,Y,Z, the direction towards the sun");
            component = *value;
        }
        const auto direction = UnitSunDirection(v[0], v[1], v[2]);
        // Text left over after three components means a fourth one was given, and is refused like
        // a vector that yields no direction.
        if (!rest.empty() || !direction) throw UsageError("--sun takes X,Y,Z, the direction towards the sun");
        settings.SunDirection = *direction;
        settings.SunAndSky = true;
    }
    UpdateLightmap(terrain.Map, settings);
}

}  // namespace

// --relight is both the selector and a flag, because it takes no value itself.
GtiReshape RelightOperation() {
    return {"--relight [--levels H:R,G,B,...] [--sun X,Y,Z]",
            "\"Automatic lighting...\": every vertex coloured by its height (the window's start levels unless "
            "given); --sun turns sun and sky light on",
            {"--relight"}, {"--levels", "--sun"}, {"--relight"}, ApplyRelightOption};
}

}  // namespace quarnel::cli
