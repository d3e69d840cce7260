/*
 * Each step either goes to the installed responder as a Step or runs as the real Qt call; an empty
 * responder selects the real call. The responder is one value shared by the whole program, and it
 * answers with an int that each method turns into its own result.
 */
#include "ui/modal.h"

#include <QDesktopServices>
#include <QDialog>

namespace {

Modal::Responder &responder()
{
    static Modal::Responder instance;
    return instance;
}

} // namespace

QString Modal::withLineBreaks(QString text)
{
    // The pair goes first: in the other order one "\r\n" would end up as two line breaks.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

QMessageBox::StandardButton Modal::message(QWidget *parent, QMessageBox::Icon icon, const QString &title,
                                           const QString &text, QMessageBox::StandardButtons buttons,
                                           QMessageBox::StandardButton defaultButton)
{
    QMessageBox box(icon, title, withLineBreaks(text), buttons, parent);
    box.setTextFormat(Qt::PlainText);
    if (defaultButton != QMessageBox::NoButton)
        box.setDefaultButton(defaultButton);
    if (responder()) {
        Step step{Kind::Message, title, box.text(), icon, &box, {}};
        return static_cast<QMessageBox::StandardButton>(responder()(step));
    }
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

int Modal::exec(QDialog *dialog)
{
    if (!responder())
        return dialog->exec();
    dialog->setResult(QDialog::Rejected);
    dialog->show();
    Step step{Kind::Dialog, dialog->windowTitle(), {}, QMessageBox::NoIcon, dialog, {}};
    const int answer = responder()(step);
    // A responder that closes the dialog, say through accept(), leaves its code in result(), which
    // then counts instead of the answer. Rejected was set beforehand so that a mere hide() reads
    // as a cancel.
    const int result = dialog->isVisible() ? answer : dialog->result();
    dialog->hide();
    return result;
}

bool Modal::openUrl(const QUrl &url)
{
    if (responder()) {
        Step step{Kind::OpenUrl, {}, url.toString(), QMessageBox::NoIcon, nullptr, url};
        return responder()(step) != 0;
    }
    return QDesktopServices::openUrl(url);
}

void Modal::setResponder(Responder newResponder)
{
    responder() = std::move(newResponder);
}
