// The script language: what it accepts and how it reports a bad line.
#include "app/script.h"

#include <gtest/gtest.h>

#include <map>

namespace shipyard {
namespace {

// Checks the script parser, and the writers for words and numbers, on short texts held in memory.
// Most tests require Script::parse to succeed and then read the commands by their position in the
// text; the last one runs a table of scripts that must fail. The writers are tested through the
// parser, by parsing what they wrote and comparing it with the starting value. No state is shared,
// and each parse gets a fresh Script and error string.
TEST(Script, ParsesEveryCommandAndSkipsComments) {
    Script s;
    std::string error;
    ASSERT_TRUE(Script::parse("# demo\n"
                              "wait 1.5\nframes 3\nclick /Canvas/Play   # the play button\n"
                              "tap 10 20\naxis Horizontal -1\nkey Escape press\npointer 0 down\n"
                              "call /GM GameManager.LevelComplete 2.5\ncall /GM GameManager.Say \"a # b\"\n"
                              "place /Player 1 2 3\ndump out.json\nsnapshot a.png\nquit\n",
                              "t.script", s, error))
        << error;
    // ASSERT ends the test here, since the indexes below could otherwise read past the end. The
    // comment line yields no command, so 14 lines give 13.
    ASSERT_EQ(s.commands.size(), 13u);
    using K = ScriptCommand::Kind;
    EXPECT_EQ(s.commands[0].kind, K::Wait);
    EXPECT_DOUBLE_EQ(s.commands[0].number, 1.5);
    EXPECT_EQ(s.commands[2].path, "/Canvas/Play");
    EXPECT_EQ(s.commands[2].line, 4);
    EXPECT_DOUBLE_EQ(s.commands[4].number, -1);
    EXPECT_EQ(s.commands[5].action, "press");
    EXPECT_EQ(s.commands[7].type, "GameManager");
    EXPECT_EQ(s.commands[7].op, "LevelComplete");
    EXPECT_EQ(*s.commands[7].arg, 2.5);
    // The '#' survives because it stands inside quotes, and the quotes themselves are gone because
    // the argument is parsed as JSON.
    EXPECT_EQ(*s.commands[8].arg, "a # b");
    EXPECT_FLOAT_EQ(static_cast<float>(s.commands[9].z), 3);
}

TEST(Script, TryAndWaitSceneKeepTheirCommandsWhole) {
    Script s;
    std::string error;
    ASSERT_TRUE(Script::parse("try click /Canvas/Consent/Continue\n"
                              "try call /GM GameManager.Say \"try this\"\n"
                              "wait-scene MainMenu\nwait-scene Gameplay 12.5\n",
                              "t", s, error))
        << error;
    ASSERT_EQ(s.commands.size(), 4u);
    using K = ScriptCommand::Kind;
    EXPECT_EQ(s.commands[0].kind, K::Click);
    EXPECT_TRUE(s.commands[0].optional);
    EXPECT_EQ(s.commands[0].path, "/Canvas/Consent/Continue");
    // Right only if `try` was taken off first, as a call's words are counted from the command
    // itself.
    EXPECT_EQ(s.commands[1].op, "Say");
    EXPECT_EQ(*s.commands[1].arg, "try this");
    EXPECT_EQ(s.commands[2].kind, K::WaitScene);
    // The `try` of earlier lines must not carry over: each line starts a new command.
    EXPECT_FALSE(s.commands[2].optional);
    EXPECT_EQ(s.commands[2].path, "MainMenu");
    // The default limit that parse fills in when the line gives none.
    EXPECT_DOUBLE_EQ(s.commands[2].number, 30);
    EXPECT_DOUBLE_EQ(s.commands[3].number, 12.5);
}

TEST(Script, QuotedArgumentsHoldBlanks) {
    Script s;
    std::string error;
    // Behind the C++ escapes, the third line holds `"say \"hi\" # twice"` with real backslashes,
    // so both the comment scan and the JSON parser meet escaped quotes.
    ASSERT_TRUE(Script::parse("axis \"Mouse X\" 4\n"
                              "click \"/Canvas/Main Menu/Play\"   # a name with a blank\n"
                              "call \"/Main Camera\" Camera.Say \"say \\\"hi\\\" # twice\"\n"
                              "try axis \"Mouse Y\" -2\n"
                              "drag 10 20 300.5 40 0.5\ncheck-layout\n",
                              "t", s, error))
        << error;
    ASSERT_EQ(s.commands.size(), 6u);
    using K = ScriptCommand::Kind;
    // The quoted name counts as one word; split at its blank, the line would have three arguments
    // and fail the usage check.
    EXPECT_EQ(s.commands[0].path, "Mouse X");
    EXPECT_DOUBLE_EQ(s.commands[0].number, 4);
    EXPECT_EQ(s.commands[1].path, "/Canvas/Main Menu/Play");
    EXPECT_EQ(s.commands[2].path, "/Main Camera");
    EXPECT_EQ(*s.commands[2].arg, "say \"hi\" # twice") << "the argument is JSON, quotes and all";
    EXPECT_TRUE(s.commands[3].optional);
    // The name is still whole after `try` is dropped and the line is split a second time.
    EXPECT_EQ(s.commands[3].path, "Mouse Y");
    EXPECT_EQ(s.commands[4].kind, K::Drag);
    EXPECT_DOUBLE_EQ(s.commands[4].from[0], 10);
    EXPECT_DOUBLE_EQ(s.commands[4].from[1], 20);
    EXPECT_DOUBLE_EQ(s.commands[4].to[0], 300.5);
    EXPECT_DOUBLE_EQ(s.commands[4].to[1], 40);
    EXPECT_DOUBLE_EQ(s.commands[4].number, 0.5);
    EXPECT_EQ(s.commands[5].kind, K::CheckLayout);
}

// What a recording writes reads back: its set-up lines, inputs at their frames, frame times.
TEST(Script, RecordingLinesReadBack) {
    Script s;
    std::string error;
    // The four set-up lines stand before the first command, here frame-times, as parse demands;
    // their order among themselves is free.
    ASSERT_TRUE(Script::parse("# recorded\n"
                              "options --seed 7 --size 1024x768 --scene \"Main Menu\" --dev-build\n"
                              "date 2026-12-25\nas-recorded replies builds\n"
                              "prefs {\"level\": 3, \"PolicyAgreed\": 1}\n"
                              "frame-times 0.016712 0.017 0.0165\n"
                              "at 2 touch down 1 640.5 360 on /Canvas/Play\n"
                              "at 2 touch down 2 10 10 past-ad on none\n"
                              "at 3 touch move 1 650 370 9.5 10\nat 3 touch move 2 11 11\n"
                              "at 4 touch up 1\nat 4 try click /Canvas/Gone\n"
                              "at 5 move -3 2.25\nat 5 focus lost\nat 6 reply 12   # http://promo.localhost/feed.xml\nat 6 build 40\n"
                              "frame-time 0.02\nat 9 quit\n",
                              "r", s, error))
        << error;
    // Values stay text in entries of their own: `7` is not converted, and the quoted scene name
    // arrives as one entry without its quotes.
    EXPECT_EQ(s.options, (std::vector<std::string>{"--seed", "7", "--size", "1024x768", "--scene", "Main Menu", "--dev-build"}));
    EXPECT_EQ(s.date, "2026-12-25");
    EXPECT_TRUE(s.holdReplies);
    EXPECT_TRUE(s.buildsAsRecorded);
    // ASSERT, because dereferencing an empty optional on the next line would be undefined.
    ASSERT_TRUE(s.prefs.has_value());
    EXPECT_EQ(*s.prefs, (std::map<std::string, int>{{"level", 3}, {"PolicyAgreed", 1}}));
    EXPECT_TRUE(s.timed);
    using K = ScriptCommand::Kind;
    const auto& c = s.commands;
    // Two frame-time lines and eleven `at` lines; the set-up lines add none.
    ASSERT_EQ(c.size(), 13u);
    EXPECT_EQ(c[0].kind, K::FrameTimes);
    // Exact comparison works because the script and the literals spell the same decimals, and both
    // round to the same doubles.
    EXPECT_EQ(c[0].times, (std::vector<double>{0.016712, 0.017, 0.0165}));
    // Without `at` the optional stays empty, which differs from frame 0.
    EXPECT_FALSE(c[0].at.has_value());
    EXPECT_EQ(c[1].kind, K::Touch);
    EXPECT_EQ(c[1].at, 2u);
    EXPECT_EQ(c[1].action, "down");
    EXPECT_EQ(c[1].slot, 1);
    EXPECT_DOUBLE_EQ(c[1].from[0], 640.5);
    EXPECT_EQ(c[1].on, "/Canvas/Play");
    EXPECT_FALSE(c[1].pastAd);
    // Both tails stand on one line: parse takes `on none` off the end first and then finds
    // `past-ad`.
    EXPECT_TRUE(c[2].pastAd);
    EXPECT_EQ(c[2].on, "none");
    // This line has seven words, the last two being the movement, 9.5 and 10. The second contact's
    // line has five and so no delta.
    EXPECT_TRUE(c[3].hasDelta);
    EXPECT_DOUBLE_EQ(c[3].to[0], 9.5);
    EXPECT_FALSE(c[4].hasDelta);
    EXPECT_EQ(c[5].action, "up");
    EXPECT_EQ(c[6].kind, K::Click);
    EXPECT_TRUE(c[6].optional);
    // `at 4 try click` carries both prefixes, so the frame and the optional flag must both be
    // kept.
    EXPECT_EQ(c[6].at, 4u);
    EXPECT_EQ(c[7].kind, K::Move);
    EXPECT_DOUBLE_EQ(c[7].y, 2.25);
    EXPECT_EQ(c[8].action, "lost");
    EXPECT_EQ(c[9].kind, K::Reply);
    EXPECT_DOUBLE_EQ(c[9].number, 12);
    EXPECT_EQ(c[10].kind, K::Build);
    EXPECT_DOUBLE_EQ(c[10].number, 40);
    EXPECT_EQ(c[11].kind, K::FrameTime);
    // The single time is also copied into `number` from the front of `times`.
    EXPECT_DOUBLE_EQ(c[11].number, 0.02);
    EXPECT_EQ(c[12].kind, K::Quit);
    EXPECT_EQ(c[12].at, 9u);
}

// Numbers and words written for a recording read back as the same values.
TEST(Script, WrittenWordsAndNumbersReadBack) {
    // A plain word that needs no quotes, then one for each reason to add them: a blank, inner
    // quotes, a backslash, and a '#' that would otherwise start a comment.
    for (const std::string word : {"plain", "/Canvas/Main Menu", "say \"hi\"", "back\\slash", "a#b"}) {
        Script s;
        std::string error;
        ASSERT_TRUE(Script::parse("click " + scriptWord(word) + "\n", "t", s, error)) << error;
        EXPECT_EQ(s.commands[0].path, word);
    }
    // The values run from a tiny negative number to one near the largest float; a third has no
    // finite decimal form, so it depends on enough digits being written.
    for (const float f : {0.1f, 1.0f / 3, 640.0f, -1e-7f, 1234.5678f, 3.4e38f}) {
        Script s;
        std::string error;
        ASSERT_TRUE(Script::parse("move " + scriptNumber(f) + " 0\n", "t", s, error)) << error;
        // Equality, not nearness: with a digit too few, the text could read back as a neighbouring
        // float.
        EXPECT_EQ(static_cast<float>(s.commands[0].number), f) << scriptNumber(f);
    }
    // frame-time is read in double precision, so these use the double overload; passed through a
    // float, 1.0 / 60 would come back changed.
    for (const double d : {1.0 / 60, 0.016712, 1.0 / 3}) {
        Script s;
        std::string error;
        ASSERT_TRUE(Script::parse("frame-time " + scriptNumber(d) + "\n", "t", s, error)) << error;
        EXPECT_EQ(s.commands[0].number, d) << scriptNumber(d);
    }
}

TEST(Script, BadLineNamesFileAndLine) {
    struct Case {
        const char* text;
        // Only the start of the expected message, so long usage texts need not be repeated; each
        // entry still holds the file name and line number.
        const char* error;
    };
    // The large numbers meet different limits: 1e300 is a finite double but over the 1e9 and 1e12
    // limits, 9223372036854775808 is 2^63 and also over 1e12, and 1e39 is too big for single
    // precision. Scripts of several lines, such as `wait 1` followed by options, show that the
    // number reported is that of the failing line.
    const Case cases[] = {
        {"wait\n", "script t:1: usage: wait SECONDS"},
        {"wait -1\n", "script t:1: wait needs a number of seconds >= 0"},
        {"frames 2.5\n", "script t:1: frames needs a whole number"},
        {"\n\njump 3\n", "script t:3: unknown command \"jump\""},
        {"key A sideways\n", "script t:1: key needs down, up or press"},
        {"pointer 3 down\n", "script t:1: pointer needs button 0 or 1"},
        {"call /A NoDot\n", "script t:1: call needs TYPE.OP"},
        {"call /A T.Op {oops\n", "script t:1: call's argument is not JSON"},
        {"call /A T.Op 1e999\n", "script t:1: call's argument is not JSON: 1e999"},
        {"wait 1e300\n", "script t:1: wait needs a number of seconds >= 0 and at most 1e9, got \"1e300\""},
        {"frames 1e300\n", "script t:1: frames needs a whole number >= 0 and at most 1e12, got \"1e300\""},
        {"frames 9223372036854775808\n", "script t:1: frames needs a whole number >= 0 and at most 1e12, got \"9223372036854775808\""},
        {"wait-scene Menu 1e300\n", "script t:1: wait-scene needs a limit in seconds > 0 and at most 1e9, got \"1e300\""},
        {"drag 0 0 1 1 1e300\n", "script t:1: drag needs a number of seconds >= 0 and at most 1e9, got \"1e300\""},
        {"place /A 0 1e39 0\n", "script t:1: place needs three numbers"},
        {"axis Horizontal -1e39\n", "script t:1: axis needs a number, got \"-1e39\""},
        {"call /A T.Op [1]\n", "script t:1: call's argument must be a number"},
        {"place /A 1 2\n", "script t:1: usage: place PATH X Y Z"},
        {"quit now\n", "script t:1: usage: quit"},
        {"try quit\n", "script t:1: quit cannot fail"},
        {"try jump\n", "script t:1: unknown command \"jump\""},
        {"wait-scene\n", "script t:1: usage: wait-scene NAME [SECONDS]"},
        {"wait-scene Menu 0\n", "script t:1: wait-scene needs a limit in seconds > 0"},
        {"axis \"Mouse X 4\n", "script t:1: unclosed quote"},
        {"axis \"Mouse\"X 4\n", "script t:1: a quoted argument must end at a blank"},
        {"axis Mouse X 4\n", "script t:1: usage: axis NAME VALUE"},
        {"drag 1 2 3 4\n", "script t:1: usage: drag X1 Y1 X2 Y2 SECONDS"},
        {"drag 1 2 x 4 1\n", "script t:1: drag needs four numbers"},
        {"drag 1 2 3 4 -1\n", "script t:1: drag needs a number of seconds >= 0"},
        {"check-layout now\n", "script t:1: usage: check-layout"},
        {"at 3\n", "script t:1: usage: at FRAME COMMAND"},
        {"at -1 quit\n", "script t:1: at needs a frame number >= 0"},
        {"at 2.5 quit\n", "script t:1: at needs a frame number >= 0"},
        {"frame-time 0\n", "script t:1: frame-time needs seconds > 0"},
        {"frame-times\n", "script t:1: usage: frame-times SECONDS..."},
        {"frame-times 0.1 x\n", "script t:1: frame-times needs seconds > 0, got \"x\""},
        {"touch press 1 2 3\n", "script t:1: usage: touch down SLOT X Y"},
        {"touch down 10 1 2\n", "script t:1: touch needs a slot 0..9"},
        {"touch down 1 1 2 on\n", "script t:1: usage: touch down SLOT X Y"},
        {"touch move 1 1 2 3\n", "script t:1: usage: touch down SLOT X Y"},
        {"touch up 1 2\n", "script t:1: usage: touch down SLOT X Y"},
        {"move 1\n", "script t:1: usage: move DX DY"},
        {"focus away\n", "script t:1: focus needs lost or gained"},
        {"reply 0\n", "script t:1: reply needs a request number >= 1"},
        {"wait 1\noptions --seed 2\n", "script t:2: options is a set-up line: it must come before the first command"},
        {"options --prefs other.db\n", "script t:1: options: a script may not set --prefs"},
        {"options --seed=3 --record x\n", "script t:1: options: a script may not set --record"},
        {"at 0 date 2026-01-01\n", "script t:1: date is a set-up line: it takes no at or try"},
        {"date 2026-13-01\n", "script t:1: date needs YYYY-MM-DD"},
        {"prefs [1]\n", "script t:1: prefs needs a JSON object of whole numbers"},
        {"prefs {\"level\": 1.5}\n", "script t:1: prefs: \"level\" needs a whole number that fits 32 bits"},
        {"prefs {\"level\": 4294967296}\n", "script t:1: prefs: \"level\" needs a whole number that fits 32 bits"},
        {"prefs {}\nprefs {}\n", "script t:2: prefs is given twice"},
        {"as-recorded\n", "script t:1: usage: as-recorded replies|builds..."},
        {"as-recorded replies later\n", "script t:1: as-recorded takes replies and builds, got \"later\""},
        {"build 0\n", "script t:1: build needs a number of steps >= 1"},
    };
    for (const Case& c : cases) {
        // Adds the script text to a failure's output; without it, the shared checks below would
        // not tell which entry failed.
        SCOPED_TRACE(c.text);
        Script s;
        std::string error;
        EXPECT_FALSE(Script::parse(c.text, "t", s, error));
        // rfind from position 0 can match only at the very start, so a result of 0 means the
        // message begins with the expected text.
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
    }
}

}  // namespace
}  // namespace shipyard
