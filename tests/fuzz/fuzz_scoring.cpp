// The scoring pass on arbitrary brackets: master and player picks chosen among team names, empty and blank
// texts, control characters, commas, names at and past the 40-character size and texts from the input;
// round values anywhere in 32 bits; first-round teams with blank and doubled names; any of the four rules.
// After passes with "All" and "Current" every scored record must match a word-for-word reading of the rules
// and keep the invariants below, and a rule whose totals cannot be stored must be refused with nothing
// changed.

#include "pool/pool.h"
#include "pool/poolfiles.h"
#include "pool/slotmodel.h"
#include "pool/table.h"
#include "pool/tabledefs.h"
#include "pool/value.h"
#include "poolgen/poolgenerator.h"
#include "scoring/calcpoints.h"
#include "scoring/rule.h"
#include "tests/fuzz/referencescoring.h"
#include "tests/fuzz/scratchfolder.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fuzzer/FuzzedDataProvider.h>
#include <map>
#include <memory>
#include <string>
#include <vector>

using fuzzsupport::ScoredRecord;
using pool::Table;

namespace {

using Values = std::array<std::int32_t, 6>;
using Bracket = std::vector<std::string>; ///< 63 picks in canonical order

[[noreturn]] void finding(const std::string &what)
{
    std::fprintf(stderr, "fuzz_scoring: %s\n", what.c_str());
    std::abort();
}

/// The pool whose tables the pass uses, in a scratch folder made once for the process.
struct Tables {
    Tables()
    {
        const std::string &folder = fuzzsupport::scratchFolder();
        pool::createMissingPoolFiles(folder);
        whole.openTables(folder, pool::Access::ReadWrite);
    }

    pool::Pool whole;
    Table *players = &whole.players();
    Table *master = &whole.master();
    Table *points = &whole.points();
    Table *teams = &whole.teams();
    std::vector<std::string> teamNames;
    pool::ScoringRule rule = pool::ScoringRule::Round;

