// Where the tool's words go: results on stdout, errors and notes on stderr,
// each prefixed with the program's name; UTF-8 on both.
#pragma once

#include <QByteArray>
#include <QJsonDocument>
#include <QString>
#include <cstdint>

namespace aq50::cli {

inline constexpr char kProgramName[] = "aq50ctl";

// Exit status: 0 done, 1 a logger, file or folder failed, 2 wrong usage.
inline constexpr int kExitOk = 0;
inline constexpr int kExitFailure = 1;
inline constexpr int kExitUsage = 2;

// Text on stdout as it is.
void PrintOut(const QString& text);
// One result line on stdout: the text and a line end.
void PrintLine(const QString& text);
// A JSON value on stdout, indented, ending in a line end.
void PrintJson(const QJsonDocument& document);
// Bytes as they are (a CSV) to stdout.
void WriteOut(const QByteArray& bytes);
// The status to end with once every result went to stdout: a write that
// failed (a full disk, a closed pipe) turns a success into status 1 and says
// why, so a script never takes a cut output for a whole one.
int WithOutputChecked(int status);
// "aq50ctl: <text>" on stderr.
void PrintError(const QString& text);
// "aq50ctl: 00A50001: no answer from the logger (-6)" on stderr.
void PrintLoggerError(uint32_t id, int32_t code);
// "aq50ctl: 00A50001: <text>" on stderr.
void PrintLoggerNote(uint32_t id, const QString& text);

}  // namespace aq50::cli
