// Every text a widget tree shows or hands to assistive technology, each
// with where it was found ("QLabel name [label]: text"): window titles, tool
// tips, accessible names and descriptions, labels, buttons, group titles,
// tabs, combo box choices, tree and table headers and cells, dock and menu
// titles, and the actions with their menus.
#pragma once

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QDockWidget>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QStringList>
#include <QTabBar>
#include <QTableWidget>
#include <QTreeWidget>
#include <QWidget>

namespace aq50::test {

// Walks a widget and its descendants and appends one line for each non-empty text to out, which is
// never cleared, so several roots can be gathered in one list. Every widget gives its general
// texts first, then those of the kinds it can be cast to, then those of its actions. Submenus are
// entered by recursion, and a menu that is also a child widget is visited both ways, so the same
// text can appear more than once.
inline void CollectWidgetTexts(QWidget* root, QStringList& out) {
  // Drops empty texts here, so the calls below need no check of their own.
  auto add = [&out](const QObject* where, const char* kind, const QString& text) {
    if (!text.isEmpty()) {
      // One arg call fills all four places at once; chained calls would take a "%1" inside a
      // widget's text for a place to fill.
      out << QStringLiteral("%1 %2 [%3]: %4")
                 .arg(where->metaObject()->className(), where->objectName(), QLatin1String(kind), text);
    }
  };
  QList<QWidget*> widgets = root->findChildren<QWidget*>();
  // findChildren leaves out the widget it is called on.
  widgets.prepend(root);
  for (QWidget* w : widgets) {
    // A title counts only where the widget is a window of its own; docks are read separately
    // below, as a docked one is not a window.
    add(w, "title", w->isWindow() ? w->windowTitle() : QString());
    add(w, "tooltip", w->toolTip());
    add(w, "accessible name", w->accessibleName());
    add(w, "accessible description", w->accessibleDescription());
    if (auto* label = qobject_cast<QLabel*>(w)) add(w, "label", label->text());
    if (auto* button = qobject_cast<QAbstractButton*>(w)) add(w, "button", button->text());
    if (auto* group = qobject_cast<QGroupBox*>(w)) add(w, "group", group->title());
    if (auto* dock = qobject_cast<QDockWidget*>(w)) add(w, "dock", dock->windowTitle());
    if (auto* menu = qobject_cast<QMenu*>(w)) add(w, "menu", menu->title());
    // Covers QTabWidget too, whose tab bar is a child widget.
    if (auto* bar = qobject_cast<QTabBar*>(w)) {
      for (int i = 0; i < bar->count(); ++i) add(w, "tab", bar->tabText(i));
    }
    if (auto* combo = qobject_cast<QComboBox*>(w)) {
      for (int i = 0; i < combo->count(); ++i) add(w, "choice", combo->itemText(i));
    }
    if (auto* tree = qobject_cast<QTreeWidget*>(w)) {
      for (int c = 0; c < tree->columnCount(); ++c) add(w, "header", tree->headerItem()->text(c));
      for (int r = 0; r < tree->topLevelItemCount(); ++r) {
        for (int c = 0; c < tree->columnCount(); ++c) add(w, "cell", tree->topLevelItem(r)->text(c));
      }
    }
    if (auto* table = qobject_cast<QTableWidget*>(w)) {
      for (int c = 0; c < table->columnCount(); ++c) {
        // Header items and cells that were never set are null in a QTableWidget.
        if (table->horizontalHeaderItem(c)) add(w, "header", table->horizontalHeaderItem(c)->text());
      }
      for (int r = 0; r < table->rowCount(); ++r) {
        if (table->verticalHeaderItem(r)) add(w, "row", table->verticalHeaderItem(r)->text());
        for (int c = 0; c < table->columnCount(); ++c) {
          if (table->item(r, c)) add(w, "cell", table->item(r, c)->text());
        }
      }
    }
    for (QAction* action : w->actions()) {
      add(action, "action", action->text());
      // Qt derives the tool tip from the action's text when none was set, so an action with only a
      // text gives two lines.
      add(action, "action tooltip", action->toolTip());
      add(action, "status tip", action->statusTip());
      if (QMenu* sub = action->menu()) CollectWidgetTexts(sub, out);
    }
  }
}

}  // namespace aq50::test
