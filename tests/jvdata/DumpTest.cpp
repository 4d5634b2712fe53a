// The record dump, through the jvdump program on a file of mixed kinds.
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include "JVTestSupport.h"
#include "jvdata/JVRecordDump.h"

namespace {

QByteArray build(const char* kind, const jvdata::FieldValues& values) {
  QString error;
  const auto record = jvdata::buildRecord(QString::fromLatin1(kind), values, &error);
  EXPECT_TRUE(record) << error.toStdString();
  return record.value_or(QByteArray());
}

}  // namespace

TEST(Dump, SplitsAFileAfterEveryLineEnd) {
  const QByteArray file = "AB\r\nCDE\r\nF";
  const std::vector<QByteArrayView> records = jvdata::splitRecords(file);
  ASSERT_EQ(records.size(), 3u);
  EXPECT_EQ(records[0], "AB\r\n");
  EXPECT_EQ(records[1], "CDE\r\n");
  EXPECT_EQ(records[2], "F");
}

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
  ASSERT_TRUE(dump.waitForFinished(30000));
  EXPECT_EQ(dump.exitCode(), 0);
  const QStringList lines = QString::fromUtf8(dump.readAllStandardOutput()).split(u'\n');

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
  const qsizetype seLines =
      std::count_if(lines.begin(), lines.end(), [](const QString& l) { return l.startsWith("SE."); });
  EXPECT_EQ(seLines, static_cast<qsizetype>(jvdata::kindInfo(QStringLiteral("SE"))->layout().entries.size()) - 1);
}
