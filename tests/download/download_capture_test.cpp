// The Help menu's capture of the next download, end to end against a virtual
// logger: armed, it records exactly the next run's exchange into a new file
// of its folder and says where it went; taken back, or after that run, it
// records nothing; a file it cannot make is said so and costs no data.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <memory>
#include <optional>
#include <vector>

#include "KvAq50Com.h"
#include "device_detection.h"
#include "download_capture.h"
#include "download_run.h"
#include "download_session.h"
#include "no_view.h"
#include "sim_logger.h"
#include "text_ids.h"

namespace aq50::downloadtest {
namespace {

class DownloadCaptureTest : public ::testing::Test {
 protected:
  DownloadCaptureTest() {
    access_.SetNameLookup([this](uint32_t id) { return list_.DeviceNameOf(id); });
    QObject::connect(&capture_, &DownloadCapture::finished,
                     [this](const Notice& notice) { notices_.push_back(notice); });
    test::SimOptions options;
    options.records = 600;
    sim_ = std::make_unique<test::SimLogger>(ports_.path(), options);
    detection_.StartUp();
    for (DeviceEntry& entry : list_) entry.selected = 1;
  }
  ~DownloadCaptureTest() override { KvAq50Com_SetCapture(nullptr); }

  DownloadRunResult Download() {
    DownloadSettings settings;
    settings.folderOverride = QString::fromStdString(out_.path());
    settings.autoGraph = false;
    std::optional<DownloadRunResult> result;
    session_.Start(settings, PollingHooksFor(detection_), [&result](const DownloadRunResult& run) { result = run; });
    EXPECT_TRUE(result.has_value()) << "the run was not over when Start returned";
    return result.value_or(DownloadRunResult{});
  }
  QStringList Captures() const { return QDir(folder()).entryList(QDir::Files); }
  QString folder() const { return QString::fromStdString(captures_.path()) + QStringLiteral("/captures"); }

  test::PortDir ports_;
  test::TempDir out_, captures_;
  ScriptedUserInterface ui_;
  device::DeviceAccess access_{ui_};
  DeviceList list_;
  test::NoView view_;
  DeviceDetection detection_{list_, access_, view_, view_};
  DownloadSession session_{list_, access_};
  DownloadCapture capture_{session_, folder(), &DownloadCapture::LinkCaptureSwitch,
                           [] { return QDateTime(QDate(2027, 1, 2), QTime(9, 30, 5)); }};
  std::unique_ptr<test::SimLogger> sim_;
  std::vector<Notice> notices_;
};

TEST_F(DownloadCaptureTest, ArmedItRecordsTheNextDownloadOnlyAndSaysWhereItWent) {
  const Notice armed = capture_.Toggle();
  EXPECT_EQ(armed.id, kTextCaptureArmed);
  EXPECT_EQ(armed.args.at(0).value, QDir::toNativeSeparators(folder()));
  ASSERT_TRUE(Captures().isEmpty()) << "nothing is recorded before the download";

  sim_->ControlOk("log clear");
  ASSERT_EQ(Download().end, DownloadEnd::Finished);
  const QString path = folder() + QStringLiteral("/aq50-capture-20270102-093005.txt");
  ASSERT_EQ(notices_.size(), 1u);
  EXPECT_EQ(notices_[0].id, kTextCaptureSaved);
  EXPECT_EQ(notices_[0].args.at(0).value, QDir::toNativeSeparators(path));
  EXPECT_FALSE(capture_.armed());
  EXPECT_FALSE(capture_.capturing());

  // Every request the logger saw during the run is in the capture, in order, and nothing else.
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QList<QByteArray> lines = file.readAll().split('\n');
  ASSERT_FALSE(lines.isEmpty());
  EXPECT_EQ(lines[0], QByteArray("aq50-capture 1"));
  QList<QByteArray> written;
  for (const QByteArray& line : lines) {
    const QList<QByteArray> words = line.split(' ');
    if (words.size() > 6 && words[2] == "write") written.push_back(words[4] + ":" + words[5] + ":" + words[6]);
  }
  const QString log = QString::fromStdString(sim_->Control("log"));
  QList<QByteArray> seen;
  for (const QString& request : log.mid(3).split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
    seen.push_back(("01:" + request.left(5)).toLatin1().toLower());
  }
  EXPECT_FALSE(written.isEmpty());
  EXPECT_EQ(written, seen) << "the capture and the logger disagree about the run's requests";

  // The next download is not captured.
  ASSERT_EQ(Download().end, DownloadEnd::Finished);
  EXPECT_EQ(Captures(), QStringList{QFileInfo(path).fileName()});
  EXPECT_EQ(notices_.size(), 1u);
}

TEST_F(DownloadCaptureTest, TakenBackItRecordsNothing) {
  capture_.Toggle();
  EXPECT_EQ(capture_.Toggle().id, kTextCaptureDisarmed);
  ASSERT_EQ(Download().end, DownloadEnd::Finished);
  EXPECT_TRUE(Captures().isEmpty());
  EXPECT_TRUE(notices_.empty());
}

TEST_F(DownloadCaptureTest, AFileThatCannotBeMadeIsToldAndTheDownloadStillRuns) {
  // The capture file's name taken by a folder, and the next free name by a link.
  ASSERT_TRUE(QDir().mkpath(folder() + QStringLiteral("/aq50-capture-20270102-093005.txt")));
  ASSERT_TRUE(QFile::link(QStringLiteral("/nowhere"), folder() + QStringLiteral("/aq50-capture-20270102-093005-2.txt")));
  capture_.Toggle();
  const DownloadRunResult result = Download();
  EXPECT_EQ(result.end, DownloadEnd::Finished);
  ASSERT_EQ(result.files.size(), 1);
  ASSERT_EQ(notices_.size(), 1u);
  // A name already taken is passed by; the next free one is used.
  EXPECT_EQ(notices_[0].id, kTextCaptureSaved);
  EXPECT_TRUE(notices_[0].args.at(0).value.endsWith(QStringLiteral("aq50-capture-20270102-093005-3.txt")));

  // A folder that cannot be made: the failure is told with the path.
  QFile blocker(QString::fromStdString(captures_.path()) + QStringLiteral("/blocked"));
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  DownloadCapture blocked(session_, blocker.fileName() + QStringLiteral("/captures"));
  std::vector<Notice> told;
  QObject::connect(&blocked, &DownloadCapture::finished,
                   [&told](const Notice& notice) { told.push_back(notice); });
  blocked.Toggle();
  EXPECT_EQ(Download().end, DownloadEnd::Finished);
  ASSERT_EQ(told.size(), 1u);
  EXPECT_EQ(told[0].id, kTextCaptureFailed);
  EXPECT_TRUE(told[0].args.at(0).value.startsWith(QDir::toNativeSeparators(blocker.fileName())));
}

}  // namespace
}  // namespace aq50::downloadtest
