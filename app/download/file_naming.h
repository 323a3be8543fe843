// Where a downloaded logger's data file goes: the file name built from the
// logger's name, its ID and the time of the download in one of six orders,
// the logger's save folder with its default, the choice between the default
// name and a save dialog, and the rule a folder chosen for the save folder
// list must pass.
//
// The logger name comes from the logger and may hold anything: separators,
// "..", control bytes, bytes that do not decode. Every name made here is a
// plain file name that stays inside its folder on Linux and on Windows.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <optional>

#include "device_entry.h"
#include "download_prefs.h"
#include "user_interface.h"
#include "text_ids.h"

namespace aq50 {

// Name rules ("FilenameRule"); date = local time as yyyymmdd_hhmmss:
// 0 name_date.thc, 1 ID_date.thc, 2 name_ID_date.thc, 3 date_name.thc,
// 4 date_ID.thc, 5 date_name_ID.thc.
inline constexpr int kFileNameRuleNameDate = 0;
inline constexpr int kFileNameRuleIdDate = 1;
inline constexpr int kFileNameRuleNameIdDate = 2;
inline constexpr int kFileNameRuleDateName = 3;
inline constexpr int kFileNameRuleDateId = 4;
inline constexpr int kFileNameRuleDateNameId = 5;
inline constexpr int kFileNameRuleCount = DownloadPrefs::kFileNameRuleCount;

// "DownloadNameWay": ask with a save dialog, or save under the default name.
inline constexpr int kNameWayAsk = 0;
inline constexpr int kNameWayDefault = 1;

inline constexpr char kDataFileSuffix[] = "thc";
// The longest file name (in UTF-8 bytes) the usual file systems accept.
inline constexpr qsizetype kMaxFileNameBytes = 255;
// The longest folder the save folder list accepts from the folder browser.
inline constexpr int kMaxChosenFolderLength = 220;

// The file name of a download: the parts of the rule in its order, joined by
// '_', with ".thc". loggerName is the logger's Shift_JIS name (up to its first
// NUL); it is decoded and made safe: every character no file name may hold on
// Linux or Windows (/ \ : * ? " < > |, control characters, the replacement
// character of undecodable bytes) becomes '_', leading dots become '_', and
// the name part is shortened (never inside a character) until the whole file
// name fits kMaxFileNameBytes UTF-8 bytes. The ID text gets the same
// character replacement. Empty for a rule outside 0-5 or a time (seconds since
// 1970) that cannot be converted to local time.
QString MakeFileName(int rule, const QByteArray& loggerName, const QString& idText, qint64 time);

// The logger name as it appears in file names: decoded and made safe as
// described above, before any shortening.
QString FileNamePartOf(const QByteArray& loggerName);

// The logger's save folder from the settings (DownloadPrefs::saveFolder below
// the default data folder).
QString SaveFolderFor(const QString& idText);

// The path of the data file of one logger, decided once per logger by the
// download run; nullopt when the user cancelled the save dialog.
//
// folder = folderOverride when it is not empty, else SaveFolderFor(ID text);
// name = MakeFileName(stored "FilenameRule", logger name, ID text, time).
// nameWay kNameWayAsk: the save dialog opens with folder/name, the filter
// kTextSaveFilter and the default suffix "thc" (a name typed without a suffix gets
// ".thc", and an existing file of the full name is replaced only when the
// user says so); the chosen path is taken and the folder is created when
// missing (one level). kNameWayDefault (and
// any other value): folder/name, or DefaultDataFolder()/name when the folder
// does not exist and cannot be created (one level). A made-up name always
// lands directly in its folder; should it not, the ID-and-date name is used.
std::optional<QString> DecideDownloadPath(const DeviceEntry& entry, qint64 time, UserInterface& ui, int nameWay,
                                          const QString& folderOverride = {});
// The same with the stored "DownloadNameWay" and the logger's own save folder.
std::optional<QString> DecideDownloadPath(const DeviceEntry& entry, qint64 time, UserInterface& ui);

// ---- Save folder list (folder selection of the file name dialog) ----

// A folder the browser returned, as the save folder list takes it: one
// trailing '/' removed (the root "/" stays). nullopt when it is longer than
// kMaxChosenFolderLength characters, or when it cannot be a save folder
// (DownloadPrefs::SaveFolderFits), so that a device entry could not hold it
// (the dialog then shows kTextFolderTooLong and changes nothing).
std::optional<QString> AcceptChosenFolder(const QString& chosen);

// The whole folder selection for the selected rows of the list, given their
// current folders: none selected -> kTextSelectFolderRows; the browser starts at the one
// row's folder, or empty with several rows; cancelled -> nullopt; refused by
// AcceptChosenFolder -> kTextFolderTooLong and nullopt. Otherwise the folder to set for
// every selected row.
std::optional<QString> ChooseSaveFolderForRows(UserInterface& ui, const QStringList& selectedRowFolders);

}  // namespace aq50
