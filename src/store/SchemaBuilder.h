#pragma once
// Small helpers that let each table definition read like the record layout it
// stores: a column, a numbered run of columns, groups repeated slot after
// slot, and nested counts. A name pattern carries "%1" where the slot number
// goes (and "%2" for the inner number of a nested pattern), so the number can
// stand behind the name ("Umaban%1"), inside it ("Jyusyo%1TokuNum") or both
// ("Ba%1Chakukaisu%2", outer number first).

#include <initializer_list>

#include "store/Schema.h"

namespace store::build {

struct Field {
  const char* pattern;
  int width;
};

class Table {
 public:
  explicit Table(const char* name) { t_.name = QString::fromLatin1(name); }

  Table& col(const char* name, int width);
  Table& text(const char* name);
  // pattern with n = first..last, one column each.
  Table& run(const char* pattern, int first, int last, int width);
  // For n = first..last, every field of the group with n filled in.
  Table& groups(int first, int last, std::initializer_list<Field> fields);
  // For g = outer range, k = inner range: pattern with g and k filled in.
  Table& grid(const char* pattern, int outerFirst, int outerLast, int innerFirst, int innerLast, int width);

  // RecordSpec, DataKubun, MakeDate.
  Table& recordHead();
  // Year, MonthDay, JyoCD, Kaiji, Nichiji, RaceNum.
  Table& raceKey();
  // The race key without RaceNum: one meeting day of a racecourse.
  Table& dayKey();

  Table& key(std::initializer_list<const char*> columns);
  Table& keyOnRace(std::initializer_list<const char*> more = {});
  Table& keyOnDay(std::initializer_list<const char*> more = {});
  Table& descendingKey(const char* column);
  Table& index(const char* name, const char* column);
  Table& split(int files);

  TableSchema done() { return std::move(t_); }

 private:
  TableSchema t_;
};

}  // namespace store::build

// One function per table, each next to the description of its records.
namespace store::tabledefs {
// Race tables.
TableSchema TOKU_RACE();
TableSchema TOKU();
TableSchema RACE();
TableSchema UMA_RACE_A();
TableSchema UMA_RACE_B();
// Payout and odds tables.
TableSchema HARAI();
TableSchema ODDS_TANPUKUWAKU();
TableSchema ODDS_UMAREN();
TableSchema ODDS_WIDE();
TableSchema ODDS_UMATAN();
TableSchema ODDS_SANREN();
// Horse and breeding tables.
TableSchema UMA();
TableSchema HANSYOKU();
TableSchema SANKU();
// Jockey and trainer tables.
TableSchema KISHU();
TableSchema KISHU_SEISEKI();
TableSchema CHOKYO();
TableSchema CHOKYO_SEISEKI();
// Breeder and owner tables.
TableSchema SEISAN();
TableSchema BANUSI();
// Race-day change tables.
TableSchema BATAIJYU();
TableSchema TENKO_BABA();
TableSchema TORIKESI_JYOGAI();
TableSchema KISHU_CHANGE();
TableSchema HASSOU_CHANGE();
TableSchema COURSE_CHANGE();
// Record, training, mining and schedule tables.
TableSchema RECORD();
TableSchema HANRO();
TableSchema MINING();
TableSchema SCHEDULE();
TableSchema RAKaiSel();
}  // namespace store::tabledefs
