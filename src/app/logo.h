#pragma once
// The program's logo picture and the banner that shows it until the first status message.

#include <QPixmap>
#include <QSize>

namespace ormolan {

// The logo at the given size; a null pixmap only when the picture is missing from the build.
QPixmap LogoPicture(int size);
// The logo at a quarter of its size (drawn, so that start-up decodes no picture), centred on a
// radial gradient from 0xFFF5BDBD to white.
QPixmap LogoBanner(QSize size);

}  // namespace ormolan
