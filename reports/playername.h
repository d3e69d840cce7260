#pragma once

#include <QString>

namespace report {

/// A player as the bracket sheets know one: by last and first name. Two players with the same names are
/// the same player to the sheets, so choosing either prints both.
struct PlayerName {
    QString lastName;
    QString firstName;

    friend bool operator==(const PlayerName &, const PlayerName &) = default;
};

} // namespace report
