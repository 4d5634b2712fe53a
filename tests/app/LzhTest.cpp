// Archives written by the LZH writer, read back with liblhasa.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <map>
#include <memory>

#include "app/ZB_function.h"
#include "platform/Cp932.h"
#include "platform/Lzh.h"
#include "support/AppFolder.h"
#include "support/LhaArchive.h"

namespace {

using lhatest::ArchivedEntry;
using lhatest::readArchive;

// Turns text into code page 932 bytes, the form the archive keeps names in, so expected raw paths
// can be compared byte for byte.
QByteArray sjis(const QString& text) { return cp932::encode(text); }

// Parent folders are made first because several tests write into nested paths under a fresh
// temporary folder. On a failed open, ASSERT_TRUE returns from this helper only, not from the
// calling test.
void writeFile(const QString& path, const QByteArray& bytes) {
  QDir().mkpath(QFileInfo(path).path());
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(bytes);
}

// The fixed seed makes each run produce the same bytes. Each byte is drawn evenly from 0..255, so
// the data has almost nothing to compress and is expected to be stored as it is.
QByteArray randomBytes(int size, quint32 seed) {
  QRandomGenerator gen(seed);
  QByteArray b(size, '\0');
  for (auto& c : b) c = static_cast<char>(gen.bounded(256));
  return b;
}

// Words from a small vocabulary: many matches of every length and distance.
QByteArray wordSoup(int size, quint32 seed) {
  // bounded(9) below must match the nine entries here. The CRLF and the multibyte UTF-8 words add
  // line breaks and non-ASCII bytes to the match mix.
  static const char* const words[] = {"race ", "horse ", "turf ", "dirt ", "going ", "1:35:2 ", "\r\n", "東京 ", "芝 "};
  QRandomGenerator gen(seed);
  QByteArray b;
  while (b.size() < size) b += QString::fromUtf8(words[gen.bounded(9)]).toUtf8();
  // Whole words overshoot the requested size, so the tail is cut to exactly size bytes.
  return b.left(size);
}

// Byte i occurs fib(i) times in random order: its optimal codes would be far
// longer than the 16 bits the format allows.
QByteArray fibonacciBytes() {
  QByteArray b;
  quint64 a = 1, c = 1;
  // a and c are consecutive Fibonacci numbers, so 'A' and 'B' get one byte each and the 24th
  // symbol gets 46368. That makes 121392 bytes in all.
  for (int sym = 0; sym < 24; ++sym) {
    b += QByteArray(static_cast<qsizetype>(a), static_cast<char>('A' + sym));
    const quint64 next = a + c;
    a = c;
    c = next;
  }
  QRandomGenerator gen(7);
  // A Fisher-Yates shuffle with a fixed seed: position i swaps with one in 0..i, so the order is
  // random yet the same on every run, and the symbols are scattered instead of lying in long runs.
  for (qsizetype i = b.size() - 1; i > 0; --i) std::swap(b[i], b[gen.bounded(i + 1)]);
  return b;
}

// Each test gets its own temporary folder, removed when the fixture ends. src() is the file or
// folder to pack and archive() the output, both inside that folder.
class LzhArchive : public ::testing::Test {
 protected:
  QTemporaryDir tmp;
  QString src() const { return tmp.filePath(QStringLiteral("src")); }
  QString archive() const { return tmp.filePath(QStringLiteral("out.lzh")); }
};

}  // namespace

TEST(LzhCrc, IsTheCrc16OfLzh) {
  // 0xBB3D is the published check value of the CRC-16 used by LHA for the nine ASCII digits.
  EXPECT_EQ(lzh::crc16(QByteArrayLiteral("123456789")), 0xBB3D);
  // Empty input leaves the initial register value of 0.
  EXPECT_EQ(lzh::crc16(QByteArray()), 0);
}

TEST_F(LzhArchive, SingleFilesRoundTripAndPickStoredOrCompressed) {
  struct Case {
    const char* label;
    QByteArray content;
    const char* method;
  };
  // The line is 38 bytes long, and 200*1024/38 truncates to 5389 copies, about 200 KiB.
  const QByteArray repetitive = QByteArray("ABCDEFGHIJ0123456789 horse race 2026\r\n").repeated(200 * 1024 / 38);
  // Empty, one-byte and random content cannot shrink and are expected stored (-lh0-); the rest are
  // expected compressed. 8191 is one byte short of the 8 KiB window of -lh5-, so each copy lies
  // just inside match reach.
  const std::vector<Case> cases = {
      {"empty file", QByteArray(), "-lh0-"},
      {"small text", QByteArrayLiteral("the race, the race, the race is on"), "-lh5-"},
      {"one byte", QByteArrayLiteral("x"), "-lh0-"},
      {"random bytes", randomBytes(4096, 1), "-lh0-"},
      {"200 KiB repetitive", repetitive, "-lh5-"},
      {"one repeated byte", QByteArray(70000, 'z'), "-lh5-"},
      {"word soup over several blocks", wordSoup(300 * 1024, 2), "-lh5-"},
      {"skewed symbol counts", fibonacciBytes(), "-lh5-"},
      {"random block repeated at the window's edge", randomBytes(8191, 3).repeated(4), "-lh5-"},
  };
  // Every case overwrites the same source file and archive. SCOPED_TRACE labels any failure with
  // the case.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    writeFile(src(), c.content);
    const lzh::Result r = lzh::writeArchive(src(), archive());
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    const auto entries = readArchive(archive());
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].method, c.method);
    // The writer is expected to emit level-2 headers.
    EXPECT_EQ(entries[0].level, 2);
    EXPECT_EQ(entries[0].rawPath, QByteArray("src"));
    EXPECT_EQ(entries[0].crc, lzh::crc16(c.content));
    // EXPECT_TRUE on == instead of EXPECT_EQ, so a failure prints the two sizes rather than
    // dumping up to 300 KiB of content.
    EXPECT_TRUE(entries[0].content == c.content) << entries[0].content.size() << " bytes back of " << c.content.size();
  }
}

