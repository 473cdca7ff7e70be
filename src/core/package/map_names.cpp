/*
 * Turns stored map settings into editable text and back. The constructor cuts the map name out of
 * the world-objects file name, undoes the message escaping and matches the type number to a
 * choice; Ok reverses each step. Both setters end in UpdateTypeDescription, which keeps the
 * choice, its number text and the description in step. Ok finishes its checks before the first
 * write, so a refusal leaves the document unchanged. The lite build uses only the "w_" prefix.
 */
#include "core/package/map_names.h"

#include <algorithm>

#include "core/base/text.h"
#include "core/platform/prompter.h"

namespace quarnel {

namespace {

struct PredefinedType {
    MapTypeChoice Choice;
    std::int32_t Type;
    std::string_view Prefix;  // of the world-objects file name
};

// The numbers are sums of the bits DescribeMapType tests: 13 = 1 + 4 + 8 is multiplayer without
// reapers or Kabuto. Each must stay unique, or the constructor would take the last match.
constexpr PredefinedType kPredefined[] = {
    {MapTypeChoice::Singleplayer, 0, "w_"},
    {MapTypeChoice::Multiplayer3Way, 49, "w_M_3Way_"},
    {MapTypeChoice::MeccVsMecc, 13, "w_M_Mecc_"},
    {MapTypeChoice::ReaperVsReaper, 11, "w_M_Reaper_"},
};

// None and Custom have no row and give null, which callers must handle.
const PredefinedType* Predefined(MapTypeChoice choice) {
    for (const auto& type : kPredefined) {
        if (type.Choice == choice) return &type;
    }
    return nullptr;
}

// The characters from `first` on, less the last four; empty when too short.
std::string Middle(std::string_view text, std::size_t first) {
    // Checked first because the subtraction below would wrap around for short text.
    // "w_M_Reaper_canyon.bin" has 21 characters, so first = 11 leaves 21 - 11 - 4 = 6, "canyon".
    if (text.size() < first + 4) return {};
    return std::string(text.substr(first, text.size() - first - 4));
}

constexpr std::string_view kHelpCommon =
    "In-game map name:This is the name that will show up in Giants' map selection dialog\r"
    "and in Gamespy.\rIn Game/Gamespy it will be preceded by WN, there's no way around that\r\r"
    "Message:\rThis is the text GMM shows when launching a map.\r"
    "Place your credits here and don't to forget to credit the ones\r"
    "who made the maps on which your one is based (e.g. Planet Moon Studios)\r\rMap type:\r"
    "This is a number Giants uses to recognize the type of the map.\r"
    "It's a sum of the following numbers:\r 1 => multiplayer map\r 2 => no meccs allowed\r"
    " 4 => no reaper allowed\r 8 => no kabuto allowed\r16 => no meccs vs meccs allowed\r"
    "32 => no reaper vs reaper allowed\r"
    "64 => no hosting, joining only (don't use yourself, was used by PMS for blocking Lost World maps\r"
    "Use on your own risk, better use one of the predefined possibilities :) \r\rMap shareable:\r"
    "When not checked this prevents other users from downloading the map.\r"
    "Only users who have a copy of your map can join.\r"
    "But keep in mind that anyone who got your map can check this :)\r";

// The lite build has no rule fields, so its help ends before them.
constexpr std::string_view kHelpRules =
    "\r"
    "Include rules modify the default include list generator's behaviour.\r"
    "It consists of items separated by spaces.\rExample: xx_test -xx_mecc_flick +xx_test2\r"
    "xx_test gets appended to the list\rxx_mecc_flick is prevented from entering the list\r"
    "xx_test_2 is added at the beginning of the list.\r\r"
    "Object rules contains space-separate assignments like 1536=135.\r"
    "This makes object 1536 appear in the editor the same way 135 appears.\r"
    "This can be handy when using hacked objects.";

}  // namespace

std::string EscapeUserMessage(std::string_view message) {
    std::string escaped;
    escaped.reserve(message.size());
    for (std::size_t i = 0; i < message.size(); ++i) {
        const char c = message[i];
        if (c == '\r' || c == '\n') {
            // Steps over the LF of a CR LF pair, which would otherwise add a second break.
            if (c == '\r' && i + 1 < message.size() && message[i + 1] == '\n') ++i;
            escaped += "\\n";
        } else if (c == '\\') {
            // Doubled so that a typed backslash followed by n does not return as a line break.
            escaped += "\\\\";
        } else if (static_cast<unsigned char>(c) < 32) {
            // The unsigned cast in this test keeps characters above 127 from counting as negative
            // and becoming spaces.
            escaped += ' ';
        } else {
            escaped += c;
        }
    }
    return escaped;
}

std::string UnescapeUserMessage(std::string_view escaped) {
    std::string message;
    message.reserve(escaped.size());
    for (std::size_t i = 0; i < escaped.size(); ++i) {
        if (escaped[i] != '\\') {
            message += escaped[i];
            continue;
        }
        // Moves to the character that decides the escape; the loop's increment then passes it, so
        // "a\qb" becomes "ab".
        if (++i >= escaped.size()) break;
        if (escaped[i] == 'n' || escaped[i] == 'N') {
            message += '\n';
        } else if (escaped[i] == '\\') {
            message += '\\';
        }
    }
    return message;
}

std::string MapNameFromObjectsFileName(std::string_view objectsFileName, Features features) {
    // Cuts two characters unchecked: "w_M_Mecc_x.bin" gives "M_Mecc_x", and ObjectsFileNameFor
    // later puts "w_" back in front of it.
    if (IsLite(features)) return Middle(objectsFileName, 2);
    // The longer prefixes are tested before "W_", which also fits these names and would leave
    // "M_Reaper_" in the result.
    if (StartsWithIgnoreCase(objectsFileName, "W_M_REAPER_")) return Middle(objectsFileName, 11);
    if (StartsWithIgnoreCase(objectsFileName, "W_M_MECC_") || StartsWithIgnoreCase(objectsFileName, "W_M_3WAY_")) {
        return Middle(objectsFileName, 9);
    }
    if (StartsWithIgnoreCase(objectsFileName, "W_")) return Middle(objectsFileName, 2);
    return Middle(objectsFileName, 0);
}

std::string ObjectsFileNameFor(MapTypeChoice choice, std::string_view mapName, Features features) {
    const PredefinedType* type = IsLite(features) ? nullptr : Predefined(choice);
    return std::string(type ? type->Prefix : "w_") + std::string(mapName) + ".bin";
}

// Each line depends on its own bits, so 49 = 1 + 16 + 32 gives Multiplayer, 1 Mecc base, 1 Reaper
// base, 1 Kabuto, Hosting allowed.
std::string DescribeMapType(std::int32_t mapType) {
    auto bases = [mapType](std::int32_t none, std::int32_t one, std::string_view side) {
        const bool noBases = (mapType & none) != 0;
        const bool oneBase = (mapType & one) != 0;
        // The two bits contradict each other, so this case must come before the single-bit tests.
        if (noBases && oneBase) return "? " + std::string(side) + " bases";
        if (noBases) return "0 " + std::string(side) + " bases";
        if (oneBase) return "1 " + std::string(side) + " base";
        return "2 " + std::string(side) + " bases";
    };
    std::string text = (mapType & 1) ? "Multiplayer" : "Singleplayer";
    text += '\r' + bases(2, 16, "Mecc");
    text += '\r' + bases(4, 32, "Reaper");
    text += (mapType & 8) ? "\r0 Kabutos" : "\r1 Kabuto";
    text += (mapType & 64) ? "\rNo hosting allowed" : "\rHosting allowed";
    return text;
}

bool IsValidMapName(std::string_view name) {
    constexpr std::string_view forbidden = "\"*/:<>?\\|\x7f";
    // An empty name passes, since all_of holds for no characters; Ok handles that case beforehand.
    // The unsigned code admits 128 to 254.
    return std::all_of(name.begin(), name.end(), [&](char c) {
        const auto code = static_cast<unsigned char>(c);
        return code >= 32 && code <= 254 && forbidden.find(c) == std::string_view::npos;
    });
}

MapNamesModel::MapNamesModel(tMapDocument& document, Features features) : document_(document), features_(features) {
    MapName = MapNameFromObjectsFileName(document.ObjectsFileName, features);
    Message = UnescapeUserMessage(document.UserMessage);
    UpdateTypeDescription();
    Shareable = document.Shareable;
    MapTypeChoice choice = MapTypeChoice::Custom;
    for (const auto& type : kPredefined) {
        if (type.Type == document.MapType) choice = type.Choice;
    }
    // Must precede SetChoice, which parses this text for the description; a predefined choice
    // writes its own number instead.
    if (choice == MapTypeChoice::Custom) customNumber_ = std::to_string(document.MapType);
    SetChoice(choice);
    if (HasRuleFields()) {
        IncludeRules = document.MustIncludeRules;
        const std::size_t pairs = std::min(document.ObjectRuleFrom.size(), document.ObjectRuleTo.size());
        for (std::size_t i = 0; i < pairs; ++i) {
            if (i > 0) ObjectRules += ' ';
            ObjectRules += std::to_string(document.ObjectRuleFrom[i]) + "=" + std::to_string(document.ObjectRuleTo[i]);
        }
    }
}

// Going from a predefined choice to Custom keeps the old number as starting text, such as 13 after
// MeccVsMecc.
void MapNamesModel::SetChoice(MapTypeChoice choice) {
    choice_ = choice;
    UpdateTypeDescription();
}

// Under a predefined choice the given text is replaced at once by that choice's number.
void MapNamesModel::SetCustomNumber(std::string text) {
    customNumber_ = std::move(text);
    UpdateTypeDescription();
}

void MapNamesModel::UpdateTypeDescription() {
    if (const PredefinedType* type = Predefined(choice_)) customNumber_ = std::to_string(type->Type);
    auto number = ParseInt32(customNumber_);
    // Unreadable text empties the field, and the description then shows type 0, a singleplayer
    // map.
    if (!number) customNumber_.clear();
    typeDescription_ = DescribeMapType(number.value_or(0));
}

bool MapNamesModel::Ok(Prompter& prompter) {
    std::int32_t mapType = 0;
    if (const PredefinedType* type = Predefined(choice_)) {
        mapType = type->Type;
    } else if (choice_ == MapTypeChoice::Custom) {
        const auto number = ParseInt32(customNumber_);
        if (!number) {
            prompter.Tell("Invalid data", "The custom map type is invalid!", MessageKind::Warning);
            return false;
        }
        mapType = *number;
    } else {
        // Only None gets here, having no row and not being Custom.
        prompter.Tell("Error", "???", MessageKind::Error);
        return false;
    }

    std::string name = MapName;
    if (name.empty()) {
        if (IsLite(features_)) {
            prompter.Tell("Error", "You must enter something for map name!", MessageKind::Error);
            return false;
        }
        // Only the local copy takes the default; MapName itself stays empty.
        name = "test";
    }
    if (!IsValidMapName(name)) {
        prompter.Tell("Error", "Invalid character in map name", MessageKind::Error);
        return false;
    }

    document_.ObjectsFileName = ObjectsFileNameFor(choice_, name, features_);
    document_.UserMessage = EscapeUserMessage(Message);
    document_.MapType = mapType;
    document_.Shareable = Shareable;
    // Without rule fields the model never loaded the rules, so the document keeps its own.
    if (HasRuleFields()) {
        document_.MustIncludeRules = std::string(TrimControl(IncludeRules));
        // Rebuilt from the text, so pairs deleted there disappear; both lists grow together to
        // keep their indexes matched.
        document_.ObjectRuleFrom.clear();
        document_.ObjectRuleTo.clear();
        const std::string_view rules = TrimControl(ObjectRules);
        std::size_t begin = 0;
        // For "1=2 3=4" begin goes 0, 4, 8 and the loop stops past size 7. At begin equal to the
        // size, substr gives an empty piece, which has no '=' and is skipped, as between double
        // spaces.
        while (begin <= rules.size()) {
            std::size_t end = rules.find(' ', begin);
            if (end == std::string_view::npos) end = rules.size();
            const std::string_view piece = TrimControl(rules.substr(begin, end - begin));
            if (const auto equals = piece.find('='); equals != std::string_view::npos) {
                const auto from = ParseInt32(piece.substr(0, equals));
                const auto to = ParseInt32(piece.substr(equals + 1));
                // A pair with an unreadable side is dropped without a message, and Ok still
                // succeeds.
                if (from && to) {
                    document_.ObjectRuleFrom.push_back(*from);
                    document_.ObjectRuleTo.push_back(*to);
                }
            }
            begin = end + 1;
        }
    }
    return true;
}

void MapNamesModel::Help(Prompter& prompter) const {
    std::string text(kHelpCommon);
    if (HasRuleFields()) text += kHelpRules;
    prompter.Tell("", text, MessageKind::Information);
}

bool EditMapNames(Prompter& prompter, MapNamesModel& model) {
    switch (prompter.ShowMapNames(model)) {
    // The model must have stored its values before this outcome arrives, since Ok is not called
    // here.
    case DialogOutcome::Ok: return true;
    case DialogOutcome::Cancel: return false;
    case DialogOutcome::NotShown: break;
    }
    // The checks still apply without a window, so a bad name or type gives false.
    return model.Ok(prompter);
}

}  // namespace quarnel
