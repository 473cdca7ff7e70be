#pragma once
// The "Map names" dialog without its window: the map's name, message, type, shareable flag and rules
// as the user edits them, filled from the map document and stored back on OK.

#include <cstdint>
#include <string>
#include <string_view>

#include "core/package/map_document.h"
#include "core/platform/features.h"

namespace quarnel {

class Prompter;

enum class MapTypeChoice { None, Singleplayer, Multiplayer3Way, MeccVsMecc, ReaperVsReaper, Custom };

// The message as the information file holds it, on one line: every line break (CR LF, CR or LF) becomes
// "\n" and a backslash "\\". Other characters below 32 would end the file's line, so they become spaces.
std::string EscapeUserMessage(std::string_view message);
// The escaped form read back with LF line breaks: "\n" and "\N" are line breaks, "\\" a backslash; a
// backslash before any other character is dropped with it, one at the very end is dropped.
std::string UnescapeUserMessage(std::string_view escaped);

// The map name in the middle of a world-objects file name such as "w_M_Reaper_canyon.bin".
std::string MapNameFromObjectsFileName(std::string_view objectsFileName, Features features);
// The world-objects file name that a choice gives a map name.
std::string ObjectsFileNameFor(MapTypeChoice choice, std::string_view mapName, Features features);
// The five description lines of a map type, joined by CR.
std::string DescribeMapType(std::int32_t mapType);
// A map name of characters 32 to 254 without " * / : < > ? \ | and 127.
bool IsValidMapName(std::string_view name);

class MapNamesModel {
public:
    // Fills the fields from the document, as showing the dialog does.
    MapNamesModel(tMapDocument& document, Features features);

    Features Build() const { return features_; }
    // The lite build's dialog has no "File name:", "Include rules" and "Object rules" fields.
    bool HasRuleFields() const { return !IsLite(features_); }
    std::string_view MapNameLabel() const { return IsLite(features_) ? "In-game map name:" : "Map name:"; }

    // Fields the user edits directly. Message uses LF line breaks.
    std::string MapName;
    std::string Message;
    bool Shareable = false;
    std::string IncludeRules;
    std::string ObjectRules;

    // The type choice and its number field: each change refreshes the description and may rewrite the
    // number (a predefined choice's number, or emptied when it is no whole number).
    MapTypeChoice Choice() const { return choice_; }
    void SetChoice(MapTypeChoice choice);
    const std::string& CustomNumber() const { return customNumber_; }
    void SetCustomNumber(std::string text);
    bool CustomNumberEnabled() const { return choice_ == MapTypeChoice::Custom; }
    const std::string& TypeDescription() const { return typeDescription_; }

    // "File name:": the world-objects file name that OK would produce.
    std::string FileNamePreview() const { return ObjectsFileNameFor(choice_, MapName, features_); }

    // Checks every field, reporting the first failure in a box; true when all passed and the document
    // took the values (the dialog closes), false when nothing was stored (it stays open).
    bool Ok(Prompter& prompter);
    // The "Help" box.
    void Help(Prompter& prompter) const;

private:
    void UpdateTypeDescription();

    tMapDocument& document_;
    Features features_;
    MapTypeChoice choice_ = MapTypeChoice::None;
    std::string customNumber_;
    std::string typeDescription_;
};

// The "Map names" dialog over the model; true when it closed with OK (the model has stored its values).
// Without a window the values stand as they are and OK is pressed at once.
bool EditMapNames(Prompter& prompter, MapNamesModel& model);

}  // namespace quarnel