TEST_F(LzhArchive, RepetitiveFileShrinks) {
  // The 16-byte phrase is repeated 12800 times (204800 bytes) and must compress to under 4096
  // bytes.
  const QByteArray repetitive = QByteArray("race 2026 horse ").repeated(200 * 1024 / 16);
  EXPECT_LT(lzh::compressLh5(repetitive).size(), repetitive.size() / 50);
}

TEST_F(LzhArchive, FolderGoesInWholeWithRelativeCp932Paths) {
  const QString hyo = QStringLiteral("表示.txt");  // 表 ends in the byte 0x5C
  // All capitals: readers lower-case such names in archives marked as MS-DOS ones.
  writeFile(src() + QStringLiteral("/INDEX.HTML"), QByteArrayLiteral("<html>top</html>"));
  // The second character of the name's first kanji ends in the same byte as a path separator, so a
  // writer that splits paths on raw bytes would break this entry.
  writeFile(src() + QStringLiteral("/sub/") + hyo, sjis(QStringLiteral("東京 芝1600m")));
  writeFile(src() + QStringLiteral("/sub/日本語 フォルダ/ソース.csv"), wordSoup(20000, 4));
  // A folder with nothing in it must still appear as its own entry.
  QDir().mkpath(src() + QStringLiteral("/空"));
  const lzh::Result r = lzh::writeArchive(src(), archive());
  ASSERT_TRUE(r.ok) << r.error.toStdString();

  std::map<QByteArray, ArchivedEntry> byPath;
  // Keys are raw archive bytes, so lookups below use code page 932. operator[] inserts an empty
  // entry for a missing key, which is why the folder loop checks count first.
  for (const auto& e : readArchive(archive())) byPath[e.rawPath] = e;
  const QByteArray sub = "sub/";
  const QByteArray deep = sub + sjis(QStringLiteral("日本語 フォルダ")) + "/";
  const QByteArray empty = sjis(QStringLiteral("空")) + "/";
  // Six entries: three files plus the folders sub/, the deep folder and the empty one. The packed
  // folder itself gets no entry, since paths are relative to it.
  ASSERT_EQ(byPath.size(), 6u);
  EXPECT_EQ(byPath["INDEX.HTML"].content, QByteArrayLiteral("<html>top</html>"));
  EXPECT_EQ(byPath[sub + sjis(hyo)].content, sjis(QStringLiteral("東京 芝1600m")));
  EXPECT_EQ(byPath[deep + sjis(QStringLiteral("ソース.csv"))].content, wordSoup(20000, 4));
  EXPECT_EQ(byPath[deep + sjis(QStringLiteral("ソース.csv"))].method, "-lh5-");
  for (const QByteArray& folder : {sub, deep, empty}) {
    ASSERT_TRUE(byPath.count(folder)) << folder.toStdString();
    EXPECT_EQ(byPath[folder].method, "-lhd-");
  }
}

// The archive is written inside the folder being packed. On the second run, neither the archive
// being written nor the old one lying there may end up as an entry.
TEST_F(LzhArchive, ArchiveInsideThePackedFolderDoesNotPackItself) {
  writeFile(src() + QStringLiteral("/a.txt"), QByteArrayLiteral("a"));
  const QString inside = src() + QStringLiteral("/out.lzh");
  ASSERT_TRUE(lzh::writeArchive(src(), inside).ok);
  ASSERT_TRUE(lzh::writeArchive(src(), inside).ok);  // again, with the old archive lying there
  const auto entries = readArchive(inside);
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].rawPath, QByteArray("a.txt"));
}

TEST_F(LzhArchive, FailuresLeaveNoArchiveAndSayWhy) {
  const lzh::Result missing = lzh::writeArchive(tmp.filePath(QStringLiteral("nothing")), archive());
  EXPECT_FALSE(missing.ok);
  EXPECT_FALSE(missing.error.isEmpty());
  EXPECT_FALSE(QFile::exists(archive()));

  // A name that code page 932 cannot hold must not turn into "?" in the archive.
  writeFile(src() + QStringLiteral("/馬🐎.txt"), QByteArrayLiteral("x"));
  // The rejected name must also leave no partial archive behind.
  const lzh::Result unnamed = lzh::writeArchive(src(), archive());
  EXPECT_FALSE(unnamed.ok);
  EXPECT_FALSE(QFile::exists(archive()));
}

// makeLzh must accept paths with backslashes. The folder entry race/ comes first, so the file is
// entries[1], stored with a forward slash.
TEST_F(LzhArchive, MakeLzhPacksTheFolderNamedWithBackslashes) {
  writeFile(src() + QStringLiteral("/race/1R.html"), QByteArrayLiteral("<p>1R</p>"));
  QString source = src();
  QString target = archive();
  source.replace(QLatin1Char('/'), QLatin1Char('\\'));
  target.replace(QLatin1Char('/'), QLatin1Char('\\'));
  EXPECT_TRUE(ZB_function::makeLzh(source, target, 0).ok);
  const auto entries = readArchive(archive());
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[1].rawPath, QByteArray("race/1R.html"));
  EXPECT_EQ(entries[1].content, QByteArrayLiteral("<p>1R</p>"));

  // A failure comes back to the caller with the writer's reason.
  const lzh::Result failed = ZB_function::makeLzh(source + QStringLiteral("\\nothing"), target, 0);
  EXPECT_FALSE(failed.ok);
  EXPECT_FALSE(failed.error.isEmpty());
}
