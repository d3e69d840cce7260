#pragma once

#include <QFont>

/// The board's and dialogs' type, in pixel sizes that do not follow the desktop's text size. Each face
/// maps to an installed face of similar metrics so text fits the cells as designed.
enum class Face {
    Sans,   ///< the window's default face, 11 px
    Small,  ///< the narrow face of the small bracket cells
    Serif,  ///< titles
    Report, ///< printed reports
};

QFont uiFont(Face face, int pixelSize, bool bold = false);
