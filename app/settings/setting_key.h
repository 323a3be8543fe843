// One stored setting described in one line: its section, its entry, how it is
// held, its default and how an out-of-range stored value is repaired.
//
//   static constexpr Key<Int32> kDateForm{"Settings", "DateForm", 4, RepairDateForm};
//
// Get() reads the store afresh (the default when the entry is missing) and
// applies the repair; Set() writes through at once. Writes are not repaired:
// what the program decides is what it stores. Keys of a per-logger section
// name the section's prefix and are read and written with GetIn()/SetIn().
#pragma once

#include <QString>
#include <QtGlobal>

#include "settings_store.h"

namespace aq50::settings {

// The leading decimal integer of a text ("12h" -> 12, "x" -> 0), as the C
// library reads it: leading white space, an optional sign, digits; values
// beyond 32 bits are clamped.
qint32 LeadingInteger(const QString& text);

// How a value is held. Every kind is a 32-bit integer in the store except
// Text.

// A 32-bit integer.
struct Int32 {
  using Value = qint32;
  using Default = qint32;
  static Value Load(const QString& section, const QString& entry, Default fallback) {
    return GetInt(section, entry, fallback);
  }
  static void Save(const QString& section, const QString& entry, Value value) { WriteInt(section, entry, value); }
};

// Held in 16 bits: a read keeps the low 16 bits, a write sign-extends.
struct Int16 {
  using Value = qint16;
  using Default = qint16;
  static Value Load(const QString& section, const QString& entry, Default fallback) {
    return static_cast<qint16>(GetInt(section, entry, fallback));
  }
  static void Save(const QString& section, const QString& entry, Value value) { WriteInt(section, entry, value); }
};

// A colour: red in bits 0-7, green in 8-15, blue in 16-23; stored as the
// same 32 bits.
using Colour = quint32;
struct ColourValue {
  using Value = Colour;
  using Default = Colour;
  static Value Load(const QString& section, const QString& entry, Default fallback) {
    return static_cast<Colour>(GetInt(section, entry, static_cast<qint32>(fallback)));
  }
  static void Save(const QString& section, const QString& entry, Value value) {
    WriteInt(section, entry, static_cast<qint32>(value));
  }
};

// An integer the program holds as decimal text: a read formats the stored
// number, a write stores the text's leading integer (0 when it has none).
struct IntAsText {
  using Value = QString;
  using Default = qint32;
  static Value Load(const QString& section, const QString& entry, Default fallback) {
    return QString::number(GetInt(section, entry, fallback));
  }
  static void Save(const QString& section, const QString& entry, const Value& value) {
    WriteInt(section, entry, LeadingInteger(value));
  }
};

// A string; the default is given as Latin-1 text (nullptr: empty).
struct Text {
  using Value = QString;
  using Default = const char*;
  static Value Load(const QString& section, const QString& entry, Default fallback) {
    return GetString(section, entry, QString::fromLatin1(fallback));
  }
  static void Save(const QString& section, const QString& entry, const Value& value) {
    WriteString(section, entry, value);
  }
};

template <typename Kind>
struct Key {
  using Value = typename Kind::Value;
  // A repair gets the stored value and, for the keys that must fit something
  // (the desktop, the tab frame), that extent; the others ignore it.
  using Repair = Value (*)(Value stored, int extent);

  const char* section;
  const char* entry;
  typename Kind::Default fallback;
  Repair repair = nullptr;

  Value Get(int extent = 0) const { return GetIn(QString::fromLatin1(section), extent); }
  void Set(const Value& value) const { SetIn(QString::fromLatin1(section), value); }

  // The same entry in another section (a per-logger one).
  Value GetIn(const QString& sectionName, int extent = 0) const {
    const Value stored = Kind::Load(sectionName, QString::fromLatin1(entry), fallback);
    return repair != nullptr ? repair(stored, extent) : stored;
  }
  void SetIn(const QString& sectionName, const Value& value) const {
    Kind::Save(sectionName, QString::fromLatin1(entry), value);
  }
};

}  // namespace aq50::settings
