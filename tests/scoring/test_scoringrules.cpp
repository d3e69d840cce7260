#include "pool/pool.h"
#include "pool/poolsettings.h"
#include "pool/slotmodel.h"
#include "pool/table.h"
#include "pool/tabledefs.h"
#include "scoring/calcpoints.h"
#include "scoring/rule.h"
#include "scoring/rulechange.h"
#include "tests/support/poolfixture.h"

#include <QFile>
#include <QRandomGenerator>
#include <QTest>

#include <algorithm>
#include <map>

using namespace pool;
using scoring::Scope;
using testsupport::PoolFolder;

/// Field name (a slot, or a first-round field "B1_16") to its text.
using Texts = std::map<std::string, std::string>;
Q_DECLARE_METATYPE(Texts)
Q_DECLARE_METATYPE(pool::ScoringRule)

namespace {

using RoundValues = std::array<std::int32_t, 6>;
constexpr RoundValues kDoubling{1, 2, 4, 8, 16, 32};

std::string teamName(int region, int seed)
{
    return "T" + std::to_string(region) + "-" + twoDigits(seed);
}

/// Every first-round field holding the team "T<region>-<seed>".
Texts namedTeams()
{
    Texts teams;
    for (const std::string &field : firstRoundFields())
        teams[field] = teamName(field[1] - '0', std::stoi(field.substr(3)));
    return teams;
}

/// The bracket in which the team from the upper feeder wins every game, slot by slot.
Texts upperWinsAll(const Texts &teams)
{
    Texts bracket;
    for (const std::string &slot : canonicalSlots()) {
        const std::string cell = (*feeders(slot))[0];
        const auto field = *cellToField(cell);
        bracket[slot] = field.source == CellSource::Teams ? teams.at(field.field) : bracket.at(cell);
    }
    return bracket;
}

Texts with(Texts texts, const Texts &changes)
{
    for (const auto &[field, text] : changes)
        texts[field] = text;
    return texts;
}

/// A pool in a temporary folder with its tables open as the scoring pass finds them.
struct RulePool {
    explicit RulePool(const RoundValues &values = kDoubling)
    {
        points->append();
        for (std::size_t i = 0; i < values.size(); ++i)
            points->setNumber(std::string(pointsFieldOfRound(int(i) + 2)), values[i]);
        points->post();
        teams->append();
        teams->post();
        master->append();
        master->post();
    }

    void setTeams(const Texts &names) { setAll(*teams, names); }
    void setMaster(const Texts &results) { setAll(*master, results); }

    void addPlayer(const Texts &picks)
    {
        players->append();
        players->setText("LastName", "P" + std::to_string(++m_added));
        for (const auto &[slot, pick] : picks)
            players->setText(slot, pick);
        players->post();
    }

    void score(ScoringRule rule)
    {
        scoring::calcPoints({*players, *master, *points, teams, rule}, Scope::All);
    }

    /// A stored figure of the player added as the given one (0 for the first).
    std::int64_t figure(int player, const char *field) const
    {
        const std::string name = "P" + std::to_string(player + 1);
        for (int row = 0; row < players->recordCount(); ++row) {
            if (players->textAt(row, players->fieldIndex("LastName")) == name) {
                const Value value = players->valueAt(row, players->fieldIndex(field));
                const auto *number = std::get_if<std::int32_t>(&value);
                return number ? *number : 0;
            }
        }
        return -1;
    }

    std::unique_ptr<PoolFolder> folder = PoolFolder::empty();
    std::unique_ptr<Pool> whole = folder->openPool();
    Table *master = &whole->master();
    Table *points = &whole->points();
    Table *teams = &whole->teams();
    Table *players = &whole->players();

private:
    int m_added = 0;

    static void setAll(Table &table, const Texts &texts)
    {
        table.first();
        table.edit();
        for (const auto &[field, text] : texts)
            table.setText(field, text);
        table.post();
    }
};

/// What a correct pick earns, written out once more from the rules as organisers state them.
std::int64_t expectedWorth(ScoringRule rule, std::int64_t points, int winner, int loser)
{
    switch (rule) {
    case ScoringRule::Round:
        return points;
    case ScoringRule::SeedBonus:
        return points + winner;
    case ScoringRule::UpsetBonus:
        return winner > loser ? points + winner - loser : points;
    case ScoringRule::SeedMultiplier:
        return points * winner;
    }
    return 0;
}

/// Who holds a bracket node in the reference: its name, whether it is a team at all, and its seed.
struct Holder {
    std::string name;
    bool known = false;
    int seed = 0;
};

bool decided(const std::string &text)
{
    return text.compare(" ") > 0;
}

/// A small pool with its brute-force answer: every way the open games can still go, each scored the long
/// way, the seeds of the teams as they stand in the master.
struct Reference {
    Texts teams;
    Texts master;
    RoundValues values{};
    ScoringRule rule = ScoringRule::Round;

