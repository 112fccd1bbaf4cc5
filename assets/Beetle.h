// The players' piece: a beetle seen from above, head and antennae leading, so that its heading
// reads at a glance. Drawn by the pieces sheet and, small, on the title and the player button.
#pragma once

#include <QPainter>
#include <QPointF>

// Paints player's beetle (1 ivory, 2 ebony) centred at centre, turned angleDegrees clockwise from
// north and scaled by scale (1 fits a 35-pixel cell: at most 16.5 pixels from the centre along
// the heading and 11.5 across it). The light falls from the top left whatever the heading.
void PaintBeetle(QPainter& painter, QPointF centre, double angleDegrees, double scale, int player);
