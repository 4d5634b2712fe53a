// Moskel.ini (user settings, read at start-up) and GarnollDB.ini (import
// settings, read and written through the services object).
#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QLocale>

#include "app/AE_iniPara.h"
#include "app/ZB_function.h"
#include "app/basIni.h"
#include "app/basMain.h"
#include "app/basReg.h"
#include "app/clsApp.h"
#include "app/clsApp_settings.h"
#include "platform/Cp932.h"
#include "platform/MsgBox.h"
#include "platform/VbError.h"
#include "racemodel/ZA_public.h"
#include "support/AppFolder.h"

using namespace AE_iniPara;

namespace {

// The exact prompt expected when a number in the settings file cannot be read.
const QString kReadError = QStringLiteral("ini読込みエラー(err-AE02)");

// Tests write plain LF text. It is converted to CRLF and code page 932 here, the form in which the
// program's settings files are read.
void writeIni(const TempAppFolder& folder, const char* name, const QString& text) {
  QString crlf = text;
  crlf.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
  folder.write(QString::fromLatin1(name), cp932::encode(crlf));
}

QString fileText(const TempAppFolder& folder, const char* name) {
  return cp932::decode(folder.read(QString::fromLatin1(name)));
}

// The settings writer traces through theApp(); the test ends that object while
// the trace log still stands, rather than leaving it to the program's exit.
struct ReleaseTheApp {
  // Test bodies declare this after the TempAppFolder. Locals are destroyed in reverse order, so
  // the app object ends while the folder and its trace log still exist.
  ~ReleaseTheApp() { basMain::theAppObject.reset(); }
};

// Each line drops its first three space-separated fields and keeps the rest, so the expectations
// compare message text only.
QStringList traceMessages(const TempAppFolder& folder) {
  QStringList out;
  for (const QString& line : QString::fromUtf8(folder.read(QStringLiteral("trace.log"))).split(QStringLiteral("\r\n")))
    if (!line.isEmpty()) out << line.section(QLatin1Char(' '), 3);
  return out;
}

}  // namespace

// ---- Moskel.ini ------------------------------------------------------------

TEST(MoskelIni, MissingFileGivesEveryDefault) {
  TempAppFolder folder;
  msgbox::ScopedScriptedHost host;
  // With no file present, every global must come from its default, and no prompt may appear.
  readIniPara();
  for (const QString& g : iniGraph) EXPECT_EQ(g, QStringLiteral("true"));
  EXPECT_FLOAT_EQ(kakeritu, 0.3f);
  EXPECT_EQ(lastTime, QStringLiteral("20030401000000"));
  EXPECT_EQ(readSite, QStringLiteral("サイト1"));
  for (float p : paraTekisei) EXPECT_FLOAT_EQ(p, 1.0f);
  EXPECT_EQ(paraTekiseiKikan, QStringLiteral("1.5年以内"));
  EXPECT_TRUE(host->shown.empty());
}

TEST(MoskelIni, ValuesAsTheyStandKeysWithoutCaseEmptyGivesDefault) {
  TempAppFolder folder;
  msgbox::ScopedScriptedHost host;
  QLocale::setDefault(QLocale(QLocale::German));  // a decimal comma must not matter
  // Section and key names in mixed case must still match, spaces around a value are trimmed, and
  // an empty LastTime falls back to its default.
  writeIni(folder, "Moskel.ini",
           QStringLiteral("[GRAPH]\nKaKeRiTu=  0.25  \niniGraph(3)=True\niniGraph(5)=false\n"
                          "[Van]\nLastTime=\n[site]\nsite=サイト2\n"
                          "[Tekisei]\nparaTekisei(0)=1.5\nparaTekisei(6)=0\nparaTekiseiKikan=全期間\n"));
  readIniPara();
  EXPECT_FLOAT_EQ(kakeritu, 0.25f);
  EXPECT_EQ(iniGraph[3], QStringLiteral("True"));  // not "true": the overlay is off
  EXPECT_EQ(iniGraph[5], QStringLiteral("false"));
  EXPECT_EQ(iniGraph[0], QStringLiteral("true"));
  EXPECT_EQ(lastTime, QStringLiteral("20030401000000"));
  EXPECT_EQ(readSite, QStringLiteral("サイト2"));
  EXPECT_FLOAT_EQ(paraTekisei[0], 1.5f);
  EXPECT_FLOAT_EQ(paraTekisei[6], 0.0f);
  EXPECT_EQ(paraTekiseiKikan, QStringLiteral("全期間"));
  EXPECT_TRUE(host->shown.empty());
}