    /// A feeder of a slot: a first-round field's team, or the holder of a slot, by canonical position.
    struct Feeder {
        bool team;
        std::size_t index;
    };

    /// The slots' feeders and the first-round teams' holders, worked out once.
    void prepare()
    {
        const auto &slotNames = canonicalSlots();
        const auto &fields = firstRoundFields();
        m_teams.clear();
        for (const std::string &field : fields) {
            const std::string &name = teams.at(field);
            const auto sameName = std::count_if(teams.begin(), teams.end(),
                                                [&](const auto &team) { return team.second == name; });
            m_teams.push_back({name, true, decided(name) && sameName == 1 ? std::stoi(field.substr(3)) : 0});
        }
        m_feeders.clear();
        for (const std::string &slot : slotNames) {
            std::array<Feeder, 2> pair{};
            for (std::size_t side = 0; side < 2; ++side) {
                const auto field = *cellToField((*feeders(slot))[side]);
                pair[side] =
                    field.source == CellSource::Teams
                        ? Feeder{true, std::size_t(std::find(fields.begin(), fields.end(), field.field) -
                                                   fields.begin())}
                        : Feeder{false,
                                 std::size_t(std::find(slotNames.begin(), slotNames.end(), field.field) -
                                             slotNames.begin())};
            }
            m_feeders.push_back(pair);
        }
    }

    const Holder &holderOf(const Feeder &feeder, const std::vector<Holder> &held) const
    {
        return feeder.team ? m_teams[feeder.index] : held[feeder.index];
    }

    /// The worth of a correct pick in the slot when the given holders played there.
    std::int64_t worth(std::size_t slot, const Holder &winner, const Holder &loser) const
    {
        const std::int64_t points = values[std::size_t(roundOfSlotField(canonicalSlots()[slot]) - 2)];
        return expectedWorth(rule, points, winner.seed, loser.known ? loser.seed : 0);
    }

    /// Points now and the most reached over every outcome of the open games, for each player's picks.
    std::vector<std::pair<std::int64_t, std::int64_t>> expected(const std::vector<Texts> &brackets)
    {
        prepare();
        const auto &slotNames = canonicalSlots();
        std::vector<std::vector<std::string>> picks;
        for (const Texts &bracket : brackets) {
            std::vector<std::string> row;
            for (const std::string &slot : slotNames)
                row.push_back(bracket.count(slot) ? bracket.at(slot) : std::string());
            picks.push_back(row);
        }
        // The master as it stands: each decided slot traced to the feeder holding its name, upper first.
        std::vector<Holder> held(slotNames.size());
        std::vector<std::int64_t> now(picks.size(), 0);
        std::vector<std::size_t> open;
        for (std::size_t slot = 0; slot < slotNames.size(); ++slot) {
            const std::string text = master.count(slotNames[slot]) ? master.at(slotNames[slot]) : "";
            Holder holder{text, decided(text), 0};
            if (!holder.known) {
                open.push_back(slot);
                held[slot] = holder;
                continue;
            }
            Holder loser;
            for (std::size_t side = 0; side < 2; ++side) {
                const Holder &feeder = holderOf(m_feeders[slot][side], held);
                if (feeder.known && feeder.name == text) {
                    holder.seed = feeder.seed;
                    loser = holderOf(m_feeders[slot][1 - side], held);
                    break;
                }
            }
            for (std::size_t p = 0; p < picks.size(); ++p) {
                if (picks[p][slot] == text)
                    now[p] += worth(slot, holder, loser);
            }
            held[slot] = holder;
        }
        std::vector<std::int64_t> most(picks.size(), std::numeric_limits<std::int64_t>::min());
        for (std::uint32_t outcome = 0; outcome < (1u << open.size()); ++outcome) {
            std::vector<std::int64_t> later(picks.size(), 0);
            for (std::size_t i = 0; i < open.size(); ++i) {
                const std::size_t slot = open[i];
                const std::size_t side = (outcome >> i) & 1;
                const Holder &winner = holderOf(m_feeders[slot][side], held);
                const Holder &loser = holderOf(m_feeders[slot][1 - side], held);
                for (std::size_t p = 0; p < picks.size(); ++p) {
                    if (decided(winner.name) && picks[p][slot] == winner.name)
                        later[p] += worth(slot, winner, loser);
                }
                held[slot] = winner;
            }
            for (std::size_t p = 0; p < picks.size(); ++p)
                most[p] = std::max(most[p], later[p]);
        }
        std::vector<std::pair<std::int64_t, std::int64_t>> figures;
        for (std::size_t p = 0; p < picks.size(); ++p)
            figures.push_back({now[p], now[p] + most[p]});
        return figures;
    }

private:
    std::vector<Holder> m_teams;
    std::vector<std::array<Feeder, 2>> m_feeders;
};

} // namespace

