/*
 * Shows or changes the prize table kept in a pool folder's settings. run() counts the players,
 * loads the settings and then either prints the table or hands both to change(). There the new
 * table is built from the options and the current one, checked against the player count, and saved
 * only once the folder lock is taken. Refused input travels as an exception to run(), while a lock
 * refusal is reported where it happens; both end in status 1.
 */
#include "tools/prizescommand.h"

#include "pool/folderlock.h"
#include "pool/poolfiles.h"
#include "pool/poolsettings.h"
#include "pool/safefile.h"
#include "pool/tabledefs.h"
#include "pool/tablefile.h"

#include <stdexcept>

namespace prizescommand {

namespace {

constexpr const char *kName = "tarvesta-pool prizes";

// The optionals are tested for presence, not value, so a typed fee of 0 counts as a change too.
bool changes(const Request &request)
{
    return request.none || request.fee || request.shares || request.amounts;
}

// The count is the number of rows in the players table, read from disk on each call; checking and
// describing prizes both depend on it.
int playerCount(const std::string &folder)
{
    const pool::TableDef &players = pool::playersTableDef();
    return int(
        pool::tablefile::loadReadOnly(players, pool::poolFilePath(folder, players.fileName)).rows.size());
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
    // A new list replaces the kind and the places together, while the fee carries over from the
    // current table, or is 0 without one. If both lists are present, the shares are used and the
    // amounts go unread.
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
    // Applied last, so that a typed fee replaces the one carried over above and can be combined
    // with a new list in one run.
    if (request.fee)
        table.entryFee = typed("--fee", [&] { return pool::parseHundredths(*request.fee, "the entry fee"); });
    return table;
}

void describe(std::ostream &out, const std::optional<pool::PrizeTable> &prizes, int players)
{
    for (const std::string &line : pool::describePrizes(prizes, players))
        out << "  " << line << "\n";
}

/// Takes the pool's lock for a write; false, having said why, while the program holds the pool.
bool lockForWriting(pool::FolderLock &lock, const std::string &folder, std::ostream &err)
{
    switch (lock.acquire(folder)) {
    case pool::FolderLock::Outcome::Taken:
        return true;
    case pool::FolderLock::Outcome::HeldElsewhere:
        err << kName << ": the pool in " << folder << " is open in Tarvesta (it holds "
            << pool::FolderLock::kFileName << "); close it there and try again. Nothing was written.\n";
        return false;
    case pool::FolderLock::Outcome::Failed:
        break;
    }
    err << kName << ": " << lock.failure() << ". Nothing was written.\n";
    return false;
}

int change(const Request &request, pool::PoolSettings settings, int players, std::ostream &out,
           std::ostream &err)
{
    const std::optional<pool::PrizeTable> table = requestedTable(request, settings.prizes);
    // With --none there is no table, so nothing needs checking.
    if (table) {
        if (const auto problem = pool::prizeTableProblem(*table, players))
            throw pool::PoolSettingsError(*problem);
    }
    // The lock is taken after the checks, so a bad request is refused without it, and the object
    // lives until the return, which spans the save.
    pool::FolderLock lock;
    if (!lockForWriting(lock, request.folder, err))
        return 1;
    // Only this member changes; the other settings are saved back as they were loaded.
    settings.prizes = table;
    pool::savePoolSettings(request.folder, settings);
    out << "Saved the prize table of the pool in " << request.folder << " ("
        << pool::poolFilePath(request.folder, pool::kPoolSettingsFileName) << "):\n";
    describe(out, table, players);
    return 0;
}

} // namespace

int run(const Request &request, std::ostream &out, std::ostream &err)
{
    // A request that only shows the table could not have written anything, so its error message
    // ends without that remark.
    const char *nothingWritten = changes(request) ? ". Nothing was written.\n" : "\n";
    try {
        const int players = playerCount(request.folder);
        const pool::PoolSettings settings = pool::loadPoolSettings(request.folder);
        if (changes(request))
            return change(request, settings, players, out, err);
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

} // namespace prizescommand
