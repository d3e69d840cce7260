// import, export and entry-form: players' picks in and out of a pool, with the checks the program's import
// uses. Only import writes into the pool; export and entry-form read it, also while the program has it open.

#include "picks/exportpicks.h"
#include "picks/picksfile.h"
#include "picks/poolcommands.h"
#include "tools/commands.h"

#include <iostream>
#include <memory>
#include <optional>

namespace cli {

namespace {

/// A command on players' picks: its file and pool folder.
struct PicksOptions {
    std::string file;
    std::string folder;
    // Handed to planImport. While it is false, rows naming players already in the pool are counted
    // as skipped and reported with a hint to use this flag.
    bool replace = false;
    // Opens the pool read-only and ends importPicks before its writing step; the file is still
    // read, planned and reported in full.
    bool dryRun = false;
};

// CLI11 keeps references to these strings and fills them when it parses, after the define function
// has returned. Shared ownership keeps them alive: the caller's returned lambda must hold a copy
// of the pointer.
std::shared_ptr<PicksOptions> addFileAndFolder(CLI::App &app, const char *fileHelp)
{
    auto options = std::make_shared<PicksOptions>();
    app.add_option("FILE", options->file, fileHelp)->required();
    app.add_option("DIR", options->folder, "The pool's folder")->required();
    return options;
}

// Puts ", " before each item once the text has content, so {"A", "B"} gives "A, B" and an empty
// list gives an empty string.
std::string joined(const std::vector<std::string> &texts)
{
    std::string text;
    for (const std::string &item : texts)
        text += (text.empty() ? "" : ", ") + item;
    return text;
}

// Problems go to the error stream, all else to standard output, so the two can be redirected
// apart. It only prints; importPicks decides from the same plan whether to go on.
void reportPlan(const PicksOptions &options, const picks::ImportPlan &plan)
{
    for (const picks::Problem &problem : plan.problems())
        std::cerr << options.file << ": " << problem.text() << "\n";
    for (const std::string &note : plan.notes())
        std::cout << options.file << ": " << note << "\n";
    const picks::PlanCounts &counts = plan.counts();
    std::cout << options.file << ": " << counts.rows << (counts.rows == 1 ? " row: " : " rows: ")
              << picks::describeCounts(counts) << "\n";
    if (!plan.unrecognisedColumns().empty())
        std::cout << "not recognised, though they look like names, a tie-breaker or picks: "
                  << joined(plan.unrecognisedColumns()) << "\n";
    if (!plan.ignoredColumns().empty())
        std::cout << "ignored columns: " << joined(plan.ignoredColumns()) << "\n";
    const std::vector<std::string> &missing = plan.missingColumns();
    // Up to six names are listed in full. Seven give "7 fields" and the first four names, so
    // begin() + 4 stays within the list.
    if (missing.size() > 6)
        std::cout << "not in the file, left blank: " << missing.size() << " fields ("
                  << joined({missing.begin(), missing.begin() + 4}) << ", ...)\n";
    else if (!missing.empty())
        std::cout << "not in the file, left blank: " << joined(missing) << "\n";
    if (counts.skipped > 0)
        std::cout << counts.skipped << (counts.skipped == 1 ? " row names a player" : " rows name players")
                  << " already in the pool; --replace replaces them\n";
}

// Returns 1 when the file can't be read into a plan or a row has errors, and 0 after an import, a
// dry run or a plan with nothing to import.
int importPicks(const PicksOptions &options)
{
    pool::Pool pool;
    openPool(pool, options.folder, options.dryRun ? pool::Access::ReadOnly : pool::Access::ReadWrite);
    // Optional so that the plan can be made inside the try block and still be used after it; past
    // the catch it always holds a value.
    std::optional<picks::ImportPlan> plan;
    try {
        plan = picks::planImport(picks::readPicksFile(options.file), pool, options.replace);
    } catch (const picks::PicksError &error) {
        std::cerr << options.file << ": " << error.what() << "\nNothing was written.\n";
        return 1;
    }
    // Reported before the error check, so a refused file still shows every problem in its plan.
    reportPlan(options, *plan);
    if (plan->hasErrors()) {
        std::cerr << "Nothing was written: " << plan->counts().errors
                  << (plan->counts().errors == 1 ? " row has errors.\n" : " rows have errors.\n");
        return 1;
    }
    // Comes after the error check, so a dry run on a file with bad rows also returns 1.
    if (options.dryRun) {
        std::cout << "Checked only; nothing was written.\n";
        return 0;
    }
    // Reached without errors, for instance when every row was skipped; the pool is left unsaved
    // and the command still succeeds.
    if (plan->counts().imported() == 0) {
        std::cout << "Nothing to import.\n";
        return 0;
    }
    // The picks:: prefix is needed: the plain name would find this file's own importPicks.
    const picks::ImportResult result = picks::importPicks(pool, *plan);
    std::cout << "Imported " << result.added << " new and " << result.replaced << " replaced players into "
              << options.folder << " and scored every player.\n";
    return 0;
}

int exportPicks(const PicksOptions &options)
{
    pool::Pool pool;
    openPool(pool, options.folder, pool::Access::ReadOnly);
    picks::exportPicks(options.file, pool);
    std::cout << "Wrote the picks of " << pool.players().recordCount() << " players to " << options.file
              << ".\n";
    return 0;
}

int writeEntryForm(const PicksOptions &options)
{
    // Checked before the pool is opened, so a wrong file name ends the command with nothing read
    // or written.
    if (picks::formatOfFileName(options.file) != picks::PicksFormat::Xlsx) {
        std::cerr << programName() << ": the entry form is an .xlsx workbook: name the file .xlsx\n";
        return 1;
    }
    pool::Pool pool;
    openPool(pool, options.folder, pool::Access::ReadOnly);
    picks::writeEntryForm(options.file, pool);
    std::cout << "Wrote the entry form to " << options.file << ".\n";
    return 0;
}

// The two flags exist for this command alone; export and entry-form leave them false. The returned
// lambda reads the options when it is run, so it must not be called before parsing.
Run defineImport(CLI::App &app)
{
    auto options = addFileAndFolder(app, "The picks: .csv, .txt (tab-separated) or .xlsx");
    app.add_flag("--replace", options->replace, "Replace players with the same last and first name");
    app.add_flag("--dry-run", options->dryRun, "Check only; write nothing");
    return [options] { return importPicks(*options); };
}

Run defineExport(CLI::App &app)
{
    auto options = addFileAndFolder(app, "The file to write: .csv, .txt (tab-separated) or .xlsx");
    return [options] { return exportPicks(*options); };
}

Run defineEntryForm(CLI::App &app)
{
    auto options = addFileAndFolder(app, "The .xlsx workbook to write");
    return [options] { return writeEntryForm(*options); };
}

} // namespace

const Command importCommand{
    "import", "[--replace] [--dry-run] FILE DIR", "Check players' picks in a file and add them to a pool",
    "Every row is checked before anything is written; with any error nothing is written. The new players go "
    "in with every player scored, in one save. Refused while the program has the pool open.",
    defineImport};

const Command exportCommand{
    "export", "FILE DIR", "Write every player's names, tie-breaker and picks to a file",
    "Reads the pool only, so it works while the program has the pool open.", defineExport};

const Command entryFormCommand{
    "entry-form", "FILE DIR", "Write an .xlsx entry form for a player to fill in",
    "Each pick is a drop-down of the teams that can reach that game. Reads the pool only, so it works while "
    "the program has the pool open.",
    defineEntryForm};

} // namespace cli