class TestScoringRules : public QObject {
    Q_OBJECT

private slots:
    void aCorrectPickEarnsByTheRule_data();
    void aCorrectPickEarnsByTheRule();
    void possiblePointsIsTheMostStillReachable_data();
    void possiblePointsIsTheMostStillReachable();
    void upsetBonusIsNotTheSumOfBestCases();
    void totalsTooLargeAreRefusedBeforeAnyChange_data();
    void totalsTooLargeAreRefusedBeforeAnyChange();
    void aRuleNeedsTeams();
    void settingARuleRescoresAndSaves();
};

void TestScoringRules::aCorrectPickEarnsByTheRule_data()
{
    QTest::addColumn<ScoringRule>("rule");
    QTest::addColumn<Texts>("teams");
    QTest::addColumn<Texts>("master");
    QTest::addColumn<Texts>("picks");
    QTest::addColumn<int>("points");

    const Texts teams = namedTeams();
    const Texts chalk = upperWinsAll(teams);
    // B1_R2_01 is the game of seeds 1 and 16 of region 1; its value is 1.
    const Texts favourite{{"B1_R2_01", "T1-01"}};
    const Texts upset{{"B1_R2_01", "T1-16"}};
    const std::pair<const char *, ScoringRule> rules[] = {{"round", ScoringRule::Round},
                                                          {"seed-bonus", ScoringRule::SeedBonus},
                                                          {"upset-bonus", ScoringRule::UpsetBonus},
                                                          {"seed-multiplier", ScoringRule::SeedMultiplier}};
    struct Case {
        const char *name;
        Texts teams;
        Texts master;
        Texts picks;
        std::array<int, 4> points; ///< under round, seed-bonus, upset-bonus, seed-multiplier
    };
    const Case cases[] = {
        {"favourite wins", teams, favourite, favourite, {1, 2, 1, 1}},
        {"upset", teams, upset, upset, {1, 17, 16, 16}},
        {"wrong pick", teams, upset, favourite, {0, 0, 0, 0}},
        {"pick in other case", teams, upset, {{"B1_R2_01", "t1-16"}}, {0, 0, 0, 0}},
        {"blank pick", teams, upset, {{"B1_R2_01", ""}}, {0, 0, 0, 0}},
        // Upper feeders win everywhere: the final four are all seeds 1, so the title game is 1 against 1.
        {"equal seeds in the title game", teams, chalk, {{"Champion", "T1-01"}}, {32, 33, 32, 32}},
        // Seeds 5 and 4 meet in round 3, and the upper feeder, seed 5, wins.
        {"upset in a later round", teams, chalk, {{"B1_R3_02", "T1-05"}}, {2, 7, 3, 10}},
        {"doubled first-round name counts as seed 0",
         with(teams, {{"B1_16", "T1-01"}}),
         favourite,
         favourite,
         {1, 1, 1, 0}},
        {"blank opponent counts as seed 0", with(teams, {{"B1_16", ""}}), favourite, favourite, {1, 2, 2, 1}},
        // The round-3 game is decided while the other round-2 game below it is open: its loser is unknown.
        {"decided game above an open one",
         teams,
         with(favourite, {{"B1_R3_01", "T1-01"}}),
         {{"B1_R3_01", "T1-01"}},
         {2, 3, 3, 2}},
        {"a winner no feeder holds counts as seed 0",
         teams,
         with(favourite, {{"B1_R3_01", "Elsewhere"}}),
         {{"B1_R3_01", "Elsewhere"}},
         {2, 2, 2, 0}},
    };
    for (const Case &c : cases) {
        for (std::size_t r = 0; r < 4; ++r) {
            QTest::addRow("%s, %s", c.name, rules[r].first)
                << rules[r].second << c.teams << c.master << c.picks << c.points[r];
        }
    }
}

