// The synthetic world as data-service files: every record reads back as
// written, the files follow the naming and the life cycle, and what the
// records say agrees with itself.

#include <gtest/gtest.h>

#include <QDateTime>
#include <QRegularExpression>
#include <set>

#include "WorldFixture.h"
#include "jvdata/JVRecordDump.h"
#include "platform/Cp932.h"

using namespace worldtest;
using synthworld::DataFile;

namespace {

// The 27 record kinds the publish callback must report, compared as an exact set in the first
// test: a kind never written, or one missing from this list, fails it.
const std::set<QString> kAllKinds = {"RA", "SE", "TK", "HR", "H1", "O1", "O2", "O3", "O4", "O5", "WH", "WE", "AV", "JC",
                                     "TC", "CC", "YS", "DM", "RC", "UM", "KS", "CH", "BR", "BN", "HN", "SK", "HC"};

// Records of a race, by race key, in file order.
std::map<QString, std::vector<std::pair<Cut, int>>> byRace(const Published& p, const QString& kind) {
  // Each race key maps to its (cut, file index) pairs in the order ofKind gives them; the
  // life-cycle test reads DataKubun stages off that order, so sorting here would break it.
  std::map<QString, std::vector<std::pair<Cut, int>>> out;
  for (auto& [cut, file] : p.ofKind(kind)) out[cut.raceKey()].emplace_back(cut, file);
  return out;
}

// The last record of each race whose data kind is one of `kinds`.
std::map<QString, Cut> lastOf(const Published& p, const QString& kind, const QString& kinds) {
  std::map<QString, Cut> out;
  // A later match overwrites an earlier one under the same key, so the map holds the last in
  // ofKind order; `kinds` is tested with contains, so "7" keeps final results and "2" cards.
  for (auto& [cut, file] : p.ofKind(kind))
    if (kinds.contains(cut[QStringLiteral("DataKubun")])) out[cut.raceKey()] = cut;
  return out;
}

}  // namespace

// Publishes the small world with a callback that sees each record's kind, the field values it was
// built from and its bytes, then cuts every field back out of the bytes and compares.
TEST(PublishedWorld, EveryRecordCutsBackToTheValuesWritten) {
  std::set<QString> kinds;
  long checked = 0;
  const Published p = publishSmall([&](const QString& kind, const jvdata::FieldValues& values, const QByteArray& rec) {
    kinds.insert(kind);
    ASSERT_TRUE(rec.endsWith("\r\n")) << kind.toStdString();
    // HC gets only a length check of 60 bytes; returning here skips the layout lookup and the
    // field comparison for it.
    if (kind == u"HC") {
      ASSERT_EQ(rec.size(), 60);
      return;
    }
    const jvdata::KindInfo* info = jvdata::kindInfo(kind);
    ASSERT_NE(info, nullptr);
    ASSERT_EQ(rec.size(), info->layout().length + (kind == u"SK" ? 2 : 0)) << kind.toStdString();
    const Cut cut(rec);
    for (const auto& [path, value] : values) {
      const int width = info->layout().entries[static_cast<std::size_t>(info->layout().entryIndex(path))].width;
      // Field widths count bytes, so the padding is the width minus the value's CP932 byte count:
      // "12" in a width of 4 gets two spaces, and so does one two-byte character.
      const QString padded = value + QString(width - static_cast<int>(cp932::encode(value).size()), u' ');
      ASSERT_EQ(cut.raw(path), padded) << kind.toStdString() << '.' << path.toStdString();
      ++checked;
    }
  });
  EXPECT_EQ(kinds, kAllKinds);
  // Over a million field comparisons, so a callback that ran for only a few records fails here.
  EXPECT_GT(checked, 1000000);
  // A file splits back into the records it was written from.
  for (const DataFile& f : p.files) {
    QByteArray bytes;
    for (const QByteArray& r : f.records) bytes += r;
    // Joining a file's records and splitting the bytes again must give the same count: a record
    // boundary lost or invented by splitRecords shows up as a mismatch.
    const std::vector<QByteArrayView> split = jvdata::splitRecords(bytes);
    ASSERT_EQ(split.size(), f.records.size()) << f.fileName().toStdString();
  }
}