TEST(MoskelIni, ReaderCutsValuesTo255Bytes) {
  TempAppFolder folder;
  const QString file = folder.file(QStringLiteral("Moskel.ini"));
  // 300 single-byte characters and 200 double-byte ones: both values are longer than the 255-byte
  // limit.
  writeIni(folder, "Moskel.ini",
           QStringLiteral("[file]\nbabadir=") + QString(300, QLatin1Char('a')) + QStringLiteral("\nkanji=") +
               QString(200, QChar(0x99AC)) + QStringLiteral("\n"));
  EXPECT_EQ(ZB_function::getIniString(QStringLiteral("file"), QStringLiteral("babadir"), QStringLiteral("C:\\"), file),
            QString(255, QLatin1Char('a')));
  // 127 double-byte characters fill 254 bytes; half a character is never kept.
  EXPECT_EQ(ZB_function::getIniString(QStringLiteral("file"), QStringLiteral("kanji"), QString(), file),
            QString(127, QChar(0x99AC)));
  // A missing key returns the default passed in.
  EXPECT_EQ(ZB_function::getIniString(QStringLiteral("file"), QStringLiteral("none"), QStringLiteral("C:\\"), file),
            QStringLiteral("C:\\"));
}

TEST(MoskelIni, BadNumberIsReportedOnceAndOnlyThatKeyFallsBack) {
  TempAppFolder folder;
  msgbox::ScopedScriptedHost host;
  // There are two bad numbers, kakeritu and paraTekisei(2), yet only one prompt is expected. Each
  // bad key takes its own default while its neighbours keep their values, including
  // paraTekisei(3)=2.
  writeIni(
      folder, "Moskel.ini",
      QStringLiteral("[graph]\nkakeritu=abc\n[site]\nsite=サイト2\n"
                     "[Tekisei]\nparaTekisei(1)=0.5\nparaTekisei(2)=x\nparaTekisei(3)=2\nparaTekiseiKikan=2年以内\n"));
  readIniPara();
  EXPECT_EQ(host.get().prompts(), QStringList{kReadError});
  EXPECT_FLOAT_EQ(kakeritu, 0.3f);
  EXPECT_EQ(readSite, QStringLiteral("サイト2"));
  EXPECT_FLOAT_EQ(paraTekisei[1], 0.5f);
  EXPECT_FLOAT_EQ(paraTekisei[2], 1.0f);
  EXPECT_FLOAT_EQ(paraTekisei[3], 2.0f);
  EXPECT_EQ(paraTekiseiKikan, QStringLiteral("2年以内"));
}

TEST(MoskelIni, InMakerModeABadNumberReachesTheCaller) {
  TempAppFolder folder;
  msgbox::ScopedScriptedHost host;
  // In maker mode the read error is expected to leave as a VbError instead of a prompt. The flag
  // is reset afterwards because it is shared with later tests.
  ZA_public::kanriMode = true;
  writeIni(folder, "Moskel.ini", QStringLiteral("[Tekisei]\nparaTekisei(2)=x\n"));
  EXPECT_THROW(readIniPara(), VbError);
  ZA_public::kanriMode = false;
  EXPECT_TRUE(host->shown.empty());
}

