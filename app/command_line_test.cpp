// The command line as users of command-line tools expect it: every bad argument is one
// line and exit status 2, --version and --help print and end with 0, the help shows the
// defaults, and the subcommands get their own arguments untouched and list them in help.
#include "app/command_line.h"

#include <sstream>

#include <gtest/gtest.h>

namespace shipyard {
namespace {

// Runs parseCommandLine on short argument lists and checks the exit status, the text on each
// stream and the fields left in the CommandLine. The tests go through one helper, which builds an
// argv, gives the parser string streams for output and errors, and hands back the results
// together, so no state passes from one test to the next. Bad arguments and subcommands are tables
// of cases; help, version and ordinary options have tests of their own. An empty status means the
// run would go on.
struct Parsed {
    std::optional<int> status;
    std::string out, err;
    CommandLine line;
};

// Takes the arguments by value because it puts the program name in front as argv[0]: {"--fps",
// "0"} reaches the parser with argc 3.
Parsed parse(std::vector<std::string> args) {
    args.insert(args.begin(), "shipyard");
    std::vector<const char*> argv;
    // These pointers borrow from the strings in args, so they are taken only after the insert,
    // which may move the strings, and args must stay unchanged until the parser returns.
    for (auto& a : args) argv.push_back(a.c_str());
    Parsed p;
    std::ostringstream out, err;
    p.status = parseCommandLine(static_cast<int>(argv.size()), argv.data(), p.line, out, err);
    p.out = out.str();
    p.err = err.str();
    return p;
}

TEST(CommandLine, EveryBadArgumentIsOneLineAndStatusTwo) {
    struct Case {
        std::vector<std::string> args;
        std::string named;   // what the line must name
    };
    const Case cases[] = {
        {{"--bogus"}, "--bogus"},
        {{"--fps", "0"}, "--fps"},
        {{"--fps", "fast"}, "--fps"},
        {{"--fps"}, "--fps"},
        {{"--seed", "abc"}, "--seed"},
        {{"--platform", "xbox"}, "--platform"},
        {{"--size", "big"}, "--size"},
        {{"--size", "1280x720x3"}, "--size"},
        {{"--max-seconds", "-1"}, "--max-seconds"},
        {{"--snapshot-every", "0", "frames"}, "--snapshot-every"},
        {{"--snapshot-every", "1"}, "--snapshot-every"},
        {{"--headless", "extra"}, "extra"},
        {{"--inspect", "--headless"}, "--inspect"},
    };
    for (const Case& c : cases) {
        // Labels a failure with the first two arguments, as in "--fps 0"; a case with one argument
        // has no args[1] to read.
        SCOPED_TRACE(c.args.front() + (c.args.size() > 1 ? " " + c.args[1] : ""));
        const Parsed p = parse(c.args);
        ASSERT_TRUE(p.status);
        EXPECT_EQ(*p.status, 2);
        EXPECT_EQ(p.out, "");
        // Needed before the newline check: for empty text, find() gives npos and size() - 1 wraps
        // round to the same value, so that check would pass.
        ASSERT_FALSE(p.err.empty());
        // The first newline must also be the last character, which rules out a second line as well
        // as an unfinished one.
        EXPECT_EQ(p.err.find('\n'), p.err.size() - 1) << "one line: " << p.err;
        EXPECT_EQ(p.err.rfind("shipyard: ", 0), 0u) << p.err;
        EXPECT_NE(p.err.find(c.named), std::string::npos) << p.err;
    }
}

TEST(CommandLine, VersionPrintsItAndEnds) {
    const Parsed p = parse({"--version"});
    ASSERT_TRUE(p.status);
    EXPECT_EQ(*p.status, 0);
    EXPECT_EQ(p.out, versionLine() + "\n");
    EXPECT_EQ(versionLine().rfind("shipyard ", 0), 0u);
    EXPECT_NE(versionLine(), "shipyard unknown") << "the build stamps its version";
}

TEST(CommandLine, HelpShowsTheDefaults) {
    const Parsed p = parse({"--help"});
    ASSERT_TRUE(p.status);
    EXPECT_EQ(*p.status, 0);
    // These texts repeat the defaults set in CommandLine, so a changed default must be changed
    // here too. The preferences path is computed, since it depends on the environment.
    for (const std::string& shown : std::vector<std::string>{"--content DIR=content", "--fps N=60", "--size WxH=1280x720", "--seed N=1",
                                     "--max-seconds S=0", "(default: " + defaultPrefsPath() + ")", "--version",
                                     "edit", "check"})
        EXPECT_NE(p.out.find(shown), std::string::npos) << shown << " in\n" << p.out;
}

TEST(CommandLine, EditHelpListsItsArguments) {
    const Parsed p = parse({"edit", "--help"});
    ASSERT_TRUE(p.status);
    EXPECT_EQ(*p.status, 0);
    EXPECT_NE(p.out.find("Usage: shipyard edit [--content DIR] SCENEFILE PATH OPERATION [ARG]"), std::string::npos)
        << p.out;
    // The spaces on both sides match a row of the argument list and not the usage line, where
    // single spaces separate the words.
    for (const char* argument : {"  SCENEFILE ", "  PATH ", "  OPERATION ", "  ARG ", "  --content DIR "})
        EXPECT_NE(p.out.find(argument), std::string::npos) << argument << " in\n" << p.out;
}

// The subcommands read their own arguments: a negative number or a quoted string reaches
// them as typed, after the --content given before the subcommand.
TEST(CommandLine, SubcommandsGetTheirArgumentsAsTyped) {
    struct Case {
        std::vector<std::string> args;
        CommandLine::Command command;
        std::vector<std::string> passed;
    };
    const Case cases[] = {
        {{"edit", "Yard.json", "/Pillars", "Spread", "-3"}, CommandLine::Command::Edit,
         {"Yard.json", "/Pillars", "Spread", "-3"}},
        {{"--content", "c", "edit", "Yard.json", "/P", "Rename", "\"A\""}, CommandLine::Command::Edit,
         {"--content", "c", "Yard.json", "/P", "Rename", "\"A\""}},
        {{"check", "--size", "640x360"}, CommandLine::Command::Check, {"--size", "640x360"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.front());
        const Parsed p = parse(c.args);
        // No status: arguments such as "-3" after the subcommand's name must not be taken for bad
        // top-level options.
        EXPECT_FALSE(p.status) << p.err;
        EXPECT_EQ(p.line.command, c.command);
        EXPECT_EQ(p.line.subcommandArgs, c.passed);
    }
}

TEST(CommandLine, GoodArgumentsAreRead) {
    const Parsed p = parse({"--headless", "--fps", "30", "--size", "640x360", "--seed", "7", "--snapshot-every", "0.5",
                            "shots", "--verbose"});
    ASSERT_FALSE(p.status) << p.err;
    EXPECT_TRUE(p.line.headless);
    EXPECT_TRUE(p.line.verbose);
    EXPECT_EQ(p.line.fps, 30);
    EXPECT_EQ(p.line.size, "640x360");
    EXPECT_EQ(p.line.seed, 7);
    EXPECT_EQ(p.line.snapshotEvery, (std::vector<std::string>{"0.5", "shots"}));
    EXPECT_EQ(p.line.command, CommandLine::Command::Run);
}

}  // namespace
}  // namespace shipyard
