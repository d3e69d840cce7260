#pragma once

#include "ui/modal.h"

#include <QList>

#include <deque>
#include <functional>

namespace testsupport {

/// Answers every modal step of the program while it lives, so no test waits for a person. Each step is
/// recorded; answers queued with answerNext() are used in order, then messages get their default button
/// (or OK) and dialogs are cancelled.
class ModalRecorder {
public:
    using Answer = std::function<int(const Modal::Step &step)>;

    ModalRecorder();
    ~ModalRecorder();
    ModalRecorder(const ModalRecorder &) = delete;
    ModalRecorder &operator=(const ModalRecorder &) = delete;

    void answerNext(Answer answer);
    /// Answers the next message box with a button.
    void answerNextMessage(QMessageBox::StandardButton button);

    const QList<Modal::Step> &steps() const { return m_steps; }
    QList<Modal::Step> messages() const;
    void clear() { m_steps.clear(); }

private:
    int respond(const Modal::Step &step);

    std::deque<Answer> m_answers;
    QList<Modal::Step> m_steps;
};

/// Answers the next file dialog by choosing a path and pressing its accept button (Open or Save).
void answerFileDialog(ModalRecorder &modal, const QString &path);

} // namespace testsupport
