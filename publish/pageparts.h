#pragma once

#include "analysis/engine.h"
#include "publish/pickshares.h"
#include "publish/poolsnapshot.h"
#include "publish/standings.h"

#include <optional>
#include <string>

/// The parts of the pool page, each a pure function of the pool's figures; page.cpp puts them into the
/// page's template.
namespace publish::parts {

/// Everything worked out once for one page.
struct PageFigures {
    const PoolSnapshot &snapshot;
    const Standings &standings;
    const PoolPicks &picks;
    const std::optional<analysis::Analysis> &odds;
};

/// The title every page of the pool carries: the year followed by the tournament's name.
std::string pageTitle(const PoolSnapshot &snapshot);

/// The slot's game as people name it: its round and its two teams when both are known, else its round and
/// where it stands in the bracket ("Round 3, Top Left, game 2").
std::string gameName(const PoolSnapshot &snapshot, int slot);

/// A player's name as the reports write it: "Last, First", or the one that is not blank.
std::string playerName(const PlayerEntry &player);

// Plain HTML, readable with scripts off.
std::string headerHtml(const PageFigures &figures, const std::string &madeAt);
std::string standingsHtml(const PageFigures &figures);
/// The "who can still win" and "whom to cheer for" sections; a sentence saying why when there are no odds.
std::string oddsHtml(const PageFigures &figures);

/// The data the page's script draws from, as one JSON object.
std::string pageDataJson(const PageFigures &figures);

} // namespace publish::parts
