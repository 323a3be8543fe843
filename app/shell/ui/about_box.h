// The layout both programs' About boxes ("バージョン情報") share: the
// program's icon, the text lines top to bottom, and an OK button beside them.
#pragma once

#include <QList>
#include <QString>

class QDialog;
class QLabel;

namespace aq50::ui {

// Lays out the box with its title and dialog id; the icon gets
// iconAccessibleName when one is given.
void FillAboutBox(QDialog& box, int dialogId, const QList<QLabel*>& lines, const QString& iconAccessibleName = {});

}  // namespace aq50::ui
