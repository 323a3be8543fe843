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
// The icon on a tab of the tab frame (16 x 16): kIconDownloadTab or
// kIconRecordingTab; a blank one for another id.
QIcon TabIcon(int iconId);
// The cursors of a drag out of the device list (32 x 32, the hot spot in the
// middle, where a drag cursor's is): inside the list while it can reorder
// (kCursorDragInList), over the download tab (kCursorDrop), and the arrow
// everywhere else (any other id).
QPixmap DragCursor(int cursorId);
// The window icon of the main program.
QIcon AppIcon();
// The same picture drawn at one size; the installed theme icons are these.
QImage AppIconImage(int size);

}  // namespace aq50::ui
