#include "importers/clsImportH1.h"

#include <algorithm>

#include "app/basMain.h"
#include "app/clsApp.h"
#include "store/Layout.h"
#include "store/SchemaBuilder.h"

using namespace importers;

namespace {

using store::build::Table;

// Which file holds a table's rows: the single tables have one, the exacta
// and trio ten, numbered by racecourse.
QString entryOf(const QString& table, int fileNumber) {
  return fileNumber < 0 ? table : table + QString::number(fileNumber);
}

store::TableSchema hyosuTable() {
  return Table("HYOSU")
      .raceKey()
      .recordHead()
      .col("TorokuTosu", 2)
      .col("SyussoTosu", 2)
      .run("HatubaiFlag%1", 1, 7, 1)
      .col("FukuChakuBaraiKey", 1)
      .run("HenkanUma%1", 1, 28, 1)
      .run("HenkanWaku%1", 1, 8, 1)
      .run("HenkanDoWaku%1", 1, 8, 1)
      .run("HyoTotal%1", 1, 14, 11)
      .keyOnRace()
      .done();
}

// A bet type's table: the race key, then its packed vote lists.
store::TableSchema betTable(const char* name, std::initializer_list<const char*> lists) {
  Table t(name);
  t.raceKey();
  for (const char* list : lists) t.text(list);
  return t.keyOnRace().done();
}

constexpr int kSplitFiles = 10;

// The bet tables in the order they are written, with the sale flag (1 to 7)
// that decides whether the race has a row; the place list goes with the win
// list and its own flag governs nothing.
struct BetKind {
  int table;  // index in tables()
  int flag;
  bool split;
};
constexpr BetKind kBets[] = {{1, 1, false}, {2, 3, false}, {3, 4, false}, {4, 5, false}, {5, 6, true}, {6, 7, true}};

// A vote group is empty when its combination is all blanks.
const QString& combination(const JVHyoTansyo& g) { return g.Umaban; }
template <class G>
const QString& combination(const G& g) {
  return g.Kumiban;
}

// The groups that are not empty, in record order, each as its combination,
// votes and popularity with nothing between them.
template <class G, std::size_t N>
QString packed(const std::array<G, N>& groups) {
  QString text;
  for (const G& g : groups) {
    const QString& c = combination(g);
    if (std::all_of(c.begin(), c.end(), [](QChar ch) { return ch == u' '; })) continue;
    text += c;
    text += g.Hyo;
    text += g.Ninki;
  }
  return text;
}

// The packed lists of each bet table, in the order of kBets.
std::vector<QStringList> packedLists(const JVRecH1& r) {
  return {{packed(r.HyoTansyo), packed(r.HyoFukusyo)},
          {packed(r.HyoWakuren)},
          {packed(r.HyoUmaren)},
          {packed(r.HyoWide)},
          {packed(r.HyoUmatan)},
          {packed(r.HyoSanrenpuku)}};
}

}  // namespace

struct clsImportH1::BetTable {
  BetTable(ImportConnection& conn, const QString& entry, const store::TableSchema& schema, BetKind kind)
      : writer(conn, entry, schema), row(writer.newRow()), kind(kind) {}
  TableWriter writer;
  Row row;
  BetKind kind;
};

const std::vector<store::TableSchema>& clsImportH1::tables() {
  static const std::vector<store::TableSchema> all{
      hyosuTable(),
      betTable("HYOSU_TANPUKU", {"TanData", "FukuData"}),
      betTable("HYOSU_WAKU", {"DATA"}),
      betTable("HYOSU_UMAREN", {"DATA"}),
      betTable("HYOSU_WIDE", {"DATA"}),
      betTable("HYOSU_UMATAN", {"DATA"}),
      betTable("HYOSU_SANREN", {"DATA"}),
  };
  return all;
}

