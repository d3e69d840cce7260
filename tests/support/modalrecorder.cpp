/*
 * Stands in for the person at every modal step by registering itself as the program's responder.
 * Each step is recorded first, then answered from the front of the queue, and by a fixed default
 * once the queue is empty. Queued answers are not matched to a kind of step: the next step takes
 * the next answer, whatever it is.
 */
#include "tests/support/modalrecorder.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QPushButton>
#include <QTest>

namespace testsupport {

ModalRecorder::ModalRecorder()
{
    // The responder holds a pointer to this recorder, so the destructor has to clear it.
    Modal::setResponder([this](const Modal::Step &step) { return respond(step); });
}

ModalRecorder::~ModalRecorder()
{
    Modal::setResponder({});
}

void ModalRecorder::answerNext(Answer answer)
{
    m_answers.push_back(std::move(answer));
}

void ModalRecorder::answerNextMessage(QMessageBox::StandardButton button)
{
    answerNext([button](const Modal::Step &) { return static_cast<int>(button); });
}

QList<Modal::Step> ModalRecorder::messages() const
{
    QList<Modal::Step> found;
    for (const Modal::Step &step : m_steps) {
        if (step.kind == Modal::Kind::Message)
            found.append(step);
    }
    return found;
}

int ModalRecorder::respond(const Modal::Step &step)
{
    Modal::Step recorded = step;
    m_steps.append(recorded);
    if (!m_answers.empty()) {
        // The answer leaves the queue before it runs, so if it opens another modal step, that step
        // gets the following answer and not this one again.
        Answer answer = std::move(m_answers.front());
        m_answers.pop_front();
        return answer(step);
    }
    if (step.kind == Modal::Kind::Message) {
        const auto *box = qobject_cast<QMessageBox *>(step.widget);
        const QAbstractButton *defaultButton = box ? box->defaultButton() : nullptr;
        return defaultButton
                   ? static_cast<int>(box->standardButton(const_cast<QAbstractButton *>(defaultButton)))
                   : static_cast<int>(QMessageBox::Ok);
    }
    if (step.kind == Modal::Kind::OpenUrl)
        return 1;
    return QDialog::Rejected;
}

void answerFileDialog(ModalRecorder &modal, const QString &path)
{
    modal.answerNext([path](const Modal::Step &step) {
        auto *dialog = qobject_cast<QFileDialog *>(step.widget);
        if (!dialog)
            return int(QDialog::Rejected);
        dialog->selectFile(path);
        auto *buttons = dialog->findChild<QDialogButtonBox *>();
        QPushButton *accept = buttons->button(QDialogButtonBox::Open);
        // button() gives null for a button the dialog lacks, so a dialog without Open is accepted
        // with Save.
        QTest::mouseClick(accept ? accept : buttons->button(QDialogButtonBox::Save), Qt::LeftButton);
        return dialog->result();
    });
}

} // namespace testsupport
