// The scripted data-service control: the order of the calls and their codes,
// which files an open serves, and what a read gives back.
#include "UpdateFixture.h"

using namespace updatetest;
using update::JVLinkSimulator;

namespace {

// What one JVOpen call hands back: its return code and the three out-parameters it fills.
struct Opened {
  std::int32_t rc = 0;
  std::int32_t readCount = 0;
  std::int32_t downloadCount = 0;
  QString last;
};

// Wraps JVOpen so that a test reads the code and the counts from one value. The option defaults to
// 2, which every case uses except those that test the option itself.
Opened open(JVLinkSimulator& sim, const QString& spec, const QString& from, int option = 2) {
  Opened o;
  o.rc = sim.JVOpen(spec, from, option, o.readCount, o.downloadCount, o.last);
  return o;
}

}  // namespace

class SimulatorTest : public UpdateTest {};

// Before JVInit, reads and both opens give -201. After it, reading or skipping with nothing open
// gives -203.
TEST_F(SimulatorTest, CallsOutOfOrderAndBadArgumentsGiveTheirCodes) {
  QByteArray buffer;
  QString name;
  std::int32_t r = 0, d = 0;
  QString last;
  EXPECT_EQ(sim.readBytes(buffer, 100, name), -201);
  EXPECT_EQ(sim.JVOpen("RACE", "20240101000000", 2, r, d, last), -201);
  EXPECT_EQ(sim.JVRTOpen("0B12", "20240105"), -201);
  ASSERT_EQ(sim.JVInit("sid"), 0);
  EXPECT_EQ(sim.readBytes(buffer, 100, name), -203);
  EXPECT_EQ(sim.JVSkip(), -203);

  // The spec must be four upper-case letters: "RAC", "race" and "" give -111. The from time must
  // be fourteen digits: "2024" and a trailing 'x' give -112. Option 9 gives -115. A valid open
  // with no stored file gives -1.
  const struct {
    const char* spec;
    const char* from;
    int option;
    int code;
  } cases[] = {{"RAC", "20240101000000", 2, -111},  {"race", "20240101000000", 2, -111},
               {"", "20240101000000", 2, -111},     {"RACE", "2024", 2, -112},
               {"RACE", "2024010100000x", 2, -112}, {"RACE", "20240101000000", 9, -115},
               {"RACE", "20240101000000", 2, -1}};
  for (const auto& c : cases) EXPECT_EQ(open(sim, c.spec, c.from, c.option).rc, c.code) << c.spec << ' ' << c.from;
  // JVRTOpen checks its spec the same way. An empty key gives -114, and a valid pair with no
  // real-time set gives -1.
  EXPECT_EQ(sim.JVRTOpen("0B1", "20240105"), -111);
  EXPECT_EQ(sim.JVRTOpen("0B12", ""), -114);
  EXPECT_EQ(sim.JVRTOpen("0B12", "20240105"), -1);

  // While a file is open, a second JVOpen or JVRTOpen gives -202. JVClose returns the simulator to
  // the not-opened state, so a read gives -203 again.
  addFile("RACE", "20240102000000", {rec("RA")});
  ASSERT_EQ(open(sim, "RACE", "20240101000000").rc, 0);
  EXPECT_EQ(open(sim, "RACE", "20240101000000").rc, -202);
  EXPECT_EQ(sim.JVRTOpen("0B12", "20240105"), -202);
  sim.JVClose();
  EXPECT_EQ(sim.readBytes(buffer, 100, name), -203);
}

// The spec is taken in four-letter parts, and only TOKU and RACE have files. DIFF is not asked
// for, and the older RACE file is not newer than the from time. That leaves two files, and last is
// the newest stamp served. Each file's records are followed by -1, and 0 ends the read.
TEST_F(SimulatorTest, ServesNewerFilesOfTheSpecPartsInTimeStampOrderWithMinusOneAfterEach) {
  addFile("RACE", "20240103000000", {rec("RA", "3"), rec("SE", "3")});
  addFile("TOKU", "20240102000000", {rec("TK", "2")});
  addFile("DIFF", "20240102300000", {rec("UM", "x")});  // not asked for
  addFile("RACE", "20240101000000", {rec("RA", "1")});  // not newer than the from time
  ASSERT_EQ(sim.JVInit("sid"), 0);
  const Opened o = open(sim, "TOKURACETCOVRCOV", "20240101000000");
  ASSERT_EQ(o.rc, 0);
  EXPECT_EQ(o.readCount, 2);
  EXPECT_EQ(o.downloadCount, 0);
  EXPECT_EQ(o.last, "20240103000000");
  EXPECT_EQ(readAll(sim), QStringList({"TK2@TOKU_20240102000000.jvd", "-1", "RA3@RACE_20240103000000.jvd",
                                       "SE3@RACE_20240103000000.jvd", "-1", "0"}));
}

