// The day crawl and the stored prediction rows.
#include "maker/DA_WebOut.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <optional>
#include <vector>

#include "app/ZB_function.h"
#include "maker/BuildSupport.h"
#include "maker/MakerFiles.h"
#include "maker/MakerSettings.h"
#include "maker/MakerText.h"
#include "platform/DiskFull.h"
#include "platform/MsgBox.h"
#include "platform/Vb.h"
#include "platform/VbError.h"
#include "race/AA_mainLink.h"
#include "race/AA_readData.h"
#include "racemodel/ZA_public.h"
#include "store/Layout.h"

namespace DA_WebOut {

using namespace ZA_public;
using MakerText::html;

namespace {

// The sire whose runners of the day get a page of their own.
const QString kSire = QStringLiteral("アグネスデジタル");

// One race of the day as its RACE row stores it.
struct DayRace {
  QString jyoCD;
  QString year;
  QString kaiji;
  QString nichiji;
  QString raceNum;
};

// A crawl runs to its end before another may start: they share the race
// model, the main window's selectors and the output folder.
bool crawling = false;

class CrawlScope {
 public:
  CrawlScope() { crawling = true; }
  ~CrawlScope() { crawling = false; }
  CrawlScope(const CrawlScope&) = delete;
  CrawlScope& operator=(const CrawlScope&) = delete;
};

void makeFolder(const QString& folder) {
  if (!QDir().mkpath(folder)) throw VbError(vberr::kPathNotFound, QStringLiteral("%1 を作成できません。").arg(folder));
}

// Every file of the output folder goes; a folder in it stays.
void emptyOutputFolder() {
  const QDir dir(outputFolder());
  for (const QFileInfo& f : dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::System)) {
    if (!QFile::remove(f.absoluteFilePath()))
      throw VbError(vberr::kPathNotFound, QStringLiteral("%1 を削除できません。").arg(f.absoluteFilePath()));
  }
}

// The central races of the day from the application folder's own RACE table,
// by course code descending and race number; a course code that is no
// number, or no code from 01 to 10, is left out.
std::vector<DayRace> dayRaces(const QString& year, const QString& monthDay) {
  db::Connection& conn = ZB_function::cnData;
  db::CloseOnExit closing(conn);
  ZB_function::openDataConn(store::tableFilePath(QStringLiteral("RACE")));
  db::Recordset rows =
      conn.query(QStringLiteral("SELECT JyoCD, Year, Kaiji, Nichiji, RaceNum FROM RACE WHERE Year = ? AND MonthDay = ? "
                                "ORDER BY JyoCD DESC, RaceNum"),
                 {year, monthDay});
  std::vector<DayRace> races;
  for (rows.moveFirst(); !rows.eof(); rows.moveNext()) {
    DayRace r{rows.text(QStringLiteral("JyoCD")), rows.text(QStringLiteral("Year")), rows.text(QStringLiteral("Kaiji")),
              rows.text(QStringLiteral("Nichiji")), rows.text(QStringLiteral("RaceNum"))};
    if (!vb::IsNumeric(r.jyoCD)) continue;
    const double code = vb::Val(r.jyoCD);
    if (code < 1 || code > 10) continue;
    races.push_back(r);
  }
  return races;
}

QString shortName(const QString& jyoCD) { return ZB_function::getCodeName(QStringLiteral("2001"), jyoCD, 3); }

// Puts the race into the main window's selectors; the kind of race card
// (Combo1(5)) stays as the window holds it.
void select(const DayRace& r) {
  AA_mainLink& w = mainWindow();
  w.setComboText(0, shortName(r.jyoCD));
  w.setComboText(1, r.year);
  w.setComboText(2, r.kaiji);
  w.setComboText(3, r.nichiji);
  w.setComboText(4, r.raceNum);
}

// A race counts as out of the published prediction when a horse of it has
// no predicted index.
bool raceIsOut() {
  for (int h = 1; h <= umaCount; ++h)
    if (webYosou(h) == 0) return true;
  return false;
}

// The rows of the sire page for the loaded race's runners by the sire.
QString sireRows() {
  const bool out = raceIsOut();
  QString rows;
  for (int k = 1; k <= umaCount; ++k) {
    if (umaKetto1Bamei(k) != kSire) continue;
    const QString mark = out ? QStringLiteral("対象外") : (webSirusi(k).isEmpty() ? QStringLiteral("-") : webSirusi(k));
    rows += QStringLiteral("<TR><TD>") + html(jyoName.at(static_cast<size_t>(vb::Val(raceJyo)))) +
            QStringLiteral("</TD><TD>") + vb::Format(raceNum, u"00") + QStringLiteral("R</TD><TD>") +
            html(umaBamei(k)) + QStringLiteral("</TD><TD>") + html(zenKisyu(k, 0)) + QStringLiteral("</TD><TD>") +
            html(mark) + QStringLiteral("</TD></TR>");
  }
  return rows;
}

// The page is dated with `day`, the day of the last race loaded.
QString sirePage(const QDate& day, const QString& rows) {
  return encodingDeclaration() + QStringLiteral("<H3>本日（") + vb::Format(day, u"mm/dd") +
         QStringLiteral("） アグネスデジタル産駒 出走予定・予想</H3>") + markCredit() +
         QStringLiteral("<TABLE border='1'><TBODY>") + rows + QStringLiteral("</TBODY></TABLE>") + banner();
}

// The loaded race's row of Anal in the file at `path`, made when missing.
void storeAnal(const QString& path) {
  MakerFiles::ensureAnal(path);
  DB_calSisuu::support::onSlot(1, path, QString(), [](db::Connection& conn) {
    const QVariant day = TrackFile::dateValue(raceDate);
    conn.beginTrans();
    const db::Value found =
        conn.scalar(QStringLiteral("SELECT rowid FROM Anal WHERE \"Date\" = ? AND Zyo = ? AND Rno = ? ORDER BY rowid "
                                   "LIMIT 1"),
                    {day, raceJyo, raceNum});
    QVariantList values = {day, raceJyo, raceNum};
    for (int p = 1; p <= 5; ++p) values << double(webZyuni(p));
    values << (raceIsOut() ? QStringLiteral("out") : QStringLiteral("No"));
    const QString columns = QStringLiteral(
        "\"Date\", Zyo, Rno, \"Zyuni(1)\", \"Zyuni(2)\", \"Zyuni(3)\", \"Zyuni(4)\", \"Zyuni(5)\", Tekicyu");
    if (found.isNull()) {
      conn.execute(QStringLiteral("INSERT INTO Anal (%1) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)").arg(columns), values);
    } else {
      values << found;
      conn.execute(QStringLiteral("UPDATE Anal SET (%1) = (?, ?, ?, ?, ?, ?, ?, ?, ?) WHERE rowid = ?").arg(columns),
                   values);
    }
    conn.commitTrans();
  });
}

}  // namespace

