#include "ui/oddsrun.h"

#include "ui/modal.h"

#include <QEventLoop>
#include <QFutureWatcher>
#include <QProgressDialog>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

#include <atomic>
#include <exception>
#include <memory>
#include <stop_token>

namespace {

/// Runs shorter than this end without a dialog, so that they do not flash one.
constexpr int kQuietMs = 500;
constexpr int kPollMs = 50;
constexpr int kSteps = 1000;

/// What the workers' progress callback hands to the window: written on the worker, read by a timer here.
struct SharedProgress {
    std::atomic<int> stage{0};
    std::atomic<int> steps{0};
};

struct Outcome {
    std::optional<analysis::Analysis> analysis;
    std::exception_ptr error;
};

QString stageText(analysis::Progress::Stage stage)
{
    switch (stage) {
    case analysis::Progress::Stage::Counting:
        return QStringLiteral("Counting every way the games left can go…");
    case analysis::Progress::Stage::Sampling:
        return QStringLiteral("Drawing outcomes at random…");
    case analysis::Progress::Stage::Placing:
        return QStringLiteral("Working out best and worst places…");
    case analysis::Progress::Stage::Deciding:
        return QStringLiteral("Working out who can still finish first…");
    }
    return {};
}

/// Shows the progress dialog until the run ends (accepted) or the user cancels it (rejected).
bool waitWithDialog(QFutureWatcher<Outcome> &watcher, const SharedProgress &shared, std::stop_source &stop,
                    QWidget *parent)
{
    QProgressDialog dialog(stageText(analysis::Progress::Stage::Counting), QStringLiteral("Cancel"), 0,
                           kSteps, parent);
    dialog.setObjectName(QStringLiteral("OddsProgress"));
    dialog.setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint);
    dialog.setWindowTitle(QStringLiteral("Who Can Still Win"));
    // The dialog closes when the run ends, not when the bar is full, and never shows itself: the modal seam
    // shows it.
    dialog.setAutoReset(false);
    dialog.setAutoClose(false);
    dialog.setMinimumDuration(INT_MAX);
    dialog.setMinimumWidth(360);
    QObject::connect(&dialog, &QProgressDialog::canceled, &dialog, [&stop] { stop.request_stop(); });
    QObject::connect(&watcher, &QFutureWatcherBase::finished, &dialog, &QDialog::accept);
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &dialog, [&dialog, &shared] {
        dialog.setLabelText(stageText(static_cast<analysis::Progress::Stage>(shared.stage.load())));
        dialog.setValue(std::min(shared.steps.load(), kSteps - 1));
    });
    poll.start(kPollMs);
    if (watcher.isFinished())
        return true;
    return Modal::exec(&dialog) == QDialog::Accepted && !stop.stop_requested();
}

} // namespace

std::optional<analysis::Analysis> runOddsAnalysis(const analysis::PoolState &state,
                                                  const analysis::Options &options, QWidget *parent)
{
    auto shared = std::make_shared<SharedProgress>();
    std::stop_source stop;
    const auto report = [shared](const analysis::Progress &progress) {
        shared->stage.store(static_cast<int>(progress.stage), std::memory_order_relaxed);
        shared->steps.store(static_cast<int>(progress.fraction * kSteps), std::memory_order_relaxed);
    };
    QFutureWatcher<Outcome> watcher;
    watcher.setFuture(QtConcurrent::run([state, options, report, token = stop.get_token()] {
        Outcome outcome;
        try {
            outcome.analysis = analysis::analyse(state, options, report, token);
        } catch (...) {
            outcome.error = std::current_exception();
        }
        return outcome;
    }));

    // Meanwhile the window paints but takes no clicks or keys, as under a modal dialog.
    QEventLoop quiet;
    QObject::connect(&watcher, &QFutureWatcherBase::finished, &quiet, &QEventLoop::quit);
    QTimer::singleShot(kQuietMs, &quiet, &QEventLoop::quit);
    if (!watcher.isFinished())
        quiet.exec(QEventLoop::ExcludeUserInputEvents);

    const bool completed = watcher.isFinished() || waitWithDialog(watcher, *shared, stop, parent);
    if (!completed)
        stop.request_stop();
    // After a stop the workers end within a tenth of a second.
    watcher.waitForFinished();
    Outcome outcome = watcher.result();
    if (outcome.error)
        std::rethrow_exception(outcome.error);
    if (!completed)
        return std::nullopt;
    return std::move(outcome.analysis);
}
