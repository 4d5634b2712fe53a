#include "race/AG_Nar.h"

#include <QFileInfo>
#include <variant>
#include <vector>

#include "analysis/TrackFileLayout.h"
#include "app/ZB_function.h"
#include "platform/ErrorTrap.h"
#include "platform/Vb.h"
#include "racemodel/ZA_public.h"

namespace AG_Nar {

using namespace ZA_public;
using ZB_function::cnBaba;

namespace {

// Local runs within this many days before the race day are merged.
constexpr int kWindowDays = 420;

// A run column and the model field it fills: a per-run array, or a corner.
using Field = std::variant<PerRun<QDate>*, PerRun<QString>*, PerRun<Long>*, PerRun<float>*, int>;
struct RunColumn {
  QString name;
  Field field;
  TrackFile::ColumnType type;
  // U_3f may be null: the slot then keeps its last-3-furlong time.
  bool nullKeeps = false;
};

const std::vector<RunColumn>& runColumns() {
  using T = TrackFile::ColumnType;
  static const std::vector<RunColumn> columns = {{"R_date", &zenDate, T::Date},
                                                 {"R_zyo", &zenJyo, T::Text},
                                                 {"R_no", &zenRaceNum, T::Long},
                                                 {"R_name", &zenRaceName, T::Text},
                                                 {"R_class", &zenClass, T::Text},
                                                 {"R_kyori", &zenKyori, T::Long},
                                                 {"R_baba", &zenBaba, T::Long},
                                                 {"R_zyo02", &zenZyo02, T::Text},
                                                 {"U_waku", &zenWakuban, T::Long},
                                                 {"U_no", &zenUmaban, T::Long},
                                                 {"U_ninki", &zenNinki, T::Long},
                                                 {"U_cyaku", &zenJyuni, T::Long},
                                                 {"R_tousuu", &zenTosu, T::Long},
                                                 {"U_time", &zenTime, T::Double},
                                                 {"U_cyakusa", &zenTimeDiff, T::Double},
                                                 {"U_3f", &zenHaronL3, T::Double, true},
                                                 {"U_taizyu", &zenBaTaijyu, T::Long},
                                                 {"U_kisyu", &zenKisyu, T::Text},
                                                 {"U_hutan", &zenFutan, T::Double},
                                                 {"U_cyoukyou", &zenCyoukyou, T::Text},
                                                 {"R_siba", &zenSibaDirt, T::Long},
                                                 {"U_tuka01", 1, T::Long},
                                                 {"U_tuka02", 2, T::Long},
                                                 {"U_tuka03", 3, T::Long},
                                                 {"U_tuka04", 4, T::Long}};
  return columns;
}

const QString kHenkan = QStringLiteral("T_henkan");

TrackFile::Table henkanTable() {
  TrackFile::Table t{kHenkan, {}, {}};
  for (const RunColumn& c : runColumns())
    t.columns.push_back({c.name, c.type, c.type == TrackFile::ColumnType::Text ? 255 : 0});
  return t;
}

double numberOf(const db::Value& v) {
  if (v.typeId() == QMetaType::QString) return vb::CDbl(v.toString());
  return v.toDouble();
}

// One run as the database holds it: the values of the run columns, in order.
using RunRow = QVariantList;

// A value of the local database as the model's field takes it: null fails,
// but for the column that may keep the slot's value; so does a value that
// is not of the field's kind.
db::Value modelValue(const RunColumn& c, const db::Value& v) {
  if (v.isNull()) {
    if (c.nullKeeps) return v;
    vberr::raise(vberr::kInvalidNull);
  }
  switch (c.type) {
    case TrackFile::ColumnType::Date: {
      const QDate day = TrackFile::dateFrom(v);
      if (!day.isValid()) vberr::raise(vberr::kTypeMismatch);
      return TrackFile::dateValue(day);
    }
    case TrackFile::ColumnType::Text: return v.toString();
    case TrackFile::ColumnType::Double: return static_cast<float>(numberOf(v));
    default: return vb::CLng(numberOf(v));
  }
}

RunRow rowOfSlot(int slot) {
  RunRow row;
  for (const RunColumn& c : runColumns())
    row << std::visit(
        [slot](auto field) -> db::Value {
          using F = decltype(field);
          if constexpr (std::is_same_v<F, int>)
            return zenCorner(umaIdx, slot, field);
          else if constexpr (std::is_same_v<F, PerRun<QDate>*>)
            return TrackFile::dateValue((*field)(umaIdx, slot));
          else
            return (*field)(umaIdx, slot);
        },
        c.field);
  return row;
}

// Writes a run, its values those of modelValue(), into a slot; a null
// leaves the slot's value.
void writeSlot(int slot, const RunRow& row) {
  const std::vector<RunColumn>& columns = runColumns();
  for (size_t i = 0; i < columns.size(); ++i) {
    const db::Value& v = row.at(static_cast<qsizetype>(i));
    if (v.isNull()) continue;
    std::visit(
        [slot, &v](auto field) {
          using F = decltype(field);
          if constexpr (std::is_same_v<F, int>)
            zenCorner(umaIdx, slot, field) = v.toInt();
          else if constexpr (std::is_same_v<F, PerRun<QDate>*>)
            (*field)(umaIdx, slot) = TrackFile::dateFrom(v);
          else if constexpr (std::is_same_v<F, PerRun<QString>*>)
            (*field)(umaIdx, slot) = v.toString();
          else if constexpr (std::is_same_v<F, PerRun<Long>*>)
            (*field)(umaIdx, slot) = v.toInt();
          else
            (*field)(umaIdx, slot) = v.toFloat();
        },
        columns[i].field);
  }
}

int lastSlot() { return zenDate.ubound(2); }

// A run that found no slot, as a free slot would take it: a null (only the
// last-3-furlong time may be one) keeps the free slot's 0, so that the
// re-sort does not leave it the value of the run that stood where it lands.
RunRow asFreeSlot(RunRow row) {
  for (db::Value& v : row)
    if (v.isNull()) v = 0.0f;
  return row;
}

int firstFreeSlot() {
  for (int s = 1; s <= lastSlot(); ++s)
    if (zenDate(umaIdx, s).isNull()) return s;
  return lastSlot() + 1;
}

// The runner's local runs of the window: into the free slots from `slot` on
// while there are slots, the rest returned for the re-sort.
std::vector<RunRow> readLocalRuns(int slot) {
  std::vector<RunRow> beyond;
  db::CloseOnExit closing(cnBaba);
  ZB_function::openBabaConn(ZB_function::narDataFile());
  const QString sql = QStringLiteral(
      "SELECT * FROM T_Rdata LEFT JOIN T_Useiseki ON T_Rdata.R_code = T_Useiseki.R_code "
      "WHERE T_Useiseki.U_name = ? AND substr(T_Rdata.R_date, 1, 10) > ? AND substr(T_Rdata.R_date, 1, 10) < ?");
  db::Recordset rows = cnBaba.query(
      sql, {umaBamei(umaIdx), TrackFile::dateValue(raceDate.addDays(-kWindowDays)), TrackFile::dateValue(raceDate)});
  for (rows.moveFirst(); !rows.eof(); rows.moveNext(), ++slot) {
    RunRow row;
    for (const RunColumn& c : runColumns()) row << modelValue(c, rows.field(c.name));
    if (slot <= lastSlot())
      writeSlot(slot, row);
    else
      // No slot is left: the run joins the re-sort, where the oldest give way.
      beyond.push_back(asFreeSlot(row));
    umaBamei(umaIdx) = rows.text(QStringLiteral("U_name"));
  }
  return beyond;
}

void openScratch() {
  const QString path = tempFile();
  if (!QFileInfo::exists(path)) {
    db::Connection made;
    made.open(path, ZB_function::trackFilePassword(), db::OpenMode::CreateNew);
    TrackFile::createTable(made, henkanTable());
  }
  ZB_function::openBabaConn(path);
}

// Every dated slot and the runs without a slot, sorted in T_henkan by date,
// newest first (runs of one day in the order they went in), back into the
// slots from 1; runs beyond the last slot are left out.
void resort(const std::vector<RunRow>& beyond) {
  db::CloseOnExit closing(cnBaba);
  openScratch();
  cnBaba.beginTrans();
  cnBaba.execute(QStringLiteral("DELETE FROM T_henkan"));
  QStringList names, marks;
  for (const RunColumn& c : runColumns()) {
    names << db::quoteIdent(c.name);
    marks << QStringLiteral("?");
  }
  db::Statement insert = cnBaba.prepare(QStringLiteral("INSERT INTO T_henkan (%1) VALUES (%2)")
                                            .arg(names.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))));
  for (int s = 1; s <= lastSlot(); ++s)
    if (!zenDate(umaIdx, s).isNull()) insert.execute(rowOfSlot(s));
  for (const RunRow& row : beyond) insert.execute(row);
  cnBaba.commitTrans();

  db::Recordset sorted = cnBaba.query(QStringLiteral("SELECT %1 FROM T_henkan ORDER BY T_henkan.R_date DESC, rowid")
                                          .arg(names.join(QStringLiteral(", "))));
  int slot = 1;
  for (sorted.moveFirst(); !sorted.eof() && slot <= lastSlot(); sorted.moveNext(), ++slot)
    writeSlot(slot, sorted.rows().at(static_cast<size_t>(sorted.absolutePosition())));
  // The analysis and the views visit the slots up to maxRunCount.
  maxRunCount = std::max<Long>(maxRunCount, slot - 1);
}

}  // namespace

QString tempFile() { return ZB_function::getAppPath() + QStringLiteral("tempJraNar.mdb"); }

void readNar() {
  errtrap::run(!kanriMode, QStringLiteral("Error-modAG-1"), [] {
    const std::vector<RunRow> beyond = readLocalRuns(firstFreeSlot());
    resort(beyond);
  });
}

}  // namespace AG_Nar
