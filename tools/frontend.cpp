#include "tools/frontend.h"

#include "tools/commands.h"

#include <iostream>
#include <memory>
#include <string>
#include <vector>

namespace cli {

namespace {

/// The commands of tarvesta-pool, in the order its --help lists them.
const Command *const kCommands[] = {
    &newCommand,    &sampleCommand, &generateCommand, &importCommand, &exportCommand,  &entryFormCommand,
    &scoreCommand,  &oddsCommand,   &prizesCommand,   &ruleCommand,   &publishCommand,
#ifdef TARVESTA_SHEETS
    &sheetsCommand,
#endif
};

constexpr const char *kOlderForms = "[--sample | --players N [--rounds R] [--extra-games G] [--seed S]] DIR";
/// The group of the older forms' options, which --help leaves out (the footer names them).
constexpr const char *kOlderFormsGroup = "Older forms";

/// The options of the older forms, which name no command: new, sample and generate by other names.
struct OlderForms {
    bool sample = false;
    CLI::Option *players = nullptr;
    poolgen::PoolRecipe recipe;
    std::string folder;

    bool generates() const { return sample || players->count() > 0; }
    bool given() const { return generates() || !folder.empty(); }
};

void addOlderForms(CLI::App &app, OlderForms &older)
{
    // Not hidden the CLI11 way, which would take their names out of the error messages too.
    app.add_flag("--sample", older.sample)->group(kOlderFormsGroup);
    older.players =
        app.add_option("--players", older.recipe.players)->check(wholeNumber())->group(kOlderFormsGroup);
    app.add_option("--rounds", older.recipe.fullRounds)->check(wholeNumber())->group(kOlderFormsGroup);
    app.add_option("--extra-games", older.recipe.extraGames)->check(wholeNumber())->group(kOlderFormsGroup);
    app.add_option("--seed", older.recipe.seed)->check(wholeNumber())->group(kOlderFormsGroup);
    app.add_option("DIR", older.folder)->group(kOlderFormsGroup);
}

std::string usage()
{
    std::string text;
    const std::string indent(7, ' ');
    for (const Command *command : kCommands)
        text += (text.empty() ? "usage: " : indent) + programName() + " " + command->name + " " +
                command->usage + "\n";
    text += indent + programName() + " " + kOlderForms + "\n";
    return text + "Run " + programName() + " --help, or " + programName() + " COMMAND --help, for more.\n";
}

/// tarvesta-pool's help: a usage line naming the commands, and none of the older forms' options.
class PoolToolFormatter : public CLI::Formatter {
public:
    std::string make_usage(const CLI::App *, std::string name) const override
    {
        return "\nUsage: " + name + " COMMAND [OPTIONS] [ARGUMENTS]\n";
    }
    /// The only positional is the older forms' folder.
    std::string make_positionals(const CLI::App *) const override { return {}; }
    std::string make_group(std::string group, bool positional,
                           std::vector<const CLI::Option *> options) const override
    {
        return group == kOlderFormsGroup ? std::string()
                                         : CLI::Formatter::make_group(group, positional, options);
    }
};

int refuse(const std::string &what)
{
    std::cerr << programName() << ": " << what << "\n" << usage();
    return 2;
}

} // namespace

int runPoolTool(int argc, char **argv)
{
    setProgramName("tarvesta-pool");
    pool::removeHeldLockFilesOnSignals();
    CLI::App app("Writes pools into folders, takes players' picks in and out of a pool, scores it, and "
                 "works out who can still win it.",
                 programName());
    addVersionFlag(app);
    app.footer(std::string("The older forms ") + programName() +
               " DIR, --sample DIR and --players N "
               "[--rounds R] [--extra-games G] [--seed S] DIR still work as new, sample and generate do.\n"
               "Run " +
               programName() + " COMMAND --help for a command's options.");
    OlderForms older;
    addOlderForms(app, older);
    std::vector<std::pair<CLI::App *, Run>> subcommands;
    for (const Command *command : kCommands) {
        CLI::App *subcommand = app.add_subcommand(command->name, command->summary);
        addVersionFlag(*subcommand);
        if (*command->description)
            subcommand->footer(command->description);
        subcommands.emplace_back(subcommand, command->define(*subcommand));
    }
    app.require_subcommand(0, 1);
    // Set after the commands are added, which keep the usual formatter of their own.
    app.formatter(std::make_shared<PoolToolFormatter>());

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError &error) {
        if (error.get_exit_code() == 0)
            return app.exit(error);
        return refuse(error.what());
    }
    for (const auto &[subcommand, run] : subcommands) {
        if (!subcommand->parsed())
            continue;
        if (older.given())
            return refuse("a command takes no --sample, --players or folder before its name");
        return runReportingErrors(run);
    }
    if (older.folder.empty())
        return refuse("a command, or a pool's folder, is required");
    if (older.generates())
        return runReportingErrors([&older] { return writeGeneratedPool(older.recipe, older.folder); });
    return runReportingErrors([&older] { return writeEmptyPool(older.folder); });
}

} // namespace cli
