// Joins the adjustment to the main window: "アジャストメント(A)..." opens the
// dialog for exactly one selected logger, with the device poll suspended
// while it is open, and redraws the logger's property pane when a
// correction reached the logger.
#pragma once

namespace aq50::ui {

class MainWindow;

void WireAdjustment(MainWindow& frame);

// The command handler, for tests: returns after the dialog closed.
void OpenAdjustmentDialog(MainWindow& frame);

}  // namespace aq50::ui