TEST(PublishedWorld, FilesAreNamedAndStampedInTheOrderOfTheLifeCycle) {
  const Published p = publishSmall();
  // Stored files: one of four prefixes, a 14-digit stamp captured in group 2, then a suffix of
  // letters, digits and dashes.
  const QRegularExpression stored(QStringLiteral("^(TOKU|RACE|TCOV|RCOV)_(\\d{14})_[A-Za-z0-9-]+\\.jvd$"));
  // Quick-data files: 0B11 to 0B14, with the 8-digit day captured into `keys`.
  const QRegularExpression realTime(QStringLiteral("^0B1[1-4]_(\\d{8})_[A-Za-z0-9-]+\\.jvd$"));
  // Stamps are fixed-width digit strings, so text comparison is time order; the first stored stamp
  // must exceed this floor and each later one its predecessor, strictly.
  QString previous = QStringLiteral("20030401000000");
  bool realTimeSeen = false;
  std::set<QString> keys;
  for (const DataFile& f : p.files) {
    const QString name = f.fileName();
    if (f.realTime()) {
      const auto m = realTime.match(name);
      ASSERT_TRUE(m.hasMatch()) << name.toStdString();
      keys.insert(m.captured(1));
      realTimeSeen = true;
      continue;
    }
    // Once a quick-data file has appeared, any stored file after it fails: all stored files
    // precede all quick-data ones.
    ASSERT_FALSE(realTimeSeen) << "stored files come first";
    const auto m = stored.match(name);
    ASSERT_TRUE(m.hasMatch()) << name.toStdString();
    EXPECT_GT(m.captured(2), previous) << name.toStdString();
    previous = m.captured(2);
    // Nothing is made after the world publishes it.
    for (const QByteArray& r : f.records)
      ASSERT_LE(QString::fromLatin1(r.mid(3, 8)), f.published.toString(QStringLiteral("yyyyMMdd")))
          << name.toStdString();
  }
  // The records of a kind stand together in a file: the download run opens
  // and closes an importer at every change of kind.
  for (const DataFile& f : p.files) {
    std::set<QByteArray> kinds;
    int changes = 0;
    // Counts kind changes between neighbours: RA RA SE SE has one change and two kinds and passes,
    // RA SE RA has two changes and two kinds and fails; a file with no records fails too, as 0 + 1
    // is not 0.
    for (std::size_t i = 0; i < f.records.size(); ++i) {
      kinds.insert(f.records[i].left(2));
      changes += i > 0 && f.records[i].left(2) != f.records[i - 1].left(2) ? 1 : 0;
    }
    EXPECT_EQ(changes + 1, static_cast<int>(kinds.size())) << f.fileName().toStdString();
  }
  // Quick data for the last race day and the card days after it.
  EXPECT_EQ(keys, (std::set<QString>{"20211114", "20211120", "20211121"}));
  // `previous` ends at the last stored file's stamp, so lastStamp must be that stamp.
  EXPECT_EQ(p.stats.lastStamp, previous);
}

