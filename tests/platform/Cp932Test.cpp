#include <gtest/gtest.h>

#include <QByteArray>
#include <QString>

#include "platform/Cp932.h"

namespace {

QByteArray bytes(std::initializer_list<int> list) {
  QByteArray b;
  for (int v : list) b.append(static_cast<char>(v));
  return b;
}

QString u(char16_t c) { return QString(QChar(c)); }

struct Mapping {
  QByteArray code;
  QString text;
};

// The code points where CP932 differs from plain Shift_JIS, and samples of
// each extension block the data and the settings actually carry.
TEST(Cp932, DecodesAndEncodesTheWindowsMapping) {
  const Mapping cases[] = {
      {bytes({0x5C}), QStringLiteral("\\")},
      {bytes({0x7E}), QStringLiteral("~")},
      {bytes({0x81, 0x60}), u(0xFF5E)},  // ～
      {bytes({0x81, 0x7C}), u(0xFF0D)},  // －
      {bytes({0x81, 0x5F}), u(0xFF3C)},  // ＼
      {bytes({0x87, 0x40}), QStringLiteral("①")},
      {bytes({0x87, 0x8A}), QStringLiteral("㈱")},
      {bytes({0x87, 0x54}), QStringLiteral("Ⅰ")},
      {bytes({0x82, 0xA0}), QStringLiteral("あ")},
      {bytes({0x93, 0x8C, 0x8B, 0x9E}), QStringLiteral("東京")},
      {bytes({0xB1, 0xB2, 0xDF}), QStringLiteral("ｱｲﾟ")},
      {bytes({0xA1}), QStringLiteral("｡")},
      {bytes({0xFA, 0x40}), QStringLiteral("ⅰ")},
      {bytes({0xFA, 0x5C}), QStringLiteral("纊")},
      {QByteArray("JRA 1600m"), QStringLiteral("JRA 1600m")},
  };
  for (const Mapping& c : cases) {
    SCOPED_TRACE(c.code.toHex().toStdString());
    EXPECT_EQ(cp932::decode(c.code), c.text);
    bool ok = false;
    EXPECT_EQ(cp932::encode(c.text, &ok), c.code);
    EXPECT_TRUE(ok);
    EXPECT_TRUE(cp932::canEncode(c.text));
  }
}

// Codes held twice decode to one character, which encodes back to the code
// Windows itself writes.
TEST(Cp932, DuplicateCodesEncodeToTheCanonicalCode) {
  const struct {
    QByteArray duplicate;
    QByteArray canonical;
  } cases[] = {
      {bytes({0xFA, 0x58}), bytes({0x87, 0x8A})},  // ㈱
      {bytes({0xFA, 0x59}), bytes({0x87, 0x82})},  // №
      {bytes({0x87, 0x9A}), bytes({0x81, 0xE6})},  // ∵
      {bytes({0xEE, 0xF9}), bytes({0x81, 0xCA})},  // ￢
      {bytes({0xEE, 0xEF}), bytes({0xFA, 0x40})},  // ⅰ
      {bytes({0xED, 0x40}), bytes({0xFA, 0x5C})},  // 纊
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.duplicate.toHex().toStdString());
    const QString text = cp932::decode(c.duplicate);
    ASSERT_EQ(text.size(), 1);
    EXPECT_EQ(text, cp932::decode(c.canonical));
    EXPECT_EQ(cp932::encode(text), c.canonical);
  }
}

// Records are cut by bytes first; a field that ends in the middle of a
// double-byte character must not borrow the next field's first byte.
TEST(Cp932, LoneLeadByteAtFieldEndStaysInsideTheField) {
  // "あ" + lead byte 0x82 | next field: 0xA2 (with 0x82 it would be "い"), "X"
  const QByteArray record = bytes({0x82, 0xA0, 0x82, 0xA2, 'X'});
  EXPECT_EQ(cp932::decode(record.constData(), 3), QStringLiteral("あ") + u(0xFFFD));
  EXPECT_EQ(cp932::decode(record.constData() + 3, 2), QStringLiteral("｢X"));
  EXPECT_EQ(cp932::decode(record.constData() + 2, 1), u(0xFFFD));
  EXPECT_EQ(cp932::decode(record.constData(), 0), QString());
}

// Decoding into a field that held another value, as a record refill does:
// the same text as a fresh decode, and a copy sharing the old value keeps it.
TEST(Cp932, DecodingIntoAFieldGivesWhatADecodeGivesAndLeavesCopiesAlone) {
  const QByteArray pieces[] = {bytes({0x93, 0x8C, 0x8B, 0x9E, 'A', 'B', 'C'}), bytes({0x82, 0xA0}),
                               bytes({0x82, 0xA0, 0x82}), QByteArray("1600"), QByteArray()};
  QString field = QStringLiteral("ｱｲｳｴｵｶｷｸｹｺ");
  for (const QByteArray& piece : pieces) {
    SCOPED_TRACE(piece.toHex().toStdString());
    const QString before = field;
    cp932::decodeInto(piece.constData(), piece.size(), field);
    EXPECT_EQ(field, cp932::decode(piece));
    EXPECT_NE(before, field);
  }
  QString owned = QStringLiteral("テストホース");
  owned.detach();
  const QChar* buffer = owned.constData();
  cp932::decodeInto(pieces[1].constData(), pieces[1].size(), owned);
  EXPECT_EQ(owned, QStringLiteral("あ"));
  EXPECT_EQ(owned.constData(), buffer);
}

