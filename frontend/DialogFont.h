#pragma once
// The font of the game's windows: "MS Sans Serif" at 8 points, that is 11 pixels at 96 dots per
// inch, through the game's font substitution.
#include "platform/Canvas.h"

#include <QFont>
#include <QString>

inline QFont DialogFont()
{
    const auto [family, bold] = platform::Canvas::substituteFont("MS Sans Serif");
    QFont font(QString::fromStdString(family));
    font.setBold(bold);
    font.setPixelSize(11);
    return font;
}
