/*
 * Describes, creates, upgrades and checks the maker's database files: the working database, the
 * track-file template, the export target NAR_data.dat and Anal.mdb. Table descriptions are built
 * by local functions and kept in function-local statics, which workingLayout, narLayout and
 * analTable return. A file that is made goes through makeWhole: it is built under a ".new" name
 * and renamed only when whole. removeWorkFiles clears those names and their journals. An existing
 * working database whose markers are NOT NULL is rebuilt table by table, with 0 markers made NULL.
 * NAR_data.dat is only checked here, never made.
 */
#include "maker/MakerFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <functional>

#include "app/WorkFiles.h"
#include "app/ZB_function.h"
#include "platform/Vb.h"
#include "platform/VbError.h"
#include "store/Layout.h"

namespace MakerFiles {

namespace {

using T = TrackFile::ColumnType;

const QString kRdata = QStringLiteral("T_Rdata");
const QString kSisuu = QStringLiteral("T_sisuu");

// T_Rdata as the working database lays it out. R_siba and R_time carry the default texts "9" and
// "0", while R_sisuu carries none. R_code here is 12 wide, against 20 in the export's T_Rdata of
// makeNarLayout.
TrackFile::Table rdataTable() {
  return {kRdata,
          {{QStringLiteral("R_code"), T::Text, 12},
           {QStringLiteral("R_date"), T::Date},
           {QStringLiteral("R_no"), T::Long},
           {QStringLiteral("R_class01"), T::Text, 20},
           {QStringLiteral("R_class02"), T::Text, 10},
           {QStringLiteral("R_class03"), T::Text, 10},
           {QStringLiteral("R_class"), T::Text, 30},
           {QStringLiteral("R_name"), T::Text, 20},
           {QStringLiteral("R_siba"), T::Integer, 0, QStringLiteral("9")},
           {QStringLiteral("R_baba"), T::Long},
           {QStringLiteral("R_kyori"), T::Long},
           {QStringLiteral("R_syurui"), T::Integer},
           {QStringLiteral("R_tousuu"), T::Long},
           {QStringLiteral("R_zyo"), T::Text, 2},
           {QStringLiteral("R_zyo02"), T::Text, 10},
           {QStringLiteral("R_time"), T::Double, 0, QStringLiteral("0")},
           {QStringLiteral("R_timeTousuu"), T::Long},
           {QStringLiteral("R_sisuu"), T::Double}},
          // The later steps gather a racecourse day's races, by surface.
          {{QStringLiteral("PrimaryKey"), true, {"R_code"}},
           {QStringLiteral("R_day"), false, {"R_date", "R_zyo", "R_siba"}}}};
}

// Columns come in the order Date, Zyo, Rno, Zyuni(1..5), Tekicyu, sirusi(1..3), UmaRen, SanRen.
// Every number except Date gets the default text "0". The index AnalRace is not unique, so the
// table itself does not stop two rows for one race.
TrackFile::Table makeAnalTable() {
  const QString zero = QStringLiteral("0");
  std::vector<TrackFile::Column> columns = {{QStringLiteral("Date"), T::Date},
                                            {QStringLiteral("Zyo"), T::Text, 2},
                                            {QStringLiteral("Rno"), T::Long, 0, zero}};
  for (int n = 1; n <= 5; ++n) columns.push_back({QStringLiteral("Zyuni(%1)").arg(n), T::Double, 0, zero});
  columns.push_back({QStringLiteral("Tekicyu"), T::Text, 10});
  for (int n = 1; n <= 3; ++n) columns.push_back({QStringLiteral("sirusi(%1)").arg(n), T::Long, 0, zero});
  columns.push_back({QStringLiteral("UmaRen"), T::Long, 0, zero});
  columns.push_back({QStringLiteral("SanRen"), T::Long, 0, zero});
  // A race's row is found by its day, racecourse and number.
  return {QStringLiteral("Anal"), std::move(columns), {{QStringLiteral("AnalRace"), false, {"Date", "Zyo", "Rno"}}}};
}

// Columns are pushed in table order. The helpers longs and singles add their names as Long or
// Double columns, in the order given. T_Useiseki's index on R_code and U_name is not unique.
std::vector<TrackFile::Table> makeNarLayout() {
  // A fresh column on each call, so that both tables get the same 20-wide R_code.
  const auto code = [] { return TrackFile::Column{QStringLiteral("R_code"), T::Text, 20}; };
  const auto longs = [](std::vector<TrackFile::Column>& columns, std::initializer_list<const char*> names) {
    for (const char* name : names) columns.push_back({QString::fromLatin1(name), T::Long});
  };
  const auto singles = [](std::vector<TrackFile::Column>& columns, std::initializer_list<const char*> names) {
    for (const char* name : names) columns.push_back({QString::fromLatin1(name), T::Double});
  };
  std::vector<TrackFile::Column> race = {code(), {QStringLiteral("R_date"), T::Date}};
  longs(race, {"R_no"});
  race.push_back({QStringLiteral("R_name"), T::Text, 40});
  longs(race, {"R_baba", "R_kyori"});
  race.push_back({QStringLiteral("R_zyo"), T::Text, 10});
  longs(race, {"R_siba", "R_tousuu"});
  std::vector<TrackFile::Column> runner = {code()};
  longs(runner, {"U_no"});
  runner.push_back({QStringLiteral("U_name"), T::Text, 36});
  longs(runner, {"U_waku"});
  runner.push_back({QStringLiteral("U_kisyu"), T::Text, 10});
  longs(runner, {"U_cyaku"});
  singles(runner, {"U_time", "U_3f"});
  longs(runner, {"U_taizyu"});
  singles(runner, {"U_cyakusa"});
  longs(runner, {"U_ninki"});
  singles(runner, {"U_hutan", "U_sisuu", "U_sisuu3f"});
  return {{QStringLiteral("T_Rdata"), std::move(race), {{QStringLiteral("PrimaryKey"), true, {"R_code"}}}},
          {QStringLiteral("T_Useiseki"), std::move(runner), {{QStringLiteral("U_race"), false, {"R_code", "U_name"}}}}};
}

// The column that marks a row as not yet worked out, by table.
QString markerOf(const QString& table) {
  // Any name other than T_Rdata gets S_sisuu; only T_Rdata and T_sisuu are passed here.
  return table == kRdata ? QStringLiteral("R_sisuu") : QStringLiteral("S_sisuu");
}

// The name a file is made under until it is whole.
QString workPath(const QString& path) { return path + QStringLiteral(".new"); }

// A file is made under a name of its own and gets its name only when whole,
// so that a make that breaks off leaves nothing that looks finished.
void makeWhole(const QString& path, const std::function<void(const QString&)>& make) {
  // The parent folder is made first, since for the template it is 情報ファイル, which may not exist yet.
  QDir().mkpath(QFileInfo(path).absolutePath());
  const QString work = workPath(path);
  // A work file left by an earlier make that broke off would otherwise be opened or added to.
  QFile::remove(work);
  try {
    make(work);
  } catch (...) {
    QFile::remove(work);
    throw;
  }
  // QFile::rename does not overwrite an existing file. Every caller calls this only after finding
  // `path` missing.
  if (!QFile::rename(work, path)) {
    QFile::remove(work);
    throw VbError(vberr::kPathNotFound, QStringLiteral("%1 を作成できません。").arg(path));
  }
}

// Returns whether the marker column is NOT NULL. A table without that column counts as not old,
// and is left alone.
bool markerIsOld(db::Connection& conn, const QString& table) {
  for (const db::ColumnInfo& c : conn.columns(table))
    if (c.name.compare(markerOf(table), Qt::CaseInsensitive) == 0) return c.notNull;
  return false;
}

// Column names are quoted and given in layout order. The one named `nullIfZero` is wrapped as
// NULLIF(name, 0): a marker of 0 reads NULL, and 1.5 stays 1.5.
QString columnList(const TrackFile::Table& t, const QString& nullIfZero = QString()) {
  QStringList names;
  for (const TrackFile::Column& c : t.columns) {
    const QString name = db::quoteIdent(c.name);
    names << (c.name == nullIfZero ? QStringLiteral("NULLIF(%1, 0)").arg(name) : name);
  }
  return names.join(QStringLiteral(", "));
}

// The table anew in the one layout, its rows copied over with the marker's
// 0 ("not yet") made NULL.
void convertMarker(db::Connection& conn, const TrackFile::Table& t) {
  // Runs inside the caller's transaction. Both column lists come from the same layout and in the
  // same order, so each value lands in its own column. Any column of the old table that the layout
  // lacks is not copied and goes with the DROP.
  const QString old = t.name + QStringLiteral("_old");
  conn.execute(QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(db::quoteIdent(t.name), db::quoteIdent(old)));
  TrackFile::createTable(conn, t);
  conn.execute(QStringLiteral("INSERT INTO %1 (%2) SELECT %3 FROM %4")
                   .arg(db::quoteIdent(t.name), columnList(t), columnList(t, markerOf(t.name)), db::quoteIdent(old)));
  conn.execute(QStringLiteral("DROP TABLE %1").arg(db::quoteIdent(old)));
}

// Makes the file with `tables`, or the tables it lacks.
void ensureTables(const QString& path, const QString& password, const std::vector<TrackFile::Table>& tables) {
  // Tables that already exist are kept as they are, even when their columns differ from `tables`.
  const auto createMissing = [&tables](db::Connection& conn) {
    conn.beginTrans();
    for (const TrackFile::Table& t : tables)
      if (!conn.tableExists(t.name)) TrackFile::createTable(conn, t);
    conn.commitTrans();
  };
  // A new file is made with all its tables under the work name, and gets its name only when the
  // transaction has committed.
  if (!QFileInfo::exists(path)) {
    makeWhole(path, [&](const QString& work) {
      db::Connection conn;
      db::CloseOnExit closing(conn);
      conn.open(work, password, db::OpenMode::CreateNew);
      createMissing(conn);
    });
    return;
  }
  // An existing file is opened in place with `password`, and only the missing tables are added to
  // it.
  db::Connection conn;
  db::CloseOnExit closing(conn);
  conn.open(path, password);
  createMissing(conn);
}

}  // namespace

QString workingPath() { return ZB_function::getAppPath() + QStringLiteral("jra_data.mdb"); }

QString templatePath() { return ZB_function::getAppPath() + QStringLiteral("情報ファイル/motofile.mdb"); }

// The day is formatted as two-digit year, month and day, so editions of different days get
// different file names.
QString editionPath(const QDate& newestDay) {
  return ZB_function::getAppPath() + QStringLiteral("情報ファイル/JRA更新ファイル") + vb::Format(newestDay, u"yymmdd") +
         QStringLiteral("版.dat");
}

QString siblingDataPath() {
  // Every "Pendrikol" in the whole path is replaced, case-sensitively. Without one, the path stays
  // in this program's own folder.
  QString path = ZB_function::getAppPath() + QStringLiteral("Vostrane_data.dat");
  path.replace(QStringLiteral("Pendrikol"), QStringLiteral("Quendrel"), Qt::CaseSensitive);
  return path;
}

QString narDataPath() {
  // Unlike siblingDataPath, only "/Pendrikol" is replaced, and the replacement is done before the
  // file name is added.
  QString path = ZB_function::getAppPath();
  path.replace(QStringLiteral("/Pendrikol"), QStringLiteral("/Quendrel"), Qt::CaseSensitive);
  return path + QStringLiteral("NAR_data.dat");
}

QString analPath() { return ZB_function::getAppPath() + QStringLiteral("Anal.mdb"); }

// ensureWorkingDatabase takes front() as T_Rdata and back() as T_sisuu, so this order must stay.
const std::vector<TrackFile::Table>& workingLayout() {
  static const std::vector<TrackFile::Table> tables = {rdataTable(), TrackFile::table(QStringLiteral("T_avetime")),
                                                       TrackFile::table(kSisuu)};
  return tables;
}

// The file is opened with an empty password, and all tables are made in one transaction.
void createWorkingDatabase(const QString& path) {
  db::Connection conn;
  db::CloseOnExit closing(conn);
  conn.open(path, QString(), db::OpenMode::CreateNew);
  conn.beginTrans();
  for (const TrackFile::Table& t : workingLayout()) TrackFile::createTable(conn, t);
  conn.commitTrans();
}

void ensureWorkingDatabase(const QString& path) {
  if (!QFileInfo::exists(path)) {
    // makeWhole calls this function with the ".new" path.
    makeWhole(path, createWorkingDatabase);
    return;
  }
  db::Connection conn;
  db::CloseOnExit closing(conn);
  conn.open(path);
  const TrackFile::Table& rdata = workingLayout().front();
  const TrackFile::Table& sisuu = workingLayout().back();
  // Both markers are checked before anything is written, and a file with neither old returns
  // untouched.
  const bool oldRdata = markerIsOld(conn, rdata.name);
  const bool oldSisuu = markerIsOld(conn, sisuu.name);
  if (!oldRdata && !oldSisuu) return;
  // Both conversions share one transaction, which is committed once after both.
  conn.beginTrans();
  if (oldRdata) convertMarker(conn, rdata);
  if (oldSisuu) convertMarker(conn, sisuu);
  conn.commitTrans();
}

void ensureTemplate(const QString& path) {
  // An existing template is kept as it is, even if it differs from the installed file.
  if (QFileInfo::exists(path)) return;
  const QString installed = TrackFile::defaultPath();
  // An edition takes its base times, draw and jockey tables from the
  // template: one made of nothing would publish an edition without them.
  if (!QFileInfo::exists(installed))
    throw VbError(vberr::kFileNotFound,
                  QStringLiteral("テンプレート %1 がありません。先に「馬場情報ファイル更新」で馬場情報ファイルを"
                                 "インストールしてください（テンプレートはインストールした %2 から作ります）。")
                      .arg(path, installed));
  const QString password = ZB_function::trackFilePassword();
  makeWhole(path, [&](const QString& work) {
    TrackFile::createFile(work, password);
    db::Connection conn;
    db::CloseOnExit closing(conn);
    conn.open(work, password);
    // Attaching the installed file under the schema name "installed" lets each table be copied by
    // one INSERT ... SELECT between the two files. Only the layout's columns are copied.
    conn.attach(installed, QStringLiteral("installed"));
    conn.beginTrans();
    for (const TrackFile::Table& t : TrackFile::layout())
      conn.execute(QStringLiteral("INSERT INTO main.%1 (%2) SELECT %2 FROM installed.%1")
                       .arg(db::quoteIdent(t.name), columnList(t)));
    conn.commitTrans();
  });
}

const std::vector<TrackFile::Table>& narLayout() {
  static const std::vector<TrackFile::Table> tables = makeNarLayout();
  return tables;
}

void requireNarData(const QString& path) {
  // isFile also fails for a folder of that name. Only the two tables' presence is checked, not
  // their columns.
  if (!QFileInfo(path).isFile())
    throw VbError(
        vberr::kFileNotFound,
        QStringLiteral("%1 がありません。指数の書き出しには、書き出し先のデータベースが要ります。").arg(path));
  db::Connection conn;
  db::CloseOnExit closing(conn);
  conn.open(path, ZB_function::trackFilePassword());
  for (const TrackFile::Table& t : narLayout())
    if (!conn.tableExists(t.name))
      throw VbError(vberr::kFileNotFound, QStringLiteral("%1 にテーブル %2 がありません。").arg(path, t.name));
}

const TrackFile::Table& analTable() {
  static const TrackFile::Table table = makeAnalTable();
  return table;
}

// Anal.mdb is opened and made with an empty password.
void ensureAnal(const QString& path) { ensureTables(path, QString(), {analTable()}); }

void removeWorkFiles() {
  // Edition files are not covered; only these four names have work files.
  for (const QString& path : {workingPath(), templatePath(), narDataPath(), analPath()}) {
    app::removeLeftoverFile(workPath(path));
    // Its journal would be played back into the next file of that name.
    app::removeLeftoverFile(store::journalPath(workPath(path)));
  }
}

}  // namespace MakerFiles
