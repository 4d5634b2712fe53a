// Lookups in CodeTable.csv through clsCodeConv and ZB_function::getCodeName.
#include <gtest/gtest.h>

#include <QFile>

#include "app/ZB_function.h"
#include "app/clsCodeConv.h"
#include "platform/Cp932.h"
#include "platform/MsgBox.h"
#include "support/AppFolder.h"

using ZB_function::getCodeName;

namespace {

// Text of the message box shown once for each load of a malformed file.
const QString kMalformed = QStringLiteral("CSVファイルが不正です");

void writeTable(const TempAppFolder& folder, const QString& text) {
  // The reader expects CP932 bytes, so tests write through cp932::encode.
  folder.write(QStringLiteral("CodeTable.csv"), cp932::encode(text));
}

QString name(const char* table, const char* code, int position) {
  return getCodeName(QString::fromUtf8(table), QString::fromUtf8(code), position);
}

}  // namespace

TEST(CodeTable, NamesByPosition) {
  TempAppFolder folder;
  msgbox::ScopedScriptedHost host;
  // Names are split on commas only, and the empty field after 2002,1 counts as position 1.
  writeTable(folder, QStringLiteral("2001,05,A,B,C\r\n2001,06,中山競馬場,中,中山\r\n2002,1,,土\r\n"));
  // Codes must match exactly, so 5, a trailing blank or another table give nothing. Table 20010
  // with code 5 does not match 2001,05, so table and code are compared as separate fields.
  const std::vector<std::tuple<const char*, const char*, int, const char*>> cases = {
      {"2001", "05", 1, "A"}, {"2001", "05", 3, "C"},    {"2001", "05", 4, ""}, {"2001", "05", 0, ""},
      {"2001", "05", -1, ""}, {"2001", "06", 3, "中山"}, {"2002", "1", 1, ""},  {"2002", "1", 2, "土"},
      {"2001", "5", 1, ""},   {"2001", "05 ", 1, ""},    {"2002", "05", 1, ""}, {"20010", "5", 1, ""},
  };
  for (const auto& [table, code, position, expected] : cases)
    EXPECT_EQ(name(table, code, position), QString::fromUtf8(expected)) << table << "/" << code << "/" << position;
  EXPECT_TRUE(host->shown.empty());
}

TEST(CodeTable, FirstOfEqualRowsWinsAndUnterminatedLastLineIsNotRead) {
  TempAppFolder folder;
  msgbox::ScopedScriptedHost host;
  // The last line has no CR LF, so 2001,07 is never read.
  writeTable(folder, QStringLiteral("2001,05,first\r\n2001,05,second\r\n2001,07,中京"));
  EXPECT_EQ(name("2001", "05", 1), QStringLiteral("first"));
  EXPECT_EQ(name("2001", "07", 1), QString());
  EXPECT_TRUE(host->shown.empty());
}

TEST(CodeTable, MalformedLineShowsOneMessagePerLoadAndEmptiesEveryLookup) {
  TempAppFolder folder;
  msgbox::ScopedScriptedHost host;
  // An empty last line and a line with one comma: both malformed.
  writeTable(folder, QStringLiteral("2001,05,東京\r\n2001;06\r\n2002,1,土\r\n\r\n"));
  // Fifty lookups after one bad load raise one message, not fifty.
  for (int i = 0; i < 50; ++i) EXPECT_EQ(name("2001", "05", 1), QString());
  EXPECT_EQ(host.get().prompts(), QStringList{kMalformed});

  // Mended, the file takes effect at the next lookup.
  writeTable(folder, QStringLiteral("2001,05,東京\r\n"));
  EXPECT_EQ(name("2001", "05", 1), QStringLiteral("東京"));
  // Mending the file and reloading it shows no new message.
  EXPECT_EQ(host->shown.size(), 1u);
}

