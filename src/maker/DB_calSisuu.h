#pragma once
// The build of a new edition of the track information file. It takes the
// central races of a year from the store (RACE and UMA_RACE_B of the
// application folder's own dataDB, whatever database sharing says), works
// out each race's mean time, rates it against the base time of its
// racecourse, class, distance and surface, averages the ratings of a
// racecourse day and surface into the daily track variant, and writes the
// variants into a dated copy of the template, which users install as
// Moskel.dat.
//
// Every intermediate result lives in the working database jra_data.mdb
// (MakerFiles.h), and each step only adds what is missing and only works out
// what is not yet worked out: a build after a further race week adds that
// week. The steps open their files on the connection slots 1 and 2 and close
// them at their end. Nothing is asked first and nothing cancels the build;
// each row a step saves stays saved when a later row or step fails.

#include <QString>
#include <functional>

namespace DB_calSisuu {

// A progress bar of the control form. The plain bar keeps its state; the
// form's bar shows it as well.
class Bar {
 public:
  virtual ~Bar() = default;
  virtual void setMax(int max) { max_ = max; }
  virtual void setValue(int value) { value_ = value; }
  int max() const { return max_; }
  int value() const { return value_; }

 protected:
  int max_ = 100;
  int value_ = 0;
};

// What the build uses of the control form DA_Auto.
struct Panel {
  QString year;                    // the text of cmbNenFile: the year whose races step 1 takes
  Bar& ProgressBar1;               // the step, 1 to 6
  Bar& ProgressBar2;               // the rows of the step
  std::function<void()> hideForm;  // before the edition is written
};

// The whole build: steps 1 to 6 with ProgressBar1 at their number, then the
// form hidden and step 7. The working database is made first when it is
// missing. An error stops the build with the step and its cause in the
// description; what was saved until then stays.
void makeBabaFile(Panel& panel);

// Step 1: the year's run central races (racecourses 01 to 10, finishers
// above 0, data kind other than "1") that T_Rdata lacks are added to it.
// The year is a text read as a number.
void makeRdata(const QString& year, Bar& rows);
// Step 2: the mean time of each race whose R_time reads 0 and whose runners
// are all stored.
void calRaceTime(Bar& rows);
// Step 3: each timed flat race not yet rated gets its deviation from the
// base time of exactly its racecourse, class, distance and surface.
void calRaceSisuu(Bar& rows);
// Step 4: one variant row per racecourse, day and surface with rated races.
void makeSisuuDays(Bar& rows);
// Step 5: variant rows not yet computed whose racecourse day has fewer than
// ten rated races are dropped (step 4 makes them again next time).
void delSisuuDays(Bar& rows);
// Step 6: each variant not yet computed: the mean deviation of its races.
void calBabaSisuu(Bar& rows);
// Step 7: every variant into the template, dated with the newest race day,
// the sibling's local variants added, and the template copied to the
// edition named after that day; then "ファイル作成完了".
void writeBabaFile();

}  // namespace DB_calSisuu