QString outputFolder() { return ZB_function::getAppPath() + QStringLiteral("予想出力/"); }

QString archiveFolder() { return ZB_function::getAppPath() + QStringLiteral("予想/"); }

void writeAnal() {
  const QString path = MakerFiles::analPath();
  try {
    storeAnal(path);
  } catch (...) {
    diskfull::rethrowInWords(path, QStringLiteral("全レースの自動巡回"));
  }
}

bool autoWebOut(const QString& year, const QString& month, const QString& day) {
  if (crawling) return false;
  CrawlScope scope;
  const std::optional<QDate> date = vb::dateFromText(year + QLatin1Char('/') + month + QLatin1Char('/') + day);
  if (!date || year.size() != 4 || month.size() != 2 || day.size() != 2) {
    msgbox::MsgBox(
        QStringLiteral("巡回する日付が正しくありません：") + year + QLatin1Char('/') + month + QLatin1Char('/') + day,
        msgbox::vbExclamation);
    return false;
  }
  const QString weekday = ZB_function::getYoubi(*date);
  makeFolder(outputFolder());
  makeFolder(archiveFolder());
  emptyOutputFolder();

  QString readMe = QStringLiteral("Taskoren販売－") + year + QLatin1Char('/') + month + QLatin1Char('/') + day +
                   weekday + QStringLiteral("\r\n\r\n");
  QString index = encodingDeclaration();
  QString sires;
  QStringList notLoaded;
  QString lastCourse;
  // A load that fails clears the model: the sire page keeps the day of the
  // last race loaded (before the first, the race the model held).
  QDate lastDay = raceDate;
  for (const DayRace& r : dayRaces(year, month + day)) {
    select(r);
    if (!AA_readData::readData()) {
      notLoaded << shortName(r.jyoCD) + r.raceNum + QLatin1Char('R');
      continue;
    }
    lastDay = raceDate;
    setWebYosou();
    writeRaceHtml();
    writeAnal();
    // A course's races follow each other; the first one published opens its
    // meeting in the read-me and its group in the index.
    if (r.jyoCD != lastCourse) {
      lastCourse = r.jyoCD;
      readMe += r.kaiji + QStringLiteral("回") + shortName(r.jyoCD) + r.nichiji + QStringLiteral("日,");
      index += QStringLiteral("<BR>");
    }
    index += QStringLiteral("<A href='") + html(raceHtmlName(raceNum)) + QStringLiteral("' target='_blank'>") +
             html(shortName(r.jyoCD)) + html(r.raceNum) + QStringLiteral("R</A><BR>");
    sires += sireRows();
  }
  const QString yosou = html(MakerSettings::predictionPage());
  index +=
      QStringLiteral("<BR><A href='") + yosou + QStringLiteral("' target='_blank'>") + yosou + QStringLiteral("</A>");

  MakerText::writeText(outputFolder() + QStringLiteral("ReadMe.txt"), readMe);
  MakerText::writeText(outputFolder() + QStringLiteral("index.html"), index);
  MakerText::writeText(ZB_function::getAppPath() + QStringLiteral("01デジタル.html"), sirePage(lastDay, sires));

  if (!notLoaded.isEmpty())
    msgbox::MsgBox(
        QStringLiteral("読み込めなかった次のレースは出力していません：") + notLoaded.join(QStringLiteral("、")),
        msgbox::vbExclamation);
  const QString archive = archiveFolder() + QStringLiteral("JRA") + year + QLatin1Char('_') + month + QLatin1Char('_') +
                          day + weekday + QStringLiteral(".lzh");
  const lzh::Result packed = ZB_function::makeLzh(outputFolder(), archive, 0);
  if (!packed.ok)
    throw VbError(vberr::kPathNotFound, QStringLiteral("%1 を作成できません（%2）。").arg(archive, packed.error));
  return true;
}

}  // namespace DA_WebOut
