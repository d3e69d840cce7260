#pragma once

#include "analysis/engine.h"

#include <optional>

class QWidget;

/// Works out who can still win on worker threads while the window keeps painting. A run that takes longer
/// than a moment shows a progress dialog, through the modal seam, whose Cancel stops the workers; the
/// pool state is a copy, so nothing the window holds is read or changed meanwhile. Returns nothing when
/// cancelled; an error of the analysis is thrown again here.
std::optional<analysis::Analysis> runOddsAnalysis(const analysis::PoolState &state,
                                                  const analysis::Options &options, QWidget *parent);
