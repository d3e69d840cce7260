// The settings file beside a pool's tables: what it writes and reads back, what it refuses and where, and
// the numbers and prize tables that people type.

#include "pool/poolsettings.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using pool::PoolSettings;
using pool::PrizeTable;

// Checks the pool's settings file both ways, through a folder on disk and as plain text, along
// with the number parser and prize tables behind it. Settings are built by small helpers, saved or
// written by hand, then loaded and compared whole. Refusals are caught as text and matched against
// the message a person would see. Numbers are kept as whole hundredths throughout, so comparisons
// are exact. The two metatype declarations let these types be used as columns of the data tables.
Q_DECLARE_METATYPE(PoolSettings)
Q_DECLARE_METATYPE(PrizeTable)

namespace {

// Places are in hundredths of a percent and the fee is in cents: shares(1250, {3333, 3333, 3334})
// is a fee of 12.50 paying 33.33%, 33.33% and 33.34%.
PrizeTable shares(pool::Cents fee, std::vector<std::int64_t> places)
{
    return {fee, PrizeTable::Kind::Shares, std::move(places)};
}

// Here the places are cents, like the fee, so 5005 is 50.05. The same number in shares() would
// mean 50.05%.
PrizeTable amounts(pool::Cents fee, std::vector<std::int64_t> places)
{
    return {fee, PrizeTable::Kind::Amounts, std::move(places)};
}

// The rule defaults to Round, so a row names one only where the rule itself matters.
PoolSettings withPrizes(PrizeTable table, pool::ScoringRule rule = pool::ScoringRule::Round)
{
    return {rule, std::move(table)};
}

QString settingsPath(const QTemporaryDir &dir)
{
    return dir.filePath(QString::fromLatin1(pool::kPoolSettingsFileName));
}

// Opened without the text flag, so the bytes reach the disk just as the row gives them, line
// endings included.
void writeText(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

// Returns the message of a PoolSettingsError, or an empty string if the action threw nothing.
// Other exceptions pass through and fail the test, so a refusal of the wrong type is not taken for
// the right one.
QString errorOf(const std::function<void()> &action)
{
    try {
        action();
    } catch (const pool::PoolSettingsError &error) {
        return QString::fromStdString(error.what());
    }
    return {};
}

} // namespace

// Qt Test runs each slot once for every row of the slot with the same name and "_data" at its end,
// so the two must be kept in step: a QFETCH needs a column of that name and type.
class TestPoolSettings : public QObject {
    Q_OBJECT

private slots:
    void savedSettingsReadBack_data();
    void savedSettingsReadBack();
    void aFolderWithoutTheFileHasTheDefaults();
    void handWrittenFilesRead_data();
    void handWrittenFilesRead();
    void badFilesNameTheLineAndWhy_data();
    void badFilesNameTheLineAndWhy();
    void numbersAsPeopleTypeThem_data();
    void numbersAsPeopleTypeThem();
    void prizeTableProblems_data();
    void prizeTableProblems();
    void prizesOfEachPlace_data();
    void prizesOfEachPlace();
    void placesReadAsOrdinals();
};

void TestPoolSettings::savedSettingsReadBack_data()
{
    QTest::addColumn<PoolSettings>("settings");
    QTest::newRow("the defaults") << PoolSettings{};
    QTest::newRow("shares with cents") << withPrizes(shares(1250, {3333, 3333, 3334}));
    QTest::newRow("winner takes the pot, another rule")
        << withPrizes(shares(1000, {10000}), pool::ScoringRule::UpsetBonus);
    // 5005 and 1 must be written as 50.05 and 0.01; losing the zero after the point would read
    // back as 50.5 and 0.1.
    QTest::newRow("fixed amounts, no fee") << withPrizes(amounts(0, {10000, 5005, 1}));
    // The zero in the middle has to survive the trip, or the third place's 10% would move up to
    // second.
    QTest::newRow("a free place") << withPrizes(shares(500, {9000, 0, 1000}),
                                                pool::ScoringRule::SeedMultiplier);
}

void TestPoolSettings::savedSettingsReadBack()
{
    QFETCH(PoolSettings, settings);
    QTemporaryDir dir;
    pool::savePoolSettings(dir.path().toStdString(), settings);
    QVERIFY(pool::loadPoolSettings(dir.path().toStdString()) == settings);

    // The file says what it is to whoever opens it, and holds no other files' business.
    QFile file(settingsPath(dir));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    QVERIFY(text.startsWith("# Tarvesta pool settings"));
    // The line break before the key means that only a line starting with it counts, not a mention
    // inside a comment. Such a line must be there exactly when the settings have a prize table.
    QCOMPARE(text.contains("\nprize-shares = ") || text.contains("\nprize-amounts = "),
             settings.prizes.has_value());
    // Hidden files are listed too, so a temporary file left behind by the save would show up here.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
             QStringList{QString::fromLatin1(pool::kPoolSettingsFileName)});
}

