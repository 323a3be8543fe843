// Starting the graph viewer: empty from the "グラフを開く" command, or with the
// new data files after a download. The viewer is the program "GraphTool" in
// the main program's folder; it takes at most one data file path as its one
// argument, and a running viewer is found by its window class, which also
// receives the files of a later start.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>

#include "user_interface.h"
#include "text_ids.h"

namespace aq50 {

inline constexpr char kGraphViewerProgram[] = "GraphTool";
// How long the first start after a download may take to show its window
// before the next file is handed over.
inline constexpr int kGraphViewerWaitMs = 6000;

// The viewer's window class ("__Korvell_Corp_-Plotvane-Ver120").
QString GraphViewerWindowClass();

// What the launch does with the desktop; tests replace it.
struct GraphLaunchHooks {
  std::function<bool()> viewerRunning;                  // a viewer window exists
  std::function<void()> bringViewerToFront;
  std::function<bool(const QStringList& args)> start;   // starts the viewer; false when it cannot
  // Calls `next` once ms have passed, from the event loop (the caller's
  // thread goes on meanwhile).
  std::function<void(int ms, std::function<void()> next)> after;
  std::function<qint64()> nowMs;                        // a steady clock
};
// The hooks that talk to the real viewer. A wait between two files ends
// with `context` (nothing more is started once it has gone); without one it
// runs to its end.
GraphLaunchHooks DesktopGraphLaunchHooks(QObject* context = nullptr);

// "グラフを開く": brings a running viewer to the front, or starts one without
// a file; kTextGraphNotStarted when it cannot be started. True when a viewer runs.
bool OpenGraphViewer(UserInterface& ui, const GraphLaunchHooks& hooks = DesktopGraphLaunchHooks());

// After a download: one start per file, in order, each with the file's path
// as its one argument (any length; no shell sees it). A running viewer is
// brought to the front first. When no viewer ran before a start and more than
// one logger is listed, the next file waits until the viewer's window is up
// or kGraphViewerWaitMs have passed: the wait is a look every few
// milliseconds through hooks.after, so the caller's thread goes on meanwhile
// and the files after the first follow from the event loop. A failed start
// shows kTextGraphNotOpened once and stops. `done` hears the number of files
// handed over (at once when no wait was needed). `ui` must outlive the
// launch.
void OpenFilesInGraphViewer(const QStringList& files, int listedLoggers, UserInterface& ui,
                            const GraphLaunchHooks& hooks, std::function<void(int handed)> done = {});

}  // namespace aq50
