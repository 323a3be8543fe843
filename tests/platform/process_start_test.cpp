/*
 * Starts real copies of the probe program and checks what they were given. The probe writes its
 * arguments and working folder as JSON to the file named by AQ50_PROBE_MARKER, which it inherits
 * from this process. Each test therefore sets the variable before starting anything, waits for the
 * file to appear and then compares its contents.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include "platform_test_support.h"
#include "process_start.h"

namespace aq50::platform {
namespace {

const QString kProbe = QStringLiteral("aq50_platform_probe");

TEST(StartSiblingProgram, ArgumentsReachTheProgramUnchangedAndNoShellSeesThem) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString marker = dir.filePath(QStringLiteral("marker.json"));
  qputenv("AQ50_PROBE_MARKER", QFile::encodeName(marker));

  // A shell would split, expand or drop several of these: the blanks, the quotes, $HOME, the
  // backquotes, the star and the empty argument.
  const QStringList args = {
      QStringLiteral("record"),
      QStringLiteral("/home/user/My Data/office 2F.thc"),
      QStringLiteral("\"quoted\" and 'single'"),
      QStringLiteral("$HOME `id` ; *"),
      QString(),
      QStringLiteral("データ"),
  };
  qint64 pid = 0;
  ASSERT_TRUE(StartSiblingProgram(kProbe, args, &pid));
  EXPECT_GT(pid, 0);
  // The probe writes through QSaveFile, which puts the file under its final name on commit, so
  // once it exists it is complete and can be read at once.
  ASSERT_TRUE(test::WaitFor([&] { return QFile::exists(marker); }));

  QFile file(marker);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QJsonObject record = QJsonDocument::fromJson(file.readAll()).object();
  QStringList received;
  for (const auto& v : record.value(QStringLiteral("args")).toArray()) received.append(v.toString());
  // The probe records its mode word too, so the list is compared whole, including order, count and
  // the empty entry.
  EXPECT_EQ(received, args);
  EXPECT_EQ(record.value(QStringLiteral("cwd")).toString(), QCoreApplication::applicationDirPath());
  qunsetenv("AQ50_PROBE_MARKER");
}

TEST(StartSiblingProgram, RefusesWhatIsNotARunnableSibling) {
  // A plain file beside the program, not executable.
  const QString plain = SiblingProgramPath(QStringLiteral("aq50_platform_plain_%1").arg(QCoreApplication::applicationPid()));
  {
    // The inner scope closes the file before the cases run. It is created without execute
    // permission, so its script header alone must not make it startable.
    QFile file(plain);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("#!/bin/sh\n");
  }
  // Names are looked up beside this program. The fourth case is refused for being a path, and "."
  // for being a folder although it exists.
  const struct {
    const char* what;
    QString name;
  } cases[] = {
      {"missing program", QStringLiteral("aq50_no_such_program")},
      {"not executable", QFileInfo(plain).fileName()},
      {"a folder", QStringLiteral(".")},
      {"a path instead of a name", QStringLiteral("../bin/") + kProbe},
      {"empty name", QString()},
  };
  for (const auto& c : cases) EXPECT_FALSE(StartSiblingProgram(c.name, {QStringLiteral("record")})) << c.what;
  QFile::remove(plain);
}

TEST(StartProgram, ProgramOutsideThisFolderRunsInItsOwnFolder) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString copy = dir.filePath(QStringLiteral("stand-in"));
  // QFile::copy carries the permissions over, so the copy can be executed.
  ASSERT_TRUE(QFile::copy(test::ProbePath(), copy));
  const QString marker = dir.filePath(QStringLiteral("marker.json"));
  qputenv("AQ50_PROBE_MARKER", QFile::encodeName(marker));

  ASSERT_TRUE(StartProgram(copy, {QStringLiteral("record")}));
  ASSERT_TRUE(test::WaitFor([&] { return QFile::exists(marker); }));
  QFile file(marker);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QJsonObject record = QJsonDocument::fromJson(file.readAll()).object();
  // Both sides are made canonical because the temporary folder may itself be reached through a
  // link, while the probe reports the resolved path.
  EXPECT_EQ(QFileInfo(record.value(QStringLiteral("cwd")).toString()).canonicalFilePath(),
            QFileInfo(dir.path()).canonicalFilePath());
  EXPECT_FALSE(StartProgram(dir.filePath(QStringLiteral("missing")), {}));
  qunsetenv("AQ50_PROBE_MARKER");
}

// Installed, the window programs live in a folder of their own and the
// desktop starts them through links in bin/. A program started through such a
// link must find its siblings in its real folder, not in bin/.
TEST(StartSiblingProgram, ProgramStartedThroughALinkFindsItsSiblingsInItsRealFolder) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString programs = dir.filePath(QStringLiteral("libexec/aq50"));
  const QString bin = dir.filePath(QStringLiteral("bin"));
  ASSERT_TRUE(QDir().mkpath(programs) && QDir().mkpath(bin));
  ASSERT_TRUE(QFile::copy(test::ProbePath(), programs + QStringLiteral("/Aq50Tsr")));
  ASSERT_TRUE(QFile::copy(test::ProbePath(), programs + QStringLiteral("/Aq50")));
  // The target is relative to bin/, so it resolves to the copy under libexec/aq50. Aq50 has no
  // link in bin/, so a lookup there would find nothing and the probe would exit with 4.
  ASSERT_TRUE(QFile::link(QStringLiteral("../libexec/aq50/Aq50Tsr"), bin + QStringLiteral("/Aq50Tsr")));
  const QString marker = dir.filePath(QStringLiteral("marker.json"));
  qputenv("AQ50_PROBE_MARKER", QFile::encodeName(marker));

  QProcess viaLink;
  viaLink.start(bin + QStringLiteral("/Aq50Tsr"),
                {QStringLiteral("start-sibling"), QStringLiteral("Aq50"), QStringLiteral("record")});
  ASSERT_TRUE(viaLink.waitForFinished(60000));
  EXPECT_EQ(viaLink.exitCode(), 0) << "the sibling was not found beside the program's real file";
  // The linked program exits as soon as it has started its sibling, so the marker may appear only
  // later.
  ASSERT_TRUE(test::WaitFor([&] { return QFile::exists(marker); }));
  QFile file(marker);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QJsonObject record = QJsonDocument::fromJson(file.readAll()).object();
  EXPECT_EQ(QFileInfo(record.value(QStringLiteral("cwd")).toString()).canonicalFilePath(),
            QFileInfo(programs).canonicalFilePath());
  qunsetenv("AQ50_PROBE_MARKER");
}

}  // namespace
}  // namespace aq50::platform
