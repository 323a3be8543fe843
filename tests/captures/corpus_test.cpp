// The corpus of recorded exchanges (corpus.txt): each capture replayed by
// aq50sim against today's aq50ctl, which must ask exactly what it asked when
// the capture was made and write exactly the golden files. A change of the
// wire behaviour shows here as a replay mismatch that names the request.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <string>
#include <vector>

#include "replay_run.h"
#include "sim_logger.h"

namespace {

using aq50::test::ReplayLogger;
using aq50::test::TempDir;

struct CorpusCase {
  std::string name;
  QString arguments;  // aq50ctl's, @OUT@ for the output folder
  int exitCode = 0;
};

QString CorpusDir() { return QStringLiteral(CAPTURES_DIR); }

// Each case is one line of four fields parted by '|': the name, a field not used here, the
// arguments and the expected exit code. Blank lines, '#' lines and lines with another number of
// fields are passed over, so an argument cannot itself contain '|'. An unreadable file gives an
// empty list, which CorpusIndex reports.
std::vector<CorpusCase> LoadCorpus() {
  std::vector<CorpusCase> cases;
  QFile file(CorpusDir() + QStringLiteral("/corpus.txt"));
  if (!file.open(QIODevice::ReadOnly)) return cases;
  while (!file.atEnd()) {
    const QString line = QString::fromUtf8(file.readLine()).trimmed();
    if (line.isEmpty() || line.startsWith(QLatin1Char('#'))) continue;
    const QStringList fields = line.split(QLatin1Char('|'));
    if (fields.size() != 4) continue;
    cases.push_back(CorpusCase{fields[0].trimmed().toStdString(), fields[2].trimmed(), fields[3].trimmed().toInt()});
  }
  return cases;
}

QByteArray Contents(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class Corpus : public ::testing::TestWithParam<CorpusCase> {};

// Existence is checked here because Contents gives the same empty bytes for a missing file as for
// an empty one.
TEST(CorpusIndex, EveryCaseHasItsCaptureAndGoldenOutput) {
  const std::vector<CorpusCase> cases = LoadCorpus();
  ASSERT_FALSE(cases.empty()) << "no cases in corpus.txt";
  for (const CorpusCase& c : cases) {
    const QString name = QString::fromStdString(c.name);
    EXPECT_TRUE(QFile::exists(CorpusDir() + QStringLiteral("/%1.cap").arg(name))) << c.name;
    EXPECT_TRUE(QFile::exists(CorpusDir() + QStringLiteral("/golden/%1.out").arg(name))) << c.name;
  }
}

TEST_P(Corpus, ReplayMeetsTheRecordedRequestsAndGivesTheGoldenOutput) {
  const CorpusCase& c = GetParam();
  const QString name = QString::fromStdString(c.name);
  const QString capture = CorpusDir() + QStringLiteral("/%1.cap").arg(name);
  TempDir ports, home, out;
  const QString outDir = QString::fromStdString(out.path());

  // The logger must be up before aq50ctl starts, since aq50ctl looks for its ports in this folder.
  ReplayLogger logger(ports.path(), capture, {QStringLiteral("--time-scale"), QStringLiteral("10")});
  ASSERT_TRUE(logger.ready()) << "the replay did not come up: " << logger.Finish().err.toStdString();
  QStringList args{QStringLiteral("-q")};
  // Split at the blanks first and @OUT@ filled in afterwards, so an output folder with a blank in
  // its path stays one argument.
  args += c.arguments.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts)
              .replaceInStrings(QStringLiteral("@OUT@"), outDir);
  // In the time zone the capture was made in, so local times come out as they did.
  const aq50::test::ProgramRun run =
      aq50::test::RunAq50ctlIn(ports.path(), home.path(), args, aq50::test::CaptureTimeZone(capture));
  // Finished before the first expectation, so the replay's report is at hand whichever check
  // fails.
  const aq50::test::ProgramRun replay = logger.Finish();

  EXPECT_EQ(replay.exitCode, 0) << c.name << ": " << replay.err.toStdString();
  EXPECT_TRUE(replay.out.contains(QStringLiteral("replay complete"))) << replay.out.toStdString();
  ASSERT_TRUE(run.finished) << run.err.toStdString();
  EXPECT_EQ(run.exitCode, c.exitCode) << run.err.toStdString();
  QString stdoutText = run.out;
  // The output folder is a new one on each run; putting @OUT@ back makes the text comparable with
  // the golden output.
  stdoutText.replace(outDir, QStringLiteral("@OUT@"));
  EXPECT_EQ(stdoutText, QString::fromUtf8(Contents(CorpusDir() + QStringLiteral("/golden/%1.out").arg(name))));

  // Exactly the golden files, byte for byte.
  const QDir golden(CorpusDir() + QStringLiteral("/golden"));
  // The dot in the pattern keeps a case named "list" from taking the files of "list-all". The .out
  // file is the expected standard output, not a file the command writes, so it leaves the list.
  // Both lists are sorted by name, so an extra, missing or renamed file fails the comparison.
  QStringList expected = golden.entryList({name + QStringLiteral(".*")}, QDir::Files, QDir::Name);
  expected.removeAll(name + QStringLiteral(".out"));
  EXPECT_EQ(QDir(outDir).entryList(QDir::Files, QDir::Name), expected);
  for (const QString& file : expected) {
    EXPECT_TRUE(Contents(outDir + QLatin1Char('/') + file) == Contents(golden.filePath(file)))
        << file.toStdString() << " differs from its golden copy";
  }
}

INSTANTIATE_TEST_SUITE_P(Captures, Corpus, ::testing::ValuesIn(LoadCorpus()),
                         [](const ::testing::TestParamInfo<CorpusCase>& param) {
                           // GoogleTest takes only letters, digits and underscores in these names,
                           // so "list-all" becomes "list_all"; two cases must not differ in that
                           // character alone.
                           std::string name = param.param.name;
                           for (char& ch : name) {
                             if (ch == '-') ch = '_';
                           }
                           return name;
                         });

}  // namespace
