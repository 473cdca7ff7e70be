/*
 * Tests the reading and writing of a map's information file, a text of keys with optional values,
 * against the fields of tMapDocument. DecodeGMM fills a document that may already hold values and
 * reports problems to a sink while it goes on reading; EncodeGMM turns a document back into text.
 * On both sides the Features value decides whether the include rules are a known key. The last
 * test runs both directions in a row.
 */
#include "core/package/gmm_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quarnel {
namespace {

// The span does not own the bytes, so text has to outlive its use. A string made from a literal
// inside a DecodeGMM call lasts until that call has returned. Passing size() keeps zero bytes in
// the text.
std::span<const std::uint8_t> Bytes(const std::string& text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

tMapDocument Decoded(const std::string& text, RecordingSink& sink, Features features = Features::Full) {
    tMapDocument document;
    DecodeGMM(Bytes(text), document, features, sink);
    return document;
}

TEST(GmmDecode, ReadsEveryKnownKeyWithoutRegardToCase) {
    RecordingSink sink;
    const tMapDocument document = Decoded(
        "modinfo_binname=w_canyon.bin\r\n"
        "Modinfo_BinType=1\r\n"
        "MODINFO_SHAREABLE=no\r\n"
        "Modinfo_UserMessage=Hello\\nWorld=yes\r\n"
        "Quarnel_MustInclude=xx_test -xx_mecc_flick\r\n",
        sink);
    EXPECT_EQ(document.ObjectsFileName, "w_canyon.bin");
    EXPECT_EQ(document.MapType, 1);
    // The key alone sets the flag; its value "no" does not clear it.
    EXPECT_TRUE(document.Shareable);
    // The value starts after the first equals sign, so the second one belongs to the message. The
    // backslash and the n stay two characters.
    EXPECT_EQ(document.UserMessage, "Hello\\nWorld=yes");
    EXPECT_EQ(document.MustIncludeRules, "xx_test -xx_mecc_flick");
    EXPECT_TRUE(document.UnknownInfoLines.empty());
    EXPECT_TRUE(sink.Messages.empty());
}

TEST(GmmDecode, TypeKeysSetTheirTypeAndLaterLinesOverrideEarlierOnes) {
    struct Case {
        const char* Text;
        std::int32_t Type;
    };
    // Lines apply in file order and the last one that sets a type wins, whichever key it uses: 13
    // then 17 gives 17, and 17 then 11 gives 11.
    const Case cases[] = {
        {"Modinfo_Mecc=w_M_Mecc_a.bin", 13},
        {"Modinfo_Reaper=w_M_Reaper_a.bin", 11},
        {"Modinfo_3Way=w_M_3Way_a.bin", 49},
        {"Modinfo_Mecc=w_a.bin\rModinfo_BinType=17", 17},
        {"Modinfo_BinType=17\rModinfo_Reaper=w_a.bin", 11},
        {"Modinfo_BinType= -1 ", -1},
    };
    for (const auto& c : cases) {
        RecordingSink sink;
        EXPECT_EQ(Decoded(c.Text, sink).MapType, c.Type) << c.Text;
    }
}

TEST(GmmDecode, EveryByteBelowThirtyTwoEndsALineAndBlanksAreTrimmed) {
    // The zero byte needs the explicit length 1, since a string made from the literal alone would
    // be empty. The separator is written twice to make an empty line, which must not turn up among
    // the unknown lines.
    for (const std::string& separator : std::vector<std::string>{"\r\n", "\n", "\t", "\r", std::string("\0", 1), "\x1f"}) {
        RecordingSink sink;
        const tMapDocument document =
            Decoded("  Modinfo_BinName=w_a.bin  " + separator + separator + "Modinfo_BinType=49", sink);
        EXPECT_EQ(document.ObjectsFileName, "w_a.bin");
        EXPECT_EQ(document.MapType, 49);
        EXPECT_TRUE(document.UnknownInfoLines.empty());
    }
}

TEST(GmmDecode, AnInvalidTypeNumberKeepsThePreviousTypeAndIsReported) {
    RecordingSink sink;
    const tMapDocument document = Decoded("Modinfo_BinType=11\r\nModInfo_BinType=abc\r\nModinfo_BinType=99999999999", sink);
    // abc is no number and 99999999999 does not fit into 32 bits, so the 11 of the first line
    // stays. The reports quote each line in the case it was written in.
    EXPECT_EQ(document.MapType, 11);
    ASSERT_EQ(sink.Messages.size(), 2u);
    EXPECT_EQ(sink.Messages[0], "Error: invalid number in ModInfo_BinType=abc");
    EXPECT_EQ(sink.Messages[1], "Error: invalid number in Modinfo_BinType=99999999999");
}

TEST(GmmDecode, ANameThatDoesNotMatchTheKnownOneIsReportedAndIgnored) {
    RecordingSink sink;
    tMapDocument document;
    document.ObjectsFileName = "w_M_Mecc_canyon.bin";
    DecodeGMM(Bytes("Modinfo_Mecc=W_*.BIN\r\nModinfo_BinName=w_other.bin"), document, Features::Full, sink);
    EXPECT_EQ(document.ObjectsFileName, "w_M_Mecc_canyon.bin");
    // The name already in the document wins, yet the Modinfo_Mecc key still sets its type 13.
    EXPECT_EQ(document.MapType, 13);
    EXPECT_EQ(sink.Joined(), "Error: a name in .gmm file does not match");
}

TEST(GmmDecode, UnknownLinesAreKeptWholeAndNamedOnlyWhileInformationIsShown) {
    RecordingSink quiet;
    const tMapDocument document = Decoded("  Foo = bar  \r\nJustAWord\r\n", quiet);
    EXPECT_EQ(document.UnknownInfoLines, (std::vector<std::string>{"Foo = bar", "JustAWord"}));
    EXPECT_TRUE(quiet.Messages.empty());

    RecordingSink verbose;
    verbose.ShowNonErrorMessages = true;
    Decoded("Foo = bar\r\nJustAWord", verbose);
    // The message gives the key in upper case up to the equals sign, hence the blank after FOO. A
    // line without an equals sign is named whole.
    EXPECT_EQ(verbose.Messages, (std::vector<std::string>{"Unknown command: FOO ", "Unknown command: JUSTAWORD"}));
}

TEST(GmmDecode, TheLiteBuildTreatsIncludeRulesAsUnknown) {
    RecordingSink sink;
    const tMapDocument document = Decoded("Quarnel_MustInclude=xx_test", sink, Features::Lite);
    EXPECT_TRUE(document.MustIncludeRules.empty());
    // Because the line is kept here, encoding the document in Lite still writes the rules back.
    EXPECT_EQ(document.UnknownInfoLines, (std::vector<std::string>{"Quarnel_MustInclude=xx_test"}));
}

// A document with every field the information file holds.
tMapDocument EveryField() {
    // A new field has to be added here and to the comparisons in the round trip test, or that test
    // passes without covering it.
    tMapDocument document;
    document.ObjectsFileName = "w_M_3Way_canyon.bin";
    document.MapType = 49;
    document.Shareable = true;
    document.UserMessage = "two\\nlines \\\\ back";
    document.UnknownInfoLines = {"Foo=bar", "Baz"};
    document.MustIncludeRules = "xx_test -xx_b";
    return document;
}

TEST(GmmEncode, WritesTheKnownKeysFirstThenTheUnknownLinesThenTheIncludeRules) {
    const tMapDocument document = EveryField();
    EXPECT_EQ(EncodeGMM(document, Features::Full),
              "Modinfo_BinName=w_M_3Way_canyon.bin\r\n"
              "Modinfo_BinType=49\r\n"
              "Modinfo_Shareable\r\n"
              "Modinfo_UserMessage=two\\nlines \\\\ back\r\n"
              "Foo=bar\r\n"
              "Baz\r\n"
              "Quarnel_MustInclude=xx_test -xx_b\r\n");
    EXPECT_EQ(EncodeGMM(document, Features::Lite),
              "Modinfo_BinName=w_M_3Way_canyon.bin\r\n"
              "Modinfo_BinType=49\r\n"
              "Modinfo_Shareable\r\n"
              "Modinfo_UserMessage=two\\nlines \\\\ back\r\n"
              "Foo=bar\r\n"
              "Baz\r\n");
}

TEST(GmmEncode, LeavesOutEmptyOptionalLinesAndWritesMinusOneForNoType) {
    tMapDocument document;
    document.ObjectsFileName = "w_a.bin";
    // MapType is left at its default, which is written as -1.
    EXPECT_EQ(EncodeGMM(document, Features::Full), "Modinfo_BinName=w_a.bin\r\nModinfo_BinType=-1\r\n");
}

TEST(GmmCodec, AWrittenFileDecodesToTheSameValues) {
    const tMapDocument document = EveryField();
    RecordingSink sink;
    const tMapDocument back = Decoded(EncodeGMM(document, Features::Full), sink);
    EXPECT_EQ(back.ObjectsFileName, document.ObjectsFileName);
    EXPECT_EQ(back.MapType, document.MapType);
    EXPECT_EQ(back.Shareable, document.Shareable);
    EXPECT_EQ(back.UserMessage, document.UserMessage);
    EXPECT_EQ(back.UnknownInfoLines, document.UnknownInfoLines);
    EXPECT_EQ(back.MustIncludeRules, document.MustIncludeRules);
    EXPECT_TRUE(sink.Messages.empty());
}

}  // namespace
}  // namespace quarnel
