// GraphTool's window lives in a module of its own (GraphToolWindow.so), which
// the program loads only to show the window: the exports never map Qt
// Widgets or the printing libraries, and so start and end smaller.
#pragma once

// The module's one entry: the window of `GraphTool FILE...` (or the hand-over
// to a running one), with the program's arguments; its exit code.
#define AQ50_GRAPH_WINDOW_ENTRY "aq50_graph_window_main"
extern "C" {
using Aq50GraphWindowMain = int (*)(int argc, char** argv);
}
