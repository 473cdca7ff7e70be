/*
 * Exercises the state behind the map names dialog without any window. A MapNamesModel is built
 * from a tMapDocument, changed through its public fields and setters, and confirmed with Ok, which
 * writes the values back into that same document or refuses and leaves it alone. Answers to
 * message boxes must be queued in the ScriptedPrompter before the Ok or Help call that shows them.
 * The free functions that split file names, describe type numbers and escape messages are also
 * checked directly, and Features::Full and Features::Lite are compared where their rules differ.
 */
#include "core/package/map_names.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/scripted_prompter.h"

namespace quarnel {
namespace {

using testing::ScriptedPrompter;

// Sets the two fields the model derives name and choice from; the remaining fields keep the
// defaults of tMapDocument unless a test fills them in.
tMapDocument Document(const std::string& objectsFileName, std::int32_t mapType) {
    tMapDocument document;
    document.ObjectsFileName = objectsFileName;
    document.MapType = mapType;
    return document;
}

TEST(MapNames, TakesTheNameFromTheObjectsFileByItsPrefix) {
    struct Case {
        const char* File;
        const char* Full;
        const char* Lite;
    };
    // Full strips a recognised prefix in any letter case, while Lite cuts two characters from the
    // front whatever they are, so "island.bin" becomes "land". Both cut four characters from the
    // end without checking that they are ".bin": "w_M_Reaper_ab" leaves "M_Reape" in Lite, and in
    // Full the remaining "ab" is shorter than four and gives an empty name. Inputs too short for
    // the cuts must yield an empty string.
    const Case cases[] = {
        {"w_M_Reaper_canyon.bin", "canyon", "M_Reaper_canyon"},
        {"W_M_REAPER_x.BIN", "x", "M_REAPER_x"},
        {"w_M_Mecc_hills.bin", "hills", "M_Mecc_hills"},
        {"w_m_3way_dunes.bin", "dunes", "m_3way_dunes"},
        {"w_island.bin", "island", "island"},
        {"island.bin", "island", "land"},
        {"w_M_Reaper_.bin", "", "M_Reaper_"},
        {"w_.bin", "", ""},
        {"w_M_Reaper_ab", "", "M_Reape"},
        {"bin", "", ""},
        {"", "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MapNameFromObjectsFileName(c.File, Features::Full), c.Full) << c.File;
        EXPECT_EQ(MapNameFromObjectsFileName(c.File, Features::Lite), c.Lite) << c.File;
    }
}

TEST(MapNames, ShowsTheDocumentAndStoresTheEditedValuesOnOk) {
    tMapDocument document = Document("w_M_Reaper_canyon.bin", 11);
    // The document holds the message escaped: a backslash followed by n stands for a line break
    // and a doubled backslash for a single one. The model shows the decoded text, hence the real
    // newline and single backslash expected below.
    document.UserMessage = "Made by me\\nThanks to PMS \\\\o/";
    document.Shareable = true;
    document.MustIncludeRules = "xx_test";
    // The two vectors are parallel, so index 0 pairs 1536 with 135 and index 1 pairs 7 with 8.
    // They must stay equally long.
    document.ObjectRuleFrom = {1536, 7};
    document.ObjectRuleTo = {135, 8};
    MapNamesModel model(document, Features::Full);
    EXPECT_EQ(model.MapName, "canyon");
    EXPECT_EQ(model.Choice(), MapTypeChoice::ReaperVsReaper);
    // The number is filled in for a predefined choice too, although its field is disabled then.
    EXPECT_EQ(model.CustomNumber(), "11");
    EXPECT_FALSE(model.CustomNumberEnabled());
    EXPECT_EQ(model.Message, "Made by me\nThanks to PMS \\o/");
    EXPECT_TRUE(model.Shareable);
    EXPECT_EQ(model.IncludeRules, "xx_test");
    EXPECT_EQ(model.ObjectRules, "1536=135 7=8");
    EXPECT_EQ(model.FileNamePreview(), "w_M_Reaper_canyon.bin");

    model.SetChoice(MapTypeChoice::Multiplayer3Way);
    // The preview follows the current choice at once, before Ok has stored anything.
    EXPECT_EQ(model.FileNamePreview(), "w_M_3Way_canyon.bin");
    model.Shareable = false;
    // Blanks around the rule text are trimmed on Ok, which is why "+xx_a" is expected without
    // them.
    model.IncludeRules = "  +xx_a  ";
    model.ObjectRules = " 1=2 ";
    ScriptedPrompter prompter;
    ASSERT_TRUE(model.Ok(prompter));
    EXPECT_EQ(document.ObjectsFileName, "w_M_3Way_canyon.bin");
    EXPECT_EQ(document.MapType, 49);
    EXPECT_FALSE(document.Shareable);
    // The message was not edited, so decoding it in the constructor and encoding it again in Ok
    // has to give back exactly the stored text.
    EXPECT_EQ(document.UserMessage, "Made by me\\nThanks to PMS \\\\o/");
    EXPECT_EQ(document.MustIncludeRules, "+xx_a");
    EXPECT_EQ(document.ObjectRuleFrom, (std::vector<std::int32_t>{1}));
    EXPECT_EQ(document.ObjectRuleTo, (std::vector<std::int32_t>{2}));
    // A successful Ok asks nothing; no answer was queued for it either.
    EXPECT_TRUE(prompter.Messages.empty());
}

TEST(MapNames, EveryChoiceGivesItsTypeAndFileName) {
    struct Case {
        MapTypeChoice Choice;
        std::int32_t Type;
        const char* File;
    };
    // The numbers are sums of the type bits: 49 is 1+16+32, 13 is 1+4+8 and 11 is 1+2+8.
    // Singleplayer adds no tag after "w_", and blanks and underscores within the name are kept as
    // typed.
    const Case cases[] = {
        {MapTypeChoice::Singleplayer, 0, "w_x y_z.bin"},
        {MapTypeChoice::Multiplayer3Way, 49, "w_M_3Way_x y_z.bin"},
        {MapTypeChoice::MeccVsMecc, 13, "w_M_Mecc_x y_z.bin"},
        {MapTypeChoice::ReaperVsReaper, 11, "w_M_Reaper_x y_z.bin"},
    };
    for (const auto& c : cases) {
        tMapDocument document = Document("w_a.bin", 0);
        MapNamesModel model(document, Features::Full);
        model.MapName = "x y_z";
        // SetChoice also replaces the custom number, so the number can be read back before Ok.
        model.SetChoice(c.Choice);
        EXPECT_EQ(model.CustomNumber(), std::to_string(c.Type));
        ScriptedPrompter prompter;
        ASSERT_TRUE(model.Ok(prompter));
        EXPECT_EQ(document.MapType, c.Type);
        EXPECT_EQ(document.ObjectsFileName, c.File);
    }
}

TEST(MapNames, ATypeOutsideTheFourShowsAsCustomAndKeepsItsNumber) {
    // The whole number decides, not just its low bits: 256 has all seven type bits clear like
    // Singleplayer's 0, yet it counts as Custom. The value must survive Ok unchanged, negative
    // ones included.
    for (const std::int32_t type : {-1, 256, 17}) {
        tMapDocument document = Document("w_a.bin", type);
        MapNamesModel model(document, Features::Full);
        EXPECT_EQ(model.Choice(), MapTypeChoice::Custom);
        EXPECT_TRUE(model.CustomNumberEnabled());
        EXPECT_EQ(model.CustomNumber(), std::to_string(type));
        EXPECT_EQ(model.FileNamePreview(), "w_a.bin");
        ScriptedPrompter prompter;
        ASSERT_TRUE(model.Ok(prompter));
        EXPECT_EQ(document.MapType, type);
    }
}

TEST(MapNames, DescribesTheSevenTypeBits) {
    struct Case {
        std::int32_t Type;
        const char* Description;
    };
    // Bits 2 and 4 mean no Mecc and no Reaper base, 16 and 32 mean one of each, and neither bit
    // means two. When both bits of a race are set they contradict each other and the count becomes
    // "?", as in 127. Type 256 lies above the seven bits and reads like 0. A count of one takes
    // the singular, zero the plural.
    const Case cases[] = {
        {0, "Singleplayer\r2 Mecc bases\r2 Reaper bases\r1 Kabuto\rHosting allowed"},
        {127, "Multiplayer\r? Mecc bases\r? Reaper bases\r0 Kabutos\rNo hosting allowed"},
        {256, "Singleplayer\r2 Mecc bases\r2 Reaper bases\r1 Kabuto\rHosting allowed"},
        {2 | 32, "Singleplayer\r0 Mecc bases\r1 Reaper base\r1 Kabuto\rHosting allowed"},
        {1 | 16 | 4, "Multiplayer\r1 Mecc base\r0 Reaper bases\r1 Kabuto\rHosting allowed"},
        {49, "Multiplayer\r1 Mecc base\r1 Reaper base\r1 Kabuto\rHosting allowed"},
    };
    for (const auto& c : cases) {
        tMapDocument document = Document("w_a.bin", 0);
        MapNamesModel model(document, Features::Full);
        model.SetChoice(MapTypeChoice::Custom);
        model.SetCustomNumber(std::to_string(c.Type));
        EXPECT_EQ(model.TypeDescription(), c.Description) << c.Type;
        EXPECT_EQ(DescribeMapType(c.Type), c.Description) << c.Type;
    }
}

TEST(MapNames, ACustomNumberThatIsNoNumberIsEmptiedAndRefusedOnOk) {
    tMapDocument document = Document("w_a.bin", 13);
    MapNamesModel model(document, Features::Full);
    // Switching to Custom keeps the number of the previous type as a starting value, here 13.
    model.SetChoice(MapTypeChoice::Custom);
    EXPECT_EQ(model.CustomNumber(), "13");
    // A number followed by other characters is rejected as a whole instead of being read as 12.
    // The empty field is then described like type 0, but Ok must not store 0 in its place.
    model.SetCustomNumber("12x");
    EXPECT_EQ(model.CustomNumber(), "");
    EXPECT_EQ(model.TypeDescription(), DescribeMapType(0));
    ScriptedPrompter prompter;
    prompter.AnswerMessage(DialogButton::Ok);
    EXPECT_FALSE(model.Ok(prompter));
    EXPECT_EQ(prompter.Shown(), (std::vector<std::string>{"Invalid data: The custom map type is invalid!"}));
    EXPECT_EQ(document.MapType, 13);
}

TEST(MapNames, OkRefusesNoChoiceAndBadNamesAndStoresNothing) {
    tMapDocument document = Document("w_a.bin", 0);
    document.UserMessage = "old";
    MapNamesModel model(document, Features::Full);
    // Changed so that a partial store would show: if Ok wrote the message before checking choice
    // and name, the document would no longer hold "old".
    model.Message = "new";
    model.SetChoice(MapTypeChoice::None);
    ScriptedPrompter prompter;
    prompter.AnswerMessage(DialogButton::Ok);
    EXPECT_FALSE(model.Ok(prompter));
    // With a valid choice set, the refusals that follow can come from the name alone.
    model.SetChoice(MapTypeChoice::MeccVsMecc);
    // Besides the characters reserved in Windows file names, control characters such as 0x1f are
    // refused, and so are 0x7f and 0xff.
    for (const char* bad : {"a:b", "a\"b", "a*b", "a/b", "a<b", "a>b", "a?b", "a\\b", "a|b", "a\x7f", "a\x1f", "a\xff"}) {
        model.MapName = bad;
        prompter.AnswerMessage(DialogButton::Ok);
        EXPECT_FALSE(model.Ok(prompter)) << bad;
    }
    // One refusal for the missing choice plus twelve bad names makes 13 messages, one for each
    // failed Ok. The assertion also protects the indexing up to 12 below.
    ASSERT_EQ(prompter.Shown().size(), 13u);
    EXPECT_EQ(prompter.Shown()[0], "Error: ???");
    EXPECT_EQ(prompter.Shown()[1], "Error: Invalid character in map name");
    EXPECT_EQ(prompter.Shown()[12], "Error: Invalid character in map name");
    EXPECT_EQ(document.ObjectsFileName, "w_a.bin");
    EXPECT_EQ(document.UserMessage, "old");
    EXPECT_EQ(document.MapType, 0);

    // These bytes border on the refused ones: "~" is 0x7e, just below 0x7f, and 0xfe is just below
    // 0xff. The same model can still be confirmed after earlier refusals.
    model.MapName = "caf\xe9 \xfe_1 ~";
    EXPECT_TRUE(model.Ok(prompter));
    EXPECT_EQ(document.ObjectsFileName, "w_M_Mecc_caf\xe9 \xfe_1 ~.bin");
}

TEST(MapNames, AnEmptyNameBecomesTest) {
    tMapDocument document = Document("w_.bin", 0);
    MapNamesModel model(document, Features::Full);
    EXPECT_EQ(model.MapName, "");
    // The preview shows the name as it is, still empty; the replacement "test" appears when Ok
    // builds the stored file name. Lite refuses an empty name instead.
    EXPECT_EQ(model.FileNamePreview(), "w_.bin");
    ScriptedPrompter prompter;
    ASSERT_TRUE(model.Ok(prompter));
    EXPECT_EQ(document.ObjectsFileName, "w_test.bin");
}

TEST(MapNames, EscapesTheMessageBothWays) {
    // A CR LF pair counts as one line break, and a lone CR or LF as one each. Treating the
    // characters of a pair separately would double the breaks.
    EXPECT_EQ(EscapeUserMessage("one\r\ntwo\rthree\nfour"), "one\\ntwo\\nthree\\nfour");
    EXPECT_EQ(EscapeUserMessage("a\\b"), "a\\\\b");
    EXPECT_EQ(EscapeUserMessage("tab\there"), "tab here");
    EXPECT_EQ(EscapeUserMessage("\r\n\r\n"), "\\n\\n");
    EXPECT_EQ(UnescapeUserMessage("one\\ntwo\\Nthree"), "one\ntwo\nthree");
    EXPECT_EQ(UnescapeUserMessage("a\\\\b"), "a\\b");
    // An unknown escape disappears together with its letter, and a lone backslash at the end is
    // dropped, which leaves "ab".
    EXPECT_EQ(UnescapeUserMessage("a\\xb\\"), "ab");
    // Decoding has to run from left to right: the doubled backslash is consumed first, so the n
    // after it is plain text and no line break.
    EXPECT_EQ(UnescapeUserMessage("\\\\n"), "\\n");
    // The round trip is exact for texts like these. It would not be for CR LF, which comes back as
    // LF, or for a tab, which becomes a blank.
    for (const std::string message : {"two\nlines", "back\\slash\\n", "\n\nend\n", "plain"}) {
        EXPECT_EQ(UnescapeUserMessage(EscapeUserMessage(message)), message);
    }
}

TEST(MapNames, ATwoLineMessageIsStoredEscapedAndShowsAsTwoLinesAgain) {
    tMapDocument document = Document("w_a.bin", 0);
    MapNamesModel first(document, Features::Full);
    first.Message = "line one\r\nline two";
    ScriptedPrompter prompter;
    ASSERT_TRUE(first.Ok(prompter));
    EXPECT_EQ(document.UserMessage, "line one\\nline two");
    // A second model on the same document reads what the first one stored, so the CR LF typed
    // above comes back as a single LF.
    const MapNamesModel again(document, Features::Full);
    EXPECT_EQ(again.Message, "line one\nline two");
}

TEST(MapNames, ObjectRulesKeepTheWellFormedPairsOnly) {
    tMapDocument document = Document("w_a.bin", 0);
    // Old rules that Ok has to replace; appending to them would leave 99 and 98 in front.
    document.ObjectRuleFrom = {99};
    document.ObjectRuleTo = {98};
    MapNamesModel model(document, Features::Full);
    // Items are split at blanks and need exactly one "=" with a whole number on each side. That
    // drops "x=3", "5=", "=6", "1=2=3" and "4" without a message, while signs are accepted, so
    // "-2=+9" gives -2 and 9.
    model.ObjectRules = "1536=135  x=3 7=8 5= =6 1=2=3 4 -2=+9";
    ScriptedPrompter prompter;
    ASSERT_TRUE(model.Ok(prompter));
    EXPECT_EQ(document.ObjectRuleFrom, (std::vector<std::int32_t>{1536, 7, -2}));
    EXPECT_EQ(document.ObjectRuleTo, (std::vector<std::int32_t>{135, 8, 9}));

    // A blank field means no rules and empties both vectors; it does not keep the previous ones.
    model.ObjectRules = "   ";
    ASSERT_TRUE(model.Ok(prompter));
    EXPECT_TRUE(document.ObjectRuleFrom.empty());
    EXPECT_TRUE(document.ObjectRuleTo.empty());
}

TEST(MapNames, TheLiteBuildUsesThePlainFileNameAndRefusesAnEmptyName) {
    tMapDocument document = Document("w_M_Mecc_hills.bin", 13);
    // Lite has no rule fields, so Ok must leave the document's rules alone. Writing back empty
    // text would delete the rules of a map made with the full build.
    document.MustIncludeRules = "kept";
    document.ObjectRuleFrom = {1};
    document.ObjectRuleTo = {2};
    MapNamesModel model(document, Features::Lite);
    EXPECT_EQ(model.MapNameLabel(), "In-game map name:");
    EXPECT_FALSE(model.HasRuleFields());
    EXPECT_EQ(model.MapName, "M_Mecc_hills");
    EXPECT_EQ(model.Choice(), MapTypeChoice::MeccVsMecc);
    model.MapName = "";
    ScriptedPrompter prompter;
    prompter.AnswerMessage(DialogButton::Ok);
    EXPECT_FALSE(model.Ok(prompter));
    EXPECT_EQ(prompter.Shown(), (std::vector<std::string>{"Error: You must enter something for map name!"}));

    model.MapName = "hills";
    // In Lite the choice sets the type number but adds no tag to the file name: type 11 is stored
    // with "w_hills.bin".
    model.SetChoice(MapTypeChoice::ReaperVsReaper);
    EXPECT_EQ(model.FileNamePreview(), "w_hills.bin");
    ASSERT_TRUE(model.Ok(prompter));
    EXPECT_EQ(document.ObjectsFileName, "w_hills.bin");
    EXPECT_EQ(document.MapType, 11);
    EXPECT_EQ(document.MustIncludeRules, "kept");
    EXPECT_EQ(document.ObjectRuleFrom, (std::vector<std::int32_t>{1}));
}

// The text is compared character for character, so its spelling and its CR line ends are part of
// the expectation. Lite shows the beginning of the same text, up to the paragraph on sharing.
const std::string kHelp =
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
    "But keep in mind that anyone who got your map can check this :)\r\r"
    "Include rules modify the default include list generator's behaviour.\r"
    "It consists of items separated by spaces.\rExample: xx_test -xx_mecc_flick +xx_test2\r"
    "xx_test gets appended to the list\rxx_mecc_flick is prevented from entering the list\r"
    "xx_test_2 is added at the beginning of the list.\r\r"
    "Object rules contains space-separate assignments like 1536=135.\r"
    "This makes object 1536 appear in the editor the same way 135 appears.\r"
    "This can be handy when using hacked objects.";

TEST(MapNames, HelpShowsItsTextInABoxWithoutCaption) {
    tMapDocument document = Document("w_a.bin", 0);
    ScriptedPrompter prompter;
    prompter.AnswerMessage(DialogButton::Ok);
    prompter.AnswerMessage(DialogButton::Ok);
    MapNamesModel(document, Features::Full).Help(prompter);
    MapNamesModel(document, Features::Lite).Help(prompter);
    ASSERT_EQ(prompter.Messages.size(), 2u);
    EXPECT_EQ(prompter.Messages[0].Caption, "");
    EXPECT_EQ(prompter.Messages[0].Text, kHelp);
    // The searched text is 14 characters long, CR included, so the cut falls right behind the
    // first CR and drops the blank line and the rule paragraphs. If the text were not found, npos
    // + 14 would wrap around to 13 and the ends_with check below would fail.
    const std::string lite = kHelp.substr(0, kHelp.find("check this :)\r") + 14);
    EXPECT_TRUE(lite.ends_with("But keep in mind that anyone who got your map can check this :)\r"));
    EXPECT_EQ(prompter.Messages[1].Text, lite);
}

TEST(MapNames, APrompterWithoutWindowPressesOkAtOnce) {
    NullPrompter windowless;
    // Starts from an empty file name and a type that counts as Custom, so the values checked at
    // the end must come from the model. They have to be set before EditMapNames, since no one can
    // enter them without a window.
    tMapDocument document = Document("", -1);
    MapNamesModel model(document, Features::Full);
    model.MapName = "fresh";
    model.SetChoice(MapTypeChoice::Singleplayer);
    EXPECT_TRUE(EditMapNames(windowless, model));
    EXPECT_EQ(document.ObjectsFileName, "w_fresh.bin");
    EXPECT_EQ(document.MapType, 0);
}

}  // namespace
}  // namespace quarnel
