// The race page and the blog text of the loaded race, and the horse row both
// are made of.
#include <algorithm>
#include <utility>
#include <vector>

#include "app/ZB_function.h"
#include "maker/DA_WebOut.h"
#include "maker/MakerSettings.h"
#include "maker/MakerText.h"
#include "platform/Vb.h"
#include "platform/VbError.h"
#include "race/AA_mainLink.h"
#include "racemodel/ZA_public.h"

namespace DA_WebOut {

using namespace ZA_public;
using MakerText::html;

namespace {

// The horse row of the race page, piece by piece; the blog text's rows reuse
// the first three pieces and the cell of run 2.
const QString kPiece1 = QStringLiteral(
    "<TR><TD>umaban</TD><TD>chichi<BR>syubetu<BR><B><FONT color='#000099' size='+1'>name</FONT></B></TD>");
// The "kisyu" and "hutan" placeholders are filled separately, so the parentheses around the burden
// stay as literal text.
const QString kPiece2 = QStringLiteral(
    "<TD>kisyu(hutan)<BR>seibetu</TD><TD bgcolor='#ffffb9'><B><FONT size='+1' color='#0000a0'>sirusi</FONT></B></TD>");
// This piece holds the cell of run 1, whose placeholders end in "1". The cells of runs 2 to 9 come
// from runCell.
const QString kPiece3 = QStringLiteral(
    "<TD><B>yosou</B><BR>kihon</TD><TD >zyo1kyori1<BR>date1 rno1R<BR><B><FONT size='+1' "
    "color='#7d0000'>sisuu1</FONT></B> 3f1 cyaku1/tousuu1</TD>");

// The cell of past run n (2 to 9).
QString runCell(int n) {
  // The template is written for run 2, and every '2' in it belongs to a placeholder. The colours
  // and sizes contain no '2', so replacing that digit renumbers the whole cell.
  QString cell = QStringLiteral(
      "<TD>zyo2kyori2<BR>date2 rno2R<BR><B><FONT size='+1' color='#000099'><FONT "
      "color='#7d0000'>sisuu2</FONT></FONT></B> 3f2 cyaku2/tousuu2</TD>");
  // Runs 5 to 9 open with "<TD >" instead of "<TD>", the four characters replaced here. Runs 2 to
  // 4 keep the plain tag.
  if (n >= 5) cell.replace(0, 4, QStringLiteral("<TD >"));
  // For n = 5 this yields "zyo5kyori5", "date5 rno5R", "sisuu5", "3f5" and "cyaku5/tousuu5". The
  // inserted "<TD >" has no '2', so the order of the two replacements does not matter.
  return cell.replace(QLatin1Char('2'), QString::number(n));
}

QString pageRow() {
  QString row = kPiece1 + kPiece2 + kPiece3;
  // Adding cells 2 to 9 to run 1 in kPiece3 gives nine runs. This matches the runLimit of 9 that
  // raceHtmlText passes.
  for (int n = 2; n <= 9; ++n) row += runCell(n);
  return row;
}

// The blog text's row by the size of the field.
QString gooRow(int horses) {
  // A field of up to 18 horses uses the page's own pieces with two runs. A field of 19 to 30, for
  // example 24, uses plain name and mark cells. A larger field gets a single short cell for run 1,
  // so the values for run 2 find nothing to replace.
  if (horses <= 18) return kPiece1 + kPiece2 + kPiece3 + runCell(2);
  if (horses <= 30)
    return QStringLiteral("<TR><TD>umaban</TD><TD><B>name</B></TD><TD><B>sirusi</B></TD>") + kPiece3 + runCell(2);
  return QStringLiteral(
      "<TR><TD>umaban</TD><TD>name</TD><TD>sirusi</TD><TD>yosou<BR>kihon</TD><TD >zyo1kyori1<BR><B>sisuu1</B> 3f1 "
      "cyaku1/tousuu1</TD>");
}

// A whole number, and nothing for 0.
QString whole(float value) { return vb::Format(value, u"###"); }

QString courseName(const QString& code) {
  // A code that is not numeric counts as 0. For example "05" gives 5, and the name is looked up at
  // jyoName.at(5).
  const double n = vb::IsNumeric(code) ? vb::Val(code) : 0;
  return n >= 1 && n <= 10 ? jyoName.at(static_cast<size_t>(n)) : QString();
}

bool runExists(int horse, int run) {
  // These checks are short-circuited, so zenDate is never indexed beyond its second bound. A run
  // past maxRunCount, or one with a null date, counts as absent.
  return run <= maxRunCount && run <= zenDate.ubound(2) && !zenDate(horse, run).isNull();
}

void addRun(Values& values, int horse, int run) {
  const QString n = QString::number(run);
  if (!runExists(horse, run)) {
    // The cell keeps its markup: the race number's "R" and the "/" between
    // place and runners go with their values.
    for (const char* name : {"zyo", "kyori", "date", "sisuu", "3f", "tousuu"})
      values.push_back({QString::fromLatin1(name) + n, QString()});
    // The name includes the "R", so the "rno2R" text is removed as a whole. Because fillTemplate
    // takes the longer name first, nothing is left behind.
    values.push_back({QStringLiteral("rno") + n + QLatin1Char('R'), QString()});
    values.push_back({QStringLiteral("cyaku") + n + QLatin1Char('/'), QString()});
    return;
  }
  const QString& jyo = zenJyo(horse, run);
  const QString course = courseName(jyo);
  // A code with no course name, which is anything outside 1 to 10, is shown as the raw code.
  values.push_back({QStringLiteral("zyo") + n, course.isEmpty() ? jyo : course});
  // Only a value of 0 reads as dirt, and any other value reads as turf. For example 1 with a
  // distance of 1600 gives "芝1600".
  values.push_back(
      {QStringLiteral("kyori") + n, (zenSibaDirt(horse, run) == 0 ? QStringLiteral("D") : QStringLiteral("芝")) +
                                        QString::number(zenKyori(horse, run))});
  values.push_back({QStringLiteral("date") + n, vb::Format(zenDate(horse, run), u"yy/mm/dd")});
  values.push_back({QStringLiteral("rno") + n, QString::number(zenRaceNum(horse, run))});
  // whole() leaves the cell empty for a zero index, both here and for the last 3f index.
  values.push_back({QStringLiteral("sisuu") + n, whole(zenSisuu(horse, run))});
  values.push_back({QStringLiteral("3f") + n, whole(zenAgariSisuu(horse, run))});
  values.push_back({QStringLiteral("cyaku") + n, QString::number(zenJyuni(horse, run))});
  values.push_back({QStringLiteral("tousuu") + n, QString::number(zenTosu(horse, run))});
}

QString caption() {
  return html(courseName(raceJyo)) + QString::number(raceNum) + QStringLiteral("R ") + html(raceCourse) +
         QLatin1Char(' ') + html(raceName);
}

// The horse parts in index order; a horse without a name has none.
QString horseRows(const QString& row, int runLimit) {
  QString rows;
  // Horses are numbered from 1 to umaCount. A horse with an empty name is skipped.
  for (int i = 1; i <= umaCount; ++i)
    if (!umaBamei(i).isEmpty()) rows += fillUmaRow(row, i, runLimit);
  return rows;
}

// A link to `address` with the address as its text.
QString selfLink(const QString& address) {
  return QStringLiteral("<A href='") + html(address) + QStringLiteral("'>") + html(address) + QStringLiteral("</A>");
}

void requireCentralRace() {
  if (!centralRaceLoaded())
    throw VbError(vberr::kInvalidCall, QStringLiteral("中央競馬のレースが読み込まれていません。"));
}

}  // namespace

// values is taken by copy, so sorting it leaves the caller's list unchanged. stable_sort keeps the
// caller's order among names of equal length.
QString fillTemplate(const QString& text, Values values) {
  std::stable_sort(values.begin(), values.end(),
                   [](const auto& a, const auto& b) { return a.first.size() > b.first.size(); });
  QString out;
  out.reserve(text.size() * 2);
  const QStringView view(text);
  for (qsizetype i = 0; i < view.size();) {
    bool replaced = false;
    for (const auto& [name, value] : values) {
      // At each position the first matching name in the sorted list wins. This is how "rno2R"
      // beats "rno2".
      if (!view.sliced(i).startsWith(name)) continue;
      out += html(value);
      // The scan jumps past the whole placeholder. The inserted value is written to out and is
      // never part of the scanned text.
      i += name.size();
      replaced = true;
      break;
    }
    // When nothing matches, a single UTF-16 unit is copied and the scan moves on by one.
    if (!replaced) out += view[i++];
  }
  return out;
}

QString banner() {
  // The address is escaped once and serves as both the link target and the visible text.
  const QString site = html(MakerSettings::siteAddress());
  return QStringLiteral("<P><A href='") + site + QStringLiteral("'><IMG src='") + html(MakerSettings::bannerPicture()) +
         QStringLiteral("' border='0'>") + site + QStringLiteral("</A><BR></P>");
}

QString markCredit() {
  return QStringLiteral("<BLOCKQUOTE>予想印は<BR><A href='") + html(MakerSettings::siteAddress()) +
         QStringLiteral("'>　Taskoren出走表販売<BR>　シェアウェア「Kirabane」　</A>　での予想です</BLOCKQUOTE>");
}

QString encodingDeclaration() {
  return QStringLiteral("<META http-equiv='Content-Type' content='text/html; charset=Shift_JIS'>");
}

// Only the codes "01" to "10" pass. "1" fails the length check, and "11" has no course name.
bool centralRaceLoaded() { return raceJyo.size() == 2 && !courseName(raceJyo).isEmpty(); }

// This must run before any row is filled, because fillUmaRow reads webSirusi, webYosou and
// kihonSisuu(h, 0) rather than the prediction arrays.
void setWebYosou() {
  for (int h = 1; h <= umaCount; ++h) {
    webYosou(h) = yosouSisuu(h);
    webSirusi(h) = umaSirusi(h);
    kihonSisuu(h, 0) = kisoSisuu(h);
  }
  // Places beyond the field size are set to 0. For example, with umaCount 3 the entries
  // webZyuni(4) and webZyuni(5) become 0.
  for (int p = 1; p <= 5; ++p) webZyuni(p) = p <= umaCount ? static_cast<float>(yosouRank(p, 0)) : 0.0f;
}

QString raceHtmlName(int number) {
  // raceJyo "05", a May 3 date and number 9 give 東京0503-09R.html, since "00" pads the race number
  // to two digits.
  return courseName(raceJyo) + vb::Format(raceDate, u"mmdd") + QLatin1Char('-') + vb::Format(number, u"00") +
         QStringLiteral("R.html");
}

QString fillUmaRow(const QString& row, int horse, int runLimit) {
  const int i = horse;
  Values values = {{QStringLiteral("umaban"), QString::number(i)},
                   {QStringLiteral("chichi"), umaKetto1Bamei(i)},
                   {QStringLiteral("syubetu"), umaSyubetu1(i) + umaSyubetu2(i) + umaSyubetu3(i)},
                   {QStringLiteral("name"), umaBamei(i)},
                   {QStringLiteral("kisyu"), zenKisyu(i, 0).left(3)},
                   {QStringLiteral("hutan"), vb::Str(zenFutan(i, 0))},
                   {QStringLiteral("seibetu"), umaSexAge(i)},
                   {QStringLiteral("sirusi"), webSirusi(i)},
                   {QStringLiteral("yosou"), whole(webYosou(i))},
                   {QStringLiteral("kihon"), whole(kihonSisuu(i, 0))}};
  // Values are added for runs 1 to runLimit. A row template only uses the ones whose placeholders
  // it contains.
  for (int n = 1; n <= runLimit; ++n) addRun(values, i, n);
  return fillTemplate(row, std::move(values));
}

QString raceHtmlText(Edition edition) {
  QString text = QStringLiteral("<HEAD>") + encodingDeclaration() + QStringLiteral("<BODY>");
  // Only the Current edition links to the next race's page, built by raceHtmlName from raceNum +
  // 1.
  if (edition == Edition::Current)
    text += QStringLiteral("<P><A href='") + html(raceHtmlName(raceNum + 1)) + QStringLiteral("'>次のレースへ</A></P>");
  text += QStringLiteral(
              "<DIV align='left'><TABLE border='1' cellspacing='1' width='1200'><COL span='1' width='20'><COL span='1' "
              "width='150'><COL span='1' width='80'><COL span='2' width='20'><COL span='9' width='100'><CAPTION "
              "align='left'><B>") +
          caption() + QStringLiteral("</B></CAPTION><TBODY>");
  text += horseRows(pageRow(), 9);
  // The footer link goes to the prediction page in the Current edition and to the site's address
  // in the Older one.
  const QString target = edition == Edition::Current ? MakerSettings::predictionPage() : MakerSettings::siteAddress();
  text += QStringLiteral("</TBODY></TABLE></DIV><P>") + selfLink(target) + QStringLiteral("</P></BODY>");
  return text;
}

QString gooText(Edition edition) {
  const bool current = edition == Edition::Current;
  const QString site = html(MakerSettings::siteAddress());
  const QString shop = html(MakerSettings::shopPage());
  QString text = html(courseName(raceJyo)) + (current ? QStringLiteral("－") : QString()) + html(raceName);
  // The Current edition adds the special-entry tag when the main window's combo 5 shows "特別登録".
  if (current && mainWindow().comboText(5) == u"特別登録") text += QStringLiteral("【特別登録】");
  text += QStringLiteral("-Hennaburi公開　<BR><BR>");
  text += QStringLiteral("<A href='") + site + QStringLiteral("'>シェアウェア「Sorimato」</A>と<A href='") +
          (current ? html(MakerSettings::predictionPage()) : site) +
          QStringLiteral("'>「Hennaburi販売」</A>によるスピード公開です<BR><BR>");
  text += QStringLiteral("<A href='") + shop +
          QStringLiteral("'>中央競馬全場・全レースの予想は「Taskoren」をお求め下さい</A><BR>");
  text += QStringLiteral("<A href='") + shop + QStringLiteral("'>こちら「") + html(MakerSettings::shopName()) +
          QStringLiteral("」での販売となります</A><BR><BR>");
  text += QStringLiteral("※無料公開は過去２走ですが、販売ファイルは過去９走を表示しております<BR><BR>");
  if (current) {
    text += banner();
  } else {
    text += selfLink(MakerSettings::siteAddress()) + QStringLiteral("<BR><BR><A href='") +
            html(MakerSettings::rankingPage()) + QStringLiteral("'>こちらをクリックご協力お願いします→") +
            html(MakerSettings::rankingName()) + QStringLiteral("</A><BR><BR>");
  }
  text += caption() + QStringLiteral("<BR><TABLE border='1' cellspacing='1'><TBODY>");
  // The older text keeps the full row whatever the field size.
  text += horseRows(current ? gooRow(umaCount) : gooRow(1), 2);
  text += QStringLiteral("</TBODY></TABLE></DIV>");
  text += current ? banner() : QStringLiteral("<P>") + selfLink(MakerSettings::siteAddress()) + QStringLiteral("</P>");
  text += QStringLiteral("</BODY>");
  return text;
}

void writeRaceHtml(Edition edition) {
  // The check comes first, so nothing in the model changes when no central race is loaded.
  // setWebYosou must then run before the text is built, because the rows are filled from the web
  // fields.
  requireCentralRace();
  setWebYosou();
  MakerText::writeText(outputFolder() + raceHtmlName(raceNum), raceHtmlText(edition));
}

void writeGooText(Edition edition) {
  requireCentralRace();
  setWebYosou();
  // The blog text goes into the application folder, not the output folder, under a fixed name.
  // Each write replaces the previous race's text.
  MakerText::writeText(ZB_function::getAppPath() + QStringLiteral("01goo書込み.txt"), gooText(edition));
}

}  // namespace DA_WebOut
