#pragma once

#include "poolgen/poolgenerator.h"
#include "tools/command.h"

#include <string>

/// The commands of tarvesta-pool, each defined in a file of its own under tools/commands/.
namespace cli {

extern const Command newCommand;
extern const Command sampleCommand;
extern const Command generateCommand;
extern const Command importCommand;
extern const Command exportCommand;
extern const Command entryFormCommand;
extern const Command scoreCommand;
extern const Command oddsCommand;
extern const Command prizesCommand;
extern const Command ruleCommand;
extern const Command publishCommand;
/// Only where the report library is built (TARVESTA_GUI).
extern const Command sheetsCommand;

/// What `new` and the older `tarvesta-pool DIR` do: the pool files the folder lacks, empty.
int writeEmptyPool(const std::string &folder);
/// What `sample`, `generate` and the older `--sample` and `--players` do: a generated pool, scored.
int writeGeneratedPool(const poolgen::PoolRecipe &recipe, const std::string &folder);

} // namespace cli