TEST(PublishedWorld, NoFileIsStampedAfterTheWorldsEnd) {
  // The card files of the coming weekend used to carry their race days, a
  // week ahead of a world that ends yesterday: a last download time in the
  // future, and the next day's files skipped as up to date.
  const Published p = publishSmall();
  const QDateTime end = synthworld::endMoment(smallWorld());
  ASSERT_EQ(end, QDateTime(QDate(2021, 11, 14), QTime(23, 59, 59)));
  int before = 0, after = 0;
  for (const DataFile& f : p.files) {
    if (f.realTime()) continue;
    const QDateTime stamp = QDateTime::fromString(f.stamp, QStringLiteral("yyyyMMddHHmmss"));
    ASSERT_TRUE(stamp.isValid()) << f.fileName().toStdString();
    EXPECT_LE(stamp, end) << f.fileName().toStdString();
    // Files published at least an hour before the end must be stamped at their own moment or under
    // a minute after; files published in the last hour up to the end meet neither branch and are
    // held only to the bound above.
    if (f.published <= end.addSecs(-3600)) {
      // Its own moment, or a second or two after when another file has it.
      EXPECT_GE(stamp, f.published) << f.fileName().toStdString();
      EXPECT_LT(stamp, f.published.addSecs(60)) << f.fileName().toStdString();
      ++before;
    } else if (f.published > end) {
      // Files published after the end are stamped on the end's date instead of their own.
      EXPECT_EQ(stamp.date(), end.date()) << f.fileName().toStdString();
      ++after;
    }
  }
  EXPECT_GT(before, 100);
  // What the world publishes after its end: the coming weekend's entries,
  // training and cards, the next one's nominations, the last final results.
  EXPECT_GE(after, 5);
  EXPECT_EQ(p.stats.lastStamp, end.toString(QStringLiteral("yyyyMMddHHmmss")));
}

TEST(PublishedWorld, ARaceGoesFromEntriesToFinalResults) {
  const Published p = publishSmall();
  const auto ra = byRace(p, QStringLiteral("RA"));
  const auto se = byRace(p, QStringLiteral("SE"));
  int run = 0, card = 0, moreEntered = 0;
  for (const auto& [key, records] : ra) {
    QString kinds;
    QString lastMade;
    // Quick-data copies are left out; the stored records' DataKubun codes are concatenated in
    // order, and each MakeDate must be strictly later than the one before, starting from an empty
    // string.
    for (const auto& [cut, file] : records) {
      if (p.files[static_cast<std::size_t>(file)].realTime()) continue;
      kinds += cut[QStringLiteral("DataKubun")];
      EXPECT_GT(cut[QStringLiteral("MakeDate")], lastMade) << key.toStdString();
      lastMade = cut[QStringLiteral("MakeDate")];
    }
    if (kinds == u"A") continue;  // local racecourses: results only
    // Races that ran show the stages 1, 2, 5, 7 in that order; races still at the card show 1, 2;
    // any other sequence, a repeat included, fails.
    ASSERT_TRUE(kinds == u"1257" || kinds == u"12") << key.toStdString() << ' ' << kinds.toStdString();
    (kinds == u"12" ? card : run)++;
    // The entries: every horse under the number "00", as many as the race
    // record counts; some do not reach the card.
    const Cut& entries = records.front().first;
    int sent = 0;
    // at throws if a race has RA records but no SE ones; only DataKubun 1 rows count, each with
    // horse number 00.
    for (const auto& [cut, file] : se.at(key)) {
      if (cut[QStringLiteral("DataKubun")] != u"1") continue;
      EXPECT_EQ(cut[QStringLiteral("Umaban")], u"00");
      ++sent;
    }
    EXPECT_EQ(entries[QStringLiteral("TorokuTosu")].toInt(), sent) << key.toStdString();
    // records[1], the race's second record, is taken as the card; a race counts when more horses
    // were sent as entries than the card's TorokuTosu.
    if (sent > records[1].first[QStringLiteral("TorokuTosu")].toInt()) ++moreEntered;
  }
  EXPECT_GT(run, 250);
  EXPECT_GT(card, 40);
  EXPECT_GT(moreEntered, 50);
  // Races of the weekend after the cards are only nominated.
  int nominatedOnly = 0;
  // A TK record whose race key has no RA record at all is a race that was only nominated.
  for (const auto& [cut, file] : p.ofKind(QStringLiteral("TK")))
    if (!ra.count(cut.raceKey())) ++nominatedOnly;
  EXPECT_GT(nominatedOnly, 0);
}

