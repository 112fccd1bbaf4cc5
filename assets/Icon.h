// The application icon: the ivory beetle on its home square, drawn from the shapes of the pieces
// sheet at every size of the desktop's icon theme.
#pragma once

#include <QImage>

// The icon as an ARGB image of size by size pixels, transparent around its rounded square.
QImage DrawIcon(int size);
