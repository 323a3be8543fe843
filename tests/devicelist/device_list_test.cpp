// The device list's records, their order, and the selection query.
#include <gtest/gtest.h>

#include <string>

#include "device_detection.h"
#include "device_entry.h"
#include "device_list.h"
#include "fake_view.h"
#include "aq50/le_bytes.h"

namespace aq50::devicelisttest {
namespace {

// Checks the device list from a single record up to the selection query, which works on a list and
// a view together. Test records are built from DeviceEntry::Zero(), and a list is reduced to its
// serials so that an order can be compared as a plain vector. FakeView holds a reference to the
// list but mirrors it only when FillDeviceList() runs, and that call also clears the selection.
// The selection tests therefore append records first, fill the view next and set the selected
// items last.
DeviceEntry Named(uint32_t serial, const char* name) {
  DeviceEntry entry = DeviceEntry::Zero();
  entry.serial = serial;
  entry.SetDeviceName(name);
  return entry;
}

std::vector<uint32_t> Serials(const DeviceList& list) {
  std::vector<uint32_t> out;
  for (const DeviceEntry& entry : list) out.push_back(entry.serial);
  return out;
}

TEST(DeviceEntry, InitialiserAndScanRecordDiffer) {
  const DeviceEntry initial = DeviceEntry::Initial();
  EXPECT_EQ(initial.ch1Slope, 1000);
  EXPECT_EQ(initial.ch1SlopeSpare, 1000);
  EXPECT_EQ(initial.ch2Slope, 1000);
  EXPECT_EQ(initial.ch3Slope, 1000);
  EXPECT_EQ(initial.ch1Intercept, 0);
  EXPECT_EQ(initial.ch1InterceptSpare, 0);
  EXPECT_EQ(initial.ch2Intercept, 0);
  EXPECT_EQ(initial.ch3Intercept, 0);
  EXPECT_EQ(initial.ch1CorrectionState, -1);
  EXPECT_EQ(initial.ch23CorrectionState, -1);
  EXPECT_EQ(initial.selected, 0);
  EXPECT_TRUE(initial.SaveFolder().isEmpty());
  EXPECT_TRUE(initial.DeviceNameBytes().isEmpty());
  EXPECT_EQ(initial.table, (std::array<uint8_t, table::kSize>{}));

  // Zero() leaves slopes and correction states at 0 where Initial() gives 1000 and -1, so neither
  // starting record can stand in for the other.
  const DeviceEntry scan = DeviceEntry::Zero();
  EXPECT_EQ(scan.ch1Slope, 0);
  EXPECT_EQ(scan.ch1SlopeSpare, 0);
  EXPECT_EQ(scan.ch1CorrectionState, 0);
  EXPECT_EQ(scan.ch23CorrectionState, 0);
  EXPECT_EQ(scan.batteryVoltage, 0);
}

TEST(DeviceEntry, LoadTableCopiesTheTableAndTheFieldsTakenFromIt) {
  std::array<uint8_t, table::kSize> table{};
  bytes::LeWriter out(table);
  // Offset 45 is not a multiple of four, so the serial cannot be read through a uint32_t pointer
  // into the table.
  out.U32(45, 0xCAFE0042);
  const std::string full16 = "ABCDEFGHIJKLMNOP";  // a name that fills its field
  // The 16 letters take bytes 64 to 79 and the next name starts at 80, so the table has no room
  // for a terminator. The entry must supply its own, which the check of ch1Name[16] confirms.
  out.Bytes(64, std::span<const char>(full16.data(), 16));
  // Two Shift_JIS characters of two bytes each; the zero bytes left after them end the name early.
  out.Bytes(80, std::span<const char>("\x89\xb7\x93\x78", 4));  // 温度
  out.Bytes(96, std::span<const char>("RH", 2));
  out.U8(112, 'X');  // the byte after the third name is not part of it
  out.U32(168, 1700000000);
  // Each slope and intercept gets its own value, so a field loaded from a neighbour's offset shows
  // up. The negative intercepts also catch a read without sign.
  out.I16(172, 1010);
  out.I16(174, -25);
  out.I16(184, 990);
  out.I16(186, -300);
  out.I16(188, 1005);
  out.I16(190, 1500);
  // Stops here if the writer reports a failure, so that later mismatches point at LoadTable and
  // not at a badly built table.
  ASSERT_TRUE(out.ok());

  DeviceEntry entry = DeviceEntry::Zero();
  // These two are set to recognisable values before loading. Left at zero, a field that LoadTable
  // cleared would look the same as one it never touched.
  entry.ch1SlopeSpare = 777;
  entry.batteryVoltage = kNoBatteryReading;
  entry.LoadTable(table);

  EXPECT_EQ(entry.table, table);
  EXPECT_EQ(entry.serial, 0xCAFE0042u);
  EXPECT_EQ(entry.ChannelNameText(1), QStringLiteral("ABCDEFGHIJKLMNOP"));
  EXPECT_EQ(entry.ch1Name[16], '\0');
  EXPECT_EQ(entry.ChannelNameText(2), QStringLiteral("温度"));
  EXPECT_EQ(entry.ChannelNameText(3), QStringLiteral("RH"));
  EXPECT_EQ(entry.adjustTime, 1700000000u);
  EXPECT_EQ(entry.ch1Slope, 1010);
  EXPECT_EQ(entry.ch1Intercept, -25);
  EXPECT_EQ(entry.ch2Slope, 990);
  EXPECT_EQ(entry.ch2Intercept, -300);
  EXPECT_EQ(entry.ch3Slope, 1005);
  EXPECT_EQ(entry.ch3Intercept, 1500);
  EXPECT_EQ(entry.ch1SlopeSpare, 777) << "the spare slots are never loaded";
  EXPECT_EQ(entry.batteryVoltage, kNoBatteryReading);
}

TEST(DeviceEntry, NamesAndFolderStayWithinTheirFields) {
  DeviceEntry entry = DeviceEntry::Zero();
  const QByteArray name32 = "0123456789abcdef0123456789ABCDEF";
  // The first 32 bytes fill the name and index 32 holds the terminator, so "overflow" is cut off
  // entirely.
  entry.SetDeviceName(name32 + "overflow");
  EXPECT_EQ(entry.DeviceNameBytes(), name32);
  EXPECT_EQ(entry.deviceName[32], '\0');
  // The explicit length 8 carries the zero and "junk" into the call. The name must end at the
  // zero: index 4 would hold 'j' if all bytes were copied, or '4' if the previous name were left
  // in place.
  entry.SetDeviceName(QByteArray("Lab\0junk", 8));
  EXPECT_EQ(entry.DeviceNameBytes(), QByteArray("Lab"));
  EXPECT_EQ(entry.deviceName[4], '\0') << "the rest of the field is cleared";

  const QString folder = QStringLiteral("/home/user/Documents/データ");
  ASSERT_TRUE(entry.SetSaveFolder(folder));
  EXPECT_EQ(entry.SaveFolder(), folder);
  const QString fits = QString(259, QLatin1Char('a'));
  EXPECT_TRUE(entry.SetSaveFolder(fits));
  EXPECT_EQ(entry.SaveFolder(), fits);
  EXPECT_FALSE(entry.SetSaveFolder(fits + QLatin1Char('b')));
  EXPECT_EQ(entry.SaveFolder(), fits) << "a folder that does not fit changes nothing";

  // The folder is a path of this system: characters Shift_JIS cannot hold stay
  // as they are, and the limit counts UTF-8 bytes.
  const QString foreign = QStringLiteral("/home/user/Grüße/数据");
  ASSERT_TRUE(entry.SetSaveFolder(foreign));
  EXPECT_EQ(entry.SaveFolder(), foreign);
  // Only 87 characters but 259 bytes, the longest folder taken. One more letter makes 260 bytes
  // and is refused, while a limit counted in characters would let it through.
  const QString kanji259 = QString(86, QChar(u'表')) + QLatin1Char('a');  // 86 x 3 + 1 bytes
  EXPECT_TRUE(entry.SetSaveFolder(kanji259));
  EXPECT_FALSE(entry.SetSaveFolder(kanji259 + QLatin1Char('a')));
  // A zero inside the path is refused, because text that ends at the first zero would read back as
  // "/tmp/a".
  EXPECT_FALSE(entry.SetSaveFolder(QStringLiteral("/tmp/a") + QChar(u'\0') + QStringLiteral("b")));
  EXPECT_EQ(entry.SaveFolder(), kanji259);
}

TEST(DeviceList, FindsAppendsRemovesAndMoves) {
  DeviceList list;
  for (uint32_t serial : {1u, 2u, 3u, 4u}) list.Append(Named(serial, "L"));
  // Index 2 is the record with serial 3. The rename goes through the list's own element, so the
  // lookup by serial below sees it.
  list[2].SetDeviceName("Third");
  EXPECT_EQ(list.IndexOf(3), 2u);
  EXPECT_FALSE(list.IndexOf(9).has_value());
  EXPECT_EQ(list.Find(9), nullptr);
  EXPECT_EQ(list.DeviceNameOf(3), QByteArray("Third"));
  EXPECT_TRUE(list.DeviceNameOf(9).isEmpty());

  const struct {
    const char* what;
    size_t from, to;
    bool moved;
    std::vector<uint32_t> order;
  } moves[] = {
      {"first to last", 0, 3, true, {2, 3, 4, 1}},
      {"last to first", 3, 0, true, {1, 2, 3, 4}},
      {"down by one", 1, 2, true, {1, 3, 2, 4}},
      {"onto itself", 1, 1, true, {1, 3, 2, 4}},
      {"source out of range", 4, 0, false, {1, 3, 2, 4}},
      {"target out of range", 0, 4, false, {1, 3, 2, 4}},
  };
  // The rows share one list, so each starts from the order the previous one left. The target is
  // the index after removal: moving 1 to 2 turns {1, 2, 3, 4} into {1, 3, 2, 4}. A move onto
  // itself reports success without changing anything.
  for (const auto& m : moves) {
    EXPECT_EQ(list.Move(m.from, m.to), m.moved) << m.what;
    EXPECT_EQ(Serials(list), m.order) << m.what;
  }

  EXPECT_TRUE(list.RemoveAt(0));
  // Three records remain after the first removal, so index 3 is now just past the end.
  EXPECT_FALSE(list.RemoveAt(3));
  EXPECT_EQ(Serials(list), (std::vector<uint32_t>{3, 2, 4}));
  list.Clear();
  EXPECT_TRUE(list.empty());
}

struct SelectionCase {
  const char* name;
  int listed;
  std::set<int> selectedItems;
  bool autoSelect;
  bool refuse;
  int count;
  // With nothing selected this is the number listed plus one (0 gives 1, 2 gives 3), an index past
  // the last record. Check count before using it.
  int firstIndex;
  std::vector<uint8_t> flags;
  std::vector<int> redrawPosts;
};

// Auto-select acts when exactly one logger is listed, nothing is selected yet and the control
// accepts the selection.
TEST(SelectionQuery, CountsFirstIndexFlagsAndAutoSelect) {
  const SelectionCase cases[] = {
      {"single logger is selected for the caller", 1, {}, true, false, 1, 0, {1}, {0}},
      {"the control refuses the selection", 1, {}, true, true, 0, 2, {0}, {}},
      {"without auto-select nothing is chosen", 1, {}, false, false, 0, 2, {0}, {}},
      {"two loggers are never chosen", 2, {}, true, false, 0, 3, {0, 0}, {}},
      {"nothing listed", 0, {}, true, false, 0, 1, {}, {}},
      {"selected items counted from the first", 3, {1, 2}, true, false, 2, 1, {0, 1, 1}, {}},
      {"an existing selection is kept", 1, {0}, true, false, 1, 0, {1}, {}},
  };
  for (const SelectionCase& c : cases) {
    DeviceList list;
    for (int i = 0; i < c.listed; ++i) {
      list.Append(Named(static_cast<uint32_t>(i + 1), "L"));
      // Starting from 1 lets the zeros in the expected flags prove that the query clears flags as
      // well as setting them.
      list[static_cast<size_t>(i)].selected = 1;  // stale flags from an earlier query
    }
    FakeView view(list);
    view.FillDeviceList();
    view.selected = c.selectedItems;
    view.refuseSelection = c.refuse;
    std::vector<int> posts;
    // The callback collects the redraw requests. Only a selection made by the query itself posts
    // one; a selection found in the view does not.
    const Selection s = SelectionQuery(list, view, c.autoSelect, [&posts](int index) { posts.push_back(index); });
    EXPECT_EQ(s.count, c.count) << c.name;
    EXPECT_EQ(s.firstIndex, c.firstIndex) << c.name;
    std::vector<uint8_t> flags;
    for (const DeviceEntry& e : list) flags.push_back(e.selected);
    EXPECT_EQ(flags, c.flags) << c.name;
    EXPECT_EQ(posts, c.redrawPosts) << c.name;
    // Here the query made the selection, so the control must show it too, not just the record's
    // flag.
    if (c.count == 1 && c.selectedItems.empty()) {
      EXPECT_TRUE(view.IsItemSelected(0)) << c.name;
    }
  }
}

TEST(SelectionQuery, RedrawRequestRefillsShowsAndSelects) {
  ScriptedUserInterface ui;
  device::DeviceAccess access(ui, [](int) {});
  DeviceList list;
  list.Append(Named(1, "One"));
  list.Append(Named(2, "Two"));
  FakeView view(list);
  // The one fake serves as both selection model and observer.
  DeviceDetection detection(list, access, view, view);

  view.FillDeviceList();
  view.selected = {1};
  // The handler refills the view, which drops item 1, and then selects item 0. Together with the
  // fill above that makes two fills.
  detection.HandleRedrawProperty(0);
  EXPECT_EQ(view.fills, 2);
  EXPECT_EQ(view.shownIndex, 0);
  EXPECT_EQ(view.selected, (std::set<int>{0}));

  // Through the detection the redraw request goes to the view.
  DeviceList single;
  single.Append(Named(7, "Seven"));
  FakeView singleView(single);
  DeviceDetection singleDetection(single, access, singleView, singleView);
  singleView.FillDeviceList();
  // The list holds one record, so auto-select applies. The fake merely records the posted request,
  // so no redraw follows from it here.
  const Selection s = singleDetection.QuerySelection(true);
  EXPECT_EQ(s.count, 1);
  EXPECT_EQ(singleView.redrawPosts, (std::vector<int>{0}));
}

}  // namespace
}  // namespace aq50::devicelisttest