void TestPoolSettings::aFolderWithoutTheFileHasTheDefaults()
{
    QTemporaryDir dir;
    QVERIFY(pool::loadPoolSettings(dir.path().toStdString()) == PoolSettings{});
    // Loading the defaults must not write them: the folder is still empty.
    QVERIFY(QDir(dir.path()).isEmpty());

    // A folder in the file's place is no file to read.
    QVERIFY(QDir(dir.path()).mkdir(QString::fromLatin1(pool::kPoolSettingsFileName)));
    // The error has to name the path and say that a folder is there, rather than fall back to the
    // defaults as for a missing file.
    const QString error = errorOf([&] { pool::loadPoolSettings(dir.path().toStdString()); });
    QVERIFY2(error.contains(settingsPath(dir)) && error.contains(QLatin1String("folder")), qPrintable(error));
}

void TestPoolSettings::handWrittenFilesRead_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<PoolSettings>("settings");
    QTest::newRow("empty") << QByteArray() << PoolSettings{};
    // Values may be whole numbers: a fee of 5 is 500 cents, and 60,40 becomes 6000 and 4000.
    QTest::newRow("comments, blank lines, no spaces")
        << QByteArray("# mine\n\n  # indented comment\nentry-fee=5\nprize-shares=60,40\n")
        << withPrizes(shares(500, {6000, 4000}));
    // The mark's last escape, \xBF, ends only because the "s" after it is no hex digit. A key
    // starting with a letter from a to f, such as entry-fee, would be read as part of the escape,
    // so keep such a key out of this place or split the literal.
    QTest::newRow("byte order mark, CRLF, spaces in the list")
        << QByteArray("\xEF\xBB\xBFscoring-rule = seed-bonus\r\nprize-amounts = 100 , 50.5 ,\t25\r\n")
        << withPrizes(amounts(0, {10000, 5050, 2500}), pool::ScoringRule::SeedBonus);
    // The text ends without a line break, so the last line must be read all the same. With no
    // entry-fee line the fee is 0.
    QTest::newRow("shares without a fee, leading zeros")
        << QByteArray("prize-shares = 050.0, 50") << withPrizes(shares(0, {5000, 5000}));
}

// Parses straight from memory; the file name is passed only for use in messages.
void TestPoolSettings::handWrittenFilesRead()
{
    QFETCH(QByteArray, text);
    QFETCH(PoolSettings, settings);
    QVERIFY(pool::parsePoolSettings(text.toStdString(), "pool-settings.ini") == settings);
}

void TestPoolSettings::badFilesNameTheLineAndWhy_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("message"); ///< after the file's name

    QTest::newRow("no equals sign") << QByteArray("# x\nentry-fee 10\n")
                                    << ", line 2: expected a setting written as key = value";
    QTest::newRow("unknown key, a typo")
        << QByteArray("prize-share = 50\n") << ", line 1: unknown setting 'prize-share'";
    // The second setting of the key is the one reported, even with another key between the two.
    QTest::newRow("a key twice") << QByteArray("entry-fee = 1\nprize-shares = 100\nentry-fee = 2\n")
                                 << ", line 3: entry-fee is set twice";
    QTest::newRow("unknown rule") << QByteArray("scoring-rule = double\n")
                                  << ", line 1: 'double' is no scoring rule";
    QTest::newRow("negative fee") << QByteArray("entry-fee = -5\nprize-shares = 100\n")
                                  << ", line 1: the entry fee '-5' is negative";
    QTest::newRow("three decimals") << QByteArray("prize-amounts = 10.005\n")
                                    << ", line 1: the amount of place 1 '10.005' has more than two decimals";
    QTest::newRow("text where a number goes")
        << QByteArray("prize-shares = 50, half\n") << ", line 1: the share of place 2 'half' is not a number";
    // An empty item is an error of its own place and is not skipped, which would move 20 up to
    // second place.
    QTest::newRow("an empty place") << QByteArray("prize-shares = 50,,20\n")
                                    << ", line 1: the share of place 2 is empty";
    QTest::newRow("shares over the pot")
        << QByteArray("\n\nprize-shares = 60, 30, 10.01\n") << ", line 3: the shares add up to 100.01%";
    // No line number here or in the next row: the fault lies in the file as a whole, not in one
    // line.
    QTest::newRow("both ways of paying") << QByteArray("prize-shares = 100\nprize-amounts = 5\n")
                                         << ": both prize-shares and prize-amounts are set";
    QTest::newRow("a fee that pays nothing")
        << QByteArray("entry-fee = 10\n") << ": entry-fee is set without prize-shares or prize-amounts";
}

