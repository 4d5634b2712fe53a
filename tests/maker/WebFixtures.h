#pragma once
// What the tests of the web publishing share: the maker's settings, a race
// model filled by hand, and the reference files the written pages are
// compared with byte for byte.
//
// The reference files live in tests/maker/golden, exactly as the program
// writes them (CP932, CR LF at the end). Run a test with
// VELTRANO_UPDATE_GOLDEN=1 to write them anew from what the program writes,
// then read the difference before committing it.

#include <gtest/gtest.h>

#include <QDate>
#include <QDir>
#include <QFile>

#include "platform/Cp932.h"
#include "platform/Db.h"
#include "racemodel/ZA_public.h"
#include "support/AppFolder.h"

namespace webtest {

inline const QByteArray kSettings =
    "[Maker]\r\nSiteAddress=https://maker.example.jp\r\nPredictionPage=https://maker.example.jp/yosou\r\n"
    "ShopPage=https://shop.example.jp/Ostrevan/index.php?module=Dlshop\r\nShopName=Ostrevan\r\n"
    "BannerPicture=https://maker.example.jp/banner.gif\r\nRankingPage=https://rank.example.jp/in\r\n"
    "RankingName=Rank\r\n";

// The content of a file, empty when it cannot be read.
inline QByteArray readFile(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The rows of a query on `file`, each as its cells joined by "|".
inline QStringList rowTexts(const QString& file, const QString& sql, const QVariantList& params = {}) {
  db::Connection conn;
  conn.open(file);
  const db::Recordset rows = conn.query(sql, params);
  QStringList out;
  for (const QVariantList& row : rows.rows()) {
    QStringList cells;
    for (const QVariant& v : row) cells << v.toString();
    out << cells.join(u'|');
  }
  return out;
}

inline QString goldenPath(const QString& name) {
  return QStringLiteral(VELTRANO_SOURCE_DIR "/tests/maker/golden/") + name;
}

// `actual` equals the reference file `name`; on a difference the two are
// shown as text.
inline void expectGolden(const QString& name, const QByteArray& actual) {
  if (qEnvironmentVariableIsSet("VELTRANO_UPDATE_GOLDEN")) {
    QDir().mkpath(QFileInfo(goldenPath(name)).path());
    QFile f(goldenPath(name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(actual);
    return;
  }
  const QByteArray expected = readFile(goldenPath(name));
  ASSERT_FALSE(expected.isEmpty()) << "no reference file " << name.toStdString();
  EXPECT_EQ(cp932::decode(actual), cp932::decode(expected)) << name.toStdString();
  EXPECT_EQ(actual, expected) << name.toStdString();
}

// A race of `horses` slots and `runs` past-run slots at 東京 on 3 May 2009,
// race 11, every horse empty.
inline void setRace(int horses, int runs, int raceNumber = 11) {
  using namespace ZA_public;
  iniRaceData();
  raceJyo = QStringLiteral("05");
  raceDate = QDate(2009, 5, 3);
  raceNum = raceNumber;
  raceName = QStringLiteral("ＮＨＫマイルＣ");
  raceCourse = QStringLiteral("芝1600m");
  umaCount = horses;
  maxRunCount = runs;
  redimRaceData(horses, runs);
}

struct HorseRow {
  QString name;
  QString sire = QStringLiteral("チチウマ");
  QString sexAge = QStringLiteral("牡3");
  QString kisyu = QStringLiteral("武豊　　");
  float futan = 57;
  float yosou = 0;  // the predicted index
  float kiso = 0;   // the base index
  QString mark;
};

inline void setHorse(int i, const HorseRow& h) {
  using namespace ZA_public;
  umaBamei(i) = h.name;
  umaKetto1Bamei(i) = h.sire;
  umaSexAge(i) = h.sexAge;
  zenKisyu(i, 0) = h.kisyu;
  zenFutan(i, 0) = h.futan;
  yosouSisuu(i) = h.yosou;
  kisoSisuu(i) = h.kiso;
  umaSirusi(i) = h.mark;
}

struct RunRow {
  QDate date;
  QString jyo = QStringLiteral("05");
  int kyori = 1600;
  int sibaDirt = 1;
  int raceNum = 11;
  int jyuni = 1;
  int tosu = 18;
  float sisuu = 0;
  float agari = 0;
};

inline void setRun(int i, int n, const RunRow& r) {
  using namespace ZA_public;
  zenDate(i, n) = r.date;
  zenJyo(i, n) = r.jyo;
  zenKyori(i, n) = r.kyori;
  zenSibaDirt(i, n) = r.sibaDirt;
  zenRaceNum(i, n) = r.raceNum;
  zenJyuni(i, n) = r.jyuni;
  zenTosu(i, n) = r.tosu;
  zenSisuu(i, n) = r.sisuu;
  zenAgariSisuu(i, n) = r.agari;
}

}  // namespace webtest
