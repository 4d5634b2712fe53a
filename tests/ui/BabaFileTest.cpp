// The installer of a new edition of the track information file.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>

#include "UiFixtures.h"
#include "analysis/TrackFileSession.h"
#include "platform/Profile.h"
#include "racemodel/ZA_public.h"
#include "ui/CA_babaFile.h"

namespace {

// Appears both when nothing was picked and as the follow-up prompt after a pick that could not be
// installed.
const QString kPick = QStringLiteral("更新ファイルを選択してください");

class BabaFile : public uitest::WindowTest {
 protected:
  BabaFile() {
    // Failures are then trapped and shown as prompts, which the tests read through host.
    ZA_public::kanriMode = false;
    QDir(picks.path()).mkdir(QStringLiteral("sub"));
    anatest::TrackRows rows;
    rows.edition = newEdition;
    rows.kisyu.push_back({QStringLiteral("武豊"), 5});
    // The name carries a six-digit tag, but the installed edition is expected to equal newEdition,
    // so the edition is read from the file's contents, not its name.
    anatest::writeTrackFile(pick(QStringLiteral("JRA更新ファイル240601版.dat")), rows);
    // No rows at all, so no edition. Its upper-case extension is still listed among the track
    // files.
    anatest::writeTrackFile(pick(QStringLiteral("noedition.DAT")), anatest::TrackRows{});
    // A dated version table and nothing else: no index could be computed.
    const QString partial = pick(QStringLiteral("partial.dat"));
    // Written whole, then one table is dropped. The connection's scope ends before any test opens
    // the file.
    anatest::writeTrackFile(partial, rows);
    {
      db::Connection conn;
      conn.open(partial);
      conn.execute(QStringLiteral("DROP TABLE T_kisyu"));
    }
    writeFile(pick(QStringLiteral("broken.dat")), "not a database");
    // Not a .dat file, so the file list must leave it out.
    writeFile(pick(QStringLiteral("readme.txt")), "text");
  }
  // Closes any form a test left open and flushes deferred deletes, so no installer carries over
  // into the next test.
  ~BabaFile() override { closeForms(); }