TEST(PublishedWorld, ARecordSentInErrorIsWithdrawnAndAnOlderCopyFollowsTheNewer) {
  const Published p = publishSmall();
  const auto records = p.records();
  // SE: the wrong horse's row, its delete, the right row.
  bool withdrawn = false;
  // Looks for an SE delete (DataKubun 0) with a stage-5 row of the same race and horse earlier in
  // the stream and, later, a row for the same horse number but another horse; stops at the first
  // delete with both.
  for (std::size_t i = 0; i < records.size() && !withdrawn; ++i) {
    const Cut del(records[i].bytes);
    if (del.kind() != u"SE" || del[QStringLiteral("DataKubun")] != u"0") continue;
    bool sentBefore = false, correctedAfter = false;
    for (std::size_t j = 0; j < i; ++j) {
      const Cut c(records[j].bytes);
      sentBefore = sentBefore || (c.kind() == u"SE" && c.raceKey() == del.raceKey() &&
                                  c[QStringLiteral("KettoNum")] == del[QStringLiteral("KettoNum")] &&
                                  c[QStringLiteral("DataKubun")] == u"5");
    }
    for (std::size_t j = i + 1; j < records.size() && !correctedAfter; ++j) {
      const Cut c(records[j].bytes);
      correctedAfter = c.kind() == u"SE" && c.raceKey() == del.raceKey() &&
                       c[QStringLiteral("Umaban")] == del[QStringLiteral("Umaban")] &&
                       c[QStringLiteral("KettoNum")] != del[QStringLiteral("KettoNum")];
    }
    withdrawn = sentBefore && correctedAfter;
  }
  EXPECT_TRUE(withdrawn);
  // HR: a wrong payout, its delete, the right one.
  bool payoutMended = false;
  QString wrongPay;
  // Remembers the single-win payout of the latest HR delete; any later DataKubun 1 record whose
  // payout differs from it counts as the mended payout.
  for (const auto& [cut, file] : p.ofKind(QStringLiteral("HR"))) {
    if (cut[QStringLiteral("DataKubun")] == u"0") wrongPay = cut[QStringLiteral("PayTansyo1.Pay")];
    if (!wrongPay.isEmpty() && cut[QStringLiteral("DataKubun")] == u"1" &&
        cut[QStringLiteral("PayTansyo1.Pay")] != wrongPay)
      payoutMended = true;
  }
  EXPECT_TRUE(payoutMended);
  // Older copies after newer ones: a race-day result after Monday's, a
  // horse as of before its run after the horse as of after it.
  std::map<QString, QString> newestSe, newestUm;
  int olderSe = 0, olderUm = 0;
  for (const auto& r : records) {
    const Cut c(r.bytes);
    if (c.kind() != u"SE" && c.kind() != u"UM") continue;
    if (p.files[static_cast<std::size_t>(r.file)].realTime()) continue;
    const QString key = c.kind() + c.raceKey() + c[QStringLiteral("KettoNum")];
    auto& newest = c.kind() == u"SE" ? newestSe : newestUm;
    const QString made = c[QStringLiteral("MakeDate")];
    // newest[key] holds the latest MakeDate seen, empty at first so a first copy never counts; a
    // copy made 20211107 after one made 20211108 counts as older and leaves the maximum at
    // 20211108.
    if (made < newest[key]) ++(c.kind() == u"SE" ? olderSe : olderUm);
    newest[key] = std::max(newest[key], made);
  }
  EXPECT_GT(olderSe, 0);
  EXPECT_GT(olderUm, 0);
}