void TestPoolSettings::badFilesNameTheLineAndWhy()
{
    QFETCH(QByteArray, text);
    QFETCH(QString, message);
    QTemporaryDir dir;
    writeText(settingsPath(dir), text);
    const QString error = errorOf([&] { pool::loadPoolSettings(dir.path().toStdString()); });
    // Compares only the start of the message, so a row may leave out how it goes on, but the path
    // and the line must match exactly.
    QVERIFY2(error.startsWith(settingsPath(dir) + message), qPrintable(error));
}

void TestPoolSettings::numbersAsPeopleTypeThem_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<qint64>("hundredths"); ///< -1: refused
    QTest::addColumn<QString>("message");   ///< the refusal after "the fee 'typed' "

    QTest::newRow("whole") << "10" << qint64(1000) << QString();
    QTest::newRow("one decimal") << "12.5" << qint64(1250) << QString();
    QTest::newRow("two decimals, blanks") << " 0.05 " << qint64(5) << QString();
    QTest::newRow("zero") << "0" << qint64(0) << QString();
    // The largest number taken, with the limit itself included: 1,000,000,000.00 is
    // 100,000,000,000 hundredths. The next row is one hundredth more and is refused.
    QTest::newRow("a billion") << "1000000000.00" << qint64(100'000'000'000) << QString();
    QTest::newRow("a cent more") << "1000000000.01" << qint64(-1)
                                 << "is too large (at most 1,000,000,000.00)";
    // More digits than a 64-bit integer can hold: this must be refused as too large and not wrap
    // round to some smaller number.
    QTest::newRow("many digits") << "99999999999999999999999" << qint64(-1) << "is too large";
    QTest::newRow("negative") << "-0.5" << qint64(-1) << "is negative";
    QTest::newRow("three decimals") << "1.999" << qint64(-1) << "has more than two decimals";
    QTest::newRow("a word") << "ten" << qint64(-1) << "is not a number such as 10 or 12.50";
    QTest::newRow("a sign") << "+5" << qint64(-1) << "is not a number";
    QTest::newRow("a point alone at the end") << "12." << qint64(-1) << "is not a number";
    QTest::newRow("a decimal comma") << "12,50" << qint64(-1) << "is not a number";
    QTest::newRow("a currency sign") << "$10" << qint64(-1) << "is not a number";
    QTest::newRow("an exponent") << "1e3" << qint64(-1) << "is not a number";
}

void TestPoolSettings::numbersAsPeopleTypeThem()
{
    QFETCH(QString, typed);
    QFETCH(qint64, hundredths);
    QFETCH(QString, message);
    // Starts at -1 and stays so when the parser throws, because the assignment is then never
    // reached. One comparison thus covers both the numbers taken and those refused.
    qint64 value = -1;
    const QString error = errorOf([&] { value = pool::parseHundredths(typed.toStdString(), "the fee"); });
    QCOMPARE(value, hundredths);
    if (hundredths >= 0) {
        QVERIFY(error.isEmpty());
        // What the file writes reads back as the same number.
        QCOMPARE(pool::parseHundredths(pool::hundredthsText(value), "x"), value);
        return;
    }
    // The message quotes the text without the blanks around it, hence trimmed().
    QVERIFY2(error.startsWith(QStringLiteral("the fee '%1' %2").arg(typed.trimmed(), message)),
             qPrintable(error));
}

void TestPoolSettings::prizeTableProblems_data()
{
    QTest::addColumn<PrizeTable>("table");
    QTest::addColumn<int>("players");
    QTest::addColumn<QString>("problem"); ///< empty: taken

    QTest::newRow("the whole pot") << shares(1000, {5000, 3000, 2000}) << 3 << QString();
    QTest::newRow("less than the pot") << shares(1000, {5000}) << 3 << QString();
    // 5000 + 5001 = 10001, the smallest step over 100%. The row above shows that a sum below the
    // pot is accepted.
    QTest::newRow("a cent of a percent over")
        << shares(1000, {5000, 5001}) << 3 << "the shares add up to 100.01%, more than the whole pot (100%)";
    QTest::newRow("more places than players")
        << shares(1000, {4000, 3000, 2000, 1000}) << 3 << "4 paid places, but the pool has only 3 players";
    QTest::newRow("one player, two places")
        << amounts(0, {100, 50}) << 1 << "2 paid places, but the pool has only 1 player";
    // With 0 players the count is not compared with the places, so a prize table can be set before
    // anyone has joined.
    QTest::newRow("no players yet: any places") << amounts(0, {100, 50, 25, 10}) << 0 << QString();
    // Fixed amounts are not held to the pot: two fees of 5.00 make 10.00, while first place pays
    // 10,000.00.
    QTest::newRow("amounts beyond any pot") << amounts(500, {1'000'000}) << 2 << QString();
    QTest::newRow("no places") << shares(1000, {}) << 3
                               << "no paid places: a prize table pays place 1 at least";
    QTest::newRow("negative fee") << shares(-1, {10000}) << 3 << "the entry fee -0.01 is negative";
    QTest::newRow("negative amount") << amounts(0, {100, -1}) << 3 << "the amount of place 2 is negative";
}