void TestScoringRules::aCorrectPickEarnsByTheRule()
{
    QFETCH(ScoringRule, rule);
    QFETCH(Texts, teams);
    QFETCH(Texts, master);
    QFETCH(Texts, picks);
    QFETCH(int, points);

    RulePool pool;
    pool.setTeams(teams);
    pool.setMaster(master);
    pool.addPlayer(picks);
    pool.score(rule);
    QCOMPARE(pool.figure(0, "Points"), points);
}

void TestScoringRules::possiblePointsIsTheMostStillReachable_data()
{
    QTest::addColumn<ScoringRule>("rule");
    QTest::addColumn<int>("openGames");
    for (int open : {1, 4, 9}) {
        QTest::addRow("seed-bonus, %d open", open) << ScoringRule::SeedBonus << open;
        QTest::addRow("upset-bonus, %d open", open) << ScoringRule::UpsetBonus << open;
        QTest::addRow("seed-multiplier, %d open", open) << ScoringRule::SeedMultiplier << open;
    }
}

/// Random pools with a few open games anywhere in the bracket (so decided games may sit above open ones),
/// doubled and blank team names, and picks that are right, wrong, in other case or blank; Points and
/// PossiblePoints against every outcome of the open games.
void TestScoringRules::possiblePointsIsTheMostStillReachable()
{
    QFETCH(ScoringRule, rule);
    QFETCH(int, openGames);
    QRandomGenerator random(20u + quint32(openGames) * 7u + quint32(rule));
    const auto &slotNames = canonicalSlots();
    for (int trial = 0; trial < 12; ++trial) {
        Reference reference;
        reference.rule = rule;
        reference.teams = namedTeams();
        for (auto &[field, name] : reference.teams) {
            const int roll = random.bounded(20);
            if (roll == 0)
                name = "";
            else if (roll == 1)
                name = teamName(1, 1 + random.bounded(16));
        }
        for (auto &value : reference.values)
            value = random.bounded(-1, 6);
        // A whole bracket played at random, then some of its games opened again.
        for (const std::string &slot : slotNames) {
            const auto field = *cellToField((*feeders(slot))[random.bounded(2)]);
            reference.master[slot] = field.source == CellSource::Teams ? reference.teams.at(field.field)
                                                                       : reference.master.at(field.field);
        }
        std::vector<std::string> shuffled(slotNames.begin(), slotNames.end());
        std::shuffle(shuffled.begin(), shuffled.end(), random);
        for (int i = 0; i < openGames; ++i)
            reference.master[shuffled[std::size_t(i)]] = i % 3 == 0 ? " " : "";

        RulePool pool(reference.values);
        pool.setTeams(reference.teams);
        pool.setMaster(reference.master);
        std::vector<Texts> brackets;
        for (int player = 0; player < 6; ++player) {
            Texts picks;
            for (const std::string &slot : slotNames) {
                const int roll = random.bounded(10);
                std::string pick = reference.teams.at(firstRoundFields()[random.bounded(64)]);
                if (roll < 5)
                    pick = (*feeders(slot))[0].find("R1") != std::string::npos
                               ? reference.teams.at(cellToField((*feeders(slot))[roll % 2])->field)
                               : reference.master.at(slot);
                if (roll == 5)
                    std::transform(pick.begin(), pick.end(), pick.begin(), ::tolower);
                if (roll == 6)
                    pick = "";
                picks[slot] = pick;
            }
            // The open games' own candidates, so that open picks can still hit.
            for (int i = 0; i < openGames; ++i) {
                const std::string &slot = shuffled[std::size_t(i)];
                const auto cell = (*feeders(slot))[random.bounded(2)];
                const auto field = *cellToField(cell);
                picks[slot] = field.source == CellSource::Teams ? reference.teams.at(field.field)
                                                                : reference.master.at(field.field);
            }
            brackets.push_back(picks);
            pool.addPlayer(picks);
        }
        pool.score(rule);
        const auto expected = reference.expected(brackets);
        for (std::size_t player = 0; player < brackets.size(); ++player) {
            QCOMPARE(pool.figure(int(player), "Points"), expected[player].first);
            QCOMPARE(pool.figure(int(player), "PossiblePoints"), expected[player].second);
        }
    }
}

