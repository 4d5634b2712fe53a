/*
 * Exercises clsApp and the shared theApp object. Under test are the trace.log writer with its
 * stamped CR LF lines, error logging from a live exception, and the window-closing paths of
 * ExitApp and ZB_function::endApp. The odds-file readers and the colour and scroll-bar helpers are
 * covered as well. Each test works inside a TempAppFolder, so trace.log and the ODDS files land in
 * a fresh application folder. Tests that use theApp reset basMain::theAppObject at the end, which
 * writes the End line and leaves no object behind for the next test.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDateTime>
#include <QRegularExpression>
#include <QScreen>
#include <QStyle>
#include <QWidget>
#include <functional>
#include <memory>

#include "app/ZB_function.h"
#include "app/basMain.h"
#include "app/clsApp.h"
#include "platform/Cp932.h"
#include "platform/Db.h"
#include "support/AppFolder.h"

namespace {

// Splits on CR LF and drops the empty piece that follows the final terminator, so a log of two
// entries yields exactly two lines.
QStringList traceLines(const TempAppFolder& folder) {
  const QString text = QString::fromUtf8(folder.read(QStringLiteral("trace.log")));
  QStringList lines = text.split(QStringLiteral("\r\n"));
  if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
  return lines;
}

// The message part of a trace line: after date, time and seconds.
QString messageOf(const QString& line) { return line.section(QLatin1Char(' '), 3); }

}  // namespace

TEST(TraceLog, LineHoldsDateTimeSecondsSinceMidnightAndMessage) {
  // 14:01:43.250 is 14*3600 + 1*60 + 43.25 = 50503.25 seconds since midnight, written zero-padded
  // to six digits with two decimals as 050503.25.
  const QDateTime at(QDate(2026, 12, 14), QTime(14, 1, 43, 250));
  EXPECT_EQ(tracelog::formatLine(at, QStringLiteral("取込開始")),
            QStringLiteral("2026/12/14 14:01:43 050503.25 取込開始"));
  // An empty message still leaves the separating blank at the end of the line.
  EXPECT_EQ(tracelog::formatLine(QDateTime(QDate(2026, 1, 2), QTime(0, 0, 5)), QString()),
            QStringLiteral("2026/01/02 00:00:05 000005.00 "));
}

TEST(TraceLog, LogAppendsCrLfLinesToTraceLogInTheApplicationFolder) {
  TempAppFolder folder;
  clsApp app;
  app.Log(QStringLiteral("one"));
  app.Log(QString());
  const QStringList lines = traceLines(folder);
  ASSERT_EQ(lines.size(), 2);
  EXPECT_TRUE(QRegularExpression(QStringLiteral(R"(^\d{4}/\d\d/\d\d \d\d:\d\d:\d\d \d{6}\.\d\d one$)"))
                  .match(lines[0])
                  .hasMatch())
      << lines[0].toStdString();
  // The empty message from the second Log call leaves the line ending in the separator blank.
  EXPECT_TRUE(lines[1].endsWith(QLatin1Char(' ')));
}

TEST(TraceLog, ErrLogWritesNumberAndDescriptionOfTheErrorBeingHandled) {
  TempAppFolder folder;
  clsApp app;
  try {
    // kErrDuplicateKey appears in the log as the number -2147217887 after No:.
    throw db::DbError(db::kErrDuplicateKey, QStringLiteral("UNIQUE constraint failed: RACE.Year"));
  } catch (...) {
    app.errLog();
  }
  app.errLog();  // outside a handler there is no error: nothing is written
  const QStringList lines = traceLines(folder);
  ASSERT_EQ(lines.size(), 1);
  EXPECT_EQ(messageOf(lines[0]),
            QStringLiteral("ERROR No:-2147217887 Description: UNIQUE constraint failed: RACE.Year"));
}

// An error's description may hold line breaks meant for a message box; in
// the trace log each entry still is one stamped line, every break (a CR LF
// pair counts as one) written as "\n".
TEST(TraceLog, ALineBreakInsideAnEntryIsWrittenAsBackslashN) {
  TempAppFolder folder;
  clsApp app;
  const struct {
    QString text;
    QString written;
  } cases[] = {
      {"a\r\nb", R"(a\nb)"},     {"a\nb", R"(a\nb)"},     {"a\rb", R"(a\nb)"},           {"a\n\nb", R"(a\n\nb)"},
      {"a\r\r\nb", R"(a\n\nb)"}, {"a\n\rb", R"(a\n\nb)"}, {"\r\nend\r\n", R"(\nend\n)"}, {R"(C:\new)", R"(C:\new)"},
  };
  // a\r\r\nb is a CR followed by a CR LF pair, and a\n\rb is an LF followed by a CR that is not a
  // pair, so both give two \n. A backslash already in the text, as in C:\new, passes through
  // unchanged, so backslashes are not escaped.
  for (const auto& c : cases) app.Log(c.text);
  // errLog also accepts an error object directly, with no active handler.
  app.errLog(VbError(3021, "馬場情報ファイルの作成を手順1（レースの取込み）で中断しました。\nMoskel.dat がありません"));
  try {
    throw VbError(5, "one\r\ntwo");
  } catch (...) {
    app.errLog();
  }

  const QStringList lines = traceLines(folder);
  // The eight cases plus the two error entries; any extra line would mean a break leaked into the
  // file.
  ASSERT_EQ(lines.size(), qsizetype{std::size(cases)} + 2) << folder.read(QStringLiteral("trace.log")).toStdString();
  const QRegularExpression stamped(QStringLiteral(R"(^\d{4}/\d\d/\d\d \d\d:\d\d:\d\d \d{6}\.\d\d )"));
  for (const QString& line : lines) {
    EXPECT_TRUE(stamped.match(line).hasMatch()) << line.toStdString();
    // No raw CR or LF may survive inside any entry.
    EXPECT_FALSE(line.contains(u'\r') || line.contains(u'\n')) << line.toStdString();
  }
  for (qsizetype i = 0; i < qsizetype{std::size(cases)}; ++i) EXPECT_EQ(messageOf(lines[i]), cases[i].written) << i;
  EXPECT_EQ(
      messageOf(lines[std::size(cases)]),
      R"(ERROR No:3021 Description: 馬場情報ファイルの作成を手順1（レースの取込み）で中断しました。\nMoskel.dat がありません)");
  EXPECT_EQ(messageOf(lines.last()), R"(ERROR No:5 Description: one\ntwo)");
}

TEST(TraceLog, InitAndTermLogNameTypeAndAddress) {
  TempAppFolder folder;
  {
    clsApp app;
    // InitLog and TermLog take the object to describe; the (\d+) part of the line is its address
    // written as a number.
    app.InitLog(app, QStringLiteral("open"));
    app.TermLog(app, QString());
  }
  const QStringList lines = traceLines(folder);
  ASSERT_EQ(lines.size(), 3);
  EXPECT_TRUE(QRegularExpression(QStringLiteral(R"(^≫ clsApp\(\d+\) open$)")).match(messageOf(lines[0])).hasMatch())
      << lines[0].toStdString();
  EXPECT_TRUE(QRegularExpression(QStringLiteral(R"(^≪ clsApp\(\d+\) $)")).match(messageOf(lines[1])).hasMatch());
  EXPECT_EQ(messageOf(lines[2]), QStringLiteral("End"));  // written when the object goes
}

TEST(TraceLog, TheAppWritesEndWhenReleased) {
  TempAppFolder folder;
  // theApp() creates the shared object on first use; resetting theAppObject destroys it, and that
  // appends End.
  theApp().Log(QStringLiteral("x"));
  basMain::theAppObject.reset();
  const QStringList lines = traceLines(folder);
  ASSERT_EQ(lines.size(), 2);
  EXPECT_EQ(messageOf(lines[1]), QStringLiteral("End"));
}

namespace {

// A window that does something as it closes, as a form may unload another.
class ClosingWindow : public QWidget {
 public:
  // Runs from closeEvent before the base class handles the event, so a test can delete another
  // window in the middle of a close-all pass.
  std::function<void()> onClose;

 protected:
  void closeEvent(QCloseEvent* event) override {
    if (onClose) onClose();
    QWidget::closeEvent(event);
  }
};

}  // namespace

TEST(ExitApp, ClosesEveryWindowAlsoWhenOneDeletesAnotherAsItCloses) {
  const struct {
    const char* name;
    std::function<void()> closeAll;
  } closers[] = {
      {"clsApp::ExitApp", [] { theApp().ExitApp(); }},
      {"ZB_function::endApp", [] { ZB_function::endApp(); }},
  };
  for (const auto& closer : closers) {
    SCOPED_TRACE(closer.name);
    TempAppFolder folder;
    QWidget plain;
    auto first = std::make_unique<ClosingWindow>();
    auto second = std::make_unique<ClosingWindow>();
    // Whichever closes first deletes the other before its turn comes.
    first->onClose = [&] { second.reset(); };
    second->onClose = [&] { first.reset(); };
    plain.show();
    first->show();
    second->show();

    // Both closers must cope with a window list that shrinks while it is being walked.
    closer.closeAll();
    EXPECT_FALSE(plain.isVisible());
    // Exactly one of the pair is deleted, whichever closed first, and the survivor must still have
    // been closed.
    ASSERT_NE(first == nullptr, second == nullptr);
    EXPECT_FALSE((first ? first.get() : second.get())->isVisible());
    // Drops theApp so that each iteration's trace goes into its own folder.
    basMain::theAppObject.reset();
  }
}

TEST(ExitApp, TracesEveryWindowItUnloads) {
  TempAppFolder folder;
  QWidget main;
  QWidget owned(&main, Qt::Window);  // a form with an owner goes with it
  main.show();
  owned.show();
  theApp().ExitApp();
  EXPECT_FALSE(main.isVisible());
  const QStringList lines = traceLines(folder);
  ASSERT_EQ(lines.size(), 1);
  // Only the window without a parent is traced; the owned one closes with its owner and gets no
  // line of its own.
  EXPECT_EQ(messageOf(lines[0]), QStringLiteral("Unload QWidget"));
  basMain::theAppObject.reset();
}

// Gives each test a fresh folder and clsApp, plus a race key whose parts map to an ODDS file name.
class OddsStoreReader : public ::testing::Test {
 protected:
  TempAppFolder folder;
  clsApp app;
  // Race key: year, month-day, course, meeting, day, race.
  const QString key = QStringLiteral("2026121405050611");
};

TEST_F(OddsStoreReader, MissingFileGivesEmptyTextAndNoTraceLine) {
  EXPECT_EQ(app.GetH1(key), QString());
  EXPECT_EQ(app.GetH6(key), QString());
  EXPECT_EQ(app.GetO6(key), QString());
  // A missing file is not traced at all, so not even an empty trace.log appears.
  EXPECT_FALSE(QFile::exists(folder.file(QStringLiteral("trace.log"))));
}

TEST_F(OddsStoreReader, FileTextComesInsideBlanksOfTheRecordLength) {
  // Meeting and day number are not part of the file name.
  const QByteArray record = cp932::encode(u"H62026東京");
  // The file name keeps the first eight digits of the key, the course 05 and the race 11, and
  // drops the meeting 05 and the day 06.
  folder.write(QStringLiteral("ODDS/H62026/202612140511"), record);
  folder.write(QStringLiteral("ODDS/H12026/202612140511"), "H1");
  folder.write(QStringLiteral("ODDS/O62026/202612140511"), QByteArray(90000, 'x'));
  const QString h6 = app.GetH6(key);
  EXPECT_TRUE(h6.startsWith(QStringLiteral("H62026東京 ")));
  // The record length counts bytes: 102890 CP932 bytes hold 東京 as four bytes but two characters,
  // so the padded text is 102890 - 2 characters long.
  EXPECT_EQ(h6.size(), 102890 - 2);  // two double-byte characters
  EXPECT_EQ(h6.trimmed(), QStringLiteral("H62026東京"));
  // The H1 record length is 65535, so a two-byte file comes back padded to 65535 characters.
  EXPECT_EQ(app.GetH1(key).size(), 65535);
  EXPECT_EQ(app.GetO6(key), QString(83285, QLatin1Char('x')));  // longer files are cut at the record length
}

TEST(Colours, BracketAndFinishingPositionColours) {
  clsApp app;
  struct Case {
    int value, r, g, b;
  };
  for (const Case& c :
       {Case{0, 255, 255, 255}, Case{1, 255, 255, 255}, Case{2, 1, 1, 1}, Case{3, 255, 0, 0}, Case{4, 0, 0, 255},
        Case{5, 255, 255, 0}, Case{6, 0, 255, 0}, Case{7, 255, 128, 0}, Case{8, 255, 128, 128}, Case{9, 255, 255, 255}})
    EXPECT_EQ(app.GetWakubanColor(c.value), c.r | c.g << 8 | c.b << 16) << c.value;
  for (const Case& c : {Case{1, 255, 200, 200}, Case{2, 255, 200, 128}, Case{3, 200, 255, 255}, Case{0, 255, 255, 255},
                        Case{4, 255, 255, 255}})
    EXPECT_EQ(app.GetChakujyunColor(c.value), c.r | c.g << 8 | c.b << 16) << c.value;
}

TEST(ScrollBars, SizesAreTwipsPerPixelTimesTheStyleExtent) {
  clsApp app;
  const double twipsPerPixel = 1440.0 / QApplication::primaryScreen()->logicalDotsPerInch();
  const int extent = QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent);
  // Sizes are in twips: at 96 logical dpi a pixel is 1440 / 96 = 15 twips, so a 16-pixel extent
  // gives 240.
  EXPECT_EQ(app.vsbWidth(), qRound(twipsPerPixel * extent));
  EXPECT_EQ(app.hsbHeight(), qRound(twipsPerPixel * extent));
  EXPECT_GT(app.vsbWidth(), 0);
}