TEST(MoskelIni, ALastTimeThatIsNoTimeReadsAsMissingWithATraceLine) {
  // "abc" used to block every download behind a message about the
  // connection, a time in the future behind "データは最新です。".
  const QString ahead = QDateTime::currentDateTime().addDays(2).toString(QStringLiteral("yyyyMMddHHmmss"));
  const QString soon = QDateTime::currentDateTime().addSecs(3600).toString(QStringLiteral("yyyyMMddHHmmss"));
  const struct {
    QString value;
    QString read;
  } cases[] = {{"abc", "20030401000000"},
               {"2024060112000", "20030401000000"},  // 13 digits
               {"20240601 12000", "20030401000000"},
               {"99999999999999", "20030401000000"},
               {ahead, "20030401000000"},
               {soon, soon},  // a clock a little behind the service's
               {"20240601120000", "20240601120000"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value.toStdString());
    // Each case gets its own folder, app release and message host, declared in this order so the
    // trace log from one case cannot leak into the next.
    TempAppFolder folder;
    ReleaseTheApp release;
    msgbox::ScopedScriptedHost host;
    writeIni(folder, "Moskel.ini", QStringLiteral("[Van]\nLastTime=") + c.value + QStringLiteral("\n"));
    readIniPara();
    EXPECT_EQ(lastTime, c.read);
    // Keeps only the trace lines that mention LastTime.
    const QStringList traced = traceMessages(folder).filter(QStringLiteral("LastTime"));
    // A value that was accepted unchanged must leave no trace line.
    if (c.read == c.value) {
      EXPECT_TRUE(traced.isEmpty());
      continue;
    }
    ASSERT_EQ(traced.size(), 1);
    // The trace line names the file path, the section, the key and the raw rejected value.
    EXPECT_EQ(traced[0], folder.file(QStringLiteral("Moskel.ini")) + QStringLiteral(" [Van] LastTime=") + c.value +
                             QStringLiteral(" は最終データ日付として使えないため、20030401000000 から読み込みます"));
    EXPECT_TRUE(host->shown.empty());
  }
}

TEST(MoskelIni, WorkFilesLeftByAKilledWriteGoAtStart) {
  TempAppFolder folder;
  ReleaseTheApp release;
  msgbox::ScopedScriptedHost host;
  writeIni(folder, "Moskel.ini", QStringLiteral("[Van]\nLastTime=20240601120000\n"));
  // Only the file with a six-character random suffix after the settings file's name is expected to
  // go. The ".bak" and ".abc" files stay, and so does the same suffix on another file.
  for (const char* name : {"Moskel.ini.aB3dE9", "Moskel.ini.bak", "Moskel.ini.abc", "Other.ini.aB3dE9"})
    folder.write(QString::fromLatin1(name), "x");
  readIniPara();
  // trace.log shows up here because reading the file writes to the trace.
  EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files, QDir::Name),
            QStringList({"Moskel.ini", "Moskel.ini.abc", "Moskel.ini.bak", "Other.ini.aB3dE9", "trace.log"}));
  EXPECT_EQ(lastTime, QStringLiteral("20240601120000"));
}

// ---- GarnollDB.ini -----------------------------------------------------------

TEST(GarnollIni, MissingFileGivesDefaults) {
  TempAppFolder folder;
  ReleaseTheApp releaseTheApp;
  clsApp app;
  // Each getter reads the import settings file anew, so with no file every value is its default.
  EXPECT_EQ(app.R_DBVersion(), QStringLiteral("0"));
  EXPECT_EQ(app.R_SetupYear(), QStringLiteral("0"));
  EXPECT_EQ(app.R_SetupCancelLastTime(), QString());
  EXPECT_EQ(app.R_JVDLastTime(), QStringLiteral("00000000000000"));
  EXPECT_EQ(app.R_JVDLastTimeSLOP(), QStringLiteral("00000000000000"));
  EXPECT_EQ(app.R_JVDLastTimeBLOD(), QStringLiteral("00000000000000"));
  EXPECT_EQ(app.R_JVDLastTimeThisWeek(), QStringLiteral("00000000000000"));
  EXPECT_EQ(app.R_JVLMode(), 0);
  EXPECT_TRUE(app.R_JVLGetSLOP());
  EXPECT_TRUE(app.R_JVLGetBLOD());
  EXPECT_FALSE(app.R_RAKaiSelCacheExist(QStringLiteral("2004")));
  EXPECT_EQ(app.R_RTDates(), QString());
}

