/*
 * Builds the font of a face, sized in pixels, from three Liberation families.
 */
#include "reports/fonts.h"

namespace {

QString familyOf(Face face)
{
    switch (face) {
    case Face::Small:
        return QStringLiteral("Liberation Sans Narrow");
    case Face::Serif:
        return QStringLiteral("Liberation Serif");
    case Face::Sans:
    case Face::Report:
        break;
    }
    return QStringLiteral("Liberation Sans");
}

} // namespace

QFont uiFont(Face face, int pixelSize, bool bold)
{
    QFont font(familyOf(face));
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    // The hint guides Qt's choice of a substitute when the family is not installed.
    font.setStyleHint(face == Face::Serif ? QFont::Serif : QFont::SansSerif);
    return font;
}
