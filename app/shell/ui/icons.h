// The program's own pictures, drawn at run time: the logger icons of the
// device list, the toolbar images, the status bar indicators and the window
// icon. Drawing them keeps the repository free of binary images and lets them
// scale with the screen.
#pragma once

#include <QIcon>
#include <QImage>
#include <QPixmap>

namespace aq50::ui {

// The large logger icon of the icon view (48 x 48).
QPixmap LargeDeviceIcon();
// The small logger icon of the report view (16 x 16).
QPixmap SmallDeviceIcon();
// The toolbar image of a command (32 x 32); a blank image for a command
// without one.
QIcon ToolbarIcon(int commandId);
// The status bar's monitor and mail indicators (16 x 14).
QPixmap MonitorIndicator();
QPixmap MailIndicator();
// The window icon of the main program.
QIcon AppIcon();
// The same picture drawn at one size; the installed theme icons are these.
QImage AppIconImage(int size);

}  // namespace aq50::ui
