#pragma once
// Common procedures of the analysis side: application folder, database
// connections, settings reader, code names and the small conversions.

#include <QDate>
#include <QString>
#include <QVariant>
#include <array>
#include <cstdint>

#include "platform/Db.h"
#include "platform/Lzh.h"

class QWidget;

namespace ZB_function {

// --- Application folder and connections ---------------------------------

// The application folder with one trailing "/"; empty until the first
// getAppPath(), then fixed for the run. Tests set it before that call.
extern QString appPath;
QString getAppPath();

// Numbered connection slots 0..5 and the three named connections. A caller
// opens, uses and closes a connection within one operation.
extern std::array<db::Connection, 6> cnSub;
extern db::Connection cnBaba;    // password-protected files (track information file ...)
extern db::Connection cnData;    // data.mdb, Kaisai.mdb, dataDB files
extern db::Connection cnKaisai;  // Kaisai.mdb while cnData holds data.mdb

// Opens slot `index` on `path`. On failure outside maker mode: the message
// "dataファイルが開けません" and false; in maker mode the error reaches the caller.
bool openSubConn(const std::int32_t& index, const QString& path, const QString& password);
// As openSubConn on a connection its caller keeps itself, with the same
// message and the same error in maker mode.
bool openConn(db::Connection& conn, const QString& path, const QString& password);
// As openSubConn on cnBaba with the track-file password setting.
bool openBabaConn(const QString& path);
// As openBabaConn, for a file about to be installed: one that SQLite finds
// damaged inside counts as one that cannot be opened (it reads the whole
// file).
bool openWholeBabaConn(const QString& path);
void openDataConn(const QString& path);
void openKaisaiConn(const QString& path);
// While one lives (a race load, say), a file that cannot be opened is
// reported the first time only: every runner's step tries the track
// information file again, and a missing file is one fault, not one per runner.
class ReportOpenFailuresOnce {
 public:
  ReportOpenFailuresOnce();
  ~ReportOpenFailuresOnce();
  ReportOpenFailuresOnce(const ReportOpenFailuresOnce&) = delete;
  ReportOpenFailuresOnce& operator=(const ReportOpenFailuresOnce&) = delete;
};
// The message of a step that ends because its file did not open, shown after
// the open's own: while a ReportOpenFailuresOnce lives each text once, else
// every time. It is the user's only word that the step computed nothing.
void reportStepWithoutFile(const QString& message);
// The database password of track information files and the sibling product's
// data files: a setting, kept in Veltrano.ini next to the program and read
// once per start (a value edited while the program runs counts from the next
// start).
QString trackFilePassword();

// --- Program settings (Veltrano.ini next to the program) -------------------

// One value of Veltrano.ini; the empty text when it is missing.
QString programSetting(const QString& section, const QString& key);
// The web reader's two sites, scheme and host ("https://race.example.com"):
// of the race-card pages ([Web] RaceCardSite) and of the horse pages
// ([Web] HorsePageSite). No default: empty until the user sets them.
QString webRaceSite();
QString webUmaSite();
// Seconds one page of the web reader may take ([Web] PageTimeout, fractions
// allowed); 30 when the key is missing or holds no positive number.
double webPageTimeout();
// The maker's local-racing database NAR_data.mdb, in the maker's project
// folder ([Maker] ProjectFolder): a relative folder lies below the root of
// the application folder's drive, an absolute one is taken as it stands.
QString narDataFile();

// --- Settings reader (Moskel.ini) -----------------------------------------

// One value of an INI file: default when missing or empty, blanks removed,
// cut to 255 bytes.
QString getIniString(const QString& section, const QString& key, const QString& def, const QString& file);

// --- Code names (CodeTable.csv) -------------------------------------------

// Name at `position` for `code` in code table `tableNo`; "" when not found.
// A change of the file takes effect at the next lookup (outside a
// CodeTableSession).
QString getCodeName(const QString& tableNo, const QString& code, const std::int32_t& position);

// While one lives (a race load with its analysis, which look up thousands of
// names), the file is checked for a change at the first lookup only; a
// change made meanwhile takes effect at the first lookup after it ends.
class CodeTableSession {
 public:
  CodeTableSession();
  ~CodeTableSession();
  CodeTableSession(const CodeTableSession&) = delete;
  CodeTableSession& operator=(const CodeTableSession&) = delete;
};

// --- Conversions ----------------------------------------------------------

QString getJyoName(const QString& code);
QString getJyoCode(const QString& name);
std::int32_t getJyoIndex(const QString& name);
QString getSibaDirtName(const QVariant& sibaDirt);
std::int32_t getBabaCode(const QString& baba);
std::int32_t getWakuColor(const std::int32_t& waku);
QString getMark(const QVariant& rank);
QString getYoubi(const QDate& day);
QString fmtTime(const float& seconds);
QString delSpace(const QString& text);

// --- Shell ----------------------------------------------------------------

void openURL(const QString& target, QWidget* owner);
// Packs `source` (a file or a folder) into the LZH archive `archive`; the
// result says whether the archive was written and, if not, why.
lzh::Result makeLzh(const QString& source, const QString& archive, std::int32_t owner);
void endApp();

}  // namespace ZB_function
