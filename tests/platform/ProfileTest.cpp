/*
 * Tests the INI profile reader and writer through a fixture that gives each test its own temporary
 * folder with one settings file in it. Helpers write raw bytes to that file, read them back, and
 * call profile::getString and profile::writeString on it, so each case can compare the whole file
 * byte for byte. Reads are checked for section and key matching, the default when nothing matches,
 * cutting to the caller's buffer in CP932 bytes, and line ends and the UTF-8 signature. Writes are
 * checked for replacing, adding, removing and refusing keys without touching any other line.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <optional>

#include "platform/Cp932.h"
#include "platform/Profile.h"

namespace {

class ProfileTest : public ::testing::Test {
 protected:
  // Every helper uses the same default name, so put, contents, get and write all act on one file
  // inside dir_; another name only builds a path.
  QString path(const QString& name = QStringLiteral("Moskel.ini")) const { return dir_.filePath(name); }

  // Replaces the whole file with these bytes; in a void helper ASSERT_TRUE returns from the helper
  // on failure, and the failure is recorded against the running test.
  void put(const QByteArray& bytes) const {
    QFile f(path());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
  }
  // A file that is absent or cannot be opened reads as an empty byte array, the same as an empty
  // file.
  QByteArray contents() const {
    QFile f(path());
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }

  // What getString gave back: the text it wrote into its output argument and its return value,
  // which the buffer test treats as a CP932 byte count.
  struct Read {
    QString text;
    int count;
  };
  // The default "DEF" is three bytes, which is why every case that falls back to it expects a
  // count of 3.
  Read get(const QString& section, const QString& key, const QString& def = QStringLiteral("DEF"),
           int bufferSize = 256) const {
    Read r;
    r.count = profile::getString(section, key, def, r.text, bufferSize, path());
    return r;
  }
  // A std::nullopt value asks writeString to remove the key; an empty QString writes the key with
  // nothing after the equals sign.
  bool write(const QString& section, const QString& key, const std::optional<QString>& value) const {
    return profile::writeString(section, key, value, path());
  }

  // gtest builds a new fixture for each test, so each test gets a fresh folder and never sees
  // another test's file.
  QTemporaryDir dir_;
};

// Encodes to CP932, the byte form the files hold when they have no UTF-8 signature.
QByteArray sjis(const QString& s) { return cp932::encode(s); }

TEST_F(ProfileTest, ReadsTheFirstMatchingSectionAndKey) {
  // The cases show that section and key names match without regard to case or surrounding blanks,
  // that values lose blanks and tabs at both ends, that a line starting with ';' is skipped, and
  // that a value may itself hold '='.
  put("stray=outside\r\n"
      "[Graph]\r\n"
      " iniGraph(0) = false \r\n"
      "INIGRAPH(0)=true\r\n"
      "; kakeritu=0.9\r\n"
      "kakeritu=\t0.25 \r\n"
      "empty=\r\n"
      "blanks=   \r\n"
      "no value line\r\n"
      "path=a=b\r\n"
      "\r\n"
      "[graph]\r\n"
      "later=1\r\n"
      "[ Other ]\r\n"
      "stray=inside\r\n" +
      sjis(QStringLiteral("[馬場]\r\n名前=東京\r\n")) +
      sjis(QStringLiteral("[ゾ]\r\nk=ゾ\r\n")));  // "ゾ" ends in the byte of ']'
  // Each count is the length of the returned text in CP932 bytes: two-byte kanji make 東京 count 4
  // and ゾ count 2.
  const struct {
    const char* section;
    const char* key;
    QString text;
    int count;
  } cases[] = {
      {"graph", "iniGraph(0)", QStringLiteral("false"), 5},
      {"GRAPH", "Kakeritu", QStringLiteral("0.25"), 4},
      {"graph", "empty", QString(), 0},
      {"graph", "blanks", QString(), 0},
      {"graph", "path", QStringLiteral("a=b"), 3},
      {"graph", "no value line", QStringLiteral("DEF"), 3},
      {"graph", "later", QStringLiteral("DEF"), 3},  // only the first [graph] counts
      {"graph", "stray", QStringLiteral("DEF"), 3},  // keys before any section belong to none
      {"other", "stray", QStringLiteral("inside"), 6},
      {"missing", "kakeritu", QStringLiteral("DEF"), 3},
      {" graph ", " kakeritu ", QStringLiteral("0.25"), 4},
      {"馬場", "名前", QStringLiteral("東京"), 4},
      {"ゾ", "k", QStringLiteral("ゾ"), 2},
  };
  for (const auto& c : cases) {
    // Names the failing case in the gtest output, since all the cases run inside one test.
    SCOPED_TRACE(std::string(c.section) + "/" + c.key);
    const Read r = get(QString::fromUtf8(c.section), QString::fromUtf8(c.key));
    EXPECT_EQ(r.text, c.text);
    EXPECT_EQ(r.count, c.count);
  }
}

// With no file, the default comes back with its trailing blanks cut and its leading ones kept, and
// reading never creates the file.
TEST_F(ProfileTest, MissingFileGivesTheDefaultWithoutTrailingBlanks) {
  Read r = get(QStringLiteral("graph"), QStringLiteral("kakeritu"), QStringLiteral("0.3"));
  EXPECT_EQ(r.text, QStringLiteral("0.3"));
  EXPECT_EQ(r.count, 3);
  r = get(QStringLiteral("graph"), QStringLiteral("kakeritu"), QStringLiteral(" 0.3  "));
  EXPECT_EQ(r.text, QStringLiteral(" 0.3"));
  r = get(QStringLiteral("graph"), QStringLiteral("kakeritu"), QString());
  EXPECT_EQ(r.text, QString());
  EXPECT_EQ(r.count, 0);
  EXPECT_FALSE(QFile::exists(path()));

  ASSERT_TRUE(QDir(dir_.path()).mkdir(QStringLiteral("Moskel.ini")));  // unreadable: a folder
  // A folder in the file's place cannot be read as a file, so the lookup falls back to the
  // default.
  EXPECT_EQ(get(QStringLiteral("graph"), QStringLiteral("kakeritu")).text, QStringLiteral("DEF"));
}

// The caller's buffer holds bufferSize - 1 bytes of CP932 and never half a
// double-byte character; the count is in bytes.
TEST_F(ProfileTest, CutsValuesToTheCallersBuffer) {
  // 300 one-byte characters overflow a 256-byte buffer, 200 of あ make 400 CP932 bytes, and ｱ is
  // half-width kana at one byte each.
  const QString ascii(300, QLatin1Char('x'));
  const QString wide(200, QChar(u'あ'));
  // The leading 'a' shifts every double-byte character to an odd offset: 1 + 127 × 2 = 255 bytes
  // fill the 255 usable bytes of a 256 buffer exactly, so 128 characters fit.
  const QString mixed = QStringLiteral("a") + wide;
  const QString kana(300, QChar(u'ｱ'));
  put("[s]\r\nascii=" + ascii.toLatin1() + "\r\nwide=" + sjis(wide) + "\r\nmixed=" + sjis(mixed) +
      "\r\nkana=" + sjis(kana) + "\r\nshort=" + sjis(QStringLiteral("東京")) + "\r\n");
  // With bufferSize 256 there are 255 usable bytes, so wide stops at 127 characters (254 bytes)
  // because a 128th would need bytes 255 and 256; bufferSize 4 leaves 3 bytes, enough for 東 but
  // not for half of 京; sizes 1 and 0 leave no room at all.
  const struct {
    const char* key;
    int bufferSize;
    QString text;
    int count;
  } cases[] = {
      {"ascii", 256, ascii.left(255), 255},
      {"ascii", 1024, ascii, 300},
      {"wide", 256, wide.left(127), 254},
      {"wide", 1024, wide, 400},
      {"mixed", 256, mixed.left(128), 255},
      {"mixed", 1024, mixed, 401},
      {"kana", 256, kana.left(255), 255},
      {"short", 4, QStringLiteral("東"), 2},
      {"short", 5, QStringLiteral("東京"), 4},
      {"short", 1, QString(), 0},
      {"short", 0, QString(), 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.key) + " " + std::to_string(c.bufferSize));
    const Read r = get(QStringLiteral("s"), QString::fromUtf8(c.key), QString(), c.bufferSize);
    EXPECT_EQ(r.text, c.text);
    EXPECT_EQ(r.count, c.count);
  }
  // The default goes through the same cut: 200 of あ shrink to 127 characters, which is 254 bytes.
  const Read def = get(QStringLiteral("s"), QStringLiteral("none"), wide, 256);
  EXPECT_EQ(def.text, wide.left(127));
  EXPECT_EQ(def.count, 254);
}

// A lone LF or a lone CR each ends a line. With a UTF-8 signature the count stays in CP932 bytes:
// three katakana at two bytes each plus '2' make 7, not the 10 UTF-8 bytes in the file.
TEST_F(ProfileTest, ReadsLfOnlyAndUtf8SignedFiles) {
  put("[site]\nsite=x\n[Van]\rLastTime=20050101000000\r");
  EXPECT_EQ(get(QStringLiteral("site"), QStringLiteral("site")).text, QStringLiteral("x"));
  EXPECT_EQ(get(QStringLiteral("van"), QStringLiteral("lasttime")).text, QStringLiteral("20050101000000"));

  put("\xEF\xBB\xBF[site]\r\nsite=" + QStringLiteral("サイト2").toUtf8() + "\r\n");
  const Read r = get(QStringLiteral("site"), QStringLiteral("site"));
  EXPECT_EQ(r.text, QStringLiteral("サイト2"));
  EXPECT_EQ(r.count, 7);
}

// Every write is checked against the whole file: the other lines keep every
// byte.
TEST_F(ProfileTest, WriteChangesOnlyItsOwnLine) {
  // Every expected file starts with this comment line and section header, which must come through
  // unchanged.
  const QByteArray head = "; settings\r\n[graph]\r\n";
  put(head + "iniGraph(0)=true\r\nKakeritu = 0.3  \r\nz=1\r\n\r\n[Tekisei]\r\nparaTekisei(0)=1\r\n");

  // The section matches without regard to case, and the key line keeps its own spelling and its
  // spacing around '='; only the value and its trailing blanks change.
  ASSERT_TRUE(write(QStringLiteral("GRAPH"), QStringLiteral("kakeritu"), QStringLiteral("0.25")));
  EXPECT_EQ(contents(), head + "iniGraph(0)=true\r\nKakeritu = 0.25\r\nz=1\r\n\r\n[Tekisei]\r\nparaTekisei(0)=1\r\n");

  // A new key goes after the section's last key, before its blank lines.
  ASSERT_TRUE(write(QStringLiteral("graph"), QStringLiteral("iniGraph(1)"), QStringLiteral("false")));
  EXPECT_EQ(contents(), head +
                            "iniGraph(0)=true\r\nKakeritu = 0.25\r\nz=1\r\niniGraph(1)=false\r\n\r\n"
                            "[Tekisei]\r\nparaTekisei(0)=1\r\n");

  // An empty value keeps the key with nothing after '=', which reads back as count 0 and not as
  // the default.
  ASSERT_TRUE(write(QStringLiteral("graph"), QStringLiteral("z"), QString()));
  EXPECT_EQ(get(QStringLiteral("graph"), QStringLiteral("z"), QStringLiteral("d")).count, 0);
  EXPECT_TRUE(contents().contains("\r\nz=\r\n"));
}

// With no file, the write creates one in CP932 with CRLF line ends; a later new section is added
// at the end of the file.
TEST_F(ProfileTest, WriteCreatesFileSectionAndKey) {
  ASSERT_TRUE(write(QStringLiteral("Tekisei"), QStringLiteral("paraTekiseiKikan"), QStringLiteral("1.5年以内")));
  EXPECT_EQ(contents(), "[Tekisei]\r\nparaTekiseiKikan=" + sjis(QStringLiteral("1.5年以内")) + "\r\n");

  ASSERT_TRUE(write(QStringLiteral("Van"), QStringLiteral("LastTime"), QStringLiteral("20030401000000")));
  EXPECT_EQ(contents(), "[Tekisei]\r\nparaTekiseiKikan=" + sjis(QStringLiteral("1.5年以内")) +
                            "\r\n[Van]\r\nLastTime=20030401000000\r\n");
  EXPECT_EQ(get(QStringLiteral("Tekisei"), QStringLiteral("paraTekiseiKikan")).text, QStringLiteral("1.5年以内"));

  // A file whose last line has no line end: the new section starts on a line
  // of its own, and so does a key added after such a line.
  put("[a]\r\nx=1");
  ASSERT_TRUE(write(QStringLiteral("b"), QStringLiteral("y"), QStringLiteral("2")));
  EXPECT_EQ(contents(), "[a]\r\nx=1\r\n[b]\r\ny=2\r\n");
  put("[a]\r\nx=1");
  ASSERT_TRUE(write(QStringLiteral("a"), QStringLiteral("y"), QStringLiteral("2")));
  EXPECT_EQ(contents(), "[a]\r\nx=1\r\ny=2\r\n");
  // A section header with no line end and no keys still gets the new key on a line of its own.
  put("[a]");
  ASSERT_TRUE(write(QStringLiteral("a"), QStringLiteral("y"), QStringLiteral("2")));
  EXPECT_EQ(contents(), "[a]\r\ny=2\r\n");
}

// Removing drops every line of that key in the section whatever its case, here both Mode and mode,
// and leaves the same key in other sections alone.
TEST_F(ProfileTest, WritingNoValueRemovesTheKey) {
  const QByteArray before = "[DatabaseInfo]\r\nMode=Usual\r\nmode=ThisWeek\r\nGetSLOP=True\r\n[x]\r\nMode=1\r\n";
  put(before);
  ASSERT_TRUE(write(QStringLiteral("DatabaseInfo"), QStringLiteral("Mode"), std::nullopt));
  EXPECT_EQ(contents(), "[DatabaseInfo]\r\nGetSLOP=True\r\n[x]\r\nMode=1\r\n");
  // With both lines gone, the read falls back to the given default.
  EXPECT_EQ(get(QStringLiteral("DatabaseInfo"), QStringLiteral("Mode"), QStringLiteral("Usual")).text,
            QStringLiteral("Usual"));

  // Removing a key that is already gone, or one in a missing section, succeeds and leaves every
  // byte as it was.
  const QByteArray after = contents();
  ASSERT_TRUE(write(QStringLiteral("DatabaseInfo"), QStringLiteral("Mode"), std::nullopt));
  ASSERT_TRUE(write(QStringLiteral("none"), QStringLiteral("Mode"), std::nullopt));
  EXPECT_EQ(contents(), after);

  // Removing from a missing file succeeds without creating the file.
  ASSERT_TRUE(QFile::remove(path()));
  ASSERT_TRUE(write(QStringLiteral("DatabaseInfo"), QStringLiteral("Mode"), std::nullopt));
  EXPECT_FALSE(QFile::exists(path()));
}

TEST_F(ProfileTest, WriteKeepsTheFilesLineEndsAndEncoding) {
  // In a file with LF-only line ends, the added key and the new section with its key also end in
  // LF alone.
  put("[site]\nsite=x\n");
  ASSERT_TRUE(write(QStringLiteral("site"), QStringLiteral("other"), QStringLiteral("y")));
  ASSERT_TRUE(write(QStringLiteral("Van"), QStringLiteral("LastTime"), QStringLiteral("1")));
  EXPECT_EQ(contents(), "[site]\nsite=x\nother=y\n[Van]\nLastTime=1\n");

  const QByteArray bom = "\xEF\xBB\xBF";
  // With a UTF-8 signature, the value is written in UTF-8 and the signature stays at the front.
  put(bom + "[site]\r\nsite=x\r\n");
  ASSERT_TRUE(write(QStringLiteral("site"), QStringLiteral("site"), QStringLiteral("サイト2")));
  EXPECT_EQ(contents(), bom + "[site]\r\nsite=" + QStringLiteral("サイト2").toUtf8() + "\r\n");
}

// A write that would corrupt the file or lose text fails and leaves the
// file as it was.
TEST_F(ProfileTest, RefusedWritesLeaveTheFileAlone) {
  const QByteArray before = "[graph]\r\nkakeritu=0.3\r\n";
  put(before);
  // Refused: values holding a line end or a character with no CP932 form, keys holding '=',
  // starting with ';' or made only of blanks, and section names that are empty, hold ']' or hold a
  // line end.
  const struct {
    const char* section;
    const char* key;
    std::optional<QString> value;
  } cases[] = {
      {"graph", "kakeritu", QStringLiteral("0.3\r\n[Van]\r\nLastTime=0")},
      {"graph", "kakeritu", QStringLiteral("a\nb")},
      {"graph", "kakeritu", QStringLiteral("€")},  // no CP932 form
      {"graph", "a=b", QStringLiteral("1")},
      {"graph", ";c", QStringLiteral("1")},
      {"graph", "  ", QStringLiteral("1")},
      {"", "kakeritu", QStringLiteral("1")},
      {"gr]aph", "kakeritu", QStringLiteral("1")},
      {"graph\n[x", "kakeritu", QStringLiteral("1")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.section) + "/" + c.key);
    EXPECT_FALSE(write(QString::fromUtf8(c.section), QString::fromUtf8(c.key), c.value));
    EXPECT_EQ(contents(), before);
  }
  // A path inside folders that do not exist makes the write return false.
  EXPECT_FALSE(profile::writeString(QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"),
                                    dir_.filePath(QStringLiteral("no/such/folder/x.ini"))));
}

}  // namespace
