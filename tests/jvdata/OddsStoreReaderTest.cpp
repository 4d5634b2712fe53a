// The odds file store readers on a store written by the odds importer:
// ODDS/<kind><year>/<year><month-day><racecourse><race>, one whole record per
// file, CP932 bytes as received. Files the importer would never write (cut
// or oversized records) are laid down by hand.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QMetaObject>

#include "app/basMain.h"
#include "app/clsApp.h"
#include "importers/clsImportODDS.h"
#include "jvdata/JVRecordBuilder.h"
#include "jvdata/clsH1Iterator.h"
#include "jvdata/clsIterator.h"
#include "platform/Cp932.h"
#include "support/AppFolder.h"

namespace {

// Each test gets its own TempAppFolder, which holds both the store and trace.log, so stored races
// and logged errors never carry over from one test to the next.
class OddsStoreReaderTest : public ::testing::Test {
 protected:
  // basMain::theAppObject is a static shared by every test, so it is dropped after each test to
  // keep one test's state out of the next.
  ~OddsStoreReaderTest() override { basMain::theAppObject.reset(); }

  // A record of the kind for the race `name` (year, month-day, racecourse,
  // race number). H1 comes from the record builder; H6 and O6 have no layout
  // here, so they get their head and a line of text.
  static QByteArray record(const QString& kind, const QString& name) {
    // The head fields are cut from the race name. For "200501050501" that gives Year "2005",
    // MonthDay "0105", JyoCD "05" and RaceNum "01".
    if (kind == u"H1") {
      QString error;
      const auto built = jvdata::buildRecord(kind,
                                             {{"DataKubun", "2"},
                                              {"MakeDate", "20050101"},
                                              {"Year", name.mid(0, 4)},
                                              {"MonthDay", name.mid(4, 4)},
                                              {"JyoCD", name.mid(8, 2)},
                                              {"Kaiji", "01"},
                                              {"Nichiji", "01"},
                                              {"RaceNum", name.mid(10, 2)}},
                                             &error);
      // EXPECT rather than ASSERT, because gtest's ASSERT macros return void and this function
      // returns a value. On failure the record is empty, so the importer's Add in store() is what
      // fails the test.
      EXPECT_TRUE(built) << error.toStdString();
      return built.value_or(QByteArray());
    }
    // The head is laid out so walk() can read it back. Kind is at 0-1, DataKubun '2' at 2,
    // MakeDate at 3-10, year+month-day+racecourse at 11-20, "0101" at 21-24 and the race number at
    // 25-26.
    return cp932::encode(kind + QStringLiteral("220050101") + name.left(10) + QStringLiteral("0101") + name.mid(10) +
                         QStringLiteral("オッズ　東京優駿\r\n"));
  }

  // A file in the importer's place holding exactly `bytes`.
  void store(const QString& kind, const QString& name, const QByteArray& bytes) const {
    // For kind H1 and name "200501050501" this writes ODDS/H12005/200501050501, the path the
    // importer uses. The bytes are written as given, so cut or oversized records can be stored.
    folder.write(QStringLiteral("ODDS/") + kind + name.left(4) + QLatin1Char('/') + name, bytes);
  }
  // The race's record, stored by the odds importer itself.
  void store(const QString& kind, const QString& name) const {
    // Goes through OpenDB, Add and CloseDB, the same sequence an import runs, so the file lands
    // exactly where and as the importer would put it.
    clsImportODDS writer;
    writer.OpenDB();
    ASSERT_TRUE(writer.Add(record(kind, name))) << kind.toStdString() << " " << name.toStdString();
    writer.CloseDB();
  }

  // The races the reader hands back, as "kind:name" from each record's head.
  static QStringList walk(clsOddsStoreWalk& it) {
    QStringList races;
    it.MoveFirst();
    // The guard caps the walk at 100 entries, so a reader that never reaches eof fails the
    // comparison instead of hanging the test.
    for (int guard = 0; !it.eof() && guard < 100; ++guard) {
      const QString data = it.GetData();
      // The head positions match record(). Characters 11-20 are year, month-day and racecourse,
      // and 25-26 are the race number, so "H1:200501050501" names race 01 at racecourse 05 on
      // 2005/01/05.
      races << data.left(2) + QLatin1Char(':') + data.mid(11, 10) + data.mid(25, 2);
      it.MoveNext();
    }
    return races;
  }

