#pragma once
// The racecourses of the synthetic world: the ten central ones "01" to "10"
// and a few local ones, with their track codes and the distances raced.

#include <QString>
#include <vector>

#include "World.h"

namespace synthworld {

struct Course {
  QString jyo;
  QString name;   // short name as code table 2001, column 3, gives it
  int turfTrack;  // 0: no turf
  int dirtTrack;
  int jumpTrack;  // 0: no jump races
  std::vector<int> turf, dirt, jump;
  double factor;  // how slow the course runs against the standard
};

const std::vector<Course>& centralCourses();
const std::vector<Course>& localCourses();
const Course& course(const QString& jyo);
// Track code of a distance on a surface of the course (the straight course
// for 1000 m turf where the course has one).
int trackCode(const Course& c, Surface s, int kyori);
Surface surfaceOfTrack(int trackCd);

}  // namespace synthworld