TEST(GarnollIni, ValuesReadExactlyAsTheRulesSay) {
  TempAppFolder folder;
  ReleaseTheApp releaseTheApp;
  clsApp app;
  // Version keeps only its leading digits, 2005. SetupYear 0000 reads as "0". Only the exact text
  // "True" is taken as true, so GetSLOP=true and the 2005 cache entry read as false. mode=ThisWeek
  // gives 1 even though the key is spelled in lower case.
  writeIni(folder, "GarnollDB.ini",
           QStringLiteral("[DatabaseInfo]\nVersion=2005abc\nSetupYear=0000\nJVDLastTime=\nmode=ThisWeek\n"
                          "GetSLOP=true\nGetBLOD=True\nRTDates=20261212,20261213\n"
                          "[RAKaiSelCache]\n2004=True\n2005=true\n"));
  EXPECT_EQ(app.R_DBVersion(), QStringLiteral("2005"));
  EXPECT_EQ(app.R_SetupYear(), QStringLiteral("0"));
  EXPECT_EQ(app.R_JVDLastTime(), QString());  // present but empty: not the default
  EXPECT_EQ(app.R_JVLMode(), 1);
  EXPECT_FALSE(app.R_JVLGetSLOP());
  EXPECT_TRUE(app.R_JVLGetBLOD());
  EXPECT_EQ(app.R_RTDates(), QStringLiteral("20261212,20261213"));
  EXPECT_TRUE(app.R_RAKaiSelCacheExist(QStringLiteral("2004")));
  EXPECT_FALSE(app.R_RAKaiSelCacheExist(QStringLiteral("2005")));

  // The file is read again on each call, so rewriting it takes effect at once. The value is
  // matched case-sensitively, so "thisweek" gives 0.
  writeIni(folder, "GarnollDB.ini", QStringLiteral("[DatabaseInfo]\nMode=thisweek\n"));
  EXPECT_EQ(app.R_JVLMode(), 0);
}

TEST(GarnollIni, ReaderKeeps1023Bytes) {
  TempAppFolder folder;
  ReleaseTheApp releaseTheApp;
  // 1100 digits are cut to 1023.
  writeIni(folder, "GarnollDB.ini", QStringLiteral("[DatabaseInfo]\nRTDates=") + QString(1100, QLatin1Char('9')));
  clsApp app;
  EXPECT_EQ(app.R_RTDates(), QString(1023, QLatin1Char('9')));
  EXPECT_EQ(basIni::getIniString(QStringLiteral("DatabaseInfo"), QStringLiteral("none"), QStringLiteral("d"),
                                 clsApp_settings::iniPath()),
            QStringLiteral("d"));
}

TEST(GarnollIni, EveryWriteLeavesATraceLineAndModeTwoRemovesTheKey) {
  TempAppFolder folder;
  ReleaseTheApp releaseTheApp;
  clsApp app;
  const QString file = clsApp_settings::iniPath();
  // Each setter writes straight to the file and adds one trace line. Mode 1 is written as ThisWeek
  // and false as False.
  app.R_JVLMode(1);
  EXPECT_EQ(app.R_JVLMode(), 1);
  app.R_JVLGetSLOP(false);
  app.R_RAKaiSelCacheExist(QStringLiteral("2026"), true);
  app.R_JVDLastTime(QStringLiteral("20261213093000"));
  // Mode 2 writes an empty value, which removes the key. The mode then reads as 0, while the other
  // keys survive.
  app.R_JVLMode(2);
  EXPECT_FALSE(fileText(folder, "GarnollDB.ini").contains(QStringLiteral("Mode")));
  EXPECT_EQ(app.R_JVLMode(), 0);
  EXPECT_FALSE(app.R_JVLGetSLOP());
  EXPECT_TRUE(app.R_RAKaiSelCacheExist(QStringLiteral("2026")));
  EXPECT_EQ(app.R_JVDLastTime(), QStringLiteral("20261213093000"));
  EXPECT_EQ(traceMessages(folder),
            (QStringList{QStringLiteral("SetIniData : DatabaseInfo.Mode=ThisWeek : ") + file,
                         QStringLiteral("SetIniData : DatabaseInfo.GetSLOP=False : ") + file,
                         QStringLiteral("SetIniData : RAKaiSelCache.2026=True : ") + file,
                         QStringLiteral("SetIniData : DatabaseInfo.JVDLastTime=20261213093000 : ") + file,
                         QStringLiteral("SetIniData : DatabaseInfo.Mode= : ") + file}));
}

