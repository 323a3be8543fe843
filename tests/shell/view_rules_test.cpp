// The main window's screen-free rules: the device view's geometry and its
// splitter, where a dragged logger lands, the arrow keys, the window position
// stored on close, the close rules, the help topics and the view styles (the
// repairs of stored values are those of WindowPrefs).
#include <gtest/gtest.h>

#include <QPoint>
#include <QRect>
#include <QSize>
#include <optional>
#include <string>
#include <vector>

#include "view_rules.h"

namespace aq50::view {
namespace {

// Rectangles and points as readable text, so a failing comparison shows them.
std::string Geometry(QRect r) {
  // QRect(6, 158, 295, 5) comes out as "6,158 295x5".
  return std::to_string(r.x()) + "," + std::to_string(r.y()) + " " + std::to_string(r.width()) + "x" +
         std::to_string(r.height());
}
std::string Geometry(QPoint p) { return std::to_string(p.x()) + "," + std::to_string(p.y()); }

// ---------------------------------------------------------------------------
// Layout and splitter.

TEST(ViewRulesLayout, PlacesTheListsTheTabFrameAndTheSplitterBand) {
  // The tab frame starts at view width - tab width + 1, here 800 - 500 + 1 = 301. With a list
  // height L, the device list begins at row 8, the band right below it at 8 + L, and the property
  // list on the band's last row, 8 + L + 4. The property list is tab height - L - 17 high: 400 -
  // 150 - 17 = 233.
  const struct {
    const char* name;
    int viewWidth;
    QSize tab;
    // The stored height is raised to 50 first and then cut to tab height - 50, so the upper limit
    // wins. For a tab 80 high, 10 becomes 50 and then 30.
    int stored;
    int listHeight;
    QRect tabFrame, deviceList, propertyList, splitter;
  } cases[] = {
      {"typical", 800, {500, 400}, 150, 150,
       QRect(301, 1, 500, 400), QRect(6, 8, 294, 150), QRect(6, 162, 294, 233), QRect(6, 158, 295, 5)},
      {"too low a height is raised to 50", 800, {500, 400}, 10, 50,
       QRect(301, 1, 500, 400), QRect(6, 8, 294, 50), QRect(6, 62, 294, 333), QRect(6, 58, 295, 5)},
      {"too high a height leaves 50 for the properties", 700, {450, 300}, 1000, 250,
       QRect(251, 1, 450, 300), QRect(6, 8, 244, 250), QRect(6, 262, 244, 33), QRect(6, 258, 245, 5)},
      {"the upper limit wins when the two cross", 700, {450, 80}, 10, 30,
       QRect(251, 1, 450, 80), QRect(6, 8, 244, 30), QRect(6, 42, 244, 33), QRect(6, 38, 245, 5)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const ViewLayout layout = ComputeViewLayout(c.viewWidth, c.tab, c.stored);
    EXPECT_EQ(layout.listHeight, c.listHeight);
    // The layout and the repair of the stored value must agree on the limits, or the height on
    // screen and the stored one would differ.
    EXPECT_EQ(WindowPrefs::FitListHeight(c.stored, c.tab.height()), c.listHeight);
    EXPECT_EQ(Geometry(layout.tabFrame), Geometry(c.tabFrame));
    EXPECT_EQ(Geometry(layout.deviceList), Geometry(c.deviceList));
    EXPECT_EQ(Geometry(layout.propertyList), Geometry(c.propertyList));
    EXPECT_EQ(Geometry(layout.splitter), Geometry(c.splitter));
  }
}

// A QRect ends at x + width - 1 and y + height - 1, so the band's last column is 6 + 295 - 1 = 300
// and its last row 158 + 5 - 1 = 162.
TEST(ViewRulesLayout, SplitterBandIncludesBothEndsAndNothingBeyond) {
  // W = 800, tab 500 x 400, L = 150: band x 6 .. 300, y 158 .. 162.
  const ViewLayout layout = ComputeViewLayout(800, QSize(500, 400), 150);
  const struct {
    QPoint point;
    bool on;
  } cases[] = {
      {{6, 158}, true},   {{300, 162}, true},  {{6, 162}, true},    {{300, 158}, true},
      {{150, 160}, true}, {{5, 160}, false},   {{301, 160}, false}, {{150, 157}, false},
      {{150, 163}, false}, {{150, 100}, false}, {{400, 160}, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(OnSplitter(layout, c.point), c.on) << Geometry(c.point);
    // The hit test must agree with the rectangle the layout reports, on the edges as well.
    EXPECT_EQ(layout.splitter.contains(c.point), c.on) << Geometry(c.point);
  }
}

// By the layout's formula the frame starts at column 1, so the band would end at column 0, before
// its start at 6. QRect::contains reorders reversed edges and can count the columns between them
// as inside; that is why columns such as 3 are tried.
TEST(ViewRulesLayout, NoSplitterWhenTheViewHasNoRoomLeftOfTheTabFrame) {
  // The tab frame covers the whole width: the band has no column at all.
  const ViewLayout layout = ComputeViewLayout(500, QSize(500, 400), 150);
  for (int x : {0, 1, 3, 5, 6}) EXPECT_FALSE(OnSplitter(layout, QPoint(x, 160))) << x;
}

// The 10 is the list's top row 8 plus 2 for the middle of the five-row band. The range check comes
// before the limits: y - 10 must be above 0 and below the view's height, and only then is it held
// between 50 and tab height - 50. So y 11 gives 1, raised to 50, while y 10 gives 0 and no height
// at all.
TEST(ViewRulesSplitter, ReleaseGivesTheLimitedHeightOnlyInsideTheView) {
  const struct {
    int y;
    int viewClientHeight;
    int tabClientHeight;
    std::optional<int> height;
  } cases[] = {
      {210, 500, 400, 200},         // y - 10
      {160, 500, 400, 150},         // the band's middle row keeps the height
      {40, 500, 400, 50},           // below 50: 50
      {11, 500, 400, 50},           // the first row inside
      {450, 500, 400, 350},         // beyond h - 50: h - 50
      {509, 500, 400, 350},         // the last row inside
      {10, 500, 400, std::nullopt},  // y - 10 = 0
      {-20, 500, 400, std::nullopt},
      {510, 500, 400, std::nullopt},  // y - 10 = the client height
      {900, 500, 400, std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SplitterReleaseHeight(c.y, c.viewClientHeight, c.tabClientHeight), c.height) << "y " << c.y;
  }
}

// ---------------------------------------------------------------------------
// Reorder by drag.

// Large icons in two columns: item i at column i % 2 (x 0 or 100), row i / 2
// (y 0, 80, 160 ...), each 90 x 70. The column boundary is x = 100 when an
// even item is dragged (item 1's left edge) and x = 90 when an odd one is
// (item 0's right edge); item i's bottom edge is row * 80 + 70.
std::vector<QRect> TwoColumns(int count) {
  // The edges the cases count on are x + width and y + height. QRect::right() and bottom() are one
  // less, 89 and 69 for item 0, and would shift the boundary cases by a pixel.
  std::vector<QRect> bounds;
  for (int i = 0; i < count; ++i) bounds.emplace_back((i % 2) * 100, (i / 2) * 80, 90, 70);
  return bounds;
}

ReorderDrop LargeIconDrop(int from, int count, QPoint point) {
  // hitItem and insideClient keep their defaults; the walk cases need these to mean empty space
  // inside the list.
  ReorderDrop drop;
  drop.from = from;
  drop.itemCount = count;
  drop.point = point;
  drop.viewStyle = kStyleLargeIcons;
  drop.itemBounds = TwoColumns(count);
  return drop;
}

TEST(ViewRulesReorder, DropOnAnItemOrInTheReportViewOrOutside) {
  struct Case {
    const char* name;
    ReorderDrop drop;
    std::optional<int> target;
  };
  // The point is the same for every case and lies below all the rows. With insideClient ignored, a
  // drop of item 0 of three would therefore yield the last item, 2, instead of nothing.
  auto drop = [](int from, int count, std::optional<int> hit, bool inside, int style) {
    ReorderDrop d;
    d.from = from;
    d.itemCount = count;
    d.point = QPoint(40, 500);
    d.hitItem = hit;
    d.insideClient = inside;
    d.viewStyle = style;
    d.itemBounds = TwoColumns(count);
    return d;
  };
  const Case cases[] = {
      {"first of three onto the third", drop(0, 3, 2, true, kStyleLargeIcons), 2},
      {"third of three onto the first", drop(2, 3, 0, true, kStyleReport), 0},
      {"onto itself", drop(1, 3, 1, true, kStyleLargeIcons), std::nullopt},
      {"one item only", drop(0, 1, 0, true, kStyleLargeIcons), std::nullopt},
      {"one item, empty space", drop(0, 1, std::nullopt, true, kStyleReport), std::nullopt},
      {"no items", drop(0, 0, std::nullopt, true, kStyleReport), std::nullopt},
      {"outside the list", drop(0, 3, std::nullopt, false, kStyleReport), std::nullopt},
      {"outside the list, large icons", drop(0, 3, std::nullopt, false, kStyleLargeIcons), std::nullopt},
      {"report view below the last item", drop(0, 4, std::nullopt, true, kStyleReport), 3},
      {"report view, the last item dragged", drop(3, 4, std::nullopt, true, kStyleReport), std::nullopt},
  };
  // A target equal to the dragged item counts as no move, so it comes out empty and not as an
  // index.
  for (const auto& c : cases) EXPECT_EQ(ReorderTarget(c.drop), c.target) << c.name;
}

// The boundary picks the even or the odd column, and the walk takes the first item there whose
// bottom edge lies below the point. If there is none, the last item of the whole list is the
// target, whichever column it is in: with four items, a drop below the even ones gives 3.
TEST(ViewRulesReorder, LargeIconsWalkTheColumnOnTheDropSide) {
  const struct {
    const char* name;
    int from;
    int count;
    QPoint point;
    std::optional<int> target;
  } cases[] = {
      {"item 0 right of the boundary, below every odd item", 0, 5, {150, 1000}, 4},
      {"item 0 right of the boundary, beside item 1", 0, 5, {150, 50}, 1},
      {"item 0 right of the boundary, beside item 3", 0, 5, {150, 100}, 3},
      {"item 1 left of the boundary, beside item 2", 1, 5, {50, 100}, 2},
      {"item 1 left of the boundary, below every even item", 1, 4, {50, 1000}, 3},
      {"even item: x 99 is left of item 1's left edge", 2, 5, {99, 10}, 0},
      {"even item: x 100 is on item 1's left edge", 2, 5, {100, 10}, 1},
      {"odd item: x 89 is left of item 0's right edge", 1, 5, {89, 100}, 2},
      {"odd item: x 90 is on item 0's right edge", 1, 5, {90, 100}, 3},
      {"bottom edge 70 lies below y 69", 1, 5, {10, 69}, 0},
      {"bottom edge 70 does not lie below y 70", 1, 5, {10, 70}, 2},
      {"the walk ends on the dragged item", 2, 5, {50, 100}, std::nullopt},
      {"none below, the last item dragged", 4, 5, {150, 1000}, std::nullopt},
  };
  // Item 0 dropped at (150, 100) shows the path: 150 is not left of 100, so the odd items are
  // walked. Item 1 ends at 70, above the point; item 3 ends at 150 and is the target.
  for (const auto& c : cases) EXPECT_EQ(ReorderTarget(LargeIconDrop(c.from, c.count, c.point)), c.target) << c.name;
}

// The column boundary needs the edges of items 0 and 1. With fewer bounds there is nothing to
// compare, so the drop goes to the last item, wherever the point is.
TEST(ViewRulesReorder, LargeIconsWithoutTwoBoundsGoToTheLastItem) {
  ReorderDrop drop = LargeIconDrop(0, 3, QPoint(10, 10));
  drop.itemBounds.resize(1);
  EXPECT_EQ(ReorderTarget(drop), 2);
  drop.itemBounds.clear();
  EXPECT_EQ(ReorderTarget(drop), 2);
  // The fallback follows the same rule as the walk: the last item dragged onto itself is no move.
  drop.from = 2;
  EXPECT_EQ(ReorderTarget(drop), std::nullopt);
}

// ---------------------------------------------------------------------------
// Arrow keys.

TEST(ViewRulesKeys, MoveWithinTheList) {
  // Right and Down go one forward, Left and Up one back, and both stop at the ends without
  // wrapping. An index past the end is brought to the last item before the step, so Left from 7 of
  // 3 goes by way of 2 to 1. An empty list gives -1 for whatever key and index.
  const struct {
    NavKey key;
    int current;
    int count;
    int next;
  } cases[] = {
      {NavKey::Right, 2, 3, 2},  // on the last: stays
      {NavKey::Down, 2, 3, 2},   {NavKey::Down, 1, 3, 2},  {NavKey::Right, 0, 3, 1},
      {NavKey::Home, 2, 3, 0},   {NavKey::End, 0, 3, 2},   {NavKey::Left, 0, 3, 0},
      {NavKey::Up, 0, 3, 0},     {NavKey::Up, 2, 3, 1},    {NavKey::Left, 1, 3, 0},
      {NavKey::Left, 7, 3, 1},   // beyond the list: clamped to the last first
      {NavKey::Right, 7, 3, 2},  {NavKey::Right, -1, 3, 0},  // nothing current
      {NavKey::Right, 0, 1, 0},  {NavKey::End, 0, 1, 0},
      {NavKey::Right, 0, 0, -1}, {NavKey::Home, 0, 0, -1}, {NavKey::End, -1, 0, -1}, {NavKey::Up, 3, 0, -1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(NextIndexForKey(c.key, c.current, c.count), c.next)
        << "key " << static_cast<int>(c.key) << " from " << c.current << " of " << c.count;
  }
}

// ---------------------------------------------------------------------------
// Window position.

TEST(ViewRulesFrame, StoredPositionOffTheDesktopStartsAt16) {
  const QSize desktop(1280, 1024);
  // Each axis is judged alone: a value from 0 up to the desktop's size - 30 is kept, and any other
  // becomes 16. So 1251 is replaced, being above 1280 - 30 = 1250, while its y of 500 stays.
  const struct {
    QPoint stored;
    QPoint position;
  } cases[] = {
      {{-32000, -32000}, {16, 16}},  // stored while minimised
      {{100, 200}, {100, 200}},
      {{0, 0}, {0, 0}},
      {{1250, 994}, {1250, 994}},  // width - 30, height - 30: still kept
      {{1251, 500}, {16, 500}},
      {{500, 995}, {500, 16}},
      {{-1, 2000}, {16, 16}},
  };
  for (const auto& c : cases) {
    // The position goes through the value WindowPrefs holds, so it has to be set before each
    // reading; every pass overwrites the one before.
    WindowPrefs::setFramePosition(c.stored);
    EXPECT_EQ(Geometry(WindowPrefs::framePosition(desktop)), Geometry(c.position)) << Geometry(c.stored);
  }
}

// Only windows more than 100 px tall are moved, and only back from the right and bottom edges: x
// becomes screen width - window width, 1280 - 300 = 980. A negative x is stored as it is;
// framePosition replaces it when it is read.
TEST(ViewRulesFrame, PositionOnCloseIsPulledBackOntoTheScreen) {
  const QSize screen(1280, 1024);
  const struct {
    const char* name;
    QRect window;
    QPoint stored;
  } cases[] = {
      {"40 px past the right edge", QRect(1020, 100, 300, 200), {980, 100}},
      {"past the bottom", QRect(100, 900, 300, 200), {100, 824}},
      {"past both", QRect(1200, 1000, 300, 200), {980, 824}},
      {"101 px tall is moved", QRect(1020, 950, 300, 101), {980, 923}},
      {"100 px tall stays", QRect(1020, 950, 300, 100), {1020, 950}},
      {"a title bar only stays", QRect(1020, 1010, 300, 20), {1020, 1010}},
      {"inside stays", QRect(100, 100, 300, 200), {100, 100}},
      {"touching the edges stays", QRect(980, 824, 300, 200), {980, 824}},
      {"left of the screen stays", QRect(-50, 100, 300, 200), {-50, 100}},
      // Negative width and height: 1020, 100 and 300 x 200 once the corners are ordered.
      {"corners given in reverse", QRect(1320, 300, -300, -200), {980, 100}},
      {"corners in reverse, 100 px tall", QRect(1320, 300, -300, -100), {1020, 200}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Geometry(FramePositionOnClose(c.window, screen)), Geometry(c.stored)) << c.name;
  }
}

// ---------------------------------------------------------------------------
// Closing.

TEST(ViewRulesClose, DownloadRefusesWithAMessageAPollSilently) {
  EXPECT_EQ(DecideClose(false, false), CloseDecision::Accept);
  // The first flag decides before the second, so the message also appears when both are set.
  EXPECT_EQ(DecideClose(true, false), CloseDecision::RefuseWithMessage);
  EXPECT_EQ(DecideClose(true, true), CloseDecision::RefuseWithMessage);
  EXPECT_EQ(DecideClose(false, true), CloseDecision::RefuseSilently);
}

// ---------------------------------------------------------------------------
// Help topics, by the numbers the help file uses.

TEST(ViewRulesHelp, CommandTopics) {
  // 0 stands for no topic. Several commands may share one topic, as 32786, 32787 and 32790 do.
  const struct {
    int command;
    int topic;
  } cases[] = {
      {32771, 1351690}, {32774, 1341450}, {32775, 1331210}, {32776, 10260},   {32777, 10270},
      {32779, 51230},   {32780, 61470},   {32781, 71710},   {32786, 2631690}, {32787, 2631690},
      {32790, 2631690}, {32792, 20520},   {32793, 20510},   {32809, 40990},   {32812, 30750},
      // No topic of their own.
      {32796, 0}, {32813, 0}, {57664, 0}, {57670, 0}, {128, 0}, {0, 0}, {-1, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(HelpTopicForCommand(c.command), c.topic) << "command " << c.command;
}

TEST(ViewRulesHelp, DialogTopics) {
  // Dialog and command numbers are separate sets: 128 has a topic here but none as a command, and
  // 32771 is the reverse.
  const struct {
    int dialog;
    int topic;
  } cases[] = {
      {104, 1341450}, {103, 1331210}, {143, 10260}, {198, 10260}, {136, 10270}, {142, 51230},
      {138, 61470},   {139, 71710},   {141, 71710}, {128, 2631690}, {202, 20510}, {222, 40990},
      {223, 30750},   {221, 92190},
      // No topic of their own.
      {100, 0}, {101, 0}, {209, 0}, {224, 0}, {32771, 0}, {0, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(HelpTopicForDialog(c.dialog), c.topic) << "dialog " << c.dialog;
  // The main window has an id of its own for this lookup and shares its topic with dialog 128.
  EXPECT_EQ(HelpTopicForDialog(kMainWindowHelpId), 2631690);
}

// ---------------------------------------------------------------------------
// Stored styles.

TEST(ViewRulesStyles, StoredValuesOutsideTheKnownOnesFallBack) {
  // Only 0 and 3 are valid styles and only 0 and 1 valid tabs; anything else becomes 0.
  const struct {
    int stored;
    int style;
    int toggled;
    int tab;
  } cases[] = {
      {0, 0, 3, 0}, {1, 0, 0, 1}, {2, 0, 0, 0}, {3, 3, 0, 0}, {5, 0, 0, 0}, {-1, 0, 0, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(WindowPrefs::RepairListViewStyle(c.stored), c.style) << c.stored;
    // The toggle gets the stored value, not the repaired one. 5 is repaired to 0, and toggling 0
    // gives 3, but toggling 5 itself gives 0.
    EXPECT_EQ(ToggledViewStyle(c.stored), c.toggled) << c.stored;
    EXPECT_EQ(WindowPrefs::RepairActiveTab(c.stored), c.tab) << c.stored;
  }
}

}  // namespace
}  // namespace aq50::view
