#pragma once

#include <QFont>
#include <QString>
#include <QStringList>

/// Text measured the way reports place it: in 1/96 inch whatever the screen or printer, so that a layout
/// and every device that paints it agree on where lines break.
namespace report {

/// The report face (Arial's stand-in) at a point size.
QFont reportFont(qreal pointSize, bool bold = false, bool underline = false);

qreal textWidth(const QString &text, const QFont &font);

/// Distance from one line of text to the next.
qreal lineHeight(const QFont &font);

/// The lines of a text wrapped within a width: lines break after a blank or a comma (so a team list
/// breaks between names), a word wider than the box breaks between characters, and "\n" always breaks.
QStringList wrapLines(const QString &text, const QFont &font, qreal width);

} // namespace report