// A file's size is the sum of its record bytes, 1000 + 2 = 1002 and 1047. The current size and
// stamp follow the file being read, so they move to the second file after the first one's -1.
// JVClose sets the total back to 0.
TEST_F(SimulatorTest, SizesTimeStampsAndTotalInKilobytesRoundedUp) {
  addFile("RACE", "20240102000000", {QByteArray(1000, 'R') + "\r\n"});
  addFile("RACE", "20240103000000", {QByteArray(1047, 'S')});
  ASSERT_EQ(sim.JVInit("sid"), 0);
  ASSERT_EQ(open(sim, "RACE", "20240101000000").rc, 0);
  EXPECT_EQ(sim.m_TotalReadFilesize(), 3);  // 2048 bytes + 1 -> 3 kB
  EXPECT_EQ(sim.currentFileSize(), 1002);
  EXPECT_EQ(sim.currentFileTimeStamp(), "20240102000000");
  QByteArray buffer;
  QString name;
  EXPECT_EQ(sim.readBytes(buffer, update::JVLink::kReadBufferSize, name), 1002);
  EXPECT_EQ(sim.readBytes(buffer, update::JVLink::kReadBufferSize, name), -1);
  EXPECT_EQ(sim.currentFileSize(), 1047);
  EXPECT_EQ(sim.currentFileTimeStamp(), "20240103000000");
  sim.JVClose();
  EXPECT_EQ(sim.m_TotalReadFilesize(), 0);
}

TEST_F(SimulatorTest, SkipPassesOverTheRestOfTheFileWithoutMinusOne) {
  addFile("RACE", "20240102000000", {rec("RA", "1"), rec("RA", "2"), rec("RA", "3")});
  addFile("RACE", "20240103000000", {rec("SE", "4")});
  ASSERT_EQ(sim.JVInit("sid"), 0);
  ASSERT_EQ(open(sim, "RACE", "20240101000000").rc, 0);
  QByteArray buffer;
  QString name;
  // rec("RA", "1") is "RA1\r\n", which is 5 bytes. JVSkip then drops RA2, RA3 and that file's -1,
  // so the next read starts the second file.
  ASSERT_EQ(sim.readBytes(buffer, update::JVLink::kReadBufferSize, name), 5);
  EXPECT_EQ(sim.JVSkip(), 0);
  EXPECT_EQ(readAll(sim), QStringList({"SE4@RACE_20240103000000.jvd", "-1", "0"}));
}

// A pendingReads of 3 makes the first three reads give -3 before the file is served, and
// downloadCount counts that file. downloadStatus stays 0 until the third -3, then turns 1.
TEST_F(SimulatorTest, PendingDownloadsGiveMinusThreeAndMoveTheStatusPerCall) {
  addFile("RACE", "20240102000000", {rec("RA")}, 3);
  addFile("RACE", "20240103000000", {rec("SE")});
  ASSERT_EQ(sim.JVInit("sid"), 0);
  const Opened o = open(sim, "RACE", "20240101000000");
  EXPECT_EQ(o.downloadCount, 1);
  EXPECT_EQ(sim.downloadStatus(), 0);
  QByteArray buffer;
  QString name;
  EXPECT_EQ(sim.readBytes(buffer, update::JVLink::kReadBufferSize, name), -3);
  EXPECT_EQ(sim.readBytes(buffer, update::JVLink::kReadBufferSize, name), -3);
  EXPECT_EQ(sim.downloadStatus(), 0);
  EXPECT_EQ(sim.readBytes(buffer, update::JVLink::kReadBufferSize, name), -3);
  EXPECT_EQ(sim.downloadStatus(), 1);
  EXPECT_EQ(readAll(sim), QStringList({"RA7@RACE_20240102000000.jvd", "-1", "SE7@RACE_20240103000000.jvd", "-1", "0"}));
}