  // These are the three filters a walk reads. Every test here calls it after Init: init() runs
  // first because it is the argument.
  static void range(clsOddsStoreWalk& it, const char* begin, const char* end, const char* jyo) {
    it.BeginDate(QString::fromLatin1(begin));
    it.EndDate(QString::fromLatin1(end));
    it.JyoCode(QString::fromLatin1(jyo));
  }

  // RecordType has to be set before Init, which takes the kind's folder list. The reference is
  // returned so a call can chain as range(init(it, "H1"), ...).
  static clsIterator& init(clsIterator& it, const char* kind) {
    it.RecordType(QString::fromLatin1(kind));
    it.Init();
    return it;
  }

  // The readers report failures only in the trace log, as "ERROR No:<n> Description: ..." lines,
  // so tests read the log back.
  QString traceLog() const { return QString::fromUtf8(folder.read(QStringLiteral("trace.log"))); }

  TempAppFolder folder;
};

}  // namespace

// Group "0" takes racecourses 05 and 10, "1" takes 30 and "2" takes A4. Group "3" and an empty
// group take nothing, and racecourse 00 falls in none of them.
TEST_F(OddsStoreReaderTest, RacecourseGroupsAcceptTheirCodes) {
  for (const char* jyo : {"05", "10", "30", "A4", "00"})
    store(QStringLiteral("H1"), QStringLiteral("20050105") + QString::fromLatin1(jyo) + QStringLiteral("01"));
  // The adjacent literals join, so "H1:2005010505" "01" is the single entry "H1:200501050501".
  const std::pair<const char*, QStringList> cases[] = {
      {"0",
       {"H1:2005010505"
        "01",
        "H1:2005010510"
        "01"}},
      {"1",
       {"H1:2005010530"
        "01"}},
      {"2",
       {"H1:20050105A4"
        "01"}},
      {"3", {}},
      {"", {}},
  };
  for (const auto& [group, expected] : cases) {
    clsIterator it;
    range(init(it, "H1"), "2005/01/01", "2005/12/31", group);
    EXPECT_EQ(walk(it), expected) << "group " << group;
  }
}

// Both bounds are inclusive, and slashes, hyphens and unpadded months or days are all read. An
// empty or unreadable begin date sets no lower bound, while an empty or impossible end date lets
// no day through.
TEST_F(OddsStoreReaderTest, DateRangeBoundsTheDays) {
  for (const char* name : {"200501040501", "200501050501", "200501050612", "200501060501"})
    store(QStringLiteral("H1"), QString::fromLatin1(name));
  const QStringList fifth{"H1:200501050501", "H1:200501050612"};
  const std::tuple<const char*, const char*, QStringList> cases[] = {
      {"2005/01/05", "2005/01/05", fifth},
      {"2005/1/5", "2005-01-05", fifth},
      {"", "2005/01/05", QStringList{"H1:200501040501"} + fifth},
      {"not a date", "2005/01/05", QStringList{"H1:200501040501"} + fifth},
      {"2005/01/05", "", {}},
      {"2005/01/05", "2005/13/40", {}},
  };
  for (const auto& [begin, end, expected] : cases) {
    clsIterator it;
    range(init(it, "H1"), begin, end, "0");
    EXPECT_EQ(walk(it), expected) << begin << " - " << end;
  }
}

// The races are stored out of order, yet come back ordered by kind folder and then year. The plain
// reader enters only the folders of its RecordType, while clsH1Iterator enters H1, H6 and O6
// alike.
TEST_F(OddsStoreReaderTest, RecordTypeChoosesTheKindsFoldersAndTheWholeStoreReaderEntersAll) {
  store(QStringLiteral("O6"), QStringLiteral("200501050501"));
  store(QStringLiteral("H6"), QStringLiteral("200501050501"));
  store(QStringLiteral("H1"), QStringLiteral("200601080601"));
  store(QStringLiteral("H1"), QStringLiteral("200501050501"));
  clsIterator h1;
  range(init(h1, "H1"), "", "2099/12/31", "0");
  EXPECT_EQ(walk(h1), (QStringList{"H1:200501050501", "H1:200601080601"}));

  clsIterator o6;
  range(init(o6, "O6"), "", "2099/12/31", "0");
  EXPECT_EQ(walk(o6), (QStringList{"O6:200501050501"}));

  clsH1Iterator all;
  range(all, "", "2099/12/31", "0");
  EXPECT_EQ(walk(all), (QStringList{"H1:200501050501", "H1:200601080601", "H6:200501050501", "O6:200501050501"}));
}

