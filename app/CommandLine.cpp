/*
 * Declares the program's options with CLI11 and turns the argument list into a ParsedCommandLine.
 * ParseCommandLine hands its result's options to AddOptions, which ties each option to a field or
 * to a callback that fills one, and the parse then writes through those ties. Values are checked
 * during the parse, by validators or, for the insets, inside the callback, and a refusal arrives
 * as a CLI::ParseError. The outcome is read from exitStatus: empty means run with the options,
 * otherwise the program ends with that status.
 */
#include "app/CommandLine.h"

#include <CLI/CLI.hpp>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>

namespace glimvale {

namespace {

// The option texts below give 0, 1, 3 and 4 to the results of a run, so 2 keeps a usage error
// apart from them.
constexpr int UsageError = 2;

// Whole numbers from `least` on.
CLI::Validator AtLeast(int least) {
    // Both ends are inclusive: AtLeast(1) takes 1 and refuses 0. Text that does not convert to an
    // int, such as 2.5 or 99999999999, is refused as well.
    CLI::Range range(least, std::numeric_limits<int>::max());
    // Replaces the range's own description, which would show the largest int in the help.
    range.description("at least " + std::to_string(least));
    return range;
}

// "TOP,BOTTOM": two numbers of pixels, neither negative.
engine::Screen::Insets ParseSafeAreaInsets(const std::string& text) {
    const std::size_t comma = text.find(',');
    float values[2] = {};
    // Without a comma the second part must be set to empty by hand: npos + 1 wraps to 0, so the
    // substr would return the whole text again.
    const std::string parts[2] = {text.substr(0, comma), comma == std::string::npos ? "" : text.substr(comma + 1)};
    for (int i = 0; i < 2; ++i) {
        std::size_t used = 0;
        try {
            // stof stops at the first character it cannot use, so the count of characters read
            // matters: "120px" gives 120 with 3 of 5 used. With "1,2,3" the second part is "2,3",
            // of which only 1 character is used.
            values[i] = std::stof(parts[i], &used);
        } catch (const std::exception&) {
            // Text without a number and a number too large for a float both throw; they end in the
            // same refusal as the other mistakes.
            used = 0;
        }
        // The comparison is negated so that NaN fails it too. stof also reads "inf", which passes
        // the comparison and is caught by isfinite.
        if (comma == std::string::npos || used == 0 || used != parts[i].size() || !(values[i] >= 0.0f) ||
            !std::isfinite(values[i]))
            throw CLI::ValidationError("--safe-area", "\"" + text + "\" is not TOP,BOTTOM in pixels, such as 120,80");
    }
    return {values[0], values[1], 0.0f, 0.0f};
}

// CLI11 keeps references to these fields and the callbacks capture them, so `options` must stay
// where it is until the parse is over. Options named in needs or excludes have to be declared
// before the option that names them.
void AddOptions(CLI::App& app, ProgramOptions& options) {
    HeadlessBatchOptions& batch = options.batch;
    CLI::Option* headless = app.add_flag(
        "--headless", options.headless, "Run without a window: play the level until the board is still and print it "
                      "(the default)");
    CLI::Option* window =
        app.add_flag("--window", options.window,
                     "Play in a desktop window with the mouse (needs a display); Escape leaves")
            ->excludes(headless);
    // A callback runs only when its option is given, so the optional stays empty otherwise. The
    // other optional fields are filled the same way.
    app.add_option_function<std::string>(
           "--screenshot", [&options](const std::string& file) { options.screenshot = file; },
           "With --window: play until the board is still, save the window's picture to FILE "
           "(PNG) and leave")
        ->type_name("FILE")
        ->needs(window);
    // The default comes from the field itself, so the help shows the value HeadlessBatchOptions
    // holds without a second copy of it here.
    app.add_option("--frames", batch.maxFrames,
                   "The most frames the run may take (with --bot: each play's start, until its "
                   "board is still)")
        ->check(AtLeast(1))
        ->default_val(batch.maxFrames);
    app.add_option_function<int>(
           "--level", [&batch](int index) { batch.levelIndex = index; },
           "The entry of the level library to play, from 0; the player's next level when left out")
        ->check(AtLeast(0));
    // No range check: a negative seed such as -7 is valid.
    app.add_option_function<int>(
        "--seed", [&batch](int seed) { batch.seed = seed; },
        "Seeds the game's randomness, so a seed and a script replay the same run; unseeded "
        "when left out");
    CLI::Option* script = app.add_option_function<std::string>(
           "--script", [&batch](const std::string& file) { batch.script = file; },
           "A replay script to play the level with: lines of \"<frame | +frames | still> "
           "press|drag <x> <y>\" or \"... release\" at board points (cell x y is the point x "
           "y). The run then ends with the level's result: 0 won, 3 lost, 4 still playing when "
           "the frames ran out")
        ->type_name("FILE")
        ->check(CLI::ExistingFile);
    // IsMember is checked before the callback runs, so ParseBotKind gets only the two listed
    // names. A further bot needs its name in the type name, in this list and in ParseBotKind.
    CLI::Option* bot =
        app.add_option_function<std::string>(
               "--bot",
               [&batch](const std::string& name) { batch.bot = ParseBotKind(name); },
               "Let a bot play through the touch, as a finger would: \"random\" picks any "
               "move the board allows, \"greedy\" the one that takes most from the open tasks. "
               "Plays the --level, or every level, --plays times from --seed, prints each play "
               "and a summary per level, and ends with 1 when a play failed (stuck, or a check "
               "broken)")
            ->type_name("random|greedy")
            ->check(CLI::IsMember({"random", "greedy"}))
            ->excludes(window)
            ->excludes(script);
    app.add_option("--plays", batch.plays, "With --bot: the plays of each level")
        ->check(AtLeast(1))
        ->needs(bot);
    // The leading "!" makes the flag store false when given; left out, it leaves the field's own
    // default.
    app.add_flag("!--no-tutorials", batch.tutorials,
                 "Play the levels without their tutorials, as levels that teach nothing");
    app.add_flag("--print-interface", batch.printInterface,
                 "Print the interface's pressable elements, by object path, each time they change");
    app.add_option_function<std::string>(
           "--safe-area",
           [&batch](const std::string& insets) { batch.safeAreaInsets = ParseSafeAreaInsets(insets); },
           "The screen's insets at the top and the bottom, in pixels, as a phone's notch and "
           "rounded corners leave them (a desktop has none)")
        ->type_name("TOP,BOTTOM");
    app.add_flag("--fast", batch.fast,
                 "With --bot: print no board after each move, only the plays and the summary")
        ->needs(bot);
    // When not offered, the option is not declared at all, so it is missing from the help and
    // refused as unknown. Excluding "--level" by name works only because that option is declared
    // above.
    if (DeveloperRunsOffered())
        app.add_option_function<std::string>(
               "--play-level", [&batch](const std::string& file) { batch.playLevel = file; },
               "Play the level of FILE (a level file of assets/Levels, or a level record's cloud "
               "text such as a level dump) in the level editor's level scene, past the consent "
               "and loading scenes; S swaps to the editor's empty view and back")
            ->type_name("FILE")
            ->check(CLI::ExistingFile)
            ->excludes("--level")
            ->excludes(bot);
    if (DeveloperRunsOffered())
        app.add_flag("--developer", batch.developer,
                     "A developer run: the level's developer keys work (Left Alt with Left Control "
                     "and R reloads the level, with Right Arrow plays the next level, with Left "
                     "Arrow the same again; Left Control with W wins, with F ends the level as it "
                     "stands), the level carries the admin bars (tap the top-left corner twice) "
                     "and the main menu a debug bar");
    app.add_option_function<std::string>(
        "--cloud", [&options](const std::string& url) { options.cloud = url; },
        "The address of the game's cloud (its token endpoint), https or http to this machine; "
        "GLIMVALE_CLOUD when left out. Without one the game plays signed out");
    app.add_option_function<std::string>(
           "--profile",
           [&batch](const std::string& directory) { batch.profileDirectory = directory; },
           "The player's data directory to play on and save to; when left out, a temporary one, "
           "removed afterwards, for a headless run and the player's own in the window")
        ->type_name("DIR")
        ->check(CLI::Validator(
            [](const std::string& directory) {
                // CLI11 reads an empty result as accepted and other text as the error message. The
                // directory need not exist yet.
                return directory.empty() ? std::string("a directory is needed") : std::string();
            },
            "DIR"));
}

}  // namespace

bool DeveloperRunsOffered() {
#ifdef GLIMVALE_DEVELOPER_RUNS
    return true;
#else
    return false;
#endif
}

ParsedCommandLine ParseCommandLine(int argc, const char* const* argv, std::ostream& out,
                                   std::ostream& errors) {
    // AddOptions ties the parser to this object, so it must not be moved or replaced before parse
    // returns.
    ParsedCommandLine parsed;
    CLI::App app(
        "Glimvale, a link puzzle game. Plays a level of the shipped library: headless by default, "
        "until its board is still, printing the board and what happened; in a desktop window "
        "with --window.",
        "glimvale");
    AddOptions(app, parsed.options);
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        // CallForHelp is itself a kind of ParseError, so its handler must come first; otherwise
        // --help would end as a usage error with status 2.
        out << app.help();
        parsed.exitStatus = 0;
        return parsed;
    } catch (const CLI::ParseError& error) {
        errors << "glimvale: " << error.what() << "\nRun with --help for the usage.\n";
        parsed.exitStatus = UsageError;
        return parsed;
    }
    return parsed;
}

}  // namespace glimvale