// Decoding straight into UTF-8 writes what decoding and then encoding the
// text in UTF-8 writes: every byte alone, every pair of bytes (a pair whose
// first byte is no lead byte is two characters), lone lead bytes at the end,
// and a run of pieces that mixes them.
TEST(Cp932, DecodingIntoUtf8GivesTheUtf8OfTheDecodedText) {
  const auto sameAsTheDecodedText = [](const QByteArray& code) {
    QByteArray utf8(cp932::utf8Room(code.size()), '\xAA');
    utf8.truncate(cp932::decodeToUtf8(code.constData(), code.size(), utf8.data()));
    return utf8 == cp932::decode(code).toUtf8();
  };
  for (int first = 0; first < 256; ++first) {
    ASSERT_TRUE(sameAsTheDecodedText(bytes({first}))) << first;
    for (int second = 0; second < 256; ++second)
      ASSERT_TRUE(sameAsTheDecodedText(bytes({first, second}))) << first << " " << second;
  }
  const QByteArray pieces[] = {bytes({0x93, 0x8C, 0x8B, 0x9E, 'A', 'B', 'C'}), bytes({'a', 0x00, 0x82, 0xA0, 0x82}),
                               bytes({0xB1, 0xB2, 0x81, 0x60, 0x87, 0x8A, 0xFA, 0x58, 0xF0, 0x40, 0x85, 0x40}),
                               bytes({0xFD, 0x82, 0x20, 0x80, 0xA0, 0x5C, 0x7E, 0xE0}), QByteArray()};
  for (const QByteArray& piece : pieces) EXPECT_TRUE(sameAsTheDecodedText(piece)) << piece.toHex().toStdString();
}

TEST(Cp932, UndecodableBytesBecomeReplacementCharacters) {
  const Mapping cases[] = {
      {bytes({0x80}), u(0xFFFD)},
      {bytes({0xA0}), u(0xFFFD)},
      {bytes({0xFD, 'A'}), u(0xFFFD) + QStringLiteral("A")},
      // A lead byte before a byte that cannot follow it: the second byte is
      // read on its own.
      {bytes({0x82, 0x20, 'B'}), u(0xFFFD) + QStringLiteral(" B")},
      {bytes({0x82, 0x7F}), u(0xFFFD) + u(0x7F)},
      // A well-formed pair without a character: one replacement for both.
      {bytes({0x85, 0x40, 'C'}), u(0xFFFD) + QStringLiteral("C")},
      {bytes({'a', 0x00, 'b'}), QString(QStringLiteral("a")) + QChar(0) + QStringLiteral("b")},
  };
  for (const Mapping& c : cases) {
    SCOPED_TRACE(c.code.toHex().toStdString());
    EXPECT_EQ(cp932::decode(c.code), c.text);
  }
}

TEST(Cp932, EncodeReportsCharactersItCannotHold) {
  const struct {
    QString text;
    QByteArray expected;
  } cases[] = {
      {QStringLiteral("a€b"), QByteArray("a?b")},
      {QStringLiteral("é"), QByteArray("?")},
      {u(0xFFFD), QByteArray("?")},
      {QStringLiteral("한"), QByteArray("?")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text.toStdString());
    bool ok = true;
    EXPECT_EQ(cp932::encode(c.text, &ok), c.expected);
    EXPECT_FALSE(ok);
    EXPECT_FALSE(cp932::canEncode(c.text));
  }
  bool ok = false;
  EXPECT_EQ(cp932::encode(QString(), &ok), QByteArray());
  EXPECT_TRUE(ok);
}

// Every byte pair the table decodes encodes back to a pair that decodes to
// the same character, so text read from a record survives a write.
TEST(Cp932, EveryDecodableCodeSurvivesARoundTrip) {
  int characters = 0;
  for (int lead = 0x81; lead <= 0xFC; ++lead) {
    if (!cp932::isLeadByte(static_cast<unsigned char>(lead))) continue;
    for (int trail = 0x40; trail <= 0xFC; ++trail) {
      const QByteArray code = bytes({lead, trail});
      const QString text = cp932::decode(code);
      if (text.size() != 1 || text[0] == QChar(0xFFFD)) continue;
      ++characters;
      bool ok = false;
      const QByteArray back = cp932::encode(text, &ok);
      ASSERT_TRUE(ok) << code.toHex().toStdString();
      ASSERT_EQ(back.size(), 2) << code.toHex().toStdString();
      ASSERT_EQ(cp932::decode(back), text) << code.toHex().toStdString();
    }
  }
  EXPECT_GT(characters, 7000);

  for (int b = 0xA1; b <= 0xDF; ++b) {  // half-width katakana
    const QByteArray code = bytes({b});
    const QString text = cp932::decode(code);
    ASSERT_EQ(text, u(static_cast<char16_t>(0xFF61 + b - 0xA1)));
    ASSERT_EQ(cp932::encode(text), code);
  }
}

}  // namespace
