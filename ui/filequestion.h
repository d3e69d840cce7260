#pragma once

#include <QString>
#include <QStringList>

class QWidget;

/// What a file dialog asks. The first name filter is chosen at first; its first pattern's extension is
/// added to a name typed without one, and follows the filter the user chooses.
struct FileQuestion {
    QString title;
    QString objectName;
    QStringList nameFilters;
    QString suggestedName; ///< saving only: the name offered in the folder used last
    QString replaceTitle;  ///< saving only: the caption of the question whether to replace a file
};

/// Asks for an existing file to read, in a file dialog run through the modal seam, starting in the folder
/// used last. Returns the chosen path, or an empty text when the user cancels.
QString askOpenFileName(QWidget *parent, const FileQuestion &question);

/// Asks where to save a file, in a file dialog run through the modal seam, starting in the folder used
/// last. Replacing an existing file is asked in a message box of its own. Returns the chosen path, or an
/// empty text when the user cancels.
QString askSaveFileName(QWidget *parent, const FileQuestion &question);
