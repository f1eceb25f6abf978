// The runner's script text: every command's arguments, the errors of malformed lines, and the
// trace's value formats (these decide whether a scenario's expected lines can ever match).
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "ScriptParser.h"
#include "TraceCompare.h"
#include "ValueFormat.h"

namespace {

using qvscript::Command;
using qvscript::Op;

Command parseOne(const std::string& line) {
    std::optional<Command> cmd;
    qvscript::ParseError error;
    EXPECT_TRUE(qvscript::parseLine(line, 7, cmd, error)) << line << ": " << error.message;
    EXPECT_TRUE(cmd.has_value()) << line;
    return cmd.value_or(Command{});
}

// Parses one line that must be refused and returns the message for the caller to compare. The line
// number passed in, 4, has to come back in the error.
std::string errorOf(const std::string& line) {
    std::optional<Command> cmd;
    qvscript::ParseError error;
    EXPECT_FALSE(qvscript::parseLine(line, 4, cmd, error)) << line;
    EXPECT_EQ(error.line, 4);
    return error.message;
}

// Goes through the commands one at a time, reusing c. Where several arguments are indexed,
// ASSERT_EQ on the size comes first, so a short list ends the test instead of being read past its
// end.
TEST(ScriptParser, CommandsAndTheirArguments) {
    Command c = parseOne("settings score double 0.5");
    EXPECT_EQ(c.op, Op::Settings);
    EXPECT_EQ(c.name, "score");
    EXPECT_EQ(std::get<double>(c.value), 0.5);
    // std::get throws when the value holds another type, so these lines check the type word as
    // well as the number. The float is compared with 0.1f, since 0.1 as a double is a different
    // value.
    EXPECT_EQ(std::get<float>(parseOne("settings musicvol float 0.1").value), 0.1f);
    EXPECT_EQ(std::get<int>(parseOne("settings level int -3").value), -3);
    EXPECT_EQ(std::get<bool>(parseOne("settings sound bool false").value), false);
    EXPECT_EQ(std::get<std::string>(parseOne("settings name string \"Ann Lee\"").value), "Ann Lee");
    EXPECT_EQ(std::get<std::string>(parseOne("settings name string \"\"").value), "");

    EXPECT_EQ(parseOne("time 1700000123").number, 1700000123);

    // The repeat count expands in place: 4294967295*3 becomes three copies of the largest 32-bit
    // value, between the 7 and the 0, five values in all.
    c = parseOne("random 7 4294967295*3 0");
    EXPECT_EQ(c.randoms, (std::vector<uint32_t>{7, 4294967295u, 4294967295u, 4294967295u, 0}));

    // Quoted and bare answers both arrive as text without their quotes, and the empty string still
    // counts as an argument, hence three.
    c = parseOne("host QueryConsent \"0\" \"\" 2");
    EXPECT_EQ(c.op, Op::Host);
    EXPECT_EQ(c.name, "QueryConsent");
    ASSERT_EQ(c.args.size(), 3u);
    EXPECT_EQ(c.args[0].text, "0");
    EXPECT_EQ(c.args[1].text, "");
    EXPECT_EQ(c.args[2].text, "2");

    c = parseOne("nohost QueryConsent showFSAds");
    ASSERT_EQ(c.args.size(), 2u);
    EXPECT_EQ(c.args[1].text, "showFSAds");

    c = parseOne("throw showCrossAd Encrypt");
    EXPECT_EQ(c.op, Op::Throw);
    ASSERT_EQ(c.args.size(), 2u);
    EXPECT_EQ(c.args[0].text, "showCrossAd");
    EXPECT_EQ(c.args[1].text, "Encrypt");

    // Seconds are turned into steps of a sixtieth: 2.0 gives 120 and 0.05 gives 3. Zero is valid
    // and gives no steps.
    EXPECT_EQ(parseOne("advance 2.0").number, 120);
    EXPECT_EQ(parseOne("advance 0.05").number, 3);
    EXPECT_EQ(parseOne("advance 0").number, 0);

    c = parseOne("tap 711 400.5");
    EXPECT_EQ(c.op, Op::Tap);
    EXPECT_EQ(c.x, 711);
    EXPECT_EQ(c.y, 400.5);
    EXPECT_EQ(parseOne("down 1 2").op, Op::Down);
    EXPECT_EQ(parseOne("up 1 2").op, Op::Up);
    EXPECT_EQ(parseOne("move 3.5 4").op, Op::Move);
    EXPECT_EQ(parseOne("cancel 3 4").y, 4);
    EXPECT_EQ(parseOne("key back").op, Op::KeyBack);
    EXPECT_EQ(parseOne("key space").name, "space");
    // The text is one argument: blanks around it are dropped, the one between the words stays. In
    // the quoted form below, the escape \t is decoded to a real tab.
    EXPECT_EQ(parseOne("type  hello world ").args.at(0).text, "hello world");
    EXPECT_EQ(parseOne("type \"a\\tb\"").args.at(0).text, "a\tb");
    EXPECT_EQ(parseOne("print state").op, Op::PrintState);
    EXPECT_EQ(parseOne("print labels").op, Op::PrintLabels);
    EXPECT_EQ(parseOne("print nodes").op, Op::PrintNodes);
    EXPECT_EQ(parseOne("background").op, Op::Background);
    // The 7 is the line number that parseOne passes in; a command has to carry it.
    EXPECT_EQ(parseOne("nojvm").line, 7);
}

// Only the first word is split off. What follows stays one argument, with its inner spaces and
// quotes untouched, so JSON can be written without escaping it.
TEST(ScriptParser, AnswerDataIsTheRestOfTheLine) {
    Command c = parseOne("answer backup {\"status\": \"success\"}");
    ASSERT_EQ(c.args.size(), 2u);
    EXPECT_EQ(c.args[0].text, "backup");
    EXPECT_EQ(c.args[1].text, "{\"status\": \"success\"}");
    EXPECT_FALSE(c.args[1].isNull);

    // The bare word null sets isNull, in the first place as well as in the data.
    c = parseOne("answer null null");
    EXPECT_TRUE(c.args[0].isNull);
    EXPECT_TRUE(c.args[1].isNull);

    // An empty quoted string is a present but empty text, which must not be confused with null.
    c = parseOne("answer \"\" \"\"");
    EXPECT_FALSE(c.args[0].isNull);
    EXPECT_EQ(c.args[1].text, "");
    EXPECT_FALSE(c.args[1].isNull);

    // A quoted "null" is the text null, not a null string.
    c = parseOne("answer myrank \"null\"");
    EXPECT_FALSE(c.args[1].isNull);
    EXPECT_EQ(c.args[1].text, "null");
}

// The entry point goes into name and not into args, so five words after the command leave four
// arguments. The word true stays text here; no type is worked out for it.
TEST(ScriptParser, CallArgumentsKeepNullApart) {
    Command c = parseOne("call ApiLoginResult \"u 1\" p1 null true");
    EXPECT_EQ(c.name, "ApiLoginResult");
    ASSERT_EQ(c.args.size(), 4u);
    EXPECT_EQ(c.args[0].text, "u 1");
    EXPECT_EQ(c.args[1].text, "p1");
    EXPECT_TRUE(c.args[2].isNull);
    EXPECT_EQ(c.args[3].text, "true");
    EXPECT_TRUE(parseOne("call ApiOnBackup").args.empty());
}

TEST(ScriptParser, QuotedStringsDecodeJsonEscapes) {
    Command c = parseOne(R"(settings name string "q\" b\\ \u00e9 \ud83d\ude00 \/")");
    EXPECT_EQ(std::get<std::string>(c.value), "q\" b\\ \xc3\xa9 \xf0\x9f\x98\x80 /");
}

// Messages are compared whole, so rewording one in the parser means changing it here too. Apart
// from unknown commands, each starts with the command's name and a colon.
TEST(ScriptParser, MalformedLines) {
    struct Case {
        const char* line;
        const char* message;
    };
    // Several cases sit at or beyond a limit: 4294967296 is one more than 32 bits can hold,
    // 99999999999 overflows an int, 1e40 overflows a float, and 1e9 seconds is far above 48 hours,
    // which are 172800 seconds.
    const Case cases[] = {
        {"jump 3", "unknown command jump"},
        {"\"launch\"", "unknown command launch"},
        {"launch now", "launch: unexpected text after the command: now"},
        {"advance", "advance: missing seconds"},
        {"advance abc", "advance: seconds is not a number: abc"},
        {"advance -1", "advance: cannot advance by a negative time"},
        {"advance nan", "advance: seconds is not a number: nan"},
        {"advance 1e9", "advance: advance is longer than 48 hours"},
        {"tap 10", "tap: missing y"},
        {"tap 10 x", "tap: y is not a number: x"},
        {"key home", "key: unknown key home (back or space)"},
        {"settings level long 3", "settings: unknown settings type long (int, float, double, bool, string)"},
        {"settings level int 3.5", "settings: not an int: 3.5"},
        {"settings level int 99999999999", "settings: not an int: 99999999999"},
        {"settings sound bool yes", "settings: not true or false: yes"},
        {"settings musicvol float 1e40", "settings: not a float: 1e40"},
        {"settings name string", "settings: missing settings value"},
        {"time soon", "time: time is not whole seconds: soon"},
        {"random", "random: missing random values"},
        {"random -1", "random: not a 32-bit unsigned value: -1"},
        {"random 4294967296", "random: not a 32-bit unsigned value: 4294967296"},
        {"random 5*0", "random: bad repeat count in 5*0"},
        {"host QueryConsent", "host: missing answers of QueryConsent"},
        {"host showFSAds 1", "host: host method showFSAds returns nothing to script"},
        {"host getFoo 1", "host: unknown host method getFoo"},
        {"host isAppOpenAd yes", "host: answer of isAppOpenAd is not an int: yes"},
        {"host QueryConsent \"0", "host: unterminated quoted string"},
        {"host QueryConsent \"0\"1", "host: text right after a closing quote"},
        {"host QueryConsent \"\\x\"", "host: unknown escape \\x in a quoted string"},
        {"host QueryConsent \"\\ud800\"", "host: unpaired surrogate in a quoted string"},
        {"nohost", "nohost: missing host method"},
        {"nohost Speak", "nohost: unknown host method Speak"},
        {"throw", "throw: missing host method"},
        {"throw Speak", "throw: unknown host method Speak"},
        {"answer backup", "answer: missing answer data"},
        {"answer backup \"a\" b", "answer: text after the closing quote of answer data"},
        {"call", "call: missing entry point name"},
        {"type", "type: missing text"},
        {"type null", "type: cannot type null"},
        {"print screen", "print: cannot print screen (state, labels, nodes)"},
    };
    for (const Case& c : cases) EXPECT_EQ(errorOf(c.line), c.message) << c.line;
}

TEST(ScriptParser, RandomExpansionIsCappedPerLineAndPerScript) {
    // Up to the caps the values are all there.
    std::vector<Command> commands;
    qvscript::ParseError error;
    // Both caps are inclusive. The first line reaches 1000000 values with two groups of 500000,
    // and the four lines together make exactly 4000000.
    ASSERT_TRUE(qvscript::parseScript("random 1*500000 2*500000\nrandom 3*1000000\nrandom 4*1000000\nrandom 5*1000000\n",
                                      commands, error))
        << error.message;
    EXPECT_EQ(commands[0].randoms.size(), qvscript::kMaxRandomsPerLine);
    // The last value comes from the second group, so that group was not cut off.
    EXPECT_EQ(commands[0].randoms.back(), 2u);

    struct Case {
        std::string script;
        int line;
        std::string message;
    };
    std::string wide = "random";  // the 10 KB script that once expanded to 4 GB
    // A thousand groups of a million values would be 1000000000 values of four bytes each.
    for (int i = 0; i < 1000; ++i) wide += " 0*1000000";
    std::string tall;
    for (int i = 0; i < 5; ++i) tall += "random 7*1000000\n";
    const Case cases[] = {
        {"random 1*1000000 2", 1, "random: more than 1000000 values on one line"},
        {"launch\n" + wide + "\n", 2, "random: more than 1000000 values on one line"},
        {tall, 5, "random: more than 4000000 values in the script"},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(qvscript::parseScript(c.script, commands, error));
        EXPECT_EQ(error.line, c.line);
        EXPECT_EQ(error.message, c.message);
    }
}

TEST(ScriptParser, WholeScriptsNumberTheirLines) {
    std::vector<Command> commands;
    qvscript::ParseError error;
    ASSERT_TRUE(qvscript::parseScript("# comment\n\n  # indented comment\r\nlaunch\r\nadvance 1\n", commands, error));
    ASSERT_EQ(commands.size(), 2u);
    EXPECT_EQ(commands[0].line, 4);
    EXPECT_EQ(commands[1].line, 5);
    EXPECT_EQ(commands[1].number, 60);

    EXPECT_FALSE(qvscript::parseScript("launch\n\nadvance x\nlaunch\n", commands, error));
    EXPECT_EQ(error.line, 3);
    // Bytes that are no text at all are reported, not crashed on.
    EXPECT_FALSE(qvscript::parseScript(std::string("launch\n\x01\xff\x00z\n", 11), commands, error));
    // The explicit length of 11 above carries the zero byte and the z after it into the string;
    // built from the literal alone, it would end at the zero byte.
    EXPECT_EQ(error.line, 2);
}

TEST(ValueFormat, NumbersInTheirShortestExactForm) {
    EXPECT_EQ(qvscript::formatDouble(500), "500");
    EXPECT_EQ(qvscript::formatDouble(0.5), "0.5");
    EXPECT_EQ(qvscript::formatDouble(-70), "-70");
    EXPECT_EQ(qvscript::formatDouble(1000000), "1000000");
    EXPECT_EQ(qvscript::formatDouble(1700000000), "1700000000");
    EXPECT_EQ(qvscript::formatDouble(0.1), "0.1");
    // No exponent is used, even where it would be shorter.
    EXPECT_EQ(qvscript::formatDouble(1e-7), "0.0000001");
    // A float is formatted as a float. Widened to double first, 0.1f would show the digits of its
    // rounding error.
    EXPECT_EQ(qvscript::formatFloat(0.1f), "0.1");
    EXPECT_EQ(qvscript::formatFloat(1.0f), "1");
    // 16777217 is 2^24 + 1, which a float cannot hold, so the literal is already 16777216 before
    // the call.
    EXPECT_EQ(qvscript::formatFloat(16777217.0f), "16777216");
    // formatValue goes by the type held: numbers and bools come out bare, while a string is put in
    // quotes and escaped.
    EXPECT_EQ(qvscript::formatValue(eng::SettingsStore::Value(0.25f)), "0.25");
    EXPECT_EQ(qvscript::formatValue(eng::SettingsStore::Value(42)), "42");
    EXPECT_EQ(qvscript::formatValue(eng::SettingsStore::Value(true)), "true");
    EXPECT_EQ(qvscript::formatValue(eng::SettingsStore::Value(std::string("a\"b"))), "\"a\\\"b\"");
}

TEST(ValueFormat, JsonStringsEscapeQuotesBackslashesAndControls) {
    EXPECT_EQ(qvscript::jsonString(""), "\"\"");
    EXPECT_EQ(qvscript::jsonString("a\"b\\c/d"), "\"a\\\"b\\\\c/d\"");
    EXPECT_EQ(qvscript::jsonString("\b\f\n\r\t"), "\"\\b\\f\\n\\r\\t\"");
    EXPECT_EQ(qvscript::jsonString(std::string("\x01\x1f\x7f", 3)), "\"\\u0001\\u001F\x7f\"");
    EXPECT_EQ(qvscript::jsonString("\xc3\xa9"), "\"\xc3\xa9\"");
    // Only line feed and carriage return are replaced, so that the text stays on one line; the tab
    // is kept as it is.
    EXPECT_EQ(qvscript::oneLine("a\nb\rc\td"), "a\\nb\\rc\td");
}

}  // namespace

