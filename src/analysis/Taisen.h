#pragma once
// The head-to-head table: the earlier races that two or more of today's
// runners ran together, newest first, with each runner's finishing position
// and speed index in them, beside its record against the other runners.
// It only fills the grid model the main window hands over; the table is for
// reading, nothing in it answers a click.

#include <QDate>
#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

namespace controls {
class GridModel;
}

namespace Taisen {

// A race that runners shared. Its course text, date and race number are kept
// as they are, so a course of any name and a date of any century head and
// sort correctly.
struct Entry {
  QString jyo;
  QDate date;
  std::int32_t raceNum = 0;
  bool operator==(const Entry&) const = default;
};

// The races of the last drawTaisen, newest first; races of one date in the
// order of the lowest-numbered runner that ran each.
extern std::vector<Entry> taisenRaces;

// The main window's controls of this view.
struct Surfaces {
  controls::GridModel* gridTaisen = nullptr;
  // Gives the table the height its rows need; the window cuts it at its tabs.
  std::function<void(float height)> setHeight;
};
Surfaces& surfaces();

// Finds the shared races, then writes the table.
void drawTaisen();
// The table from taisenRaces, the race model and the analysis results.
void writeGridTaisen();

}  // namespace Taisen
