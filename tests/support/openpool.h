#pragma once

#include "pool/table.h"
#include "pool/tabledefs.h"
#include "poolgen/poolgenerator.h"
#include "scoring/calcpoints.h"
#include "tests/support/poolfixture.h"

#include <memory>

namespace picksfixture {

/// A generated pool folder whose tables are open as the program opens them.
struct OpenPool {
    explicit OpenPool(int players)
        : folder(testsupport::PoolFolder::generated(recipeOf(players)))
    {
    }

    static poolgen::PoolRecipe recipeOf(int players)
    {
        poolgen::PoolRecipe recipe;
        recipe.players = players;
        return recipe;
    }

    scoring::ScoringTables tables() { return {*players, *master, *points}; }

    std::unique_ptr<testsupport::PoolFolder> folder;
    std::unique_ptr<pool::Table> teams = folder->open(pool::teamsTableDef());
    std::unique_ptr<pool::Table> players = folder->open(pool::playersTableDef());
    std::unique_ptr<pool::Table> master = folder->open(pool::masterTableDef());
    std::unique_ptr<pool::Table> points = folder->open(pool::pointsTableDef());
    std::unique_ptr<pool::Table> setup = folder->open(pool::setupTableDef());
};

} // namespace picksfixture
