// The English catalogue: every source text of the windows has an English text
// that keeps its placeholders and needs no Japanese font; the string table
// finds its texts through it; names that leave the program are never
// translated; the language follows the locale unless the setting names one;
// an outside catalogue beside the program overrides single texts.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QUrl>
#include <QSettings>
#include <QTemporaryDir>
#include <QTranslator>
#include <QXmlStreamReader>
#include <map>
#include <set>
#include <vector>

#include "japanese_text.h"
#include "app_prefs.h"
#include "ids.h"
#include "help_pages.h"
#include "settings_store.h"
#include "string_table.h"
#include "text_ids.h"
#include "ui_language.h"

namespace aq50 {
namespace {

using platform::UiLanguage;

// One entry of the catalogue source. The context is stored in each message because the reader
// meets it once per group, ahead of the messages it applies to.
struct Message {
  QString context;
  QString source;
  QString disambiguation;
  QString translation;
  bool unfinished = false;
};

// Walks the XML as a stream and emits a message when its translation element is reached, so name,
// source and comment must come before translation, as they do in Qt's .ts format. Failures are
// recorded with EXPECT because a function that returns a value cannot use ASSERT; an unreadable
// file therefore also yields an empty list.
std::vector<Message> ReadCatalogueSource(const QString& path) {
  QFile file(path);
  EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
  std::vector<Message> messages;
  QXmlStreamReader xml(&file);
  QString context;
  Message current;
  while (!xml.atEnd()) {
    xml.readNext();
    if (!xml.isStartElement()) continue;
    const auto name = xml.name();
    if (name == u"context") {
      context.clear();
    } else if (name == u"name") {
      context = xml.readElementText();
    } else if (name == u"message") {
      // Starting afresh keeps the optional comment of the previous message from carrying over to
      // one that has none.
      current = Message{context, {}, {}, {}, false};
    } else if (name == u"source") {
      current.source = xml.readElementText();
    } else if (name == u"comment") {
      current.disambiguation = xml.readElementText();
    } else if (name == u"translation") {
      const auto type = xml.attributes().value(QStringLiteral("type"));
      // All three marks count as unfinished: a text still to be translated, and one whose source
      // text is gone. A finished translation has no type attribute. The type is taken before
      // readElementText moves the reader past the start tag.
      current.unfinished = type == u"unfinished" || type == u"obsolete" || type == u"vanished";
      current.translation = xml.readElementText();
      messages.push_back(current);
    }
  }
  // atEnd() is also true after a parse error, so without this check a damaged file would look like
  // a short but complete one. By default readElementText raises such an error on nested elements,
  // so a plural translation with numerusform children ends up here too.
  EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
  return messages;
}

// The placeholders of a text, in order: %1 … %99.
QStringList Placeholders(const QString& text) {
  // The optional second digit makes "%12" one placeholder rather than "%1" followed by a 2. "%0"
  // and a bare percent sign do not match.
  static const QRegularExpression numbered(QStringLiteral("%[1-9][0-9]?"));
  QStringList found;
  for (const QRegularExpressionMatch& m : numbered.globalMatch(text)) found << m.captured();
  // Sorting lets a translation change the word order: "%2 of %1" matches "%1 / %2". Repeats are
  // kept, so using %1 twice where the source has it once still counts as a difference.
  found.sort();
  return found;
}

// Installs a translator from a file for the life of the object.
class Installed {
 public:
  // The translator is installed only if the file loads. The application keeps just a pointer to
  // it, so this object must outlive every lookup that is meant to be in English.
  explicit Installed(const QString& file) {
    ok_ = translator_.load(file) && QCoreApplication::installTranslator(&translator_);
  }
  // Removing a translator that was never installed does nothing, so a failed load needs no special
  // case.
  ~Installed() { QCoreApplication::removeTranslator(&translator_); }
  bool ok() const { return ok_; }

