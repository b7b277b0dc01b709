// The script language: what it accepts and how it reports a bad line.
#include "app/script.h"

#include <gtest/gtest.h>

namespace shipyard {
namespace {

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
    EXPECT_EQ(s.commands[1].op, "Say");
    EXPECT_EQ(*s.commands[1].arg, "try this");
    EXPECT_EQ(s.commands[2].kind, K::WaitScene);
    EXPECT_FALSE(s.commands[2].optional);
    EXPECT_EQ(s.commands[2].path, "MainMenu");
    EXPECT_DOUBLE_EQ(s.commands[2].number, 30);
    EXPECT_DOUBLE_EQ(s.commands[3].number, 12.5);
}

TEST(Script, QuotedArgumentsHoldBlanks) {
    Script s;
    std::string error;
    ASSERT_TRUE(Script::parse("axis \"Mouse X\" 4\n"
                              "click \"/Canvas/Main Menu/Play\"   # a name with a blank\n"
                              "call \"/Main Camera\" Camera.Say \"say \\\"hi\\\" # twice\"\n"
                              "try axis \"Mouse Y\" -2\n"
                              "drag 10 20 300.5 40 0.5\ncheck-layout\n",
                              "t", s, error))
        << error;
    ASSERT_EQ(s.commands.size(), 6u);
    using K = ScriptCommand::Kind;
    EXPECT_EQ(s.commands[0].path, "Mouse X");
    EXPECT_DOUBLE_EQ(s.commands[0].number, 4);
    EXPECT_EQ(s.commands[1].path, "/Canvas/Main Menu/Play");
    EXPECT_EQ(s.commands[2].path, "/Main Camera");
    EXPECT_EQ(*s.commands[2].arg, "say \"hi\" # twice") << "the argument is JSON, quotes and all";
    EXPECT_TRUE(s.commands[3].optional);
    EXPECT_EQ(s.commands[3].path, "Mouse Y");
    EXPECT_EQ(s.commands[4].kind, K::Drag);
    EXPECT_DOUBLE_EQ(s.commands[4].from[0], 10);
    EXPECT_DOUBLE_EQ(s.commands[4].from[1], 20);
    EXPECT_DOUBLE_EQ(s.commands[4].to[0], 300.5);
    EXPECT_DOUBLE_EQ(s.commands[4].to[1], 40);
    EXPECT_DOUBLE_EQ(s.commands[4].number, 0.5);
    EXPECT_EQ(s.commands[5].kind, K::CheckLayout);
}

TEST(Script, BadLineNamesFileAndLine) {
    struct Case {
        const char* text;
        const char* error;
    };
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
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Script s;
        std::string error;
        EXPECT_FALSE(Script::parse(c.text, "t", s, error));
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
    }
}

}  // namespace
}  // namespace shipyard
