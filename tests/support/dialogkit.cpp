/*
 * Drives dialogs by synthetic mouse and key events, with the answer to a modal dialog registered
 * before the command that opens it is triggered, and reads the table's current record back as text
 * for comparison.
 */
#include "tests/support/dialogkit.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QTest>

namespace dialogkit {

QString runDialogCommand(testsupport::MainWindowFixture &fixture, const QString &action,
                         const std::function<void(QDialog *)> &drive)
{
    QString title;
    fixture.modal.answerNext([&](const Modal::Step &step) {
        auto *dialog = qobject_cast<QDialog *>(step.widget);
        title = step.title;
        // A widget that is not a QDialog, or one that does not become active, skips `drive`, yet
        // its title is still returned.
        if (dialog && activate(dialog))
            drive(dialog);
        return static_cast<int>(QDialog::Rejected);
    });
    // The callback fills `title` by reference while the command runs, so it must be registered
    // first. With no modal step the title stays a null string.
    fixture.window->action(action)->trigger();
    return title;
}

bool activate(QWidget *window)
{
    window->show();
    window->activateWindow();
    return QTest::qWaitForWindowActive(window);
}

void click(QWidget *parent, const QString &objectName)
{
    QWidget *target = child(parent, objectName);
    if (!target)
        QFAIL(qPrintable(QStringLiteral("no control named ") + objectName));
    QTest::mouseClick(target, Qt::LeftButton);
}

void retype(QLineEdit *box, const QString &text)
{
    QTest::mouseClick(box, Qt::LeftButton);
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(box, Qt::Key_Delete);
    QTest::keyClicks(box, text);
}

void typeIntoFocus(const QString &text)
{
    for (const QChar character : text)
        QTest::keyClick(QApplication::focusWidget(), character.toLatin1());
}

QStringList fieldTexts(const pool::Table &table)
{
    QStringList texts;
    for (int field = 0; field < table.fieldCount(); ++field)
        texts.append(QString::fromStdString(table.field(field).name + "=" + table.text(field)));
    return texts;
}

} // namespace dialogkit
