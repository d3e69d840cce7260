#pragma once

#include "analysis/engine.h"

#include <chrono>

/// A bar on standard error while the outcome engine works, drawn only when standard error is a terminal and
/// at most ten times a second; cleared when it goes.
class TerminalProgress {
public:
    TerminalProgress();
    ~TerminalProgress();
    TerminalProgress(const TerminalProgress &) = delete;
    TerminalProgress &operator=(const TerminalProgress &) = delete;

    void update(const analysis::Progress &progress);
    void clear();

private:
    bool m_shown;
    bool m_drawn = false;
    analysis::Progress::Stage m_stage = analysis::Progress::Stage::Counting;
    std::chrono::steady_clock::time_point m_last;
};