 private:
  QTranslator translator_;
  bool ok_ = false;
};

TEST(Catalogue, EverySourceTextHasAnEnglishTextThatKeepsItsPlaceholdersAndNeedsNoJapaneseFont) {
  const std::vector<Message> messages = ReadCatalogueSource(QStringLiteral(AQ50_CATALOGUE_SOURCE));
  // An empty list would let the loop below pass without checking anything.
  ASSERT_FALSE(messages.empty());
  for (const Message& m : messages) {
    const std::string where = (m.context + " / " + m.source).toStdString();
    EXPECT_FALSE(m.unfinished) << where;
    EXPECT_FALSE(m.translation.isEmpty()) << where;
    EXPECT_FALSE(aq50::test::HasJapanese(m.translation)) << where << " -> " << m.translation.toStdString();
    EXPECT_EQ(Placeholders(m.translation), Placeholders(m.source)) << where;
  }
}

// lupdate over every program's sources (the main program, the launcher,
// GraphTool, the string table) into a copy of the catalogue: a text marked in
// the sources but missing from the catalogue comes back unfinished.
TEST(Catalogue, EveryTextMarkedInTheSourcesIsInTheCatalogueWithItsEnglish) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString copy = dir.filePath(QFileInfo(QStringLiteral(AQ50_CATALOGUE_SOURCE)).fileName());
  ASSERT_TRUE(QFile::copy(QStringLiteral(AQ50_CATALOGUE_SOURCE), copy));
  // QFile::copy carries the permissions over, so a copy of a read-only source tree would be
  // read-only too and lupdate could not rewrite it.
  QFile::setPermissions(copy, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  // With -no-obsolete, entries whose text no longer occurs in the scanned sources are dropped, so
  // what remains is what the sources really mark.
  QStringList args{QStringLiteral("-silent"), QStringLiteral("-locations"), QStringLiteral("none"),
                   QStringLiteral("-no-obsolete")};
  // The source paths arrive as one string, separated by "|".
  args << QStringLiteral(AQ50_TS_SOURCES).split(QLatin1Char('|'));
  args << QStringLiteral("-ts") << copy;
  QProcess lupdate;
  lupdate.start(QStringLiteral(AQ50_LUPDATE), args);
  // Allows two minutes. The result is also false if the tool could not be started.
  ASSERT_TRUE(lupdate.waitForFinished(120000));
  ASSERT_EQ(lupdate.exitCode(), 0) << lupdate.readAllStandardError().toStdString();
  const std::vector<Message> messages = ReadCatalogueSource(copy);
  std::set<QString> contexts;
  for (const Message& m : messages) {
    contexts.insert(m.context);
    EXPECT_FALSE(m.unfinished || m.translation.isEmpty()) << (m.context + " / " + m.source).toStdString();
  }
  // GraphTool's texts are among them: its widgets' and its own context.
  for (const char* context : {"GraphTool", "aq50::graph::GraphWindow", "aq50::graph::StatisticsPanel"}) {
    EXPECT_TRUE(contexts.count(QString::fromLatin1(context))) << context;
  }
}

// The translator is asked directly and not installed: translate() then gives an empty text for a
// missing entry, whereas a lookup through the application would fall back to the source text and
// hide the gap.
TEST(Catalogue, EveryTextOfTheStringTableIsFoundInTheCompiledCatalogue) {
  QTranslator english;
  ASSERT_TRUE(english.load(QStringLiteral(AQ50_CATALOGUE)));
  int translatable = 0;
  for (const res::TextEntry& e : res::AllTexts()) {
    // An entry without a disambiguation is not meant for translation and is not looked up.
    if (e.disambiguation == nullptr) continue;
    ++translatable;
    const QString text = english.translate(res::kTranslationContext, e.source, e.disambiguation);
    EXPECT_FALSE(text.isEmpty()) << e.id << " " << e.disambiguation << " has no English";
    EXPECT_FALSE(aq50::test::HasJapanese(text)) << e.disambiguation;
  }
  EXPECT_GT(translatable, 0);
}

TEST(Catalogue, NamesThatLeaveTheProgramStayAsTheyAre) {
  Installed english(QStringLiteral(AQ50_CATALOGUE));
  ASSERT_TRUE(english.ok());
  const struct {
    int id;
    const char* text;
  } names[] = {
      {kTextMainWindowClass, "AQ50_Module"},
      {kTextCompany, "KORVELL CORPORATION"},
      {kTextInstanceLock, "Korvell_AQ-50_InitInstance"},
      {kTextMessageRedrawProperty, "KvRecAq50_RedrawAqProperty"},
      {kTextHelpFile, "TavlonWin.chm"},
      {kTextForbiddenChars, "\\/:,;*?\"<>|.&# "},
      {kTextJanuary, "Jan"},
  };
  // Looked up while English is installed, so a name that had gained a translation would show up
  // here.
  for (const auto& n : names) EXPECT_EQ(res::Text(n.id), QString::fromUtf8(n.text)) << n.id;
  // They are not in the catalogue at all, so no catalogue can rename them.
  for (const Message& m : ReadCatalogueSource(QStringLiteral(AQ50_CATALOGUE_SOURCE))) {
    for (const auto& n : names) EXPECT_NE(m.source, QString::fromUtf8(n.text)) << n.text;
  }
}

// Text and Format follow the installed translator, while SourceText ignores it. The two Celsius
// texts differ in their characters: the English one has the degree sign, the source a half-width
// Japanese mark before the C.
TEST(Catalogue, EnglishUnitsOnTheScreenKeepTheJapaneseSourceForFiles) {
  Installed english(QStringLiteral(AQ50_CATALOGUE));
  ASSERT_TRUE(english.ok());
  EXPECT_EQ(res::Text(kTextUnitCelsius), QStringLiteral("°C"));
  EXPECT_EQ(res::Format(kTextCelsiusFormat, QStringLiteral(" 21.5")), QStringLiteral(" 21.5°C"));
  EXPECT_EQ(res::Text(kTextDownloadDone), QStringLiteral("The recorded data have been downloaded."));
  EXPECT_EQ(res::SourceText(kTextUnitCelsius), QStringLiteral("ﾟC"));
  EXPECT_EQ(res::SourceText(kTextDownloadDone), QStringLiteral("記録データの吸い上げが終了しました。"));
}

// What InstallUiLanguage installs on the application, removed again after.
void RemoveInstalledLanguage() {
  // Deletes every translator owned by the application object; a QTranslator takes itself out of
  // the application when destroyed. One held by Installed has no parent and is not touched.
  for (QTranslator* t : QCoreApplication::instance()->findChildren<QTranslator*>()) delete t;
}

TEST(Catalogue, AnOutsideCatalogueOverridesSingleTextsInEitherLanguage) {
  const QString folder = QFileInfo(QStringLiteral(AQ50_CATALOGUE)).absolutePath();
  const struct {
    UiLanguage language;
    const char* untouched;  // a text the outside catalogue does not name
  } cases[] = {
      {UiLanguage::English, "Select the loggers to download from."},
      {UiLanguage::Japanese, "データを吸い上げる機器を選択してください。"},
  };
  for (const auto& c : cases) {
    const platform::InstalledLanguage installed = platform::InstallUiLanguage(
        *QCoreApplication::instance(), c.language, folder, QStringLiteral(AQ50_OUTSIDE_CATALOGUE));
    // Japanese is the language of the source texts, so it needs no catalogue of its own; the
    // outside one must load in both cases.
    EXPECT_EQ(installed.catalogue, c.language == UiLanguage::English);
    EXPECT_TRUE(installed.outside);
    EXPECT_EQ(res::Text(kTextDownloadDone), QStringLiteral("Download finished (site wording)."));
    // A text the outside catalogue lacks has to fall through to the English catalogue, or to the
    // source text in Japanese.
    EXPECT_EQ(res::Text(kTextSelectLoggers), QString::fromUtf8(c.untouched));
    // Must happen before the next case, or the English catalogue would still answer in the
    // Japanese one.
    RemoveInstalledLanguage();
  }
  // No outside catalogue: the program's own texts, and no error.
  const platform::InstalledLanguage plain = platform::InstallUiLanguage(
      *QCoreApplication::instance(), UiLanguage::English, folder, folder + QStringLiteral("/no-such.qm"));
  EXPECT_TRUE(plain.catalogue);
  EXPECT_FALSE(plain.outside);
  EXPECT_EQ(res::Text(kTextDownloadDone), QStringLiteral("The recorded data have been downloaded."));
  RemoveInstalledLanguage();
  // With the translators gone the source text is back, which shows that nothing leaks into later
  // tests.
  EXPECT_EQ(res::Text(kTextDownloadDone), QStringLiteral("記録データの吸い上げが終了しました。"));
}

// The anchors of a help page ("topic-…", "support", …).
QSet<QString> Anchors(const QString& page) {
  QFile file(page);
  EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << page.toStdString();
  static const QRegularExpression id(QStringLiteral("id=\"([^\"]+)\""));
  QSet<QString> anchors;
  // Only the part between the quotes is captured, so id="support" gives support. The set drops
  // duplicates and order.
  for (const QRegularExpressionMatch& m : id.globalMatch(QString::fromUtf8(file.readAll()))) anchors << m.captured(1);
  return anchors;
}

TEST(EnglishHelp, EveryTopicOpensOnTheEnglishPageWhichNamesEachOne) {
  SetEnglishHelp(true);
  const QUrl topic = HelpPageUrl(QStringLiteral("TavlonWin.chm"), res::kHelpDownloadTab);
  EXPECT_TRUE(topic.toLocalFile().endsWith(QStringLiteral("/help/en/index.html"))) << topic.toString().toStdString();
  EXPECT_EQ(topic.fragment(), QStringLiteral("topic-1341450"));
  EXPECT_EQ(HelpPageUrl(QStringLiteral("Driver.chm"), 0).fragment(), QStringLiteral("troubleshooting"));
  // The switch outlives this test, so it is put back here; the next line then checks the Japanese
  // page, which lies in a folder named after the help file.
  SetEnglishHelp(false);
  EXPECT_TRUE(HelpPageUrl(QStringLiteral("TavlonWin.chm"), 0).toLocalFile().endsWith(QStringLiteral("/help/TavlonWin/index.html")));

  // Every section of the Japanese page has its English entry, and the
  // troubleshooting steps name what a user meets on Linux.
  const QSet<QString> english = Anchors(QStringLiteral(AQ50_HELP_SOURCE "/en/index.html"));
  // The comparison runs one way only: the English page may have extra sections, such as
  // troubleshooting.
  for (const QString& anchor : Anchors(QStringLiteral(AQ50_HELP_SOURCE "/TavlonWin/index.html"))) {
    if (anchor == QStringLiteral("overview")) continue;  // the page's introduction
    EXPECT_TRUE(english.contains(anchor)) << anchor.toStdString();
  }
  EXPECT_TRUE(english.contains(QStringLiteral("troubleshooting")));
  QFile page(QStringLiteral(AQ50_HELP_SOURCE "/en/index.html"));
  ASSERT_TRUE(page.open(QIODevice::ReadOnly));
  const QString text = QString::fromUtf8(page.readAll());
  for (const char* step : {"60-aq50.rules", "udevadm", "dialout", "brltty", "CP210x"}) {
    EXPECT_TRUE(text.contains(QLatin1String(step))) << step;
  }
  EXPECT_FALSE(aq50::test::HasJapanese(text));
}

TEST(UiLanguage, TheLocaleDecidesUnlessTheSettingNamesALanguage) {
  const struct {
    const char* name;
    int choice;
    const char* locale;
    UiLanguage expected;
  } cases[] = {
      {"Japanese locale", platform::kLanguageFromLocale, "ja_JP", UiLanguage::Japanese},
      {"English locale", platform::kLanguageFromLocale, "en_US", UiLanguage::English},
      {"another locale is English", platform::kLanguageFromLocale, "de_DE", UiLanguage::English},
      {"the C locale is English", platform::kLanguageFromLocale, "C", UiLanguage::English},
      {"Japanese chosen on an English desktop", platform::kLanguageJapanese, "en_GB", UiLanguage::Japanese},
      {"English chosen on a Japanese desktop", platform::kLanguageEnglish, "ja_JP", UiLanguage::English},
      {"an unknown choice follows the locale", 7, "ja_JP", UiLanguage::Japanese},
  };
  for (const auto& c : cases) {
    // The locale is passed in, so the result does not depend on the machine that runs the test.
    EXPECT_EQ(platform::ChooseUiLanguage(c.choice, QLocale(QString::fromLatin1(c.locale))), c.expected) << c.name;
  }
}

TEST(UiLanguage, TheSettingIsRepairedToAKnownChoice) {
  // Starts from an empty store, so the first check sees the default and not a value left by an
  // earlier run.
  QSettings(settings::kCompany, settings::kApplication).clear();
  EXPECT_EQ(AppPrefs::language(), platform::kLanguageFromLocale);
  AppPrefs::setLanguage(platform::kLanguageEnglish);
  EXPECT_EQ(AppPrefs::language(), platform::kLanguageEnglish);
  // Writes past setLanguage to put an unknown value in the store, so the repair has to happen on
  // reading. English was stored just before, so getting the locale choice back shows that this
  // write reached the key language() reads. The values 9 and -1 try both sides of the range.
  settings::WriteInt("Settings", "Language", 9);
  EXPECT_EQ(AppPrefs::language(), platform::kLanguageFromLocale);
  settings::WriteInt("Settings", "Language", -1);
  EXPECT_EQ(AppPrefs::language(), platform::kLanguageFromLocale);
}

}  // namespace
}  // namespace aq50