TEST(PublishedWorld, NumbersTheLoaderReadsHoldDigitsAtEveryStage) {
  struct Rule {
    const char* kind;
    const char* path;
    const char* pattern;
  };
  const Rule rules[] = {
      {"RA", "TorokuTosu", "\\d{2}"},
      {"RA", "SyussoTosu", "\\d{2}"},
      {"RA", "NyusenTosu", "\\d{2}"},
      {"RA", "Kyori", "\\d{4}"},
      {"RA", "TrackCD", "\\d{2}"},
      {"RA", "SibaBabaCD", "\\d"},
      {"RA", "DirtBabaCD", "\\d"},
      {"RA", "HassoTime", "\\d{4}"},
      {"RA", "JyokenCD5", "\\d{3}"},
      {"SE", "Wakuban", "\\d"},
      {"SE", "Umaban", "\\d{2}"},
      {"SE", "Barei", "\\d{2}"},
      {"SE", "Ninki", "\\d{2}"},
      {"SE", "KakuteiJyuni", "\\d{2}"},
      {"SE", "Time", "\\d{4}"},
      {"SE", "TimeDiff", "[+-]\\d{3}|\\d{4}"},
      {"SE", "HaronTimeL3", "\\d{3}"},
      {"SE", "Futan", "\\d{3}"},
      {"SE", "Jyuni1c", "\\d{2}"},
      {"SE", "Jyuni2c", "\\d{2}"},
      {"SE", "Jyuni3c", "\\d{2}"},
      {"SE", "Jyuni4c", "\\d{2}"},
      {"SE", "BaTaijyu", "\\d{3}| {3}"},
      {"UM", "RaceCount", "\\d{3}"},
      {"WH", "BataijyuInfo1.BaTaijyu", "\\d{3}| {3}"},
  };
  const Published p = publishSmall();
  std::map<QString, std::vector<std::pair<QString, QRegularExpression>>> byKind;
  for (const Rule& rule : rules)
    byKind[QString::fromLatin1(rule.kind)].emplace_back(
        QString::fromLatin1(rule.path), QRegularExpression(QStringLiteral("^(%1)$").arg(QLatin1String(rule.pattern))));
  for (const auto& [kind, checks] : byKind) {
    const auto records = p.ofKind(kind);
    EXPECT_FALSE(records.empty()) << kind.toStdString();
    for (const auto& [cut, file] : records)
      for (const auto& [path, re] : checks)
        ASSERT_TRUE(re.match(cut.raw(path)).hasMatch())
            << kind.toStdString() << '.' << path.toStdString() << " \"" << cut.raw(path).toStdString() << "\" "
            << cut.raceKey().toStdString() << " kind " << cut[QStringLiteral("DataKubun")].toStdString();
  }
}