/// A player picks 16 over 1, then 9 in the next game. The first pick's bonus needs 16 to win; the second's
/// is largest when 9 beats 1, which needs 16 to lose. The best cases add up to 16 + 10; the most the
/// player can reach is 16 + 2.
void TestScoringRules::upsetBonusIsNotTheSumOfBestCases()
{
    RulePool pool;
    pool.setTeams(namedTeams());
    pool.setMaster(with(upperWinsAll(namedTeams()), {{"B1_R2_01", ""},
                                                     {"B1_R2_02", ""},
                                                     {"B1_R3_01", ""},
                                                     {"B1_R4_01", ""},
                                                     {"B1_R5_01", ""},
                                                     {"R6_01", ""},
                                                     {"Champion", ""}}));
    pool.addPlayer({{"B1_R2_01", "T1-16"}, {"B1_R3_01", "T1-09"}});
    pool.score(ScoringRule::UpsetBonus);
    QCOMPARE(pool.figure(0, "PossiblePoints"), 18);
}

void TestScoringRules::totalsTooLargeAreRefusedBeforeAnyChange_data()
{
    QTest::addColumn<ScoringRule>("rule");
    QTest::addColumn<RoundValues>("values");
    QTest::addColumn<bool>("refused");
    constexpr std::int32_t big = 2'000'000;
    // 63 games at 16 times the round's points.
    QTest::newRow("seed-multiplier, fits")
        << ScoringRule::SeedMultiplier << RoundValues{big, big, big, big, big, big} << false;
    QTest::newRow("seed-multiplier, too large")
        << ScoringRule::SeedMultiplier << RoundValues{big, big, big, big, big, 2'000'000'000} << true;
    QTest::newRow("seed-multiplier, too small")
        << ScoringRule::SeedMultiplier << RoundValues{-big * 100, 0, 0, 0, 0, 0} << true;
    QTest::newRow("seed-bonus, at the edge")
        << ScoringRule::SeedBonus << RoundValues{0, 0, 0, 0, 0, 2'147'483'647 - 63 * 16} << false;
    QTest::newRow("seed-bonus, past the edge")
        << ScoringRule::SeedBonus << RoundValues{0, 0, 0, 0, 0, 2'147'483'647 - 63 * 16 + 1} << true;
    QTest::newRow("round clamps as it always has")
        << ScoringRule::Round << RoundValues{0, 0, 0, 0, 0, 2'147'483'647} << false;
}

void TestScoringRules::totalsTooLargeAreRefusedBeforeAnyChange()
{
    QFETCH(ScoringRule, rule);
    QFETCH(RoundValues, values);
    QFETCH(bool, refused);
    RulePool pool(values);
    pool.setTeams(namedTeams());
    pool.addPlayer({});
    pool.players->first();
    pool.players->edit();
    pool.players->setNumber("Points", 77);
    pool.players->post();
    if (refused) {
        QVERIFY_THROWS_EXCEPTION(scoring::ScoringRangeError, pool.score(rule));
        QCOMPARE(pool.figure(0, "Points"), 77);
        QVERIFY(scoring::ruleProblem(*pool.whole, rule).has_value());
    } else {
        pool.score(rule);
        QCOMPARE(pool.figure(0, "Points"), 0);
        QVERIFY(!scoring::ruleProblem(*pool.whole, rule).has_value());
    }
}

void TestScoringRules::aRuleNeedsTeams()
{
    RulePool pool;
    QVERIFY(!scoring::ruleProblem(*pool.whole, ScoringRule::Round));
    const auto problem = scoring::ruleProblem(*pool.whole, ScoringRule::SeedBonus);
    QVERIFY(problem && problem->find("no teams") != std::string::npos);
    QVERIFY_THROWS_EXCEPTION(scoring::ScoringRangeError,
                             scoring::setScoringRule(*pool.whole, ScoringRule::SeedBonus));
    QVERIFY(!QFile::exists(QString::fromStdString(pool.folder->file(kPoolSettingsFileName))));
}

void TestScoringRules::settingARuleRescoresAndSaves()
{
    RulePool pool;
    pool.setTeams(namedTeams());
    pool.setMaster({{"B1_R2_01", "T1-16"}});
    pool.addPlayer({{"B1_R2_01", "T1-16"}});
    pool.whole->save();

    QVERIFY(scoring::setScoringRule(*pool.whole, ScoringRule::SeedMultiplier).ok());
    QCOMPARE(loadPoolSettings(pool.folder->folder()).scoringRule, ScoringRule::SeedMultiplier);
    const auto stored = pool.folder->open(playersTableDef());
    QCOMPARE(stored->number("Points"), 16);
    // The pool's own pass follows the rule it now has.
    scoring::calcPoints(*pool.whole, Scope::All);
    QCOMPARE(pool.figure(0, "Points"), 16);
}

QTEST_GUILESS_MAIN(TestScoringRules)
#include "test_scoringrules.moc"
