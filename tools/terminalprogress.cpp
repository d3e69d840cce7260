/*
 * Draws a one-line progress bar by returning to the start of the line and overwriting it. update()
 * limits the redraws and clear() blanks the line, doing nothing if no bar stands there.
 */
#include "tools/terminalprogress.h"

#include <cstdio>
#include <string>
#include <unistd.h>

namespace {

const char *stageName(analysis::Progress::Stage stage)
{
    switch (stage) {
    case analysis::Progress::Stage::Counting:
        return "counting";
    case analysis::Progress::Stage::Sampling:
        return "sampling";
    case analysis::Progress::Stage::Placing:
        return "places";
    case analysis::Progress::Stage::Deciding:
        return "first";
    }
    return "";
}

} // namespace

TerminalProgress::TerminalProgress()
    : m_shown(isatty(STDERR_FILENO) == 1)
{
}

TerminalProgress::~TerminalProgress()
{
    clear();
}

void TerminalProgress::update(const analysis::Progress &progress)
{
    if (!m_shown)
        return;
    const auto now = std::chrono::steady_clock::now();
    // A change of stage is drawn at once, even within the 100 ms.
    if (m_drawn && progress.stage == m_stage && now - m_last < std::chrono::milliseconds(100))
        return;
    m_last = now;
    m_stage = progress.stage;
    const int width = 30;
    // Adding 0.5 rounds to the nearest cell: 0.42 gives 13 of 30. The fraction must stay within 0
    // to 1, or a repeat count turns negative.
    const int filled = int(progress.fraction * width + 0.5);
    std::fprintf(stderr, "\r[%s%s] %3d%% %-9s", std::string(std::size_t(filled), '#').c_str(),
                 std::string(std::size_t(width - filled), '.').c_str(), int(progress.fraction * 100 + 0.5),
                 stageName(progress.stage));
    m_drawn = true;
}

void TerminalProgress::clear()
{
    // The bar takes 47 columns, so 50 spaces cover it.
    if (m_drawn)
        std::fprintf(stderr, "\r%50s\r", "");
    m_drawn = false;
}