TEST_F(OddsStoreReaderTest, GetDataLogsTheEntryAndReturnsTheStoredRecordDecoded) {
  const QString name = QStringLiteral("200501050511");
  store(QStringLiteral("H1"), name);
  store(QStringLiteral("H6"), name);
  clsIterator h1;
  range(init(h1, "H1"), "2005/01/05", "2005/01/05", "0");
  h1.MoveFirst();
  ASSERT_FALSE(h1.eof());
  const QByteArray stored = record(QStringLiteral("H1"), name);
  // 28955 bytes is the whole H1 record as the builder makes it. GetData has to give back exactly
  // that many characters, with nothing padded after them.
  EXPECT_EQ(stored.size(), 28955);
  EXPECT_EQ(h1.GetData(), QString::fromLatin1(stored));  // the file's characters, no filler
  // Reading an entry appends a trace line ending in a blank, the file name and CRLF.
  EXPECT_TRUE(traceLog().endsWith(QLatin1Char(' ') + name + QStringLiteral("\r\n")));

  clsIterator h6;
  range(init(h6, "H6"), "2005/01/05", "2005/01/05", "0");
  h6.MoveFirst();
  // H6 holds double-byte text, so this checks that GetData decodes CP932 rather than handing back
  // one character per byte.
  EXPECT_TRUE(h6.GetData().endsWith(QStringLiteral("オッズ　東京優駿\r\n")));
}

// The plain reader cuts at 131071 characters and clsH1Iterator at 65535. 140000 kanji (280000
// bytes) and 140000 'x' bytes are cut to the same count, so the limit is counted in characters
// after decoding.
TEST_F(OddsStoreReaderTest, RecordsLongerThanTheBufferAreCut) {
  // Double-byte characters: the cut falls between characters, none is split.
  const QString kanji = QStringLiteral("馬").repeated(140000);
  store(QStringLiteral("H1"), QStringLiteral("200501050501"), cp932::encode(kanji));
  store(QStringLiteral("H1"), QStringLiteral("200501050502"), QByteArray(140000, 'x'));
  clsIterator it;
  range(init(it, "H1"), "2005/01/05", "2005/01/05", "0");
  it.MoveFirst();
  EXPECT_EQ(it.GetData(), kanji.left(131071));
  it.MoveNext();
  EXPECT_EQ(it.GetData(), QString(131071, u'x'));

  clsH1Iterator whole;
  range(whole, "2005/01/05", "2005/01/05", "0");
  whole.MoveFirst();
  EXPECT_EQ(whole.GetData(), kanji.left(65535));
  whole.MoveNext();
  EXPECT_EQ(whole.GetData(), QString(65535, u'x'));
}

// bof is true only right after MoveFirst, and neither flag is set before it. Once eof is reached,
// neither MoveFirst nor Init clears it.
TEST_F(OddsStoreReaderTest, EofStaysOnceReached) {
  store(QStringLiteral("H1"), QStringLiteral("200501050501"));
  clsIterator it;
  range(init(it, "H1"), "2005/01/05", "2005/01/05", "0");
  EXPECT_FALSE(it.bof());
  EXPECT_FALSE(it.eof());
  it.MoveFirst();
  EXPECT_TRUE(it.bof());
  EXPECT_FALSE(it.eof());
  for (int i = 0; i < 2; ++i) {
    it.MoveNext();
    EXPECT_TRUE(it.eof());
    EXPECT_FALSE(it.bof());
  }
  it.MoveFirst();
  EXPECT_TRUE(it.eof());
  it.Init();
  EXPECT_TRUE(it.eof());
}