    void score(scoring::Scope scope)
    {
        scoring::calcPoints({*players, *master, *points, teams, rule}, scope);
    }
};

Tables &tables()
{
    static Tables instance;
    return instance;
}

/// Names a pick may hold besides the 64 teams: the texts that trim, compare or cut unlike plain names.
std::vector<std::string> namePool(FuzzedDataProvider &input)
{
    std::vector<std::string> names = poolgen::sampleTeamNames();
    names.insert(names.end(), {"",
                               " ",
                               "  ",
                               "\t",
                               "\x01",
                               " Duke",
                               "Duke ",
                               "duke",
                               "Duke",
                               "A,B",
                               ",",
                               ",,",
                               "Duke,",
                               "\x7F",
                               "Team\x1FX",
                               std::string(40, 'L'),
                               std::string(39, 'L') + "M",
                               std::string(45, 'L'),
                               std::string(23, 'S'),
                               std::string(24, 'S'),
                               "\xC3\xA9" + std::string(39, 'e'),
                               std::string(38, 'x') + "\xE2\x82\xAC\xE2\x82\xAC",
                               "NULL",
                               "0",
                               "-1",
                               "2147483648",
                               "Y"});
    const int fromInput = input.ConsumeIntegralInRange(0, 3);
    for (int i = 0; i < fromInput; ++i) {
        // Bytes past ASCII become a two-byte character, so every text is valid UTF-8 as the store requires.
        std::string name;
        for (unsigned char c : input.ConsumeRandomLengthString(60))
            name += c < 0x80 ? std::string(1, static_cast<char>(c)) : std::string("\xC3\xA9");
        names.push_back(std::move(name));
    }
    return names;
}

/// A bracket where every slot holds one of its two feeders' teams, as the board's clicks keep brackets.
Bracket consistentBracket(FuzzedDataProvider &input, const std::vector<std::string> &teams)
{
    std::map<std::string, std::string> cells;
    for (std::size_t i = 0; i < pool::firstRoundFields().size(); ++i)
        cells[pool::cellOfField(pool::firstRoundFields()[i])] = teams[i % teams.size()];
    Bracket bracket;
    for (const std::string &slot : pool::canonicalSlots()) {
        const auto feeders = pool::feeders(slot);
        const std::string team = feeders ? cells[(*feeders)[input.ConsumeBool() ? 1 : 0]] : std::string();
        cells[pool::cellOfField(slot)] = team;
        bracket.push_back(team);
    }
    return bracket;
}

Bracket anyBracket(FuzzedDataProvider &input, const std::vector<std::string> &names)
{
    Bracket bracket;
    for (std::size_t i = 0; i < pool::canonicalSlots().size(); ++i)
        bracket.push_back(names[input.ConsumeIntegralInRange<std::size_t>(0, names.size() - 1)]);
    return bracket;
}

Bracket masterBracket(FuzzedDataProvider &input, const std::vector<std::string> &names)
{
    switch (input.ConsumeIntegralInRange(0, 2)) {
    case 0:
        return Bracket(pool::canonicalSlots().size());
    case 1:
        return consistentBracket(input, poolgen::sampleTeamNames());
    default:
        return anyBracket(input, names);
    }
}

Bracket playerBracket(FuzzedDataProvider &input, const std::vector<std::string> &names, const Bracket &master)
{
    switch (input.ConsumeIntegralInRange(0, 3)) {
    case 0:
        return master;
    case 1:
        return consistentBracket(input, poolgen::sampleTeamNames());
    case 2: {
        Bracket changed = master;
        changed[input.ConsumeIntegralInRange<std::size_t>(0, changed.size() - 1)] =
            names[input.ConsumeIntegralInRange<std::size_t>(0, names.size() - 1)];
        return changed;
    }
    default:
        return anyBracket(input, names);
    }
}

/// Small values as pools use them, any 32-bit values, or the extremes whose sums leave 32 bits.
Values roundValues(FuzzedDataProvider &input)
{
    static constexpr std::array<std::int32_t, 5> extremes{INT32_MIN, INT32_MAX, -1, 0, 1};
    Values values{};
    const int kind = input.ConsumeIntegralInRange(0, 2);
    for (std::int32_t &value : values) {
        value = kind == 0   ? input.ConsumeIntegralInRange(-2, 64)
                : kind == 1 ? input.ConsumeIntegral<std::int32_t>()
                            : input.PickValueInArray(extremes);
    }
    return values;
}

void setBracket(Table &table, const Bracket &bracket)
{
    for (std::size_t i = 0; i < bracket.size(); ++i)
        table.setText(pool::canonicalSlots()[i], bracket[i]);
}

/// The first-round teams: the sample names, some made blank or another's.
void fillTeams(FuzzedDataProvider &input, const std::vector<std::string> &names)
{
    Tables &t = tables();
    t.teamNames = poolgen::sampleTeamNames();
    t.teamNames.resize(pool::firstRoundFields().size());
    const int changes = input.ConsumeIntegralInRange(0, 4);
    for (int i = 0; i < changes; ++i)
        t.teamNames[input.ConsumeIntegralInRange<std::size_t>(0, t.teamNames.size() - 1)] =
            names[input.ConsumeIntegralInRange<std::size_t>(0, names.size() - 1)];
    if (t.teams->recordCount() == 0)
        t.teams->append();
    else
        t.teams->edit();
    for (std::size_t i = 0; i < t.teamNames.size(); ++i)
        t.teams->setText(pool::firstRoundFields()[i], t.teamNames[i]);
    t.teams->post();
    // The pass reads the names as the table holds them, cut to the field's size: so does the reference.
    for (std::size_t i = 0; i < t.teamNames.size(); ++i)
        t.teamNames[i] = t.teams->text(pool::firstRoundFields()[i]);
}

void fillTables(FuzzedDataProvider &input, const std::vector<std::string> &names, const Values &values)
{
    Tables &t = tables();
    fillTeams(input, names);
    t.points->edit();
    for (std::size_t round = 0; round < values.size(); ++round)
        t.points->setNumber(static_cast<int>(round), values[round]);
    t.points->post();
    const Bracket master = masterBracket(input, names);
    t.master->edit();
    setBracket(*t.master, master);
    t.master->post();

    Table &players = *t.players;
    players.cancel();
    while (players.recordCount() > 0)
        players.remove();
    const int count = input.ConsumeIntegralInRange(0, 5);
    for (int i = 0; i < count; ++i) {
        players.append();
        players.setText("LastName", names[input.ConsumeIntegralInRange<std::size_t>(0, names.size() - 1)]);
        players.setText("FirstName", std::to_string(i % 2));
        setBracket(players, playerBracket(input, names, master));
        players.post();
    }
}

Bracket storedBracket(const Table &table, int row)
{
    Bracket bracket;
    for (const std::string &slot : pool::canonicalSlots())
        bracket.push_back(table.textAt(row, table.fieldIndex(slot)));
    return bracket;
}

ScoredRecord storedScore(const Table &players, int row)
{
    const auto text = [&](const char *field) { return players.textAt(row, players.fieldIndex(field)); };
    const auto number = [&](const char *field) {
        const pool::Value value = players.valueAt(row, players.fieldIndex(field));
        return pool::isNull(value) ? 0 : std::get<std::int32_t>(value);
    };
    return ScoredRecord{number("Points"),   number("PossiblePoints"), text("TeamsLeft"),
                        text("TeamsLeft4"), text("TeamsLeft2"),       text("TeamsLeft1")};
}

std::vector<ScoredRecord> storedScores();

/// A list is "," and names each followed by ","; only a list cut at its size may end inside a name.
void checkList(const std::string &list, std::size_t size, const char *field)
{
    const std::size_t characters = pool::characterCount(list);
    if (characters > size)
        finding(std::string(field) + " holds more characters than its size");
    if (list.empty() || list.front() != ',')
        finding(std::string(field) + " does not begin with a comma");
    if (list.back() != ',' && characters != size)
        finding(std::string(field) + " ends inside a name although it was not cut");
}

bool allDecided(const Bracket &master)
{
    for (const std::string &slot : master) {
        if (!(slot > " "))
            return false;
    }
    return true;
}

void checkInvariants(const ScoredRecord &scored, const Bracket &picks, const Bracket &master,
                     const Values &values)
{
    checkList(scored.teamsLeft, 1500, "TeamsLeft");
    checkList(scored.teamsLeft4, 100, "TeamsLeft4");
    checkList(scored.teamsLeft2, 50, "TeamsLeft2");
    checkList(scored.teamsLeft1, 25, "TeamsLeft1");
    const bool noNegativeValue =
        std::all_of(values.begin(), values.end(), [](std::int32_t value) { return value >= 0; });
    if (noNegativeValue && scored.points > scored.possiblePoints)
        finding("Points exceed PossiblePoints");
    if (picks == master && allDecided(master)) {
        std::int64_t sum = 0;
        for (const std::string &slot : pool::canonicalSlots())
            sum += values[static_cast<std::size_t>(pool::roundOfSlotField(slot) - 2)];
        const std::int64_t stored = std::clamp<std::int64_t>(sum, INT32_MIN, INT32_MAX);
        if (scored.points != stored || scored.possiblePoints != scored.points || scored.teamsLeft != ",")
            finding("a perfect bracket does not score the sum of the round values");
    }
}

/// Checks one row against the rules; returns what it holds. The team lists are the same under every rule;
/// the figures of a bonus rule are checked against a brute force when few games are open.
ScoredRecord checkRow(int row, const Bracket &master, const Values &values)
{
    const Tables &t = tables();
    const Table &players = *t.players;
    const Bracket picks = storedBracket(players, row);
    const ScoredRecord scored = storedScore(players, row);
    ScoredRecord expected = fuzzsupport::referenceScore(picks, master, values);
    if (t.rule == pool::ScoringRule::Round) {
        checkInvariants(scored, picks, master, values);
    } else {
        const auto figures = fuzzsupport::referenceRuleFigures(picks, master, t.teamNames, values, t.rule);
        expected.points = std::int32_t(figures.points);
        expected.possiblePoints = figures.possiblePoints.value_or(scored.possiblePoints);
        const bool noNegativeValue =
            std::all_of(values.begin(), values.end(), [](std::int32_t value) { return value >= 0; });
        if (noNegativeValue && scored.points > scored.possiblePoints)
            finding("Points exceed PossiblePoints under a bonus rule");
    }
    if (scored != expected)
        finding("row " + std::to_string(row) + " does not hold what the rules give");
    return scored;
}

/// A pass under a rule whose totals cannot be stored must refuse before it changes anyone; true when it ran.
bool scoreOrRefuse(scoring::Scope scope, const Values &values)
{
    Tables &t = tables();
    scoring::PointsRule::RoundValues wide{};
    std::copy(values.begin(), values.end(), wide.begin());
    if (!scoring::PointsRule(wide, t.rule).overflowProblem()) {
        t.score(scope);
        return true;
    }
    const std::vector<ScoredRecord> before = storedScores();
    try {
        t.score(scope);
    } catch (const scoring::ScoringRangeError &) {
        if (storedScores() != before)
            finding("a refused pass changed a player");
        return false;
    }
    finding("totals that cannot be stored were not refused");
}

std::vector<ScoredRecord> storedScores()
{
    std::vector<ScoredRecord> scores;
    for (int row = 0; row < tables().players->recordCount(); ++row)
        scores.push_back(storedScore(*tables().players, row));
    return scores;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    FuzzedDataProvider input(data, size);
    Tables &t = tables();
    const std::vector<std::string> names = namePool(input);
    Values values = roundValues(input);
    t.rule = static_cast<pool::ScoringRule>(input.ConsumeIntegralInRange(0, 3));
    fillTables(input, names, values);
    Bracket master = storedBracket(*t.master, 0);

    t.players->setIndex(input.ConsumeBool() ? 1 : 0);
    if (t.players->recordCount() > 0)
        t.players->moveTo(input.ConsumeIntegralInRange(0, t.players->recordCount() - 1));
    const std::uint64_t shown = t.players->recordIdAt(t.players->currentRow());
    if (!scoreOrRefuse(scoring::Scope::All, values))
        return 0;
    if (t.players->recordIdAt(t.players->currentRow()) != shown)
        finding("a pass over all players does not leave the player it started on current");
    t.players->setIndex(0);
    for (int row = 0; row < t.players->recordCount(); ++row)
        checkRow(row, master, values);

    // A pass over the current player with other round values scores that player alone.
    if (t.players->recordCount() == 0)
        return 0;
    const int current = input.ConsumeIntegralInRange(0, t.players->recordCount() - 1);
    values = roundValues(input);
    t.points->edit();
    for (std::size_t round = 0; round < values.size(); ++round)
        t.points->setNumber(static_cast<int>(round), values[round]);
    t.points->post();
    std::vector<ScoredRecord> before = storedScores();
    t.players->moveTo(current);
    if (!scoreOrRefuse(scoring::Scope::Current, values))
        return 0;
    if (t.players->currentRow() != current)
        finding("a pass over the current player moves to another");
    before[static_cast<std::size_t>(current)] = checkRow(current, master, values);
    if (storedScores() != before)
        finding("a pass over the current player changes another");
    return 0;
}