  QString pick(const QString& name) const { return picks.path() + QLatin1Char('/') + name; }
  static QByteArray readBytes(const QString& path) {
    QFile f(path);
    // An unreadable file yields an empty array, which will never equal the installed bytes.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
  static void writeFile(const QString& path, const char* text) {
    QFile f(path);
    if (f.open(QIODevice::WriteOnly)) f.write(text);
  }
  void remember(const QString& folderText) {
    profile::writeString(QStringLiteral("file"), QStringLiteral("babadir"), folderText,
                         folder.path(QStringLiteral("Moskel.ini")));
  }
  QString remembered() {
    QString value;
    // Returns "(none)" when the key is missing, with room for up to 1024 characters.
    profile::getString(QStringLiteral("file"), QStringLiteral("babadir"), QStringLiteral("(none)"), value, 1024,
                       folder.path(QStringLiteral("Moskel.ini")));
    return value;
  }
  // The main window with the installed edition of a week ago, and the
  // installer opened on the folder of picks.
  CA_babaFile& openOnPicks() {
    // The installed edition dates from seven days ago. The main window exists before the folder is
    // remembered and the form is shown from it.
    writeTrackFile(7);
    window();
    remember(picks.path());
    return *CA_babaFile::showForm(&window());
  }
  static void choose(CA_babaFile& form, const QString& name) {
    const QList<QListWidgetItem*> found = form.File1->findItems(name, Qt::MatchExactly);
    // An ASSERT in a void helper only leaves the helper, and the calling test goes on.
    ASSERT_EQ(found.size(), 1) << name.toStdString();
    form.File1->setCurrentItem(found.front());
  }
  QDate installed() { return installedEdition(); }
  // The label depends on today's date, so it is computed the same way for each check.
  static QString editionLabel(const QDate& day) { return editionState(day, QDate::currentDate()).label; }
  static bool isOpen() {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (qobject_cast<CA_babaFile*>(w) && w->isVisible()) return true;
    return false;
  }
  static void closeForms() {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (qobject_cast<CA_babaFile*>(w)) w->close();
    // Closed forms are deleted later; flushing DeferredDelete removes them before the next test
    // looks at the top-level widgets.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  QTemporaryDir picks;
  // A day old, which the install test expects to count as fresh.
  const QDate newEdition = QDate::currentDate().addDays(-1);
};

}  // namespace

TEST_F(BabaFile, OpensOnTheRememberedFolderWithItsTrackFilesAndTheInstalledEdition) {
  CA_babaFile& form = openOnPicks();
  EXPECT_EQ(form.windowTitle(), QStringLiteral("馬場情報ファイルの更新"));
  EXPECT_FALSE(form.isModal());
  EXPECT_EQ(form.dirPath(), picks.path());
  QStringList files;
  for (int i = 0; i < form.File1->count(); ++i) files << form.File1->item(i)->text();
  // The order is alphabetical without regard to case, since "JRA…" sorts after "broken" and before
  // "noedition". readme.txt is not a track file.
  EXPECT_EQ(files, QStringList({"broken.dat", "JRA更新ファイル240601版.dat", "noedition.DAT", "partial.dat"}));
  EXPECT_EQ(form.Label2->text(), editionLabel(QDate::currentDate().addDays(-7)));
  // Only the fixed 13-character prefix of the label is checked here; the rest depends on the date.
  EXPECT_EQ(form.Label2->text().left(13), QStringLiteral("現在の馬場情報ファイルは "));
  // The folder list: the way down from the root, then the folders inside.
  EXPECT_EQ(form.Dir1->item(0)->data(Qt::UserRole).toString(), form.Drive1->currentData().toString());
  EXPECT_EQ(form.Dir1->item(form.Dir1->count() - 1)->data(Qt::UserRole).toString(), pick(QStringLiteral("sub")));
  EXPECT_EQ(form.Dir1->currentItem()->data(Qt::UserRole).toString(), picks.path());
  EXPECT_TRUE(host->shown.empty());
}

TEST_F(BabaFile, AFolderThatIsNotThereOpensTheApplicationFolder) {
  writeTrackFile(7);
  window();
  const QString appFolder = QDir::cleanPath(folder.path(QString()));
  // No ini file, a Windows root, a missing path and a relative path all fall back to the
  // application folder.
  for (const QString& text :
       {QString(), QStringLiteral("C:\\"), QStringLiteral("/no/such/folder"), QStringLiteral("relative/folder")}) {
    if (text.isEmpty())
      QFile::remove(folder.path(QStringLiteral("Moskel.ini")));
    else
      remember(text);
    CA_babaFile* form = CA_babaFile::showForm(&window());
    EXPECT_EQ(form->dirPath(), appFolder) << text.toStdString();
    closeForms();
  }
}

TEST_F(BabaFile, TheDriveListOffersTheRootAndTheHomeFolder) {
  CA_babaFile& form = openOnPicks();
  ASSERT_EQ(form.Drive1->count(), 2);
  EXPECT_EQ(form.Drive1->itemData(0).toString(), QStringLiteral("/"));
  EXPECT_EQ(form.Drive1->itemData(1).toString(), QDir::cleanPath(QDir::homePath()));
  form.Drive1->setCurrentIndex(1);
  form.Drive1_Change();
  EXPECT_EQ(form.dirPath(), QDir::cleanPath(QDir::homePath()));
  form.Drive1->setCurrentIndex(0);
  form.Drive1_Change();
  EXPECT_EQ(form.dirPath(), QStringLiteral("/"));
  // The root holds more than one entry to list.
  EXPECT_EQ(form.Dir1->count() > 1, true);
}

// Files this process holds open though they are gone from their folder.
QStringList openButRemoved() {
  QStringList gone;
  // On Linux, each open descriptor is a symlink here, and a file removed while open reads as its
  // path plus " (deleted)".
  const QDir fds(QStringLiteral("/proc/self/fd"));
  for (const QString& fd : fds.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
    const QString target = QFile::symLinkTarget(fds.filePath(fd));
    if (target.endsWith(QStringLiteral(" (deleted)"))) gone << target;
  }
  return gone;
}

TEST_F(BabaFile, AGoodEditionReplacesTheTrackFileAndTheWindowSaysSoAtOnce) {
  CA_babaFile& form = openOnPicks();
  {
    // As after a race load: the load's reader stays open on the edition.
    TrackFile::Session load;
    TrackFile::Reader reader(TrackFile::OwnConnection::Baba);
    ASSERT_TRUE(reader.open());
  }
  // Cleared first, so a true value afterwards shows the install judged the new edition itself.
  ZA_public::babaFileFresh = false;
  choose(form, QStringLiteral("JRA更新ファイル240601版.dat"));
  form.Command1->click();
  EXPECT_TRUE(host->shown.empty());
  EXPECT_EQ(installed(), newEdition);
  EXPECT_EQ(window().Label10->text(), editionLabel(newEdition));
  // The loads judge the new edition: a day old, it is fresh.
  EXPECT_TRUE(ZA_public::babaFileFresh);
  EXPECT_FALSE(isOpen());
  // Only Moskel.dat is left, with no leftover copy or backup beside it.
  EXPECT_EQ(QDir(folder.path(QString())).entryList({QStringLiteral("Moskel.dat*")}, QDir::Files),
            QStringList{QStringLiteral("Moskel.dat")});
  EXPECT_EQ(remembered(), picks.path());
  // The replaced track file must not stay open in this process.
  EXPECT_EQ(openButRemoved().filter(QStringLiteral("Moskel.dat")), QStringList());
}

TEST_F(BabaFile, InstallingWithoutAPickSaysSoAndCloses) {
  CA_babaFile& form = openOnPicks();
  form.Command1->click();
  EXPECT_EQ(host->prompts(), QStringList{kPick});
  EXPECT_FALSE(isOpen());
  // The installed edition stays the one from a week ago.
  EXPECT_EQ(installed(), QDate::currentDate().addDays(-7));
}

TEST_F(BabaFile, AFileWithoutAnEditionClosesSilentlyAndChangesNothing) {
  CA_babaFile& form = openOnPicks();
  const QString before = window().Label10->text();
  choose(form, QStringLiteral("noedition.DAT"));
  form.Command1->click();
  EXPECT_TRUE(host->shown.empty());
  EXPECT_FALSE(isOpen());
  EXPECT_EQ(installed(), QDate::currentDate().addDays(-7));
  EXPECT_EQ(window().Label10->text(), before);
}

TEST_F(BabaFile, APickThatCannotBeInstalledIsReportedAndTheFormStays) {
  const struct {
    const char* file;
    QStringList messages;
  } cases[] = {
      {"partial.dat", {kPick}},
      {"broken.dat", {QStringLiteral("dataファイルが開けません"), kPick}},
  };
  CA_babaFile& form = openOnPicks();
  const QString before = window().Label10->text();
  // partial.dat fails without the open error; broken.dat reports it first. In both cases the form
  // stays open for another pick.
  for (const auto& c : cases) {
    host->shown.clear();
    choose(form, QString::fromUtf8(c.file));
    form.Command1->click();
    EXPECT_EQ(host->prompts(), c.messages) << c.file;
    EXPECT_TRUE(form.isVisible()) << c.file;
  }
  EXPECT_EQ(installed(), QDate::currentDate().addDays(-7));
  EXPECT_EQ(window().Label10->text(), before);
}

TEST_F(BabaFile, AnEditionDamagedInsideIsRefusedAndTheInstalledFileStaysAsItWas) {
  // A year of daily variants, half a page of them overwritten.
  anatest::TrackRows rows;
  rows.edition = newEdition;
  // 365 days × 10 courses × 2 surfaces = 7300 rows, enough that the overwrite lands inside the
  // data.
  for (int day = 0; day < 365; ++day)
    for (int course = 1; course <= 10; ++course)
      for (int siba = 0; siba <= 1; ++siba)
        rows.sisuu.push_back(
            {newEdition.addDays(-day), QStringLiteral("%1").arg(course, 2, 10, QLatin1Char('0')), siba, 1, 0.1, 12});
  const QString damaged = pick(QStringLiteral("JRA更新ファイル240608版.dat"));
  anatest::writeTrackFile(damaged, rows);
  {
    QFile f(damaged);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    // The overwrite leaves the file openable with its layout and edition intact, as the block
    // below asserts.
    ASSERT_TRUE(f.seek(28672));
    f.write(QByteArray(2048, '\x5A'));
  }
  // Why it looked fit: it opens, holds every table and names its edition.
  {
    db::Connection conn;
    conn.open(damaged);
    TrackFile::requireLayout(conn);
    ASSERT_EQ(TrackFile::readEditionDate(conn), newEdition);
  }
  CA_babaFile& form = openOnPicks();
  // Captured byte for byte, so any partial write to the installed file is caught.
  const QByteArray installedBytes = readBytes(folder.trackFile());
  const QString label = window().Label10->text();
  choose(form, QStringLiteral("JRA更新ファイル240608版.dat"));
  form.Command1->click();
  EXPECT_EQ(host->prompts(), (QStringList{QStringLiteral("dataファイルが開けません"), kPick}));
  EXPECT_TRUE(form.isVisible());
  EXPECT_TRUE(readBytes(folder.trackFile()) == installedBytes) << "Moskel.dat was changed";
  EXPECT_EQ(window().Label10->text(), label);
  EXPECT_EQ(QDir(folder.path(QString())).entryList({QStringLiteral("Moskel.dat*")}, QDir::Files),
            QStringList{QStringLiteral("Moskel.dat")});
}

TEST_F(BabaFile, AFailedCopyLeavesTheInstalledFileAndTheWindowAsTheyWere) {
  CA_babaFile& form = openOnPicks();
  const QString before = window().Label10->text();
  // The copy's place is taken by a folder that cannot be removed.
  QDir(folder.path(QString())).mkpath(QStringLiteral("Moskel.dat.new/inside"));
  choose(form, QStringLiteral("JRA更新ファイル240601版.dat"));
  form.Command1->click();
  EXPECT_EQ(host->prompts(), QStringList{kPick});
  EXPECT_TRUE(form.isVisible());
  EXPECT_EQ(installed(), QDate::currentDate().addDays(-7));
  EXPECT_EQ(window().Label10->text(), before);
}

// Without the track file there is no installed edition to show, so Label2 keeps its initial text.
// Installing must still work.
TEST_F(BabaFile, WithoutAReadableTrackFileTheFormStillOpens) {
  window();
  remember(picks.path());
  QFile::remove(folder.trackFile());
  host->shown.clear();
  CA_babaFile* form = CA_babaFile::showForm(&window());
  EXPECT_EQ(host->prompts(), QStringList{QStringLiteral("dataファイルが開けません")});
  EXPECT_TRUE(form->isVisible());
  EXPECT_EQ(form->Label2->text(), QStringLiteral("Label2"));
  // And a track file can be installed from it.
  host->shown.clear();
  choose(*form, QStringLiteral("JRA更新ファイル240601版.dat"));
  form->Command1->click();
  EXPECT_TRUE(host->shown.empty());
  EXPECT_EQ(installed(), newEdition);
}

TEST_F(BabaFile, ClosingByAnyWayRemembersTheFolderAndTheNextOpeningStartsWithoutAPick) {
  CA_babaFile& form = openOnPicks();
  form.setDirPath(pick(QStringLiteral("sub")));
  // Command2 closes the form and remembers the folder shown at that moment.
  form.Command2->click();
  EXPECT_EQ(remembered(), pick(QStringLiteral("sub")));

  CA_babaFile* again = CA_babaFile::showForm(&window());
  EXPECT_EQ(again->dirPath(), pick(QStringLiteral("sub")));
  again->setDirPath(picks.path());
  choose(*again, QStringLiteral("JRA更新ファイル240601版.dat"));
  // Closing by the window also remembers the folder, but not the pick: the third form's Command1
  // finds none.
  again->close();
  EXPECT_EQ(remembered(), picks.path());

  CA_babaFile* third = CA_babaFile::showForm(&window());
  third->Command1->click();
  EXPECT_EQ(host->prompts(), QStringList{kPick});
  EXPECT_EQ(installed(), QDate::currentDate().addDays(-7));
}

TEST_F(BabaFile, AFolderThatCannotBeRememberedIsReportedAndTheFormStillCloses) {
  CA_babaFile& form = openOnPicks();
  QFile::remove(folder.path(QStringLiteral("Moskel.ini")));
  // A folder now stands where the ini file was, so writing the folder fails and Error-frmCA-1 is
  // shown; the form still closes.
  QDir().mkpath(folder.path(QStringLiteral("Moskel.ini")));
  form.Command2->click();
  EXPECT_EQ(host->prompts(), QStringList{QStringLiteral("Error-frmCA-1")});
  EXPECT_FALSE(isOpen());
}
