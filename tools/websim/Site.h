#pragma once
// A racing web site for the web reader to read, on loopback: its race-card
// pages and horse pages, in the layout the reader's scrapers cut (the race
// card's runner header in row 45, a horse page's owner in row 30 and its
// results header in row 55, counted by row ends). Pages are Shift_JIS, as
// such sites serve them. The tables are written without line breaks
// between their tags: text between two tables ends up in the first cell of
// the next table's first row.
//
// A Site is filled from races (RaceCard) and horses (Horse), or from the
// race model as a load left it (addLoadedRace), and answers request
// targets ("/?pid=race&id=c…&mode=shutuba", "/horse/<id>/").

#include <QByteArray>
#include <QDate>
#include <QString>
#include <array>
#include <map>
#include <vector>

namespace websim {

struct Runner {
  int waku = 0;
  int umaban = 0;
  QString id;  // the horse page's id
  QString name;
  QString sexAge;
  float futan = 0;
  QString jockey;
};

struct RaceCard {
  QDate day;
  QString meeting;  // "3回東京8日"
  int raceNum = 0;  // 1..12
  QString name;     // the race's name, after "11R "
  QString course;   // "芝2400m"
  std::vector<Runner> runners;
};

struct PastRun {
  QDate date;
  QString racecourse;  // "東京", or a local course's name
  QString weather;
  int raceNum = 0;
  QString raceName;
  int tosu = 0, waku = 0, umaban = 0, ninki = 0, jyuni = 0;
  QString jockey;
  float futan = 0;
  int surface = 0;  // 0 dirt, 1 turf, 2 jump
  int kyori = 0;
  int baba = 0;  // 1 良 .. 4 不, 0 none
  float time = 0;
  std::array<int, 4> corners{};
  float l3 = 0;
  int weight = 0;         // 0: not weighed
  bool upcoming = false;  // the race itself, before it is run
};

struct Horse {
  QString id;
  QString name;
  QString sire, dam, damSire;
  std::vector<PastRun> runs;  // newest first
};

// The request target of a race card, and its race id (year, course code,
// meeting, day, race number).
QString raceCardTarget(const QString& raceId);
QString horseTarget(const QString& id);

// The pages as HTML text (UTF-8 in memory; served as Shift_JIS).
// `horseSite` is the scheme and host the card's links point to.
QString raceCardPage(const RaceCard& card, const QString& horseSite);
// The page of a race whose card is not out yet: no runners.
QString pendingCardPage(const QString& meeting, int raceNum);
QString horsePage(const Horse& horse);

// The page as served: Shift_JIS bytes and their Content-Type.
QByteArray encoded(const QString& html);
inline const QByteArray kContentType = "text/html; charset=Shift_JIS";

// The race model after a load of `raceId`'s race as a card and horses.
RaceCard cardOfModel(const QString& meeting);
std::vector<Horse> horsesOfModel();

}  // namespace websim
