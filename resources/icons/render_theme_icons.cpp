// Writes the program icon into a hicolor icon theme folder, one PNG a size:
//   render_theme_icons OUTDIR NAME
// gives OUTDIR/<n>x<n>/apps/NAME.png. The build runs it, so the installed
// icons are the very picture the programs draw for their windows and tray.
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QSaveFile>
#include <cstdio>

#include "icons.h"

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  const QStringList args = QGuiApplication::arguments();
  if (args.size() != 3) {
    std::fputs("usage: render_theme_icons OUTDIR NAME\n", stderr);
    return 2;
  }
  for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
    const QString folder = QStringLiteral("%1/%2x%2/apps").arg(args.at(1)).arg(size);
    if (!QDir().mkpath(folder)) {
      std::fprintf(stderr, "render_theme_icons: cannot create %s\n", qPrintable(folder));
      return 1;
    }
    QSaveFile file(folder + QLatin1Char('/') + args.at(2) + QStringLiteral(".png"));
    if (!file.open(QIODevice::WriteOnly) || !aq50::ui::AppIconImage(size).save(&file, "PNG") || !file.commit()) {
      std::fprintf(stderr, "render_theme_icons: cannot write %s\n", qPrintable(file.fileName()));
      return 1;
    }
  }
  return 0;
}