TEST(CodeTable, EmptyFileGivesEmptyNamesWithoutMessage) {
  TempAppFolder folder;
  msgbox::ScopedScriptedHost host;
  // An empty file is not malformed: it simply holds no rows.
  writeTable(folder, QString());
  EXPECT_EQ(name("2001", "05", 1), QString());
  EXPECT_TRUE(host->shown.empty());
}

TEST(CodeTable, MissingFileIsReportedOnceUntilItAppears) {
  TempAppFolder folder;
  msgbox::ScopedScriptedHost host;
  for (int i = 0; i < 20; ++i) EXPECT_EQ(name("2001", "05", 3), QString());
  // The missing file is reported once across twenty lookups, and a later lookup loads the file
  // once it exists.
  EXPECT_EQ(host.get().prompts(), QStringList{QStringLiteral("ファイルが見つかりません。")});
  writeTable(folder, QStringLiteral("2001,05,東京競馬場,東,東京\r\n"));
  EXPECT_EQ(name("2001", "05", 3), QStringLiteral("東京"));
}

TEST(CodeTable, RewriteOfSameSizeTakesEffectAtNextLookup) {
  TempAppFolder folder;
  msgbox::ScopedScriptedHost host;
  writeTable(folder, QStringLiteral("2001,05,A\r\n"));
  EXPECT_EQ(name("2001", "05", 1), QStringLiteral("A"));
  // The byte count is the same as before, so the reader must notice the change by more than size
  // alone.
  writeTable(folder, QStringLiteral("2001,05,B\r\n"));
  EXPECT_EQ(name("2001", "05", 1), QStringLiteral("B"));
}

// A load looks the file up thousands of times: inside its session the file is
// checked once, and a change shows at the first lookup after the session.
TEST(CodeTable, SessionChecksTheFileOnceAndSeesAChangeAfterIt) {
  TempAppFolder folder;
  msgbox::ScopedScriptedHost host;
  writeTable(folder, QStringLiteral("2001,05,A\r\n"));
  {
    ZB_function::CodeTableSession session;
    EXPECT_EQ(name("2001", "05", 1), QStringLiteral("A"));
    writeTable(folder, QStringLiteral("2001,05,B\r\n"));
    // Inside the session the file was checked only at the first lookup, so B is not seen.
    EXPECT_EQ(name("2001", "05", 1), QStringLiteral("A"));
    {
      // A nested session does not check the file again either.
      ZB_function::CodeTableSession inner;
      EXPECT_EQ(name("2001", "05", 1), QStringLiteral("A"));
    }
    EXPECT_EQ(name("2001", "05", 1), QStringLiteral("A"));
  }
  EXPECT_EQ(name("2001", "05", 1), QStringLiteral("B"));
  writeTable(folder, QStringLiteral("2001,05,C\r\n"));
  // A fresh session checks the file at its first lookup and sees C.
  ZB_function::CodeTableSession next;
  EXPECT_EQ(name("2001", "05", 1), QStringLiteral("C"));
}

TEST(CodeTable, ClassLoadsOnFileName) {
  TempAppFolder folder;
  msgbox::ScopedScriptedHost host;
  writeTable(folder, QStringLiteral("2009,23,平地　ダート  左回り,ダート・左,Dirt,ダ,ダ左\r\n"));
  clsCodeConv conv;
  EXPECT_EQ(conv.GetCodeName(QStringLiteral("2009"), QStringLiteral("23"), 3), QString());  // nothing loaded yet
  // FileName sets the path and loads the file; positions then count from 1, so 3 is the third
  // name.
  conv.FileName(folder.file(QStringLiteral("CodeTable.csv")));
  EXPECT_EQ(conv.GetCodeName(QStringLiteral("2009"), QStringLiteral("23"), 1), QStringLiteral("平地　ダート  左回り"));
  EXPECT_EQ(conv.GetCodeName(QStringLiteral("2009"), QStringLiteral("23"), 3), QStringLiteral("Dirt"));
}