namespace {

// Compares a five-line trace with itself, then with traces that differ in one way each. Line
// numbers count from 1 and name the first place where the two sides differ.
TEST(TraceCompare, ReportsTheFirstDifferenceWithContext) {
    using qvscript::compareTraces;
    const std::vector<std::string> base{"scene GameScene", "store bet 1", "store bet 2", "post spindone \"0\"", "x"};
    EXPECT_TRUE(compareTraces(base, base).same);
    EXPECT_EQ(compareTraces(base, base).report, "traces agree: 5 lines\n");

    struct Case {
        std::vector<std::string> actual;
        size_t line;
    };
    // When one trace is the start of the other, the difference is one past the shorter one's end:
    // two lines give 3, five lines give 6, and an empty trace gives 1.
    const Case cases[] = {
        {{"scene GameScene", "store bet 1", "store bet 5", "post spindone \"0\"", "x"}, 3},  // a changed line
        {{"scene GameScene", "store bet 1"}, 3},                                             // a shorter run
        {{"scene GameScene", "store bet 1", "store bet 2", "post spindone \"0\"", "x", "y"}, 6},  // a longer one
        {{}, 1},
    };
    for (const Case& c : cases) {
        // The last argument is the number of context lines shown before the difference.
        qvscript::TraceDifference d = compareTraces(base, c.actual, 1);
        EXPECT_FALSE(d.same);
        EXPECT_EQ(d.line, c.line);
        EXPECT_NE(d.report.find("traces differ at line " + std::to_string(c.line)), std::string::npos) << d.report;
    }
    // One line of context before the difference, from both sides; the missing end is named.
    qvscript::TraceDifference d = compareTraces(base, cases[1].actual, 1);
    EXPECT_EQ(d.report,
              "traces differ at line 3\n"
              "expected:\n  2: store bet 1\n> 3: store bet 2\n"
              "this run:\n  2: store bet 1\n> 3: (end of trace)\n");
}

}  // namespace
