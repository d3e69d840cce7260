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

/// The pool's 64 first-round teams, found as a pick names them: exactly, or else ignoring case and
/// surrounding blanks when that matches exactly one team.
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

    struct Match {
        enum class Kind { Exact, IgnoringCase, Unknown, Ambiguous };
        Kind kind = Kind::Unknown;
        std::string name;                    ///< the team as the teams table spells it
        std::vector<std::string> candidates; ///< for an ambiguous text, every team it matches
    };
    Match find(std::string_view pick) const;

private:
    std::vector<std::string> m_byPlace;
    std::unordered_set<std::string> m_names;
    std::unordered_map<std::string, std::vector<std::string>> m_byLooseKey;
};

} // namespace picks
