#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace pool {
class Table;
}

namespace picks {

/// The pool's 64 first-round teams, found as a pick names them: exactly, or else ignoring case, blanks and
/// how accented letters were typed, with or without the team's seed before it ("(1) Ashford"), when that
/// matches exactly one team.
class PoolTeams {
public:
    /// The teams of the teams table's record (no teams while it has none).
    explicit PoolTeams(const pool::Table &teams);
    /// Team names in the teams table's field order, B1_01 .. B4_16.
    explicit PoolTeams(const std::vector<std::string> &namesInFieldOrder);

    /// The team at a place 0..63 in bracket order (see teamFieldsInBracketOrder()); empty when none.
    const std::string &atPlace(int place) const { return m_byPlace[static_cast<std::size_t>(place)]; }
    /// The seed of the team at a bracket place.
    static int seedAtPlace(int place);
    /// False while the teams table names no team at all.
    bool hasTeams() const { return !m_names.empty(); }

    struct Match {
        enum class Kind { Exact, IgnoringCase, Unknown, Ambiguous };
        Kind kind = Kind::Unknown;
        std::string name;                    ///< the team as the teams table spells it
        std::vector<std::string> candidates; ///< for an ambiguous text, every team it matches
    };
    Match find(std::string_view pick) const;

    /// Of some teams, the one a pick that names no team most likely meant: close in spelling (two letters
    /// wrong, missing or extra in a short name, about a third of a longer one's); empty when none is close.
    static std::string closest(std::string_view pick, const std::vector<std::string_view> &teams);

private:
    std::vector<std::string> m_byPlace;
    std::unordered_set<std::string> m_names;
    std::unordered_map<std::string, std::vector<std::string>> m_byLooseKey;
};

} // namespace picks