TEST(GarnollIni, FailedWriteReturnsFalse) {
  TempAppFolder folder;
  ReleaseTheApp releaseTheApp;
  // A folder sitting at the file's path makes the write fail. Writing to another file in the same
  // folder still succeeds, so the failure belongs to that one file.
  QDir().mkpath(folder.file(QStringLiteral("GarnollDB.ini")));  // a folder where the file should be
  EXPECT_FALSE(basIni::setIniString(QStringLiteral("DatabaseInfo"), QStringLiteral("Version"), QStringLiteral("1"),
                                    clsApp_settings::iniPath()));
  EXPECT_TRUE(basIni::setIniString(QStringLiteral("DatabaseInfo"), QStringLiteral("Version"), QStringLiteral("1"),
                                   folder.file(QStringLiteral("other.ini"))));
}

TEST(GarnollIni, OldLastTimeFilesMoveIntoTheSettings) {
  TempAppFolder folder;
  ReleaseTheApp releaseTheApp;
  clsApp app;
  folder.write(QStringLiteral("Fromtime.dat"), QByteArrayLiteral("20200101000000\r\nrest\r\n"));
  folder.write(QStringLiteral("FromtimeThisWeek.dat"), QByteArrayLiteral("20261212000000\r\n"));
  // Only the first line of each old file is taken. The general file is deleted after its time is
  // saved, while the this-week file is expected to stay.
  clsApp_settings::migrateLastTimeFiles(app);
  EXPECT_EQ(app.R_JVDLastTime(), QStringLiteral("20200101000000"));
  EXPECT_EQ(app.R_JVDLastTimeThisWeek(), QStringLiteral("20261212000000"));
  EXPECT_FALSE(QFile::exists(folder.file(QStringLiteral("Fromtime.dat"))));
  EXPECT_TRUE(QFile::exists(folder.file(QStringLiteral("FromtimeThisWeek.dat"))));

  // Settings that hold a time already are left alone.
  folder.write(QStringLiteral("Fromtime.dat"), QByteArrayLiteral("19990101000000\r\n"));
  // The settings already hold a time, so the new old-style file is neither read nor deleted.
  clsApp_settings::migrateLastTimeFiles(app);
  EXPECT_EQ(app.R_JVDLastTime(), QStringLiteral("20200101000000"));
  EXPECT_TRUE(QFile::exists(folder.file(QStringLiteral("Fromtime.dat"))));
}

TEST(GarnollIni, OldLastTimeFileStaysWhenItsTimeCannotBeSaved) {
  TempAppFolder folder;
  ReleaseTheApp releaseTheApp;
  clsApp app;
  folder.write(QStringLiteral("Fromtime.dat"), QByteArrayLiteral("20200101000000\r\n"));
  // The settings file cannot be written, so the old file must stay and the time is not lost.
  QDir().mkpath(folder.file(QStringLiteral("GarnollDB.ini")));
  clsApp_settings::migrateLastTimeFiles(app);
  EXPECT_TRUE(QFile::exists(folder.file(QStringLiteral("Fromtime.dat"))));
}

