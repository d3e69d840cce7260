/*
 * Turns an error message into one modal box; an empty message becomes a lone full stop.
 */
#include "ui/errorguard.h"

#include "ui/application.h"
#include "ui/modal.h"

void showError(QWidget *parent, const QString &message)
{
    QString text = message.trimmed();
    if (!text.endsWith(QLatin1Char('.')))
        text += QLatin1Char('.');
    Modal::message(parent, QMessageBox::Critical, Application::title(), text);
}
