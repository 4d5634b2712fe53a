// The race loader: selectors, table choice, race row, runners, model size,
// the three readers, the analysis and the redraw of the current view.
#include "race/AA_readData.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <algorithm>

#include "analysis/AC_anaSisuu.h"
#include "analysis/AC_anaSisuu02.h"
#include "analysis/TrackFileSession.h"
#include "app/ZB_function.h"
#include "app/clsPointer.h"
#include "platform/ErrorTrap.h"
#include "platform/MsgBox.h"
#include "platform/Progress.h"
#include "platform/Vb.h"
#include "race/AA_mainLink.h"
#include "race/LoaderDb.h"
#include "race/RaceFields.h"
#include "racemodel/ZA_public.h"

namespace AA_readData {

QString keyJyoCD;
QString keyYear;
QString keyKaiji;
QString keyNichiji;
QString keyRaceNum;
QString raceTable;
QString umaRaceTable;
QString umaTable;

using namespace ZA_public;

namespace {

const QString kRaceCard = QStringLiteral("出馬表");
const QString kSpecial = QStringLiteral("特別登録");

// A load runs to its end before the next one may start: the model is shared.
bool loading = false;

// Lets repaints and timers through, but no input: nothing the user does can
// start a second load on the model while this one pumps.
void doEvents() {
  if (QCoreApplication::instance()) QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void showMessage(const QString& text) { msgbox::MsgBox(text, msgbox::vbOKOnly); }

// A selector still at its placeholder text: its message, and the load ends.
bool placeholder(int combo, const char16_t* text, const char16_t* message) {
  if (mainWindow().comboText(combo) != QStringView(text)) return false;
  showMessage(QString::fromUtf16(message));
  return true;
}

bool takeSelectors() {
  const AA_mainLink& w = mainWindow();
  if (placeholder(0, u"場選択", u"場を選択してください")) return false;
  keyJyoCD = vb::Format(ZB_function::getJyoIndex(w.comboText(0)), u"00");
  keyYear = w.comboText(1);
  if (placeholder(2, u"回", u"開催回を選択してください")) return false;
  keyKaiji = w.comboText(2);
  if (placeholder(3, u"日", u"開催日を選択してください")) return false;
  keyNichiji = w.comboText(3);
  if (placeholder(4, u"RaceNo", u"Raceを選択してください")) return false;
  keyRaceNum = w.comboText(4);
  raceNum = RaceFields::number(keyRaceNum);
  return true;
}

void chooseTables() {
  const QString kind = mainWindow().comboText(5);
  if (kind == kRaceCard) {
    raceTable = QStringLiteral("RACE");
    umaRaceTable = QStringLiteral("UMA_RACE");
    umaTable = QStringLiteral("UMA");
  } else if (kind == kSpecial) {
    // A special registration whose race card is stored reads its header from
    // the race card, with start time and going.
    const QString race = QStringLiteral("RACE");
    const int stored = LoaderDb::countTable(race, LoaderDb::countRace(race), LoaderDb::raceKeyValues());
    raceTable = stored != 0 ? race : QStringLiteral("TOKU_RACE");
    umaRaceTable = QStringLiteral("UMA_RACE");
    umaTable = QStringLiteral("TOKU");
  }
}

void showProgress() {
  progress::Sink& bar = progress::sink();
  bar.setCaption(QStringLiteral("データ読み込み中"));
  bar.show();
  doEvents();
  bar.setValue(1);
  bar.setLabel(QStringLiteral("基本情報 読込み中･･･"));
  bar.refresh();
}

// The race row into `row`: number of runners and race day. False when it is
// not stored.
bool readRaceRow(db::Recordset& row) {
  row = LoaderDb::queryTable(raceTable, LoaderDb::selectRace(raceTable), LoaderDb::raceKeyValues());
  if (row.eof()) return false;
  umaCount = RaceFields::number(row.text(QStringLiteral("TorokuTosu")));
  raceDate = RaceFields::raceDay(row.text(QStringLiteral("Year")), row.text(QStringLiteral("MonthDay")));
  // 1 per runner in the reader's first pass, 5 in its second, 3 in the analysis.
  progress::sink().setMax(umaCount * 9.0 + 3);
  return true;
}

// Makes room for horse index `index`, keeping what is stored.
void growKettoNum(int index) {
  if (index <= umaKettoNum.ubound()) return;
  std::vector<QString> kept = std::move(umaKettoNum.raw());
  umaKettoNum.redim(0, index);
  std::move(kept.begin(), kept.end(), umaKettoNum.raw().begin());
}

// The runners' registration numbers by horse index. False when a race card
// has fewer stored runners than registered. The race key names no day: a
// race put off to a later day has its entries under both, and those of the
// later day take the horse numbers last.
bool collectRunners() {
  // Entries of the previous race must not stand in for runners this race lacks.
  umaKettoNum.redim(0, 0);
  const QString kettoNum = QStringLiteral("KettoNum");
  const QVariantList key = LoaderDb::raceKeyValues();
  if (umaTable == u"TOKU") {
    const db::Recordset rows = LoaderDb::queryTable(umaTable, LoaderDb::selectRace(umaTable), key);
    const std::vector<QVariantList>& all = rows.rows();
    const int column = rows.fieldIndex(kettoNum);
    for (size_t n = 1; n <= all.size(); ++n) {
      growKettoNum(static_cast<int>(n));
      umaKettoNum(static_cast<int>(n)) = all[n - 1].value(column).toString();
    }
    return true;
  }
  const QString entries = umaRaceTable + QStringLiteral("_A");
  db::Recordset rows = LoaderDb::queryTable(
      entries, LoaderDb::selectRace(entries, {}, QStringLiteral("ORDER BY Umaban, Year, MonthDay")), key);
  for (rows.moveFirst(); !rows.eof(); rows.moveNext()) {
    const int index = RaceFields::number(rows.text(QStringLiteral("Umaban")));
    growKettoNum(index);
    umaKettoNum(index) = rows.text(kettoNum);
  }
  return rows.recordCount() >= umaCount;
}

// Sizes the run dimension for the runner with the most stored runs. It never
// shrinks within a run of the program, and keeps one slot past run 0, so the
// prediction finds a (maybe empty) previous run for every horse.
void countRuns() {
  const QString entries = umaRaceTable + QStringLiteral("_A");
  const QString sql = LoaderDb::count(entries, {QStringLiteral("KettoNum")});
  db::Connection& conn = LoaderDb::keptConnection(entries);
  LoaderDb::ReadLock lock;
  lock.hold(conn);
  for (Long h = 1; h <= umaCount; ++h)
    maxRunCount = std::max(maxRunCount, static_cast<Long>(conn.scalarKept(sql, {umaKettoNum(h)}).toInt()));
  maxRunCount = std::max<Long>(maxRunCount, 1);
}

void placeGraphStress(AA_mainLink& w) {
  const TwipsRect grid = w.gridGraphRect();
  const int top0 = grid.top + grid.height + 100;
  w.placeGraphStress(0, grid.left, top0, grid.width);
  w.placeGraphStress(1, grid.left, top0 + w.graphStressHeight(0) + 100, grid.width);
}

// The view being shown, drawn anew from the loaded race.
void redrawView() {
  AA_mainLink& w = mainWindow();
  if (viewMode.isEmpty()) {
    w.initWindow();
    w.drawBacyu();
  } else if (viewMode == u"bacyu") {
    w.drawBacyu();
  } else if (viewMode == u"drawGraph") {
    w.drawGraph();
    placeGraphStress(w);
  } else if (viewMode == u"anaSisuuTekisei") {
    w.setAnaCombo();
    w.anaSisuuTekisei();
  } else if (viewMode == u"anaSisuuTekiseiUma") {
    w.setAnaCombo();
    w.anaSisuuTekiseiUma();
  } else if (viewMode == u"anaMochiTime") {
    w.setAnaCombo();
    w.setMochiTimeCombo();
    w.anaMochiTime();
  } else if (viewMode == u"drawTaisen") {
    w.drawTaisen();
  } else if (viewMode == u"WriteGridTekiseiYosou") {
    w.writeGridTekiseiYosou();
  }
}

bool load() {
  iniRaceData();
  if (!takeSelectors()) return false;
  chooseTables();
  showProgress();
  db::Recordset raceRow;
  if (!readRaceRow(raceRow) || !collectRunners()) {
    showMessage(missingDataMessage());
    return false;
  }
  countRuns();
  redimRaceData(umaCount, maxRunCount);
  progress::Sink& bar = progress::sink();
  bar.setValue(2);
  bar.setLabel(QStringLiteral("レースデータ 読込み中･･･"));
  bar.refresh();

  readRaceInfo(raceRow);
  doEvents();
  readUmaRace();
  readBataijyu();
  doEvents();
  analyseAndShow(redrawView);
  if (!babaFileFresh) mainWindow().showNoticeFile();
  return true;
}

// Whatever way a load ends: the progress window hidden, the normal pointer
// back, the next load free to start.
class LoadScope {
 public:
  LoadScope() {
    loading = true;
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) pointer_.SetBusyPointer(nullptr);
  }
  ~LoadScope() {
    progress::sink().hide();
    loading = false;
  }
  LoadScope(const LoadScope&) = delete;
  LoadScope& operator=(const LoadScope&) = delete;

 private:
  clsPointer pointer_;
  // The readers open their files runner by runner, and a track information
  // file that fails to open is tried again by each step of the analysis.
  ZB_function::ReportOpenFailuresOnce openFailures_;
  ZB_function::CodeTableSession codeTable_;
};

}  // namespace

QString missingDataMessage() {
  return QStringLiteral(
      "必要データがありません。今週開催の場合、DataLabより読込みして下さい\r"
      "本ソフトはDataLabの今週データのみ対応の為、未読込みの過去レースは表示できません\r"
      "但し、DB初期化を行わない限り一度読込んだデータは表示できます");
}

QString dbFolder() {
  QString folder = ZB_function::getAppPath();
  if (kanriMode && useSiblingDB) folder.replace(QStringLiteral("Murasvek"), QStringLiteral("Pendrikol"));
  return folder;
}

QString tableFile(const QString& table) {
  return dbFolder() + QStringLiteral("dataDB/sub") + table + QStringLiteral(".mdb");
}

void analyseAndShow(const std::function<void()>& drawView) {
  {
    // Both read the track information file runner by runner: through one
    // connection, closed before the view is drawn.
    TrackFile::Session trackFile;
    AC_anaSisuu::anaSisuuAll();
    AC_anaSisuu02::calYosou();
  }
  doEvents();

  progress::sink().hide();
  umaIdx = 1;
  graphOffsetDays = 0;
  doEvents();
  AA_mainLink& w = mainWindow();
  w.setRaceName(raceName + QLatin1Char(' ') + raceJyoken + QLatin1Char(' ') + raceCourse);
  drawView();
  w.enableTabs();
}

bool readData() {
  if (loading) return false;
  LoadScope scope;
  bool loaded = false;
  errtrap::run(!kanriMode, QStringLiteral("readData算出エラー(err-AA01)"), [&] { loaded = load(); });
  return loaded;
}

}  // namespace AA_readData
