#pragma once

#include "pool/pool.h"
#include "poolgen/poolgenerator.h"
#include "scoring/calcpoints.h"
#include "tests/support/poolfixture.h"

#include <memory>

namespace testsupport {

/// A generated pool of some players in a folder of its own, open as the program opens it (without the
/// lock), with its tables at hand.
struct OpenPool {
    explicit OpenPool(int players)
        : folder(PoolFolder::generated(poolgen::PoolRecipe{.players = players}))
    {
    }

    scoring::ScoringTables tables() { return {*players, *master, *points}; }

    std::unique_ptr<PoolFolder> folder;
    std::unique_ptr<pool::Pool> whole = folder->openPool();
    pool::Table *teams = &whole->teams();
    pool::Table *players = &whole->players();
    pool::Table *master = &whole->master();
    pool::Table *points = &whole->points();
    pool::Table *setup = &whole->setup();
};

} // namespace testsupport
