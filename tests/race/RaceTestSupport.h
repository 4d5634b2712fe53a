#pragma once
// What the race tests share: a main window and a progress sink that record
// what the loader does to them, a builder of races and runs on the store,
// and a fixture that puts it all together as the program starts up.

#include <gtest/gtest.h>

#include <QDate>
#include <QSet>
#include <QStringList>

#include "RaceStore.h"
#include "analysis/AnalysisFixtures.h"
#include "platform/MsgBox.h"
#include "platform/Progress.h"
#include "race/AA_mainLink.h"
#include "race/AA_readData.h"
#include "racemodel/ZA_public.h"

namespace racetest {

// The main window: keeps the selectors and records every other call.
class SpyWindow : public AA_mainLink {
 public:
  SpyWindow() { setMainWindow(this); }
  ~SpyWindow() override { setMainWindow(nullptr); }

  QStringList calls;
  // The last call; empty when there was none.
  QString last() const { return calls.value(calls.size() - 1); }
  TwipsRect grid{1200, 2400, 3000, 4000};
  std::array<int, 2> stressHeights{300, 315};

  void setRaceName(const QString& caption) override { calls << QStringLiteral("lblRaceName=") + caption; }
  void enableTabs() override { calls << QStringLiteral("tabMain.enabled"); }
  void showNoticeFile() override { calls << QStringLiteral("frmNoticeFile"); }
  void initWindow() override { calls << QStringLiteral("initWindow"); }
  void drawBacyu() override { calls << QStringLiteral("drawBacyu"); }
  void drawGraph() override { calls << QStringLiteral("drawGraph"); }
  void setAnaCombo() override { calls << QStringLiteral("setAnaCombo"); }
  void anaSisuuTekisei() override { calls << QStringLiteral("anaSisuuTekisei"); }
  void anaSisuuTekiseiUma() override { calls << QStringLiteral("anaSisuuTekiseiUma(%1)").arg(ZA_public::umaIdx); }
  void setMochiTimeCombo() override { calls << QStringLiteral("setMochiTimeCombo"); }
  void anaMochiTime() override { calls << QStringLiteral("anaMochiTime"); }
  void drawTaisen() override { calls << QStringLiteral("drawTaisen"); }
  void writeGridTekiseiYosou() override { calls << QStringLiteral("writeGridTekiseiYosou"); }
  void showWindow() override { calls << QStringLiteral("showWindow"); }
  TwipsRect gridGraphRect() const override { return grid; }
  int graphStressHeight(int index) const override { return stressHeights.at(size_t(index)); }
  void placeGraphStress(int index, int left, int top, int width) override {
    calls << QStringLiteral("cmbGraphStress(%1)=%2,%3,%4").arg(index).arg(left).arg(top).arg(width);
  }

  // The six selectors as a picker sets them.
  void select(const RaceKey& key, const QString& kind = QStringLiteral("出馬表")) {
    setComboText(0, ZB_function::getJyoName(key.jyo));
    setComboText(1, key.year);
    setComboText(2, key.kaiji);
    setComboText(3, key.nichiji);
    setComboText(4, key.raceNum);
    setComboText(5, kind);
  }
};

// The progress window: keeps its state and records each label with the bar
// value it was shown at.
class SpySink : public progress::Sink {
 public:
  SpySink() { progress::setSink(this); }
  ~SpySink() override { progress::setSink(nullptr); }

  struct Step {
    QString label;
    double value;
    bool operator==(const Step&) const = default;
  };
  std::vector<Step> steps;
  int shows = 0;