TEST(RegistryStandIn, WritesStringValuesIntoRegistryIni) {
  TempAppFolder folder;
  // The subkey is placed under a fixed software key.
  EXPECT_EQ(clsApp_settings::registryPath(QStringLiteral("Setup")), QStringLiteral("Software\\Garnoll5\\Setup"));
  EXPECT_TRUE(basReg::setRegString(basReg::HKEY_CURRENT_USER, QStringLiteral("Software\\Garnoll5\\Setup"),
                                   QStringLiteral("Folder"), QStringLiteral("C:\\競馬")));
  // Each root and key pair becomes one section in CRLF lines.
  EXPECT_EQ(fileText(folder, "Registry.ini"),
            QStringLiteral("[HKEY_CURRENT_USER\\Software\\Garnoll5\\Setup]\r\nFolder=C:\\競馬\r\n"));
  // A root other than the known ones is rejected, and so is a value with line breaks, which could
  // not fit on one line.
  EXPECT_FALSE(basReg::setRegString(0x12345678u, QStringLiteral("Software"), QStringLiteral("a"), QStringLiteral("b")));
  EXPECT_FALSE(basReg::setRegString(basReg::HKEY_CURRENT_USER, QStringLiteral("Software"), QStringLiteral("a"),
                                    QStringLiteral("two\r\nlines")));
}

TEST(RegistryStandIn, ReadsBackWhatWasWrittenAndTellsAMissingValueFromAnEmptyOne) {
  TempAppFolder folder;
  using basReg::HKEY_CURRENT_USER;
  using basReg::HKEY_LOCAL_MACHINE;
  const QString key = QStringLiteral("SOFTWARE\\Microsoft\\Shared Tools\\MSINFO");
  ASSERT_TRUE(basReg::setRegString(HKEY_LOCAL_MACHINE, key, QStringLiteral("PATH"), QStringLiteral("/usr/bin/情報")));
  ASSERT_TRUE(basReg::setRegString(HKEY_LOCAL_MACHINE, key, QStringLiteral("Empty"), QString()));
  struct Case {
    std::uint32_t root;
    const char* key;
    const char* name;
    bool found;
    QString value;
  };
  // Key and value names match without regard to case, and / works like \. An empty value is found
  // as empty, while a missing value, a key that merely shares a prefix, or another root is not
  // found.
  const Case cases[] = {
      {HKEY_LOCAL_MACHINE, "SOFTWARE\\Microsoft\\Shared Tools\\MSINFO", "PATH", true, QStringLiteral("/usr/bin/情報")},
      {HKEY_LOCAL_MACHINE, "software/microsoft/shared tools/msinfo", "path", true, QStringLiteral("/usr/bin/情報")},
      {HKEY_LOCAL_MACHINE, "SOFTWARE\\Microsoft\\Shared Tools\\MSINFO", "Empty", true, QString()},
      {HKEY_LOCAL_MACHINE, "SOFTWARE\\Microsoft\\Shared Tools\\MSINFO", "Other", false, QString()},
      {HKEY_LOCAL_MACHINE, "SOFTWARE\\Microsoft\\Shared Tools Location", "MSINFO", false, QString()},
      {HKEY_CURRENT_USER, "SOFTWARE\\Microsoft\\Shared Tools\\MSINFO", "PATH", false, QString()},
      {0x12345678u, "SOFTWARE\\Microsoft\\Shared Tools\\MSINFO", "PATH", false, QString()},
  };
  for (const Case& c : cases) {
    // The preset text shows whether GetKeyValue overwrites its output. On a miss it is expected to
    // clear it.
    QString value = QStringLiteral("left over");
    EXPECT_EQ(basReg::GetKeyValue(c.root, QLatin1String(c.key), QLatin1String(c.name), value), c.found)
        << c.key << " " << c.name;
    EXPECT_EQ(value, c.value) << c.key << " " << c.name;
  }
}

TEST(RegistryStandIn, WithoutTheFileNothingIsRead) {
  TempAppFolder folder;
  QString value = QStringLiteral("left over");
  // With no file, nothing is found and the output is cleared. Reading must not create the file.
  EXPECT_FALSE(basReg::GetKeyValue(basReg::HKEY_LOCAL_MACHINE, QStringLiteral("SOFTWARE"), QStringLiteral("A"), value));
  EXPECT_TRUE(value.isEmpty());
  EXPECT_FALSE(QFile::exists(folder.file(QStringLiteral("Registry.ini"))));
}