QStringList clsImportH1::entries() {
  QStringList list;
  for (int t = 0; t < 5; ++t) list << tables()[static_cast<std::size_t>(t)].name;
  for (int i = 0; i < kSplitFiles; ++i) list << entryOf(tables()[5].name, i) << entryOf(tables()[6].name, i);
  return list;
}

namespace {

// The connection's files: the single ones and the exacta and trio file 0.
QStringList connectionEntries() {
  const QStringList all = clsImportH1::entries();
  return all.mid(0, 7);
}

}  // namespace

clsImportH1::clsImportH1()
    : ImportCycle(recordCheckOf<JVRecH1>(lastByteOf(raceKeyCuts())), {connectionEntries()}),
      hyosu_(connection(), tables()[0].name, tables()[0]),
      map_(jvdata::layoutOf<JVRecH1>(), tables()[0]),
      rec_(std::make_unique<JVRecH1>()),
      row_(hyosu_.newRow()) {
  for (const BetKind& kind : kBets) {
    const store::TableSchema& schema = tables()[static_cast<std::size_t>(kind.table)];
    bets_.push_back(std::make_unique<BetTable>(connection(), entryOf(schema.name, kind.split ? 0 : -1), schema, kind));
  }
}

clsImportH1::~clsImportH1() = default;

void clsImportH1::useFiles(int fileNumber) {
  ImportConnection& conn = connection();
  for (const auto& bet : bets_) {
    if (!bet->kind.split) continue;
    const QString& table = bet->writer.schema().name;
    const QString* attached = nullptr;
    for (const QString& e : conn.entries())
      if (store::tableOfEntry(e) == table) attached = &e;
    const QString wanted = entryOf(table, fileNumber);
    if (attached && *attached != wanted) conn.switchFile(QString(*attached), wanted);
  }
}

void clsImportH1::useFilesOf(QByteArrayView record) { useFiles(oddsFileOf(record)); }

void clsImportH1::OpenDB() {
  ImportCycle::OpenDB();
  if (!connection().isOpen()) return;
  try {
    for (int i = kSplitFiles - 1; i >= 0; --i) useFiles(i);
  } catch (...) {
    theApp().errLog();
    CloseDB();
  }
}

bool clsImportH1::Add(QByteArrayView record) {
  // The pair of files must be swapped outside the record's transaction; what
  // the record lacks for it, the checks of the cycle report.
  if (connection().isOpen() && record.size() >= 21 && record.startsWith("H1")) {
    try {
      useFilesOf(record);
    } catch (...) {
      theApp().errLog();
      return false;
    }
  }
  return ImportCycle::Add(record);
}

void clsImportH1::deleteRecord(QByteArrayView record) {
  const QStringList key = cutKey(record, raceKeyCuts());
  hyosu_.removeKey(key);
  for (const auto& bet : bets_) bet->writer.removeKey(key);
}

void clsImportH1::storeRecord(QByteArrayView record) {
  row_.clear();  // first, so that the fill can write into the texts in place
  fillRecord(record, *rec_);
  map_.put(*rec_, row_);
  if (!insertOrUpdate(hyosu_, row_)) return;
  // Every bet row of the race is written anew: a type no longer on sale loses
  // its row, and a row left without its HYOSU row cannot block the race.
  const QStringList key = hyosu_.keyOf(row_);
  const std::vector<QStringList> lists = packedLists(*rec_);
  for (std::size_t i = 0; i < bets_.size(); ++i) {
    BetTable& bet = *bets_[i];
    bet.writer.removeKey(key);
    if (rec_->HatubaiFlag[static_cast<std::size_t>(bet.kind.flag - 1)] == u"0") continue;
    writeBetRow(bet, key, lists[i]);
  }
}

void clsImportH1::writeBetRow(BetTable& bet, const QStringList& raceKey, const QStringList& lists) {
  // The race key stands in the first columns, the lists after it.
  bet.row.clear();
  int column = 0;
  for (const QString& value : raceKey) bet.row.set(column++, value);
  for (const QString& list : lists) bet.row.set(column++, list);
  bet.writer.insert(bet.row);
}