TEST(PublishedWorld, HorseRecordsAgreeWithTheResults) {
  const Published p = publishSmall();
  // The last copy of each horse, by creation date.
  std::map<QString, Cut> horses;
  std::map<QString, int> firstHorseFile;
  // firstHorseFile keeps the file index of a horse's first UM record, emplace ignoring later ones;
  // horses keeps the copy with the latest MakeDate, a tie going to the later record.
  for (const auto& [cut, file] : p.ofKind(QStringLiteral("UM"))) {
    const QString ketto = cut[QStringLiteral("KettoNum")];
    firstHorseFile.emplace(ketto, file);
    if (!horses.count(ketto) || cut[QStringLiteral("MakeDate")] >= horses[ketto][QStringLiteral("MakeDate")])
      horses[ketto] = cut;
  }
  // The final result rows of every horse, from their first appearance on.
  std::map<QString, std::array<int, 6>> places, central;
  std::map<QString, int> runs;
  std::map<QString, Cut> finalRows;
  for (const auto& [cut, file] : p.ofKind(QStringLiteral("SE"))) {
    const QString ketto = cut[QStringLiteral("KettoNum")];
    ASSERT_TRUE(firstHorseFile.count(ketto)) << "a runner without a horse record";
    ASSERT_LE(firstHorseFile[ketto], file) << "the horse record comes before its runs";
    const QString kind = cut[QStringLiteral("DataKubun")];
    // Final rows are stages 7 and A; a later final row of the same race and horse replaces an
    // earlier one.
    if (kind == u"7" || kind == u"A") finalRows[cut.raceKey() + ketto] = cut;
  }
  for (const auto& [key, cut] : finalRows) {
    const int place = cut[QStringLiteral("KakuteiJyuni")].toInt();
    if (place == 0) continue;
    const QString ketto = cut[QStringLiteral("KettoNum")];
    // Places 1 to 5 fill slots 0 to 4 and all lower places share slot 5, so place 8 goes to slot
    // 5; racecourse codes up to 10 also count as central; place 0 counts nowhere.
    const int slot = place <= 5 ? place - 1 : 5;
    ++runs[ketto];
    ++places[ketto][static_cast<std::size_t>(slot)];
    if (cut[QStringLiteral("JyoCD")].toInt() <= 10) ++central[ketto][static_cast<std::size_t>(slot)];
  }
  ASSERT_GT(runs.size(), 500u);
  for (const auto& [ketto, horse] : horses) {
    // A horse without final rows gets zeros from operator[], so its RaceCount and every place
    // count must be zero too.
    EXPECT_EQ(horse[QStringLiteral("RaceCount")].toInt(), runs[ketto]) << ketto.toStdString();
    for (int k = 0; k < 6; ++k) {
      EXPECT_EQ(horse[QStringLiteral("SogoChakukaisu%1").arg(k + 1)].toInt(),
                places[ketto][static_cast<std::size_t>(k)]);
      EXPECT_EQ(horse[QStringLiteral("ChuoChakukaisu%1").arg(k + 1)].toInt(),
                central[ketto][static_cast<std::size_t>(k)]);
    }
  }
}

