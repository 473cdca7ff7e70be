/*
 * Translates between the text of an information file and the map document. DecodeGMM cuts the
 * bytes into lines and DecodeLine applies each one at once, so a later map type or message
 * replaces an earlier one, while the first objects file name stays. EncodeGMM writes the document
 * back in one fixed order, whatever order was read.
 */
#include "core/package/gmm_file.h"

#include <string_view>

#include "core/base/byte_list.h"
#include "core/base/text.h"
#include "core/package/name_matcher.h"

namespace quarnel {

namespace {

// A world-objects file name from the file: taken when the document has none yet, else only checked.
void TakeObjectsName(tMapDocument& document, std::string_view value, MessageSink& sink) {
    if (document.ObjectsFileName.empty()) {
        document.ObjectsFileName = std::string(value);
    } else if (!NameMatches(document.ObjectsFileName, value)) {
        sink.WriteMessage("Error: a name in .gmm file does not match");
    }
}

void DecodeLine(std::string_view line, tMapDocument& document, Features features, MessageSink& sink) {
    // A line without '=' is all key with an empty value, as in "Modinfo_Shareable". Only the first
    // '=' splits, so "Modinfo_UserMessage=a=b" gives the message "a=b".
    const auto equals = line.find('=');
    const std::string_view key = line.substr(0, equals);
    const std::string_view value = equals == std::string_view::npos ? std::string_view() : line.substr(equals + 1);
    const std::string upper = AsciiUpper(key);
    if (upper == "MODINFO_USERMESSAGE") {
        document.UserMessage = std::string(value);
    } else if (upper == "MODINFO_SHAREABLE") {
        document.Shareable = true;
    } else if (upper == "MODINFO_MECC") {
        TakeObjectsName(document, value, sink);
        // This key carries name and type in one; EncodeGMM writes them as Modinfo_BinName and
        // Modinfo_BinType=13.
        document.MapType = 13;
    } else if (upper == "MODINFO_REAPER") {
        TakeObjectsName(document, value, sink);
        document.MapType = 11;
    } else if (upper == "MODINFO_3WAY") {
        TakeObjectsName(document, value, sink);
        document.MapType = 49;
    } else if (upper == "MODINFO_BINNAME") {
        TakeObjectsName(document, value, sink);
    } else if (upper == "MODINFO_BINTYPE") {
        // A value that does not parse leaves the type as it was.
        if (const auto number = ParseInt32(value)) {
            document.MapType = *number;
        } else {
            sink.WriteMessage("Error: invalid number in " + std::string(key) + "=" + std::string(value));
        }
    } else if (upper == "QUARNEL_MUSTINCLUDE" && !IsLite(features)) {
        // In the Lite configuration this key ends up among the unknown lines instead, so encoding
        // there still writes the rules back.
        document.MustIncludeRules = std::string(value);
    } else {
        document.UnknownInfoLines.emplace_back(line);
        if (sink.ShowNonErrorMessages) sink.WriteMessage("Unknown command: " + upper);
    }
}

}  // namespace

void DecodeGMM(std::span<const std::uint8_t> bytes, tMapDocument& document, Features features, MessageSink& sink) {
    const std::string_view text = AsText(bytes);
    std::size_t begin = 0;
    while (begin <= text.size()) {
        // The comparison is unsigned because a signed char would make bytes above 127 negative,
        // and each would end the line.
        std::size_t end = begin;
        while (end < text.size() && static_cast<unsigned char>(text[end]) >= 32) ++end;
        const std::string_view line = TrimControl(text.substr(begin, end - begin));
        // CR LF ends two lines, the second of them empty.
        if (!line.empty()) DecodeLine(line, document, features, sink);
        begin = end + 1;
    }
}

std::string EncodeGMM(const tMapDocument& document, Features features) {
    std::string text;
    auto line = [&text](std::string_view part, std::string_view rest = {}) {
        text.append(part).append(rest).append("\r\n");
    };
    line("Modinfo_BinName=", document.ObjectsFileName);
    line("Modinfo_BinType=", std::to_string(document.MapType));
    if (document.Shareable) line("Modinfo_Shareable");
    if (!document.UserMessage.empty()) line("Modinfo_UserMessage=", document.UserMessage);
    for (const auto& unknown : document.UnknownInfoLines) line(unknown);
    if (!IsLite(features) && !document.MustIncludeRules.empty()) line("Quarnel_MustInclude=", document.MustIncludeRules);
    return text;
}

}  // namespace quarnel