// With damage code -403 at record 1, the first record is read and -403 comes instead of the
// second. readAll stops there because the code is below -3. After JVFiledelete the file is marked
// deleted, and a later open leaves it out, so readCount is 1.
TEST_F(SimulatorTest, ADamagedFileReportsItsCodeUntilDeletedAndIsLeftOutOfLaterOpens) {
  addFile("RACE", "20240102000000", {rec("RA", "1"), rec("RA", "2")}, 0, -403, 1);
  addFile("RACE", "20240103000000", {rec("SE")});
  ASSERT_EQ(sim.JVInit("sid"), 0);
  ASSERT_EQ(open(sim, "RACE", "20240101000000").rc, 0);
  EXPECT_EQ(readAll(sim), QStringList({"RA1@RACE_20240102000000.jvd", "-403"}));
  EXPECT_EQ(sim.JVFiledelete("RACE_20240102000000.jvd"), 0);
  EXPECT_TRUE(sim.deleted("RACE_20240102000000.jvd"));
  sim.JVClose();
  const Opened again = open(sim, "RACE", "20240101000000", 4);
  EXPECT_EQ(again.readCount, 1);
  EXPECT_EQ(readAll(sim), QStringList({"SE7@RACE_20240103000000.jvd", "-1", "0"}));
}

// Sets are looked up by spec and key together, so a key with no set gives -1. Records are named
// spec_key.jvd, and readText returns a record as text with its CR LF kept.
TEST_F(SimulatorTest, RealTimeSetsAreFoundBySpecAndKey) {
  sim.addRealTime("0B12", "20240105", {rec("RA", "a"), rec("SE", "b")});
  sim.addRealTime("0B11", "20240105", {rec("WH", "c")});
  ASSERT_EQ(sim.JVInit("sid"), 0);
  EXPECT_EQ(sim.JVRTOpen("0B12", "20240106"), -1);
  ASSERT_EQ(sim.JVRTOpen("0B12", "20240105"), 0);
  EXPECT_EQ(readAll(sim), QStringList({"RAa@0B12_20240105.jvd", "SEb@0B12_20240105.jvd", "-1", "0"}));
  sim.JVClose();
  ASSERT_EQ(sim.JVRTOpen("0B11", "20240105"), 0);
  QString text;
  QString name;
  EXPECT_EQ(sim.readText(text, update::JVLink::kReadBufferSize, name), 5);
  EXPECT_EQ(text, "WHc\r\n");
}

// The first Init call is replaced by -301 and the second runs normally. For ReadBytes, nullopt
// lets the first call run, giving 5 bytes, and the second is replaced by -502. The action
// registered for call 2 runs just before that second call. The replaced read consumes nothing, so
// the third read gives the file's closing -1.
TEST_F(SimulatorTest, ScriptedResultsReplaceCallsActionsRunBeforeThemAndEveryCallIsLogged) {
  addFile("RACE", "20240102000000", {rec("RA")});
  sim.script(Call::Init, {-301});
  sim.script(Call::ReadBytes, {std::nullopt, -502});
  bool acted = false;
  sim.onCall(Call::ReadBytes, 2, [&] { acted = true; });
  EXPECT_EQ(sim.JVInit("sid"), -301);
  EXPECT_EQ(sim.JVInit("sid"), 0);
  ASSERT_EQ(open(sim, "RACE", "20240101000000").rc, 0);
  QByteArray buffer;
  QString name;
  EXPECT_EQ(sim.readBytes(buffer, update::JVLink::kReadBufferSize, name), 5);
  EXPECT_FALSE(acted);
  EXPECT_EQ(sim.readBytes(buffer, update::JVLink::kReadBufferSize, name), -502);
  EXPECT_TRUE(acted);
  EXPECT_EQ(sim.readBytes(buffer, update::JVLink::kReadBufferSize, name), -1);
  // Every call is logged with its arguments and result, the scripted ones included.
  EXPECT_EQ(sim.calls(), QStringList({"JVInit(sid)=-301", "JVInit(sid)=0", "JVOpen(RACE,20240101000000,2)=0",
                                      "readBytes(RACE_20240102000000.jvd)=5", "readBytes(RACE_20240102000000.jvd)=-502",
                                      "readBytes(RACE_20240102000000.jvd)=-1"}));
  EXPECT_EQ(sim.count(Call::ReadBytes), 3);
}
