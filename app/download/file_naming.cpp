#include "file_naming.h"

#include <QDir>
#include <QFileInfo>

#include "device_access.h"
#include "download_prefs.h"
#include "string_table.h"
#include "text_codec.h"
#include "utilities.h"

namespace aq50 {
namespace {

constexpr QChar kPartSeparator = u'_';
constexpr QChar kReplacement = u'_';
// Where the date and the time of day meet in "yyyymmdd_hhmmss".
constexpr qsizetype kDateLength = 8;

// Characters no file name may hold on Linux or Windows, besides the control
// characters: the separators of both, and what Windows reserves.
constexpr char16_t kForbidden[] = u"/\\:*?\"<>|";

bool UnfitForFileName(char32_t c) {
  if (c < 0x20 || c == 0x7F) return true;         // C0 controls and DEL
  if (c >= 0x80 && c <= 0x9F) return true;        // C1 controls
  if (c == 0xFFFD) return true;                   // bytes that did not decode
  for (const char16_t f : kForbidden) {
    if (f != 0 && c == f) return true;
  }
  return false;
}

// Every unfit character replaced (a surrogate pair counts as one character),
// and leading dots too, so the part is never ".", ".." or a hidden name.
QString MakeSafe(const QString& text) {
  QString out;
  out.reserve(text.size());
  bool leading = true;
  for (const char32_t c : text.toUcs4()) {
    if (UnfitForFileName(c) || (leading && c == U'.')) {
      out += kReplacement;
    } else {
      out += QString::fromUcs4(&c, 1);
    }
    if (c != U'.') leading = false;
  }
  return out;
}

// "yyyymmdd_hhmmss" in local time; empty when the time cannot be converted.
QString DatePart(qint64 time) {
  QString compact;
  if (!CompactTimestamp(time, compact)) return {};
  return compact.left(kDateLength) + kPartSeparator + compact.mid(kDateLength);
}

QString Join(int rule, const QString& name, const QString& id, const QString& date) {
  const QString sep(kPartSeparator);
  QString stem;
  switch (rule) {
    case kFileNameRuleNameDate:
      stem = name + sep + date;
      break;
    case kFileNameRuleIdDate:
      stem = id + sep + date;
      break;
    case kFileNameRuleNameIdDate:
      stem = name + sep + id + sep + date;
      break;
    case kFileNameRuleDateName:
      stem = date + sep + name;
      break;
    case kFileNameRuleDateId:
      stem = date + sep + id;
      break;
    case kFileNameRuleDateNameId:
      stem = date + sep + name + sep + id;
      break;
    default:
      return {};
  }
  return stem + QLatin1Char('.') + QLatin1String(kDataFileSuffix);
}

// The name part without its last character (a surrogate pair stays whole).
void DropLastCharacter(QString& name) {
  qsizetype cut = name.size() - 1;
  if (cut > 0 && name.at(cut).isLowSurrogate() && name.at(cut - 1).isHighSurrogate()) --cut;
  name.truncate(cut);
}

QString CleanAbsolute(const QString& path) { return QDir::cleanPath(QFileInfo(path).absoluteFilePath()); }

// True when the path names a file directly inside the folder.
bool DirectlyInside(const QString& path, const QString& folder) {
  const QFileInfo info(path);
  return !info.fileName().isEmpty() && CleanAbsolute(info.absolutePath()) == CleanAbsolute(folder);
}

QString InFolder(const QString& folder, const QString& name) { return QDir::cleanPath(folder + QLatin1Char('/') + name); }

}  // namespace

QString FileNamePartOf(const QByteArray& loggerName) { return MakeSafe(text::FromShiftJis(loggerName)); }

QString MakeFileName(int rule, const QByteArray& loggerName, const QString& idText, qint64 time) {
  if (rule < 0 || rule >= kFileNameRuleCount) return {};
  const QString date = DatePart(time);
  if (date.isEmpty()) return {};
  QString name = FileNamePartOf(loggerName);
  const QString id = MakeSafe(idText);
  QString fileName = Join(rule, name, id, date);
  while (fileName.toUtf8().size() > kMaxFileNameBytes && !name.isEmpty()) {
    DropLastCharacter(name);
    fileName = Join(rule, name, id, date);
  }
  return fileName;
}

QString SaveFolderFor(const QString& idText) { return DownloadPrefs::saveFolder(idText, DefaultDataFolder()); }

std::optional<QString> DecideDownloadPath(const DeviceEntry& entry, qint64 time, UserInterface& ui, int nameWay,
                                          const QString& folderOverride) {
  const QString idText = device::LoggerIdText(entry.serial);
  const QString folder = folderOverride.isEmpty() ? SaveFolderFor(idText) : folderOverride;
  QString name = MakeFileName(DownloadPrefs::fileNameRule(), entry.DeviceNameBytes(), idText, time);
  // MakeFileName keeps every name inside its folder; should that ever fail,
  // the name without the logger's text takes its place.
  if (!name.isEmpty() && !DirectlyInside(InFolder(folder, name), folder)) {
    name = MakeFileName(kFileNameRuleIdDate, {}, idText, time);
  }

  if (nameWay == kNameWayAsk) {
    // The dialog adds ".thc" to a name typed without a suffix before it asks
    // about replacing an existing file, so the question is about the file
    // that will be written.
    const std::optional<QString> chosen =
        ui.ChooseSaveFile(InFolder(folder, name), res::Text(kTextSaveFilter), QLatin1String(kDataFileSuffix));
    if (!chosen) return std::nullopt;
    EnsureFolder(folder);
    return *chosen;
  }

  if (!EnsureFolder(folder)) return InFolder(DefaultDataFolder(), name);
  return InFolder(folder, name);
}

std::optional<QString> DecideDownloadPath(const DeviceEntry& entry, qint64 time, UserInterface& ui) {
  return DecideDownloadPath(entry, time, ui, DownloadPrefs::nameWay());
}

std::optional<QString> AcceptChosenFolder(const QString& chosen) {
  QString folder = chosen;
  if (folder.size() > 1 && folder.endsWith(QLatin1Char('/'))) folder.chop(1);
  if (folder.toUcs4().size() > kMaxChosenFolderLength) return std::nullopt;
  if (!DownloadPrefs::SaveFolderFits(folder)) return std::nullopt;
  return folder;
}

std::optional<QString> ChooseSaveFolderForRows(UserInterface& ui, const QStringList& selectedRowFolders) {
  if (selectedRowFolders.isEmpty()) {
    ui.ShowMessage(Notice(kTextSelectFolderRows), MessageIcon::Information, MessageButtons::Ok);
    return std::nullopt;
  }
  const QString initial = selectedRowFolders.size() == 1 ? selectedRowFolders.front() : QString();
  const std::optional<QString> chosen = ui.ChooseFolder(initial);
  if (!chosen) return std::nullopt;
  std::optional<QString> folder = AcceptChosenFolder(*chosen);
  if (!folder) {
    ui.ShowMessage(Notice(kTextFolderTooLong), MessageIcon::Warning, MessageButtons::Ok);
    return std::nullopt;
  }
  return folder;
}

}  // namespace aq50