// Group "0" rejects racecourse 00, but the reader is left standing on that entry. After Cancel,
// MoveNext and MoveFirst no longer move it: only bof changes, and GetData keeps returning the 00
// record.
TEST_F(OddsStoreReaderTest, CancelFromAHandlerStopsTheWalkForGood) {
  for (const char* name : {"200501050001", "200501050501", "200501050601"})
    store(QStringLiteral("H1"), QString::fromLatin1(name));
  clsIterator it;
  range(init(it, "H1"), "2005/01/05", "2005/01/05", "0");
  // The first entry (racecourse 00) is rejected, so MoveFirst lets events run
  // once, and the handler cancels.
  QMetaObject::invokeMethod(
      QCoreApplication::instance(), [&] { it.Cancel(); }, Qt::QueuedConnection);
  it.MoveFirst();
  EXPECT_TRUE(it.bof());
  EXPECT_FALSE(it.eof());
  EXPECT_TRUE(it.GetData().startsWith(QStringLiteral("H1220050101200501050001")));
  it.MoveNext();
  EXPECT_FALSE(it.bof());
  EXPECT_FALSE(it.eof());
  EXPECT_TRUE(it.GetData().startsWith(QStringLiteral("H1220050101200501050001")));
  it.MoveFirst();
  EXPECT_TRUE(it.bof());
  EXPECT_TRUE(it.GetData().startsWith(QStringLiteral("H1220050101200501050001")));
}

// The cancel is queued after MoveFirst, so it lands inside MoveNext. The reader stays on
// racecourse 05 instead of going on to 06 or reaching eof.
TEST_F(OddsStoreReaderTest, CancelDuringMoveNextStopsAtTheCurrentEntry) {
  for (const char* name : {"200501050501", "200501050601"}) store(QStringLiteral("H1"), QString::fromLatin1(name));
  clsIterator it;
  range(init(it, "H1"), "2005/01/05", "2005/01/05", "0");
  it.MoveFirst();
  QMetaObject::invokeMethod(
      QCoreApplication::instance(), [&] { it.Cancel(); }, Qt::QueuedConnection);
  it.MoveNext();
  EXPECT_FALSE(it.eof());
  EXPECT_TRUE(it.GetData().startsWith(QStringLiteral("H1220050101200501050501")));
}

// Without Init there is no folder list, so MoveFirst logs error 91 and goes straight to eof.
TEST_F(OddsStoreReaderTest, MoveFirstWithoutAFolderListLogsAndEndsAtEof) {
  store(QStringLiteral("H1"), QStringLiteral("200501050501"));
  clsIterator noInit;
  range(noInit, "", "2099/12/31", "0");
  noInit.MoveFirst();
  EXPECT_TRUE(noInit.eof());
  EXPECT_TRUE(traceLog().contains(QStringLiteral("ERROR No:91 Description: ")));

  // "h1" matches no folder, which logs error 9 and leaves GetData empty.
  clsIterator noFolders;  // kinds are compared case-sensitively
  range(init(noFolders, "h1"), "", "2099/12/31", "0");
  noFolders.MoveFirst();
  EXPECT_TRUE(noFolders.eof());
  EXPECT_TRUE(traceLog().contains(QStringLiteral("ERROR No:9 Description: ")));
  EXPECT_EQ(noFolders.GetData(), QString());
}

TEST_F(OddsStoreReaderTest, AMissingStoreIsLoggedAndReadsNothing) {
  clsH1Iterator it;
  // With no ODDS folder at all, clsH1Iterator logs error 76 as soon as it is constructed, before
  // any move.
  EXPECT_TRUE(traceLog().contains(QStringLiteral("ERROR No:76 Description: ")));
  range(it, "", "2099/12/31", "0");
  it.MoveFirst();
  EXPECT_TRUE(it.eof());
}

// H12004 exists but is empty, and H12005 is removed after Init has listed it. Both are walked
// past, with a single error 76 for the vanished folder.
TEST_F(OddsStoreReaderTest, EmptyAndVanishedFoldersCountAsEmpty) {
  QDir().mkpath(folder.file(QStringLiteral("ODDS/H12004")));
  store(QStringLiteral("H1"), QStringLiteral("200501050501"));
  store(QStringLiteral("H1"), QStringLiteral("200601050501"));
  clsIterator it;
  range(init(it, "H1"), "", "2099/12/31", "0");
  ASSERT_TRUE(QDir(folder.file(QStringLiteral("ODDS/H12005"))).removeRecursively());
  EXPECT_EQ(walk(it), QStringList{"H1:200601050501"});
  EXPECT_EQ(traceLog().count(QStringLiteral("ERROR No:76 Description: ")), 1);
}
