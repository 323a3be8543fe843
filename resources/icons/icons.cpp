/*
 * Paints the program's pictures with QPainter on transparent canvases. The device icons, the
 * application icon and one drag cursor share a single logger drawing that scales with the width it
 * is given. Toolbar pictures are small drawing functions chosen by command id; a common helper
 * runs each at two pixel densities and puts a light rim around the result. Tab icons, the other
 * cursors and the status bar indicators are drawn directly at one fixed size. No picture is cached
 * here, so each call paints anew.
 */
#include "icons.h"

#include <QFont>
#include <QPainter>
#include <QPainterPath>
#include <functional>

#include "ids.h"

namespace aq50::ui {
namespace {

// A new pixmap has undefined content, so the fill has to come before any painting.
QPixmap Blank(int w, int h) {
  QPixmap pm(w, h);
  pm.fill(Qt::transparent);
  return pm;
}

// A logger seen from the front: a rounded body, an LCD with "CO2" and a USB plug.
void DrawLogger(QPainter& p, const QRectF& r) {
  p.setRenderHint(QPainter::Antialiasing);
  // One unit is 1/48 of the width, and the height of r is not used, so r should be square. At 48
  // pixels the body is 28 x 38; at 16 pixels u is 1/3 and the body is about 9.3 x 12.7.
  const qreal u = r.width() / 48.0;
  QRectF body(r.x() + 10 * u, r.y() + 4 * u, 28 * u, 38 * u);
  p.setPen(QPen(QColor(40, 70, 60), 1.5 * u));
  p.setBrush(QColor(232, 240, 236));
  p.drawRoundedRect(body, 5 * u, 5 * u);
  QRectF lcd(body.x() + 4 * u, body.y() + 5 * u, body.width() - 8 * u, 14 * u);
  p.setBrush(QColor(170, 210, 160));
  p.setPen(QPen(QColor(60, 90, 60), 1 * u));
  p.drawRect(lcd);
  QFont f;
  // The floor of 5 pixels matters for small icons: at 16 pixels int(8 / 3) would give 2, while at
  // 48 the text gets its full 8.
  f.setPixelSize(qMax(5, int(8 * u)));
  f.setBold(true);
  p.setFont(f);
  p.setPen(QColor(20, 50, 20));
  p.drawText(lcd, Qt::AlignCenter, "CO2");
  p.setBrush(QColor(60, 130, 110));
  p.setPen(Qt::NoPen);
  p.drawEllipse(QPointF(body.center().x(), body.bottom() - 9 * u), 4 * u, 4 * u);
  p.setBrush(QColor(120, 120, 130));
  // The plug starts exactly at the body's lower edge, 42 units down, and ends at 46, so it stays
  // inside the 48-unit square.
  p.drawRect(QRectF(body.center().x() - 4 * u, body.bottom(), 8 * u, 4 * u));
}

// The drawing with a light rim around its outline: the drawing's own dark
// outline reads on a light toolbar, the rim on a dark one.
QImage WithLightRim(const QImage& drawn, int radius) {
  QImage out(drawn.size(), QImage::Format_ARGB32_Premultiplied);
  out.fill(Qt::transparent);
  // setPixel stores the value as it is in this format, so the colour must already be
  // premultiplied: white at alpha 220 becomes 220 in all four channels.
  const QRgb rim = qPremultiply(qRgba(255, 255, 255, 220));
  for (int y = 0; y < drawn.height(); ++y) {
    for (int x = 0; x < drawn.width(); ++x) {
      // Searches the square of 2 * radius + 1 pixels a side around this one, 3 x 3 for radius 1,
      // and stops at the first hit. The pixel itself counts, so the rim colour also lies beneath
      // the drawing and shows through its translucent parts.
      bool near = false;
      for (int dy = -radius; dy <= radius && !near; ++dy) {
        for (int dx = -radius; dx <= radius && !near; ++dx) {
          const QPoint at(x + dx, y + dy);
          // The bounds test comes first because the square reaches past the image at its borders.
          // Alpha of 40 or less is ignored, so faint antialiased edges do not widen the rim.
          near = drawn.rect().contains(at) && qAlpha(drawn.pixel(at)) > 40;
        }
      }
      if (near) out.setPixel(x, y, rim);
    }
  }
  // With equal ratios the drawing lands pixel on pixel. If this stayed at 1, a 64-pixel drawing of
  // ratio 2 would cover only a 32 x 32 corner.
  out.setDevicePixelRatio(drawn.devicePixelRatio());
  QPainter(&out).drawImage(0, 0, drawn);
  return out;
}

// A toolbar icon drawn at 32 x 32 for ordinary screens and at twice the
// pixels for a scale factor of 2, so it stays sharp, each with its rim.
QIcon Toolbar(const std::function<void(QPainter&)>& draw) {
  QIcon icon;
  for (const int ratio : {1, 2}) {
    QImage drawn(32 * ratio, 32 * ratio, QImage::Format_ARGB32_Premultiplied);
    drawn.fill(Qt::transparent);
    // Set before the painter starts, so the drawing functions use 32 x 32 coordinates at both
    // densities.
    drawn.setDevicePixelRatio(ratio);
    QPainter p(&drawn);
    p.setRenderHint(QPainter::Antialiasing);
    draw(p);
    p.end();
    // The radius is in device pixels: 1 of 32 and 2 of 64 both give a rim one logical unit wide.
    icon.addPixmap(QPixmap::fromImage(WithLightRim(drawn, ratio)));
  }
  return icon;
}

// A light rim under a dark stroke: the stroke reads on a light toolbar, the
// rim on a dark one.
const QColor kRim(255, 255, 255, 230);

void RimmedPath(QPainter& p, const QPainterPath& path, const QColor& colour, qreal width) {
  p.save();
  p.setBrush(Qt::NoBrush);
  // The rim goes down first and is 2.5 wider, so 1.25 shows on each side: a stroke of 2 lies on a
  // rim of 4.5.
  p.setPen(QPen(kRim, width + 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.drawPath(path);
  p.setPen(QPen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.drawPath(path);
  p.restore();
}

// Leaves its pen and white brush set on the painter, so callers choose their own pen before
// drawing on the page.
void Page(QPainter& p, QRectF r) {
  p.setPen(QPen(QColor(70, 70, 90), 1.2));
  p.setBrush(Qt::white);
  p.drawRect(r);
}

}  // namespace

QPixmap LargeDeviceIcon() {
  QPixmap pm = Blank(48, 48);
  QPainter p(&pm);
  DrawLogger(p, QRectF(0, 0, 48, 48));
  return pm;
}

QPixmap SmallDeviceIcon() {
  QPixmap pm = Blank(16, 16);
  QPainter p(&pm);
  DrawLogger(p, QRectF(0, 0, 16, 16));
  return pm;
}

QIcon ToolbarIcon(int commandId) {
  using namespace aq50::res;
  switch (commandId) {
    case kCmdOpenGraph:  // a chart with three lines
      return Toolbar([](QPainter& p) {
        Page(p, QRectF(3, 4, 26, 24));
        p.setPen(QPen(QColor(192, 48, 16), 2));
        p.drawPolyline(QPolygonF({QPointF(6, 22), QPointF(12, 14), QPointF(18, 18), QPointF(26, 8)}));
        p.setPen(QPen(QColor(16, 48, 192), 2));
        p.drawPolyline(QPolygonF({QPointF(6, 25), QPointF(13, 21), QPointF(20, 23), QPointF(26, 17)}));
      });
    case kCmdFileNameRule:  // a folder with a document
      return Toolbar([](QPainter& p) {
        p.setPen(QPen(QColor(140, 100, 20), 1.2));
        p.setBrush(QColor(240, 200, 90));
        p.drawRect(QRectF(3, 10, 24, 17));
        // The folder's tab overlaps the body by one unit, from 10 to 11, so the two join without a
        // gap.
        p.drawRect(QRectF(3, 7, 10, 4));
        Page(p, QRectF(15, 3, 13, 16));
        p.setPen(QPen(QColor(90, 90, 110), 1));
        // Gives four text lines, at y 7, 10, 13 and 16, within the page that spans 3 to 19.
        for (int y = 7; y < 17; y += 3) p.drawLine(QPointF(17, y), QPointF(26, y));
      });
    case kCmdToggleViewStyle:  // big and small icons side by side
      return Toolbar([](QPainter& p) {
        p.setPen(QPen(QColor(40, 70, 60), 1.2));
        p.setBrush(QColor(170, 210, 160));
        p.drawRect(QRectF(3, 5, 12, 12));
        p.drawRect(QRectF(3, 20, 6, 6));
        p.drawRect(QRectF(18, 20, 6, 6));
        QPainterPath lines;
        lines.moveTo(18, 8);
        lines.lineTo(29, 8);
        lines.moveTo(18, 13);
        lines.lineTo(29, 13);
        RimmedPath(p, lines, QColor(40, 70, 60), 2);
      });
    case kCmdDeviceNames:  // a name tag
      return Toolbar([](QPainter& p) {
        p.setPen(QPen(QColor(60, 60, 80), 1.2));
        p.setBrush(QColor(255, 245, 200));
        QPainterPath tag;
        tag.moveTo(4, 9);
        tag.lineTo(22, 9);
        tag.lineTo(29, 16);
        tag.lineTo(22, 23);
        tag.lineTo(4, 23);
        tag.closeSubpath();
        p.drawPath(tag);
        QFont f;
        f.setPixelSize(9);
        f.setBold(true);
        p.setFont(f);
        // The label is centred in the tag's straight part, x 4 to 22, and keeps clear of the point
        // that ends at 29.
        p.drawText(QRectF(4, 9, 18, 14), Qt::AlignCenter, "Ab");
      });
    case kCmdCurrentMonitor:  // a display with a live value
      return Toolbar([](QPainter& p) {
        p.setPen(QPen(QColor(40, 40, 60), 1.5));
        p.setBrush(QColor(30, 40, 50));
        p.drawRoundedRect(QRectF(3, 5, 26, 19), 2, 2);
        p.drawRect(QRectF(13, 24, 6, 4));
        QFont f;
        f.setPixelSize(10);
        f.setBold(true);
        p.setFont(f);
        p.setPen(QColor(120, 240, 140));
        p.drawText(QRectF(3, 5, 26, 19), Qt::AlignCenter, "ppm");
      });
    case kCmdAppSettings:  // a gear
      return Toolbar([](QPainter& p) {
        p.setPen(QPen(kRim, 1.5));
        p.setBrush(QColor(90, 100, 120));
        p.translate(16, 16);
        // Eight turns of 45 degrees make a full circle, so the axes end up where they began. The
        // teeth reach from 7 to 13 units out; the disc of radius 9, drawn afterwards, covers their
        // inner ends.
        for (int i = 0; i < 8; ++i) {
          p.drawRect(QRectF(-2.5, -13, 5, 6));
          p.rotate(45);
        }
        p.drawEllipse(QPointF(0, 0), 9, 9);
        p.setBrush(QColor(235, 235, 240));
        p.drawEllipse(QPointF(0, 0), 4, 4);
      });
    case kCmdContextHelp:  // an arrow with a question mark
      return Toolbar([](QPainter& p) {
        p.setPen(QPen(Qt::black, 1));
        p.setBrush(Qt::white);
        p.drawPolygon(QPolygonF({QPointF(4, 3), QPointF(4, 21), QPointF(8, 17), QPointF(11, 24), QPointF(14, 23),
                                 QPointF(11, 16), QPointF(16, 16)}));
        QFont f;
        f.setPixelSize(16);
        f.setBold(true);
        QPainterPath mark;
        // The mark is a path rather than drawn text so that it can be stroked as well as filled.
        // The fill comes last and covers the inner half of the rim stroke.
        mark.addText(QPointF(18, 24), f, QStringLiteral("?"));
        p.setPen(QPen(kRim, 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        p.drawPath(mark);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(20, 60, 170));
        p.drawPath(mark);
      });
    default:
      return QIcon(Blank(32, 32));
  }
}

QIcon TabIcon(int iconId) {
  QPixmap pm = Blank(16, 16);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  if (iconId == res::kIconDownloadTab) {
    // A page that the logger's data flows into: a down arrow onto a tray.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(30, 110, 90));
    // The arrow's tip at y 11 dips below the tray's upper ends at 10 and stays above its floor at
    // 14.5.
    p.drawPolygon(QPolygonF({QPointF(6, 1), QPointF(10, 1), QPointF(10, 6), QPointF(13, 6), QPointF(8, 11),
                             QPointF(3, 6), QPointF(6, 6)}));
    p.setPen(QPen(QColor(70, 70, 90), 1.5));
    p.setBrush(Qt::NoBrush);
    p.drawPolyline(QPolygonF({QPointF(1.5, 10), QPointF(1.5, 14.5), QPointF(14.5, 14.5), QPointF(14.5, 10)}));
  } else if (iconId == res::kIconRecordingTab) {
    // The record mark beside a clock hand.
    p.setPen(QPen(QColor(70, 70, 90), 1.2));
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(8, 8), 6.5, 6.5);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(200, 40, 30));
    p.drawEllipse(QPointF(8, 8), 3.5, 3.5);
  }
  // Ends painting before the pixmap is handed to the icon.
  p.end();
  return QIcon(pm);
}

QPixmap DragCursor(int cursorId) {
  QPixmap pm = Blank(32, 32);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  // The arrow, its tip on the hot spot in the middle.
  p.setPen(QPen(Qt::black, 1));
  p.setBrush(Qt::white);
  // The arrow keeps to the lower right quarter, from (16, 16) on, which leaves the upper left
  // quarter free for the logger or the page.
  p.drawPolygon(QPolygonF({QPointF(16, 16), QPointF(16, 29), QPointF(19, 26), QPointF(21.5, 31), QPointF(23.5, 30),
                           QPointF(21, 25), QPointF(25, 25)}));
  if (cursorId == res::kCursorDragInList) {
    // A logger carried to its new place.
    DrawLogger(p, QRectF(0, 0, 16, 16));
  } else if (cursorId == res::kCursorDrop) {
    // A page to download into, with a plus.
    p.setRenderHint(QPainter::Antialiasing, false);
    // The page spans 2 to 13 across and 2 to 15 down, so its centre is (7.5, 8.5), where the two
    // strokes of the plus cross.
    Page(p, QRectF(2, 2, 11, 13));
    p.setPen(QPen(QColor(30, 110, 90), 2));
    p.drawLine(QPointF(7.5, 5), QPointF(7.5, 12));
    p.drawLine(QPointF(4, 8.5), QPointF(11, 8.5));
  }
  p.end();
  return pm;
}

QPixmap MonitorIndicator() {
  QPixmap pm = Blank(16, 14);
  QPainter p(&pm);
  p.setPen(QPen(QColor(40, 40, 60), 1));
  p.setBrush(QColor(30, 40, 50));
  p.drawRect(QRectF(1, 1, 14, 9));
  p.setPen(QPen(QColor(120, 240, 140), 1));
  // The trace stays between y 3 and 8, inside the screen that spans 1 to 10.
  p.drawPolyline(QPolygonF({QPointF(3, 8), QPointF(6, 5), QPointF(9, 7), QPointF(13, 3)}));
  p.setPen(QPen(QColor(40, 40, 60), 1));
  p.drawLine(QPointF(5, 12.5), QPointF(11, 12.5));
  return pm;
}

QPixmap MailIndicator() {
  QPixmap pm = Blank(16, 14);
  QPainter p(&pm);
  p.setPen(QPen(QColor(60, 60, 80), 1));
  p.setBrush(QColor(255, 250, 230));
  p.drawRect(QRectF(1, 2, 14, 10));
  // The flap runs from the envelope's two upper corners to a point at mid-width. A polyline is not
  // filled, so the brush set above does not affect it.
  p.drawPolyline(QPolygonF({QPointF(1, 2), QPointF(8, 8), QPointF(15, 2)}));
  return pm;
}

QImage AppIconImage(int size) {
  QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter p(&image);
  DrawLogger(p, QRectF(0, 0, size, size));
  return image;
}

QIcon AppIcon() {
  QIcon icon;
  // Each size is painted afresh rather than scaled from another, so the minimum text size applies
  // to the small ones.
  for (int size : {16, 32, 48, 64}) icon.addPixmap(QPixmap::fromImage(AppIconImage(size)));
  return icon;
}

}  // namespace aq50::ui
