// Short, long and undecodable records over every kind: nothing is read
// outside the record and no field moves. The expected value of every field is
// worked out from the raw bytes at its byte positions, leaf by leaf. These
// tests also run in a program built with the address and undefined-behaviour
// sanitizers (tests_jvdata_sanitized).
#include <random>

#include "JVTestSupport.h"
#include "jvdata/basSetDataFromByte.h"

namespace {

std::vector<QString> expectedValues(const jvdata::Layout& layout, QByteArrayView record) {
  std::vector<QString> values(layout.entries.size());
  for (const jvdata::Leaf& leaf : layout.leaves) {
    const qsizetype first = leaf.pos - 1;
    if (first >= record.size()) continue;
    const qsizetype n = std::min<qsizetype>(leaf.width, record.size() - first);
    values[static_cast<std::size_t>(leaf.entry)] += cp932::decode(record.sliced(first, n));
  }
  return values;
}

class RecordSource {
 public:
  explicit RecordSource(unsigned seed) : rng_(seed) {}

  // Bytes of any value: undecodable bytes, lone lead bytes, NULs.
  QByteArray noise(qsizetype n) {
    QByteArray bytes(n, Qt::Uninitialized);
    std::uniform_int_distribution<int> byte(0, 255);
    for (char& c : bytes) c = static_cast<char>(byte(rng_));
    return bytes;
  }

  // Text as records hold it: digits, blanks, letters and double-byte
  // characters, which fall across field borders wherever they happen to.
  // With `sparse`, a double-byte character is rare and may stand anywhere in
  // a long field of plain characters.
  QByteArray textLike(qsizetype n, bool sparse = false) {
    static const QByteArray kanji = cp932::encode(QStringLiteral("東京優駿テストホース　ⅠＧ①㈱～－"));
    QByteArray bytes;
    std::uniform_int_distribution<int> pick(0, sparse ? 59 : 9);
    while (bytes.size() < n) {
      const int k = pick(rng_);
      if (k < 4) {
        const qsizetype at = 2 * std::uniform_int_distribution<qsizetype>(0, kanji.size() / 2 - 1)(rng_);
        bytes += kanji.mid(at, 2);
      } else {
        bytes += "0123456789 ABCXYZ"[std::uniform_int_distribution<int>(0, 16)(rng_)];
      }
    }
    return bytes.left(n);
  }

  // Lengths around the record length and at its edges.
  std::vector<qsizetype> lengths(int length) {
    std::vector<qsizetype> out{0, 1, 2, 11, 12, length - 1, length, length + 1, length + 2, length + 150};
    std::uniform_int_distribution<qsizetype> any(0, length + 10);
    for (int i = 0; i < 12; ++i) out.push_back(any(rng_));
    return out;
  }

  std::mt19937& rng() { return rng_; }

 private:
  std::mt19937 rng_;
};

}  // namespace

TEST(Robustness, TruncatedLongAndRandomRecordsNeverShiftAField) {
  unsigned seed = 20261213;
  for (const jvdata::KindInfo& info : jvdata::recordKinds()) {
    const jvdata::Layout& layout = info.layout();
    RecordSource source(seed++);
    for (qsizetype length : source.lengths(layout.length)) {
      for (QByteArray record : {source.noise(length), source.textLike(length), source.textLike(length, true)}) {
        if (record.size() >= 2) record.replace(0, 2, info.kind.toLatin1());
        const std::vector<QString> values = info.cut(record);
        ASSERT_EQ(values.size(), layout.entries.size());
        const std::vector<QString> expected = expectedValues(layout, record);
        for (std::size_t i = 0; i < values.size(); ++i)
          ASSERT_EQ(values[i], expected[i])
              << info.kind.toStdString() << " length " << length << " field " << layout.entries[i].path.toStdString();
      }
    }
  }
}

TEST(Robustness, BytesPastTheLayoutAreIgnored) {
  RecordSource source(7);
  for (const jvdata::KindInfo& info : jvdata::recordKinds()) {
    const QByteArray exact = source.textLike(info.layout().length);
    const QByteArray longer = exact + source.noise(300);
    EXPECT_EQ(info.cut(longer), info.cut(exact)) << info.kind.toStdString();
  }
}

namespace {

// One structure refilled over and over, as an importer does.
template <class Rec, void (*Fill)(QByteArrayView, Rec&)>
void refillAcrossRandomRecords(unsigned seed) {
  const jvdata::Layout& layout = jvdata::layoutOf<Rec>();
  RecordSource source(seed);
  auto rec = std::make_unique<Rec>();
  std::vector<QString> kept;      // shared copies of the fields of a whole record
  std::vector<QString> keptDeep;  // and deep ones to compare them with
  for (qsizetype length : source.lengths(layout.length)) {
    for (const QByteArray& record : {source.noise(length), source.textLike(length, true), source.textLike(length)}) {
      Fill(record, *rec);
      ASSERT_EQ(jvdata::entryValues(*rec), expectedValues(layout, record)) << Rec::kKind << " length " << length;
    }
    if (length != layout.length) continue;
    jvdata::forEachEntryValue(*rec, [&](const QString& value) {
      kept.push_back(value);
      keptDeep.emplace_back(value.constData(), value.size());
    });
  }
  Fill(QByteArray(), *rec);
  for (const QString& value : jvdata::entryValues(*rec)) EXPECT_TRUE(value.isEmpty()) << Rec::kKind;
  EXPECT_EQ(kept, keptDeep) << Rec::kKind;
}

}  // namespace

TEST(Robustness, RefillingOneStructureLeavesNothingOfEarlierRecords) {
  unsigned seed = 1;
#define JV_REFILL(Kind) refillAcrossRandomRecords<JVRec##Kind, basSetDataFromByte::setData##Kind>(seed++);
  JV_RECORD_KINDS(JV_REFILL)
#undef JV_REFILL
}
