#pragma once

#include "analysis/model.h"

#include <QString>

class PoolData;
class QWidget;

/// Reports -> Publish Pool Page: asks for the model and the file, works out the odds on worker threads behind
/// a progress dialog whose Cancel writes nothing, writes the page and offers to open it in the browser. It
/// reads the tables as the program holds them, without scoring, saving or moving a record, so the board and
/// the pool's files stay as they were. `lastModel` is offered and updated as the odds report does; a pool
/// without players gets its page without a model asked or odds worked out.
void publishPoolPage(PoolData &pool, const QString &poolFolder, analysis::WinModel &lastModel,
                     QWidget *parent);