void TestPoolSettings::prizeTableProblems()
{
    QFETCH(PrizeTable, table);
    QFETCH(int, players);
    QFETCH(QString, problem);
    const auto found = pool::prizeTableProblem(table, players);
    // No problem comes back as an empty optional, which becomes the empty text that marks an
    // accepted table.
    QCOMPARE(found ? QString::fromStdString(*found) : QString(), problem);
}

// The odd pot shows the rounding: 10 fees of 10.01 make 10010 cents, of which 33.33% is 3336.33,
// paid as 33.36, and 33.34% is 3337.33, paid as 33.37. Together that is 100.09, so one cent is
// left over.
void TestPoolSettings::prizesOfEachPlace_data()
{
    QTest::addColumn<PrizeTable>("table");
    QTest::addColumn<int>("players");
    QTest::addColumn<QStringList>("lines");

    QTest::newRow("shares of a pot") << shares(1000, {5000, 3000, 2000}) << 12
                                     << QStringList{
                                            "Entry fee 10.00, 12 players: a pot of 120.00, paid in shares.",
                                            "1st: 50% (60.00)", "2nd: 30% (36.00)", "3rd: 20% (24.00)"};
    // Each share rounds down to the cent; the cents left over stay in the pot.
    QTest::newRow("thirds of an odd pot")
        << shares(1001, {3333, 3333, 3334}) << 10
        << QStringList{"Entry fee 10.01, 10 players: a pot of 100.10, paid in shares.", "1st: 33.33% (33.36)",
                       "2nd: 33.33% (33.36)", "3rd: 33.34% (33.37)"};
    QTest::newRow("shares without a fee show no money")
        << shares(0, {6000, 4000}) << 5
        << QStringList{"Shares of the pot, and no entry fee: chances of each paid place, no money.",
                       "1st: 60%", "2nd: 40%"};
    // The amounts do not depend on the pot, so the heading gives neither the pot nor the number of
    // players.
    QTest::newRow("fixed amounts, a large pool")
        << amounts(2000, {100'000'000, 50}) << 100'000
        << QStringList{"Entry fee 20.00; fixed prizes.", "1st: 1,000,000.00", "2nd: 0.50"};
}

void TestPoolSettings::prizesOfEachPlace()
{
    QFETCH(PrizeTable, table);
    QFETCH(int, players);
    QFETCH(QStringList, lines);
    QStringList described;
    for (const std::string &line : pool::describePrizes(table, players))
        described << QString::fromStdString(line);
    // The last line described is a general note on splitting prizes, which the rows leave out; it
    // is cut off here and checked on its own below.
    QCOMPARE(described.mid(0, described.size() - 1), lines);
    QVERIFY(described.last().contains(QLatin1String("split the prizes")));
    // Needs no row of its own: it runs with each row's player count, and the first line must be
    // the same for all of them.
    QCOMPARE(QString::fromStdString(pool::describePrizes(std::nullopt, players).front()),
             QStringLiteral("No prize table: the winner takes all, and no money is shown."));
}

void TestPoolSettings::placesReadAsOrdinals()
{
    QStringList places;
    // 11, 12 and 13 take "th" although they end in 1, 2 and 3, while 21, 22 and 23 do not. 111 and
    // 112 show that the last two digits decide, and 101 that a hundred alone changes nothing.
    for (const int place : {1, 2, 3, 4, 11, 12, 13, 21, 22, 23, 101, 111, 112})
        places << QString::fromStdString(pool::placeText(place));
    QCOMPARE(places.join(QLatin1Char(' ')),
             QStringLiteral("1st 2nd 3rd 4th 11th 12th 13th 21st 22nd 23rd 101st 111th 112th"));
}

QTEST_GUILESS_MAIN(TestPoolSettings)
#include "test_poolsettings.moc"
