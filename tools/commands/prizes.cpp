// prizes: shows or sets what a pool pays. Without an option it prints the prize table; with one it checks
// the new table against the pool and writes the pool's settings file, refusing while the program holds the
// pool. Bad input is one line on the error stream and writes nothing.

#include "pool/pool.h"
#include "pool/poolfiles.h"
#include "pool/poolsettings.h"
#include "pool/safefile.h"
#include "pool/tabledefs.h"
#include "pool/tablefile.h"
#include "tools/commands.h"

#include <iostream>
#include <memory>
#include <optional>
#include <stdexcept>

namespace cli {

namespace {

/// The command's arguments as typed: numbers stay text until the command reads them, so that every
/// refusal can quote what was typed.
struct Request {
    std::string folder;
    std::optional<std::string> fee;     ///< --fee AMOUNT
    std::optional<std::string> shares;  ///< --shares P1,P2,...
    std::optional<std::string> amounts; ///< --amounts A1,A2,...
    bool none = false;                  ///< --none: no prize table, the winner takes all
};

constexpr const char *kName = "tarvesta-pool prizes";

bool changes(const Request &request)
{
    return request.none || request.fee || request.shares || request.amounts;
}

int playerCount(const std::string &folder)
{
    const pool::TableDef &players = pool::playersTableDef();
    return int(pool::tablefile::loadReadOnly(players, pool::Pool::filePath(folder, players)).rows.size());
}

/// Reads a number or list typed after an option; a refusal names the option.
template <typename Parse> auto typed(const char *option, Parse parse)
{
    try {
        return parse();
    } catch (const pool::PoolSettingsError &error) {
        throw pool::PoolSettingsError(std::string(option) + ": " + error.what());
    }
}

/// The table the request asks for, starting from the one the pool has.
std::optional<pool::PrizeTable> requestedTable(const Request &request,
                                               const std::optional<pool::PrizeTable> &now)
{
    if (request.none)
        return std::nullopt;
    // A fee alone on a pool that pays nothing yet: the winner takes the whole pot.
    pool::PrizeTable table = now.value_or(pool::PrizeTable{0, pool::PrizeTable::Kind::Shares, {10'000}});
    if (request.shares || request.amounts) {
        table.entryFee = now ? now->entryFee : 0;
        table.kind = request.shares ? pool::PrizeTable::Kind::Shares : pool::PrizeTable::Kind::Amounts;
        table.places =
            request.shares
                ? typed("--shares",
                        [&] { return pool::parseHundredthsList(*request.shares, "the share", true); })
                : typed("--amounts",
                        [&] { return pool::parseHundredthsList(*request.amounts, "the amount"); });
    }
    if (request.fee)
        table.entryFee = typed("--fee", [&] { return pool::parseHundredths(*request.fee, "the entry fee"); });
    return table;
}

void describe(std::ostream &out, const std::optional<pool::PrizeTable> &prizes, int players)
{
    for (const std::string &line : pool::describePrizes(prizes, players))
        out << "  " << line << "\n";
}

int change(const Request &request, pool::PoolSettings settings, int players, std::ostream &out)
{
    const std::optional<pool::PrizeTable> table = requestedTable(request, settings.prizes);
    if (table) {
        if (const auto problem = pool::prizeTableProblem(*table, players))
            throw pool::PoolSettingsError(*problem);
    }
    pool::Pool lockHolder;
    lockFolder(lockHolder, request.folder);
    settings.prizes = table;
    pool::savePoolSettings(request.folder, settings);
    out << "Saved the prize table of the pool in " << request.folder << " ("
        << pool::poolFilePath(request.folder, pool::kPoolSettingsFileName) << "):\n";
    describe(out, table, players);
    return 0;
}

int run(const Request &request, std::ostream &out, std::ostream &err)
{
    const char *nothingWritten = changes(request) ? ". Nothing was written.\n" : "\n";
    try {
        const int players = playerCount(request.folder);
        const pool::PoolSettings settings = pool::loadPoolSettings(request.folder);
        if (changes(request))
            return change(request, settings, players, out);
        out << "Prize table of the pool in " << request.folder << ":\n";
        describe(out, settings.prizes, players);
        return 0;
    } catch (const pool::PoolSettingsError &error) {
        err << kName << ": " << error.what() << nothingWritten;
    } catch (const std::exception &error) {
        err << kName << ": " << error.what() << "\n";
    }
    return 1;
}

Run definePrizes(CLI::App &app)
{
    auto request = std::make_shared<Request>();
    auto *fee = app.add_option("--fee", request->fee, "What each player pays in, such as 10 or 12.50");
    auto *shares = app.add_option("--shares", request->shares, "Percent of the pot for places 1, 2, ...");
    auto *amounts = app.add_option("--amounts", request->amounts, "Fixed amounts for places 1, 2, ...");
    auto *none = app.add_flag("--none", request->none, "No prize table: the winner takes all");
    shares->excludes(amounts);
    none->excludes(shares)->excludes(amounts)->excludes(fee);
    app.add_option("DIR", request->folder, "The pool's folder")->required();
    return [request] { return run(*request, std::cout, std::cerr); };
}

} // namespace

const Command prizesCommand{
    "prizes", "[--fee AMOUNT] [--shares P1,P2,... | --amounts A1,A2,... | --none] DIR",
    "Show or set what the pool pays",
    "Without an option, prints the pool's prize table. With one, checks the new table against the pool and "
    "saves it in the pool's settings file, beside its tables; refused while the program has the pool open.",
    definePrizes};

} // namespace cli
