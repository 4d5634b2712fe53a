// Step 7 of the edition build: the template filled with every variant of
// the working database and the sibling product's local variants, dated with
// the newest race day, and copied to the edition named after that day.
#include <QFileInfo>

#include "analysis/TrackFileLayout.h"
#include "app/ZB_function.h"
#include "maker/BuildSupport.h"
#include "maker/DB_calSisuu.h"
#include "maker/MakerFiles.h"
#include "maker/MakerText.h"
#include "platform/MsgBox.h"

namespace DB_calSisuu {

using namespace support;

namespace {

const QString kColumns = QStringLiteral("S_zyo, S_date, S_taisyo, S_sisuu, S_baba, S_siba");

// Appends every row of `from`'s T_sisuu to `to`'s, the six columns as they are.
void copyVariants(db::Connection& from, db::Connection& to) {
  const db::Recordset rows = from.query(QStringLiteral("SELECT %1 FROM T_sisuu").arg(kColumns));
  db::Statement add = to.prepare(QStringLiteral("INSERT INTO T_sisuu (%1) VALUES (?, ?, ?, ?, ?, ?)").arg(kColumns));
  for (const QVariantList& row : rows.rows()) add.execute(row);
}

// The newest race day of the working variants.
QDate newestDay(db::Connection& work) {
  const QDate day = TrackFile::dateFrom(
      work.scalar(QStringLiteral("SELECT S_date FROM T_sisuu WHERE S_date IS NOT NULL ORDER BY S_date DESC LIMIT 1")));
  if (!day.isValid())
    throw db::DbError(db::kErrNoCurrentRow, QStringLiteral("jra_data.mdb の T_sisuu に馬場指数がありません。"));
  return day;
}

void dateEdition(db::Connection& templ, const QDate& day) {
  const qint64 changed =
      templ.execute(QStringLiteral("UPDATE version SET date = ? WHERE rowid = (SELECT rowid FROM version LIMIT 1)"),
                    {TrackFile::dateValue(day)});
  if (changed == 0)
    throw db::DbError(db::kErrNoCurrentRow, QStringLiteral("motofile.mdb の version に行がありません。"));
}

}  // namespace

void writeBabaFile() {
  const QString templ = MakerFiles::templatePath();
  const QString password = ZB_function::trackFilePassword();
  MakerFiles::ensureTemplate(templ);
  QDate newest;
  onSlot(1, templ, password, [&](db::Connection& edition) {
    onSlot(2, MakerFiles::workingPath(), QString(), [&](db::Connection& work) {
      // The JRA variants and their date go in together or not at all.
      edition.beginTrans();
      TrackFile::Writer(edition).clearSisuu();
      copyVariants(work, edition);
      newest = newestDay(work);
      dateEdition(edition, newest);
      edition.commitTrans();
    });
  });
  const QString sibling = MakerFiles::siblingDataPath();
  if (!QFileInfo::exists(sibling))
    throw VbError(vberr::kFileNotFound, QStringLiteral("ファイルが見つかりません。%1").arg(sibling));
  onSlot(1, templ, password, [&](db::Connection& edition) {
    onSlot(2, sibling, password, [&](db::Connection& local) {
      edition.beginTrans();
      copyVariants(local, edition);
      edition.commitTrans();
    });
  });
  // Users install editions: one that a broken copy left half written must
  // never stand under an edition's name.
  MakerText::copyFile(templ, MakerFiles::editionPath(newest));
  msgbox::MsgBox(QStringLiteral("ファイル作成完了"), msgbox::vbOKOnly);
}

}  // namespace DB_calSisuu
