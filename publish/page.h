#pragma once

#include "analysis/engine.h"
#include "publish/poolsnapshot.h"

#include <optional>
#include <string>

namespace publish {

/// What the page says beside the pool itself.
struct PageInfo {
    /// When the page was made, as the organiser's clock shows it ("2027-03-20 21:15").
    std::string madeAt;
    /// Who can still win, worked out for this snapshot (players in its order); none leaves the odds out. A
    /// pool without players has none to show.
    std::optional<analysis::Analysis> odds;
};

/// The pool page: one self-contained HTML file holding the standings, who can still win, whom to cheer for,
/// the master bracket and every player's bracket, what the pool picked and the race round by round. The
/// tables are plain HTML; the data go in once as JSON, which the page's own script draws from. Nothing is
/// fetched: the Content-Security-Policy allows no network at all, and every text of the pool is escaped.
/// The same snapshot and info give the same bytes.
std::string poolPage(const PoolSnapshot &snapshot, const PageInfo &info);

} // namespace publish