TEST(PublishedWorld, NoticesOfTheDayAgreeWithTheResultsAfterThem) {
  const Published p = publishSmall();
  // The last final (7) and the last card (2) RA record of each race, keyed by race key.
  const auto finalRa = lastOf(p, QStringLiteral("RA"), QStringLiteral("7"));
  const auto cardRa = lastOf(p, QStringLiteral("RA"), QStringLiteral("2"));
  std::map<QString, Cut> finalSe;  // race key + horse number
  for (const auto& [cut, file] : p.ofKind(QStringLiteral("SE")))
    if (cut[QStringLiteral("DataKubun")] == u"7") finalSe[cut.raceKey() + cut[QStringLiteral("Umaban")]] = cut;
  // at throws when a notice names a runner with no stage-7 row, so every notice must match a final
  // result.
  const auto runner = [&](const Cut& notice) {
    return finalSe.at(notice.raceKey() + notice[QStringLiteral("Umaban")]);
  };
  std::map<QString, int> seen;
  for (const auto& [jc, file] : p.ofKind(QStringLiteral("JC"))) {
    const Cut se = runner(jc);
    // A jockey change: the final row's jockey is the notice's new one, its before-jockey the old
    // one, and its weight the new weight.
    EXPECT_EQ(se[QStringLiteral("KisyuCode")], jc[QStringLiteral("AtoKisyuCode")]);
    EXPECT_EQ(se[QStringLiteral("KisyuCodeBefore")], jc[QStringLiteral("MaeKisyuCode")]);
    EXPECT_EQ(se[QStringLiteral("Futan")], jc[QStringLiteral("AtoFutan")]);
    ++seen["JC"];
  }
  for (const auto& [tc, file] : p.ofKind(QStringLiteral("TC"))) {
    const Cut& ra = finalRa.at(tc.raceKey());
    EXPECT_EQ(ra[QStringLiteral("HassoTime")], tc[QStringLiteral("AtoHassoTime")]);
    EXPECT_EQ(ra[QStringLiteral("HassoTimeBefore")], tc[QStringLiteral("MaeHassoTime")]);
    EXPECT_EQ(cardRa.at(tc.raceKey())[QStringLiteral("HassoTime")], tc[QStringLiteral("MaeHassoTime")]);
    ++seen["TC"];
  }
  for (const auto& [cc, file] : p.ofKind(QStringLiteral("CC"))) {
    const Cut& ra = finalRa.at(cc.raceKey());
    EXPECT_EQ(ra[QStringLiteral("Kyori")], cc[QStringLiteral("AtoKyori")]);
    EXPECT_EQ(ra[QStringLiteral("TrackCD")], cc[QStringLiteral("AtoTrackCD")]);
    EXPECT_EQ(ra[QStringLiteral("KyoriBefore")], cc[QStringLiteral("MaeKyori")]);
    EXPECT_EQ(ra[QStringLiteral("TrackCDBefore")], cc[QStringLiteral("MaeTrackCD")]);
    EXPECT_EQ(cardRa.at(cc.raceKey())[QStringLiteral("Kyori")], cc[QStringLiteral("MaeKyori")]);
    ++seen["CC"];
  }
  for (const auto& [av, file] : p.ofKind(QStringLiteral("AV"))) {
    const Cut se = runner(av);
    // A scratch leaves its runner with no time, no place and abnormality code 1, and the race with
    // one starter fewer than registered.
    EXPECT_EQ(se[QStringLiteral("Time")], u"0000");
    EXPECT_EQ(se[QStringLiteral("KakuteiJyuni")], u"00");
    EXPECT_EQ(se[QStringLiteral("IJyoCD")], u"1");
    const Cut& ra = finalRa.at(av.raceKey());
    EXPECT_EQ(ra[QStringLiteral("SyussoTosu")].toInt(), ra[QStringLiteral("TorokuTosu")].toInt() - 1);
    ++seen["AV"];
  }
  for (const auto& [wh, file] : p.ofKind(QStringLiteral("WH"))) {
    // Quick-data weights and races without a final record are skipped; slots are read in order
    // until an empty horse number, slot n holding horse n and its final weight.
    if (p.files[static_cast<std::size_t>(file)].realTime() || !finalRa.count(wh.raceKey())) continue;
    for (int n = 1; n <= 18; ++n) {
      const QString slot = QStringLiteral("BataijyuInfo%1.").arg(n);
      if (wh[slot + QStringLiteral("Umaban")].isEmpty()) break;
      EXPECT_EQ(wh[slot + QStringLiteral("Umaban")].toInt(), n);
      const Cut& se = finalSe.at(wh.raceKey() + QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')));
      EXPECT_EQ(wh[slot + QStringLiteral("BaTaijyu")], se[QStringLiteral("BaTaijyu")]);
    }
    ++seen["WH"];
  }
  for (const auto& [tk, file] : p.ofKind(QStringLiteral("TK"))) {
    std::set<QString> nominated;
    // Up to 300 slots are read until the first empty Num; TorokuTosu must equal the count of
    // distinct horses, so a horse nominated twice fails it.
    for (int slot = 1; slot <= 300; ++slot) {
      const QString ketto = tk[QStringLiteral("TokuUma%1.KettoNum").arg(slot)];
      if (tk[QStringLiteral("TokuUma%1.Num").arg(slot)].isEmpty()) break;
      nominated.insert(ketto);
    }
    EXPECT_EQ(tk[QStringLiteral("TorokuTosu")].toInt(), static_cast<int>(nominated.size()));
    for (const auto& [key, se] : finalSe) {
      // Keys of finalSe are race key plus horse number, so the prefix match takes every final
      // runner of this race, each of which must have been nominated.
      if (!key.startsWith(tk.raceKey())) continue;
      EXPECT_TRUE(nominated.count(se[QStringLiteral("KettoNum")]));
    }
    ++seen["TK"];
  }
  for (const char* kind : {"JC", "TC", "CC", "AV", "WH", "TK"}) EXPECT_GT(seen[kind], 0) << kind;
}
