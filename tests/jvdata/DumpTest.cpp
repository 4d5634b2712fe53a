// The record dump, through the jvdump program on a file of mixed kinds.
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include "JVTestSupport.h"
#include "jvdata/JVRecordDump.h"

namespace {

// A builder error is reported as a test failure, but an empty array is still returned, so the file
// is assembled from the other records.
QByteArray build(const char* kind, const jvdata::FieldValues& values) {
  QString error;
  const auto record = jvdata::buildRecord(QString::fromLatin1(kind), values, &error);
  EXPECT_TRUE(record) << error.toStdString();
  return record.value_or(QByteArray());
}

}  // namespace

// splitRecords ends a record after each CR LF pair; bytes after the last pair form a final record,
// and an empty file gives none. In "A\r\r\n" the first CR is plain data and the pair closes the
// record.
TEST(Dump, SplitsAFileAfterEveryLineEnd) {
  const struct {
    QByteArray file;
    std::vector<QByteArray> records;
  } cases[] = {
      {"AB\r\nCDE\r\nF", {"AB\r\n", "CDE\r\n", "F"}},
      {"", {}},
      {"\r\n\r\n", {"\r\n", "\r\n"}},
      // A CR alone, or an LF alone, ends nothing.
      {"A\rB\nC\r\nD\r", {"A\rB\nC\r\n", "D\r"}},
      {"A\r\r\nB", {"A\r\r\n", "B"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file.toStdString());
    const std::vector<QByteArrayView> records = jvdata::splitRecords(c.file);
    ASSERT_EQ(records.size(), c.records.size());
    for (std::size_t i = 0; i < records.size(); ++i) {
      EXPECT_EQ(records[i], c.records[i]);
      // Views into the file's own bytes.
      EXPECT_GE(records[i].data(), c.file.constData());
    }
  }
}

TEST(Dump, AMappedFileSplitsIntoItsRecords) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  // The QFile closes when the lambda returns, so the bytes are on disk before MappedFile opens the
  // path.
  const auto write = [&](const QString& name, const QByteArray& bytes) {
    QFile f(dir.filePath(name));
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    return f.fileName();
  };
  const jvdata::MappedFile file(write("RACE.jvd", "SE1\r\nSE2\r\n"));
  ASSERT_TRUE(file.isOpen());
  const std::vector<QByteArrayView> records = jvdata::splitRecords(file.bytes());
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[1], "SE2\r\n");

  // An empty file still opens and has no bytes, while a missing one fails and gives a reason.
  const jvdata::MappedFile empty(write("EMPTY.jvd", ""));
  EXPECT_TRUE(empty.isOpen());
  EXPECT_TRUE(empty.bytes().isEmpty());
  const jvdata::MappedFile missing(dir.filePath("NONE.jvd"));
  EXPECT_FALSE(missing.isOpen());
  EXPECT_FALSE(missing.errorString().isEmpty());
}

// Five records go into one file: three built with fields set, a hand-made HC record and a ZZ
// record of a kind jvdump does not know. The last two are reported by kind and byte length: "HC1"
// plus 55 zeros plus CR LF is 60 bytes, and "ZZ12\r\n" is 6.
TEST(Dump, JvdumpPrintsAFileOfMixedKinds) {
  QByteArray file;
  file += build("SE", {{"MakeDate", "20261213"},
                       {"Bamei", QStringLiteral("テストホース")},
                       {"AiteUma2.KettoNum", "2019100002"},
                       {"HaronTimeL4", "470"}});
  file += build("WE", {{"HappyoTime", "12130930"}, {"HenkoID", "3"}});
  file += "HC1" + QByteArray(55, '0') + "\r\n";
  file += build("SK", {{"AncestorNum14", "00000014"}});
  file += "ZZ12\r\n";
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString path = dir.filePath("mixed.txt");
  QFile out(path);
  ASSERT_TRUE(out.open(QIODevice::WriteOnly));
  out.write(file);
  out.close();

  QProcess dump;
  dump.start(QStringLiteral(JVDUMP_PATH), {path});
  // jvdump runs as a separate process, and the test waits thirty seconds before giving up.
  ASSERT_TRUE(dump.waitForFinished(30000));
  EXPECT_EQ(dump.exitCode(), 0);
  const QStringList lines = QString::fromUtf8(dump.readAllStandardOutput()).split(u'\n');

  // Values print with their field padding. The six double-byte characters of the name take 12 of
  // the 36 bytes of Bamei, which leaves 24 spaces.
  const QString bamei = QStringLiteral("SE.Bamei=テストホース") + QString(24, u' ');
  for (const QString& expected :
       {QStringLiteral("SE.RecordSpec=SE"), QStringLiteral("SE.MakeDate=20261213"), bamei,
        QStringLiteral("SE.AiteUma2.KettoNum=2019100002"), QStringLiteral("SE.HaronTimeL4=470"),
        QStringLiteral("WE.HappyoTime=12130930"), QStringLiteral("WE.HenkoID=3"),
        QStringLiteral("SK.AncestorNum14=00000014"), QStringLiteral("HC length=60 (no layout)"),
        QStringLiteral("ZZ length=6 (unknown kind)")})
    EXPECT_TRUE(lines.contains(expected)) << expected.toStdString();

  // Dates as one value, no line-end field, one line per other field.
  EXPECT_FALSE(lines.contains(QStringLiteral("SE.MakeDate.Year=2026")));
  for (const QString& line : lines) EXPECT_FALSE(line.contains(QStringLiteral("crlf"))) << line.toStdString();
  // Every SE entry except the line end prints exactly one line, so the count of "SE." lines is the
  // number of layout entries minus one.
  const qsizetype seLines =
      std::count_if(lines.begin(), lines.end(), [](const QString& l) { return l.startsWith("SE."); });
  EXPECT_EQ(seLines, static_cast<qsizetype>(jvdata::kindInfo(QStringLiteral("SE"))->layout().entries.size()) - 1);
}