  void setLabel(const QString& text) override {
    Sink::setLabel(text);
    steps.push_back({text, value_});
  }
  void show() override {
    Sink::show();
    ++shows;
  }
};

inline RaceKey keyOn(const QDate& day, const QString& jyo = QStringLiteral("05"),
                     const QString& raceNum = QStringLiteral("05")) {
  RaceKey k;
  k.year = day.toString(QStringLiteral("yyyy"));
  k.monthDay = day.toString(QStringLiteral("MMdd"));
  k.jyo = jyo;
  k.kaiji = QStringLiteral("01");
  k.nichiji = QStringLiteral("02");
  k.raceNum = raceNum;
  return k;
}

// A race at 東京 on `day` with `runners` registered.
inline Race raceOf(const QDate& day, int runners, const QString& raceNum = QStringLiteral("11")) {
  Race race;
  race.key = keyOn(day, QStringLiteral("05"), raceNum);
  race.torokuTosu = QStringLiteral("%1").arg(runners, 2, 10, QLatin1Char('0'));
  return race;
}

// Base times of every distance at 東京 on both surfaces, so that runs there
// get indices and the prediction marks horses.
inline anatest::TrackRows tokyoBaseTimes(const QDate& edition) {
  anatest::TrackRows rows;
  for (int siba = 0; siba <= 1; ++siba)
    for (int k = 1000; k <= 3600; k += 100)
      rows.avetime.push_back({QStringLiteral("05"), QStringLiteral("ave"), k, siba, k * 0.0605});
  rows.edition = edition;
  return rows;
}

inline QString kettoNum(int horse) { return QStringLiteral("2002%1").arg(horse, 6, 10, QLatin1Char('0')); }
inline QString two(int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); }

// Races, runners and runs on the store, each race row written once.
class Builder {
 public:
  explicit Builder(Batch& batch) : b_(batch) {}

  // The race and its runners with horse numbers 1..count and their horse
  // rows ("ウマ01" ...); returns the registration numbers by horse number
  // (entry 0 empty).
  QStringList raceCard(const Race& race, int count, int firstHorse = 1) {
    raceRow(race);
    QStringList ketto{QString()};
    for (int n = 1; n <= count; ++n) {
      const QString k = kettoNum(firstHorse + n - 1);
      ketto << k;
      Horse h;
      h.kettoNum = k;
      h.bamei = QStringLiteral("ウマ") + two(firstHorse + n - 1);
      b_.horse(h);
      Entry e;
      e.key = race.key;
      e.kettoNum = k;
      e.umaban = two(n);
      e.wakuban = QString::number((n + 1) / 2);
      b_.entry(e);
    }
    return ketto;
  }

  // A run of a horse in another race; the race row is written with `race`'s
  // fields the first time its key comes up.
  void run(const QString& ketto, const RaceKey& key, Entry e = {}, Race race = {}) {
    race.key = key;
    raceRow(race);
    e.key = key;
    e.kettoNum = ketto;
    b_.entry(e);
  }

  // The registration list of a race: a row for each horse, numbered in the
  // order given, named "ウマ" and the horse's number.
  void registrations(const RaceKey& key, std::initializer_list<int> horses) {
    int num = 0;
    for (int h : horses) {
      Toku t;
      t.key = key;
      t.num = QStringLiteral("%1").arg(++num, 3, 10, QLatin1Char('0'));
      t.kettoNum = kettoNum(h);
      t.bamei = QStringLiteral("ウマ　") + two(h);
      b_.toku(t);
    }
  }

  // A race at 東京 on `day` with `runners` runners (race 11, see raceOf),
  // each with `runs` earlier runs.
  void raceWithHistory(const QDate& day, int runners, int runs) {
    const QStringList ketto = raceCard(raceOf(day, runners), runners);
    for (int n = 1; n <= runners; ++n) history(ketto[n], day, runs);
  }

  // `count` runs of a horse, one every 14 days before `day`.
  void history(const QString& ketto, const QDate& day, int count) {
    for (int r = 1; r <= count; ++r) run(ketto, keyOn(day.addDays(-14 * r)));
  }

  void raceRow(const Race& race) {
    const RaceKey& k = race.key;
    const QString id = QStringList{k.year, k.monthDay, k.jyo, k.kaiji, k.nichiji, k.raceNum}.join(QLatin1Char('/'));
    if (written_.contains(id)) return;
    written_.insert(id);
    b_.race(race);
  }

 private:
  Batch& b_;
  QSet<QString> written_;
};

// A test with the store, a scripted message host, the spies, and the state
// the main window leaves at start-up.
class RaceTest : public ::testing::Test {
 protected:
  RaceTest() {
    anatest::defaultSettings();
    ZA_public::useSiblingDB = false;
    ZA_public::babaFileFresh = true;
    ZA_public::viewMode.clear();
    ZA_public::iniRaceData();
    ZA_public::umaCount = 1;
    ZA_public::redimRaceData(1, 1);
  }

  QStringList messages() { return host->prompts(); }

  RaceWorld world;
  msgbox::ScopedScriptedHost host;
  SpyWindow window;
  SpySink sink;
};

}  // namespace racetest
