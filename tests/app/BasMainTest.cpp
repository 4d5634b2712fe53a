/*
 * Checks basMain's fixed tables. initSubDBNames fills the list of sub-database file names, and
 * minLong returns the smaller of two values. jvErrorText turns a JV-Link result code into a short
 * text, a CR LF and a long text, and gives one default text for any code it does not know.
 */
#include "app/basMain.h"

#include <gtest/gtest.h>

#include <algorithm>

// Indexes 11..20 and 23..32 each hold a run of ten numbered files, so checking both ends of each
// run pins the whole layout; the last four names sit outside the alphabetical run.
TEST(SubDBFileNames, HoldsTheFiftyNamesInMaintenanceOrder) {
  basMain::initSubDBNames();
  const auto& n = basMain::subDBFileNames;
  EXPECT_EQ(n[0], "subBANUSI.mdb");
  EXPECT_EQ(n[10], "subMINING.mdb");
  EXPECT_EQ(n[11], "subODDS_SANREN0.mdb");
  EXPECT_EQ(n[20], "subODDS_SANREN9.mdb");
  EXPECT_EQ(n[21], "subODDS_TANPUKUWAKU.mdb");
  EXPECT_EQ(n[22], "subODDS_UMAREN.mdb");
  EXPECT_EQ(n[23], "subODDS_UMATAN0.mdb");
  EXPECT_EQ(n[32], "subODDS_UMATAN9.mdb");
  EXPECT_EQ(n[33], "subODDS_WIDE.mdb");
  EXPECT_EQ(n[34], "subRACE.mdb");
  EXPECT_EQ(n[45], "subUMA_RACE_B.mdb");
  EXPECT_EQ(n[46], "LinkTables.mdb");
  EXPECT_EQ(n[47], "subRAKaiSel.mdb");
  EXPECT_EQ(n[48], "subHASSOU_CHANGE.mdb");
  EXPECT_EQ(n[49], "subCOURSE_CHANGE.mdb");
  // The maintenance walks 0..45: those are the table files in alphabetical order.
  EXPECT_TRUE(std::is_sorted(n.begin(), n.begin() + 46));
  // No slot may be left empty, so every one of the 50 entries must have been filled by
  // initSubDBNames.
  EXPECT_TRUE(std::none_of(n.begin(), n.end(), [](const QString& s) { return s.isEmpty(); }));
}

TEST(MinLong, ReturnsTheSmaller) {
  struct Case {
    std::int32_t a, b, expected;
  };
  // Equal inputs give that value back, and the INT32_MIN/INT32_MAX pair covers the full 32-bit
  // range.
  for (const Case& c : {Case{-5, 3, -5}, Case{3, -5, -5}, Case{7, 7, 7}, Case{INT32_MIN, INT32_MAX, INT32_MIN}}) {
    const std::int32_t a = c.a, b = c.b;
    EXPECT_EQ(basMain::minLong(a, b), c.expected) << c.a << "," << c.b;
    // The copy passed in must come back unchanged, so minLong does not write through its
    // parameter.
    EXPECT_EQ(a, c.a);
  }
}

// The long text for -1 is long, so only its start and end are compared; code 0 has an empty long
// text, which leaves just the short text and CR LF.
TEST(JvErrorText, ShortTextCrLfLongText) {
  const QString t = basMain::jvErrorText(-1);
  EXPECT_TRUE(t.startsWith(QStringLiteral("該当データ無し\r\n指定されたパラメータに合致する"))) << t.toStdString();
  EXPECT_TRUE(t.endsWith(QStringLiteral("JVCloseを呼び出して取り込み処理を終了してください｡")));
  EXPECT_EQ(basMain::jvErrorText(0), QStringLiteral("正常\r\n"));
  EXPECT_EQ(basMain::jvErrorText(-504), QStringLiteral("サーバーメンテナンス中\r\nサーバーがメンテナンス中です。"));
}

// Codes next to known ones (-113, -203, -500), a positive code, -3 and INT32_MIN all fall to the
// default.
TEST(JvErrorText, UnknownCodesGiveTheDefault) {
  for (std::int32_t code : {-113, -203, -500, 1, -3, INT32_MIN})
    EXPECT_EQ(basMain::jvErrorText(code), QStringLiteral("想定外のエラーが発生しました。\r\n")) << code;
}

TEST(JvErrorText, TextsAreKeptAsTheServiceWordsThem) {
  // Trailing blanks, half-width punctuation and odd spellings are part of the texts.
  EXPECT_TRUE(basMain::jvErrorText(-2).endsWith(QStringLiteral("終了してください｡ ")));
  EXPECT_TRUE(basMain::jvErrorText(-111).contains(QStringLiteral("正しくパラメータがJV -Linkに渡っているか")));
  EXPECT_TRUE(basMain::jvErrorText(-411).startsWith(QStringLiteral("サーバーエラー（ HTTP ステータス404NotFount）\r\n")));
  EXPECT_TRUE(basMain::jvErrorText(-411).contains(QStringLiteral("JRA -VANのメンテナンス中でない場合で､")));
  EXPECT_TRUE(basMain::jvErrorText(-501).contains(QStringLiteral("正しいCD -ROMをセットしてください｡ ")));
  EXPECT_TRUE(basMain::jvErrorText(-301).contains(QStringLiteral("同じサービスキーをしようした場合")));
  EXPECT_TRUE(basMain::jvErrorText(-401).contains(QStringLiteral("JRAVANへご連絡ください｡ ")));
}

TEST(JvErrorText, SharedLongTexts) {
  // section on CR LF gives field 0 as the short text and fields 1 onward as the long text, so a
  // long text with breaks of its own stays whole.
  auto longText = [](std::int32_t code) { return basMain::jvErrorText(code).section(QStringLiteral("\r\n"), 1); };
  auto shortText = [](std::int32_t code) { return basMain::jvErrorText(code).section(QStringLiteral("\r\n"), 0, 0); };
  for (std::int32_t code : {-112, -114, -115, -116}) EXPECT_EQ(longText(code), longText(-111)) << code;
  for (std::int32_t code : {-413, -421, -431}) EXPECT_EQ(longText(code), longText(-412)) << code;
  EXPECT_NE(shortText(-412), shortText(-431));
  EXPECT_EQ(shortText(-116), QStringLiteral("dataspecとoptionの組み合わせが不正"));
  EXPECT_EQ(shortText(-201), QStringLiteral("ＪＶＩｎｉｔが行なわれていない"));
}
