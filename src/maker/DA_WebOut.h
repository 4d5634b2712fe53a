#pragma once
// The maker's web publishing: the day crawl, which loads every central race
// of a day through the race loader and publishes it (one page per race, an
// index page, a read-me, the page of one sire's runners, a stored prediction
// row per race and an LZH archive of the day), and the two writers that also
// run on their own: the race page and the blog text of the race shown.
//
// Every value of the data service, the store or the settings goes into the
// pages escaped for HTML, and each placeholder of a row is replaced once, by
// its own value: a horse named "sisuu1" stays a name. The texts are CP932,
// each followed by CR LF and written whole (MakerText).
//
// The published prediction is the loaded race's own: setWebYosou() copies it
// into the model's web fields, which the crawl fills after every load and
// the writers before they write.

#include <QString>
#include <utility>
#include <vector>

namespace DA_WebOut {

// The two editions of the writers: the current one, and the older one the
// control form keeps (no next-race link, a different blog head and foot).
enum class Edition { Current, Older };

// The declaration of the pages' encoding, CP932 under its web name. The
// index and the sire page are fragments without a head, but they begin with
// it too: a browser otherwise guesses their encoding, and guesses wrong.
QString encodingDeclaration();

// Placeholders of a template and their values, raw: they are escaped when
// they go in.
using Values = std::vector<std::pair<QString, QString>>;
// `text` with every placeholder found replaced by its escaped value, in one
// pass: the scan goes on after a value, so no value is read again as a
// placeholder, and where two names start alike the longer one is taken.
QString fillTemplate(const QString& text, Values values);

// The paragraph at the foot of the maker's pages: the banner picture and
// the site's address, both linking to the site.
QString banner();
// The note that the marks are the predictions of the maker's product, with
// a link to the maker's site.
QString markCredit();

// appPath + "予想出力/": the race pages, "index.html" and "ReadMe.txt".
QString outputFolder();
// appPath + "予想/": the day archives.
QString archiveFolder();

// A race of the ten central racecourses is held in the race model.
bool centralRaceLoaded();

// The web fields of the race model from the loaded race's prediction:
// webYosou and webSirusi from the predicted index and mark, the base-value
// cell kihonSisuu(h, 0) from the base index, and webZyuni(1..5) the horses
// ranked 1 to 5 (0 where the field has no horse for the place).
void setWebYosou();

// The page name of race `number` of the loaded race's course and day:
// 東京0503-11R.html.
QString raceHtmlName(int number);

// `row` with the placeholders of horse `horse` replaced by its values and
// those of its runs 1 to `runLimit` (a run that does not exist leaves its
// cell's markup with empty texts).
QString fillUmaRow(const QString& row, int horse, int runLimit);

// The texts of the loaded race's page and blog text, without the file's CR LF.
QString raceHtmlText(Edition edition);
QString gooText(Edition edition);

// Writes the loaded race's page into the output folder. VbError 5 when no
// central race is loaded.
void writeRaceHtml(Edition edition = Edition::Current);
// Writes the blog text "01goo書込み.txt" of the loaded race into the
// application folder. VbError 5 when no central race is loaded.
void writeGooText(Edition edition = Edition::Current);
// Stores the loaded race's published prediction in Anal of Anal.mdb (made
// when missing), replacing the row of the same day, racecourse and race. A
// full disk stops it naming the disk of Anal.mdb.
void writeAnal();

// The day crawl for the day given as the texts of the control form (year
// "2009", month "05", day "03"): empties the output folder, walks the day's
// races of the application folder's own RACE table (courses 01 to 10, by
// course code descending and race number), loads each into the main window,
// publishes it, writes "ReadMe.txt", "index.html", "01デジタル.html" and the
// archive "予想/JRA2009_05_03（日）.lzh". A race the loader cannot load is
// left out and named at the end. A day that is no date is refused with a
// message before anything changes; an archive that cannot be written is an
// error naming it. A crawl started while one runs does nothing. True when
// the crawl ran.
bool autoWebOut(const QString& year, const QString& month, const QString& day);

}  // namespace DA_WebOut
