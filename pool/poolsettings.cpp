/*
 * Reads, checks, writes and describes a pool's settings: its scoring rule and its prize table.
 * loadPoolSettings() reads the whole file, parsePoolSettings() cuts it into lines, and a
 * SettingsReader takes them one by one until finish() checks what can only be judged with all
 * lines known. Money is counted in cents and shares in hundredths of a percent, so one parser and
 * one formatter serve both and no floating point is involved. poolSettingsText() writes the same
 * keys back in a form the parser accepts. Problems in the settings surface as PoolSettingsError,
 * with the file and, where one line is to blame, its number.
 */
#include "pool/poolsettings.h"

#include "pool/poolfiles.h"
#include "pool/safefile.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <numeric>
#include <set>
#include <sstream>

namespace pool {

namespace {

// These names are the file format: scoringRuleName() writes them and scoringRuleFromName() accepts
// only an exact match, so renaming one makes existing files unreadable. The first entry is also
// the fallback for a rule that is not listed.
constexpr std::array<std::pair<ScoringRule, std::string_view>, 4> kRuleNames{{
    {ScoringRule::Round, "round"},
    {ScoringRule::SeedBonus, "seed-bonus"},
    {ScoringRule::UpsetBonus, "upset-bonus"},
    {ScoringRule::SeedMultiplier, "seed-multiplier"},
}};

// The keys are spelled out again in the error texts of finish() and take() and in the heading that
// poolSettingsText() writes, so a renamed key has to change there too.
constexpr std::string_view kRuleKey = "scoring-rule";
constexpr std::string_view kFeeKey = "entry-fee";
constexpr std::string_view kSharesKey = "prize-shares";
constexpr std::string_view kAmountsKey = "prize-amounts";

/// A whole pot in hundredths of a percent.
constexpr std::int64_t kWholePot = 10'000;

std::string_view trimmed(std::string_view text)
{
    // Carriage returns count as blanks, so lines ending in CR LF read the same as lines ending in
    // LF. The result is a view into the caller's text and lives no longer than that text.
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos)
        return {};
    const auto last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

bool allDigits(std::string_view text)
{
    // Empty text does not count as digits, which is why parseHundredths() refuses both ".5" and
    // "10.".
    return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

std::string inQuotes(std::string_view text)
{
    return "'" + std::string(text) + "'";
}

/// "1234567" as "1,234,567".
std::string groupedDigits(std::int64_t whole)
{
    std::string digits = std::to_string(whole);
    // Commas go in from the right, so each insertion leaves the positions still to come unchanged:
    // for 1234567 first at 4, then at 1.
    for (int at = int(digits.size()) - 3; at > 0; at -= 3)
        digits.insert(std::size_t(at), ",");
    return digits;
}

/// An amount as the settings file writes it: "10", or with both decimals when it has cents ("12.50").
std::string amountInFile(std::int64_t cents)
{
    const std::string text = hundredthsText(cents);
    // hundredthsText() drops a trailing zero, which is put back here: 1250 gives "12.5" and
    // becomes "12.50", while 1205 is already "12.05" and 1200 stays "12".
    return cents % 10 == 0 && cents % 100 != 0 ? text + "0" : text;
}

std::string joinedPlaces(const PrizeTable &table)
{
    std::string text;
    for (const std::int64_t value : table.places) {
        text += text.empty() ? "" : ",";
        // Amounts are written without grouping commas, since a comma separates places in the list.
        text += table.kind == PrizeTable::Kind::Shares ? hundredthsText(value) : amountInFile(value);
    }
    return text;
}

std::string placesText(std::size_t count)
{
    return std::to_string(count) + (count == 1 ? " paid place" : " paid places");
}

/// Reads the settings file one line at a time, remembering which keys it has met.
class SettingsReader {
public:
    explicit SettingsReader(const std::string &fileName)
        : m_fileName(fileName)
    {
    }

    void readLine(std::string_view line, int number)
    {
        m_line = number;
        line = trimmed(line);
        // A '#' starts a comment only at the beginning of a line; after a value it is part of the
        // value.
        if (line.empty() || line.front() == '#')
            return;
        const auto equals = line.find('=');
        if (equals == std::string_view::npos)
            fail("expected a setting written as key = value, found " + inQuotes(line));
        const std::string key(trimmed(line.substr(0, equals)));
        const std::string_view value = trimmed(line.substr(equals + 1));
        // Keys are remembered before their value is looked at, so a second setting of a key is
        // refused even if both values agree.
        if (!m_seen.insert(key).second)
            fail(key + " is set twice");
        // take() and the parsers it calls know nothing of files, so their error is caught here and
        // thrown again with the file name and line number in front.
        try {
            take(key, value);
        } catch (const PoolSettingsError &error) {
            fail(error.what());
        }
    }

    PoolSettings finish()
    {
        // These checks wait for the end because the settings may come in any order: a fee may
        // stand above or below its prize line.
        const bool hasList = m_settings.prizes.has_value();
        if (m_seen.count(std::string(kSharesKey)) && m_seen.count(std::string(kAmountsKey)))
            failAtEnd("both prize-shares and prize-amounts are set; a pool pays one way or the other");
        if (m_fee && !hasList)
            failAtEnd("entry-fee is set without prize-shares or prize-amounts to say what the pool pays");
        if (hasList) {
            m_settings.prizes->entryFee = m_fee.value_or(0);
            // With 0 players the check against the number of players is left out, as the file does
            // not say how many there are.
            if (const auto problem = prizeTableProblem(*m_settings.prizes, 0)) {
                // The reader is at the last line by now; the message has to point back at the
                // prize line.
                m_line = m_prizesLine;
                fail(*problem);
            }
        }
        return m_settings;
    }

private:
    void take(const std::string &key, std::string_view value)
    {
        if (key == kRuleKey) {
            const auto rule = scoringRuleFromName(value);
            if (!rule)
                throw PoolSettingsError(inQuotes(value) +
                                        " is no scoring rule; it is one of round, seed-bonus, upset-bonus "
                                        "and seed-multiplier");
            m_settings.scoringRule = *rule;
        } else if (key == kFeeKey) {
            // Kept apart from the prize table, which may not exist yet or may be replaced when its
            // own line is read. finish() joins the two.
            m_fee = parseHundredths(value, "the entry fee");
        } else if (key == kSharesKey || key == kAmountsKey) {
            const bool shares = key == kSharesKey;
            PrizeTable table;
            table.kind = shares ? PrizeTable::Kind::Shares : PrizeTable::Kind::Amounts;
            table.places = parseHundredthsList(value, shares ? "the share" : "the amount", shares);
            m_settings.prizes = table;
            m_prizesLine = m_line;
        } else {
            throw PoolSettingsError("unknown setting " + inQuotes(key) +
                                    "; the settings are scoring-rule, entry-fee, prize-shares and "
                                    "prize-amounts");
        }
    }

    [[noreturn]] void fail(const std::string &why) const
    {
        throw PoolSettingsError(m_fileName + ", line " + std::to_string(m_line) + ": " + why);
    }

    [[noreturn]] void failAtEnd(const std::string &why) const
    {
        throw PoolSettingsError(m_fileName + ": " + why);
    }

    std::string m_fileName;
    int m_line = 0;
    // Line of the prize list, for problems that are found only in finish().
    int m_prizesLine = 0;
    std::set<std::string> m_seen;
    // Empty when the file sets no fee, which differs from a fee of 0: only a fee that was set
    // demands a prize line.
    std::optional<Cents> m_fee;
    PoolSettings m_settings;
};

} // namespace

std::string_view scoringRuleName(ScoringRule rule)
{
    for (const auto &[value, name] : kRuleNames) {
        if (value == rule)
            return name;
    }
    return kRuleNames.front().second;
}

std::optional<ScoringRule> scoringRuleFromName(std::string_view name)
{
    for (const auto &[value, known] : kRuleNames) {
        if (known == name)
            return value;
    }
    return std::nullopt;
}

std::int64_t parseHundredths(std::string_view text, std::string_view what)
{
    // Trimmed first, so that the quoted text in the messages is free of surrounding blanks.
    text = trimmed(text);
    const std::string subject = std::string(what) + " " + inQuotes(text);
    if (text.empty())
        throw PoolSettingsError(std::string(what) + " is empty");
    const bool negative = text.front() == '-';
    const std::string_view number = negative ? text.substr(1) : text;
    const auto point = number.find('.');
    const std::string_view whole = number.substr(0, point);
    const std::string_view decimals =
        point == std::string_view::npos ? std::string_view() : number.substr(point + 1);
    // The shape is checked before the sign, so "-abc" is reported as not a number and "-5" as
    // negative. From here on both parts hold digits only, so std::stoll cannot meet a stray
    // character.
    if (!allDigits(whole) || (point != std::string_view::npos && !allDigits(decimals)))
        throw PoolSettingsError(subject + " is not a number such as 10 or 12.50");
    if (negative)
        throw PoolSettingsError(subject + " is negative");
    if (decimals.size() > 2)
        throw PoolSettingsError(subject + " has more than two decimals");
    // Leading zeros must not count towards the length limit: "007" becomes "7". For "000" the
    // search finds nothing and the minimum turns that into the full length, leaving empty text,
    // which counts as 0.
    const std::string_view significant = whole.substr(std::min(whole.find_first_not_of('0'), whole.size()));
    const std::string tooLarge = subject + " is too large (at most " + moneyText(kMostHundredths) + ")";
    // At most twelve digits keep both std::stoll and the multiplication by 100 well inside 64
    // bits, so the exact limit can be compared afterwards.
    if (significant.size() > 12)
        throw PoolSettingsError(tooLarge);
    std::int64_t value = significant.empty() ? 0 : std::stoll(std::string(significant)) * 100;
    // A single decimal stands for tens of hundredths: "12.5" gives 1200 + 5 * 10 = 1250, while
    // "12.05" gives 1200 + 5 = 1205.
    if (!decimals.empty())
        value += std::stoll(std::string(decimals)) * (decimals.size() == 1 ? 10 : 1);
    if (value > kMostHundredths)
        throw PoolSettingsError(tooLarge);
    return value;
}

std::vector<std::int64_t> parseHundredthsList(std::string_view text, std::string_view what, bool percent)
{
    std::vector<std::int64_t> values;
    // Wholly blank text gets its own message; otherwise it would be reported as an empty place 1.
    if (trimmed(text).empty())
        throw PoolSettingsError("no paid places: give " + std::string(what) + " of place 1 at least");
    std::size_t start = 0;
    while (true) {
        const auto comma = text.find(',', start);
        const std::string_view item =
            text.substr(start, comma == std::string_view::npos ? text.npos : comma - start);
        std::string_view number = trimmed(item);
        // One percent sign is dropped, and only for shares; in a list of amounts it stays and
        // parseHundredths() refuses it. A blank left before the sign is trimmed there.
        if (percent && !number.empty() && number.back() == '%')
            number.remove_suffix(1);
        // Places count from 1 and are named in the error, so "50,,20" reports that place 2 is
        // empty. A comma at the end likewise reports an empty last place.
        const std::string name = std::string(what) + " of place " + std::to_string(values.size() + 1);
        values.push_back(parseHundredths(number, name));
        if (comma == std::string_view::npos)
            return values;
        start = comma + 1;
    }
}

std::string hundredthsText(std::int64_t hundredths)
{
    std::string text = std::to_string(hundredths / 100);
    const std::int64_t cents = hundredths % 100;
    if (cents == 0)
        return text;
    // Hundredths below 10 need a zero in front, and a trailing zero is dropped: 1205 gives
    // "12.05", 1250 gives "12.5" and 1200 returned above as "12".
    text += cents < 10 ? ".0" : ".";
    text += std::to_string(cents % 10 == 0 ? cents / 10 : cents);
    return text;
}

std::string moneyText(Cents cents)
{
    const std::string sign = cents < 0 ? "-" : "";
    // Negated as an unsigned number, because the lowest 64-bit value has no positive counterpart
    // in the signed type.
    const std::uint64_t magnitude = cents < 0 ? 0 - std::uint64_t(cents) : std::uint64_t(cents);
    const std::uint64_t fraction = magnitude % 100;
    return sign + groupedDigits(std::int64_t(magnitude / 100)) + (fraction < 10 ? ".0" : ".") +
           std::to_string(fraction);
}

std::string shareText(std::int64_t hundredths)
{
    return hundredthsText(hundredths) + "%";
}

std::string placeText(int place)
{
    const int lastTwo = place % 100;
    const char *suffix = "th";
    // 11, 12 and 13 keep "th" in every hundred: 111 gives "111th", but 121 gives "121st".
    if (lastTwo < 11 || lastTwo > 13) {
        switch (place % 10) {
        case 1:
            suffix = "st";
            break;
        case 2:
            suffix = "nd";
            break;
        case 3:
            suffix = "rd";
            break;
        default:
            break;
        }
    }
    return std::to_string(place) + suffix;
}

std::optional<std::string> prizeTableProblem(const PrizeTable &table, int players)
{
    if (table.entryFee < 0)
        return "the entry fee " + moneyText(table.entryFee) + " is negative";
    if (table.places.empty())
        return std::string("no paid places: a prize table pays place 1 at least");
    // Negative places are refused before the shares are added up, so a negative share cannot hide
    // a total above 100%.
    for (std::size_t place = 0; place < table.places.size(); ++place) {
        if (table.places[place] < 0)
            return std::string(table.kind == PrizeTable::Kind::Shares ? "the share" : "the amount") +
                   " of place " + std::to_string(place + 1) + " is negative";
    }
    if (table.kind == PrizeTable::Kind::Shares) {
        const std::int64_t total = std::accumulate(table.places.begin(), table.places.end(), std::int64_t(0));
        if (total > kWholePot)
            return "the shares add up to " + shareText(total) + ", more than the whole pot (100%)";
    }
    // A player count of 0 or less means it is not known, and the check is skipped.
    if (players > 0 && table.places.size() > std::size_t(players))
        return placesText(table.places.size()) + ", but the pool has only " + std::to_string(players) +
               (players == 1 ? " player" : " players");
    return std::nullopt;
}

bool paysMoney(const PrizeTable &table)
{
    // Fixed amounts are money even without a fee, whereas shares without a fee are shares of an
    // empty pot.
    return table.entryFee > 0 || table.kind == PrizeTable::Kind::Amounts;
}

std::vector<Cents> placePrizes(const PrizeTable &table, int players)
{
    // Fixed amounts are paid as listed, whatever the fees bring in.
    if (table.kind == PrizeTable::Kind::Amounts)
        return table.places;
    const Cents pot = table.entryFee * std::max(players, 0);
    std::vector<Cents> prizes;
    // The pot is split into whole ten-thousands and a rest, which keeps the products smaller than
    // pot * share would be. Each prize is rounded down: a pot of 25,000 cents at 33.33% gives 2 *
    // 3333 + 5000 * 3333 / 10000 = 6666 + 1666 = 8332 cents. Rounded down, prizes whose shares
    // total at most 100% never exceed the pot.
    for (const std::int64_t share : table.places)
        prizes.push_back(pot / kWholePot * share + pot % kWholePot * share / kWholePot);
    return prizes;
}

std::vector<std::string> describePrizes(const std::optional<PrizeTable> &prizes, int players)
{
    if (!prizes)
        return {"No prize table: the winner takes all, and no money is shown."};
    const PrizeTable &table = *prizes;
    std::vector<std::string> lines;
    const std::string playersText = groupedDigits(players) + (players == 1 ? " player" : " players");
    if (table.kind == PrizeTable::Kind::Shares) {
        if (table.entryFee > 0)
            lines.push_back("Entry fee " + moneyText(table.entryFee) + ", " + playersText + ": a pot of " +
                            moneyText(table.entryFee * players) + ", paid in shares.");
        else
            lines.push_back("Shares of the pot, and no entry fee: chances of each paid place, no money.");
    } else {
        lines.push_back(table.entryFee > 0 ? "Entry fee " + moneyText(table.entryFee) + "; fixed prizes."
                                           : "Fixed prizes, no entry fee.");
    }
    // Holds one prize for each place, so both lists can share an index below.
    const std::vector<Cents> money = placePrizes(table, players);
    const bool showMoney = paysMoney(table);
    for (std::size_t place = 0; place < table.places.size(); ++place) {
        std::string line = placeText(int(place) + 1) + ": ";
        if (table.kind == PrizeTable::Kind::Shares) {
            line += shareText(table.places[place]);
            if (showMoney)
                line += " (" + moneyText(money[place]) + ")";
        } else {
            line += moneyText(money[place]);
        }
        lines.push_back(line);
    }
    lines.push_back("Players tied over several places split the prizes of those places equally.");
    return lines;
}

std::string poolSettingsText(const PoolSettings &settings)
{
    std::ostringstream text;
    text
        << "# Tarvesta pool settings: how this pool scores picks and what it pays. The program and\n"
           "# tarvesta-pool write this file; it can also be edited by hand.\n"
           "# scoring-rule: round, seed-bonus, upset-bonus or seed-multiplier.\n"
           "# entry-fee: what each player pays in. prize-shares: percent of the pot (the players times the\n"
           "# fee) for places 1, 2, ... prize-amounts, instead: a fixed amount for each of places 1, 2, ...\n"
           "# Amounts and shares have at most two decimals. Without a prize line the winner takes all.\n";
    text << kRuleKey << " = " << scoringRuleName(settings.scoringRule) << "\n";
    // Without a prize table the fee line is left out as well, since finish() refuses a fee on its
    // own. With one, the fee is written even when it is 0.
    if (settings.prizes) {
        const PrizeTable &table = *settings.prizes;
        text << kFeeKey << " = " << amountInFile(table.entryFee) << "\n"
             << (table.kind == PrizeTable::Kind::Shares ? kSharesKey : kAmountsKey) << " = "
             << joinedPlaces(table) << "\n";
    }
    return text.str();
}

PoolSettings parsePoolSettings(std::string_view text, const std::string &fileName)
{
    // Skips a UTF-8 byte order mark, which would otherwise cling to the first line and hide its
    // '#' or spoil its key.
    if (text.substr(0, 3) == "\xEF\xBB\xBF")
        text.remove_prefix(3);
    SettingsReader reader(fileName);
    int number = 0;
    std::size_t start = 0;
    // A last line without a newline is still read, and a newline at the end adds no further line.
    // Blank and comment lines are counted too, so the numbers match those of an editor.
    while (start < text.size()) {
        const auto end = text.find('\n', start);
        reader.readLine(text.substr(start, end == std::string_view::npos ? text.npos : end - start),
                        ++number);
        if (end == std::string_view::npos)
            break;
        start = end + 1;
    }
    return reader.finish();
}

PoolSettings loadPoolSettings(const std::string &folder)
{
    const std::string path = poolFilePath(folder, kPoolSettingsFileName);
    std::error_code error;
    const auto status = std::filesystem::status(path, error);
    // A pool without a settings file gets the default settings; any other trouble with the path
    // goes on to an error below.
    if (status.type() == std::filesystem::file_type::not_found)
        return {};
    // Caught here because opening a folder as a stream can succeed on some systems and fail only
    // on reading.
    if (status.type() == std::filesystem::file_type::directory)
        throw PoolSettingsError(path + ": cannot be read: it is a folder");
    // Cleared so that a leftover value from an earlier call is not given as the reason.
    errno = 0;
    std::ifstream file(path, std::ios::binary);
    if (!file)
        throw PoolSettingsError(
            path + ": cannot be read: " + (errno != 0 ? std::strerror(errno) : "it could not be opened"));
    std::ostringstream bytes;
    bytes << file.rdbuf();
    if (file.bad())
        throw PoolSettingsError(path + ": cannot be read: " + std::strerror(errno));
    return parsePoolSettings(bytes.str(), path);
}

void savePoolSettings(const std::string &folder, const PoolSettings &settings)
{
    // The settings are written without a check, so a caller has to run prizeTableProblem() first:
    // shares adding up to more than 100% would be saved and then refused by the next load.
    writeFileSafely(poolFilePath(folder, kPoolSettingsFileName), poolSettingsText(settings));
}

} // namespace pool
