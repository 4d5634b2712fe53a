// The creation run and the procedures reached by name, on real files in a
// temporary application folder.
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "StoreFixture.h"
#include "store/clsCreateMDB.h"

namespace {

// Reads the whole file in one go. A file that cannot be opened yields an empty array, so comparing
// against a missing file fails on its content instead of stopping the test.
QByteArray bytesOf(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A table file that holds only its table, as a rebuild copies it.
void makeBareTableFile(const QString& path, const QString& table) {
  // Opens a new database at the path with CreateNew and runs only the createTable_ procedure by
  // name. The file gets the table but none of its indexes. An ASSERT here returns from this helper
  // only, so the calling test keeps running after a failure.
  clsCreateMDB maker;
  maker.mConnection.open(path, QString(), db::OpenMode::CreateNew);
  ASSERT_TRUE(maker.callByName(QStringLiteral("createTable_") + table));
  maker.mConnection.close();
}

// Checks that the file has exactly one more index than the schema lists: the extra one is
// PrimaryKey. It must be unique, with the schema's key columns and each column's descending flag.
// Every listed secondary index must be non-unique on its single column. For example, a table with
// six secondary indexes must report seven.
void expectIndexesOf(db::Connection& conn, const store::TableSchema& t) {
  const QList<db::IndexInfo> found = conn.indexes(t.name);
  ASSERT_EQ(found.size(), static_cast<qsizetype>(t.indexes.size() + 1)) << t.name.toStdString();
  db::IndexInfo primary;
  ASSERT_TRUE(conn.indexInfo(t.name, QStringLiteral("PrimaryKey"), primary)) << t.name.toStdString();
  EXPECT_TRUE(primary.unique);
  EXPECT_EQ(primary.columns, t.keyColumnNames()) << t.name.toStdString();
  for (size_t i = 0; i < t.primaryKey.size(); ++i) {
    EXPECT_EQ(primary.descending.at(i), t.primaryKey[i].descending) << t.name.toStdString();
  }
  for (const store::SecondaryIndex& ix : t.indexes) {
    db::IndexInfo info;
    ASSERT_TRUE(conn.indexInfo(t.name, ix.name, info)) << t.name.toStdString() << " " << ix.name.toStdString();
    EXPECT_FALSE(info.unique);
    EXPECT_EQ(info.columns, QStringList{ix.column});
  }
}

// Columns are compared by position, so the schema's declaration order must match the file. A text
// column must report the type TEXT, and any other column CHAR(width). For example, a non-text
// column of width 4 must read "CHAR(4)".
void expectColumnsOf(db::Connection& conn, const store::TableSchema& t) {
  const QList<db::ColumnInfo> found = conn.columns(t.name);
  ASSERT_EQ(found.size(), static_cast<qsizetype>(t.columns.size())) << t.name.toStdString();
  for (qsizetype i = 0; i < found.size(); ++i) {
    const store::Column& c = t.columns[static_cast<size_t>(i)];
    EXPECT_EQ(found[i].name, c.name);
    EXPECT_EQ(found[i].width, c.width) << t.name.toStdString() << "." << c.name.toStdString();
    EXPECT_EQ(found[i].type, c.isText() ? QStringLiteral("TEXT") : QStringLiteral("CHAR(%1)").arg(c.width));
  }
}

}  // namespace

// The fixture supplies the temporary application folder and the helpers used below: folder,
// errorLines, open, openEntry, insertKey, keyOf, count and filesIn.
class CreateMDB : public StoreTest {};

// The run starts from an existing but empty dataDB folder and must log no error.
TEST_F(CreateMDB, EmptyFolderGetsLinkDatabaseAndOneFilePerEntry) {
  ASSERT_TRUE(QDir().mkpath(store::dataDBFolder()));
  clsCreateMDB maker;
  ASSERT_TRUE(maker.createMDB());
  EXPECT_TRUE(errorLines().isEmpty()) << errorLines().join('\n').toStdString();

  auto links = open(store::linkDatabasePath());
  // The link database holds no tables of its own, only links.
  EXPECT_TRUE(links->tableNames().isEmpty());
  const QList<db::Link> made = links->links();
  // There is one link per creation-list entry, in the same order. Each link names its entry, the
  // relative path dataDB/sub<entry>.mdb and the table given by tableOfEntry.
  ASSERT_EQ(made.size(), 49);
  for (int i = 0; i < 49; ++i) {
    const QString entry = store::creationList()[i];
    EXPECT_EQ(made[i].name, entry);
    EXPECT_EQ(made[i].database, QStringLiteral("dataDB/sub") + entry + QStringLiteral(".mdb"));
    EXPECT_EQ(made[i].foreignName, store::tableOfEntry(entry));
  }
  EXPECT_EQ(made[39].name, QStringLiteral("HANRO"));
  EXPECT_EQ(made[26].foreignName, QStringLiteral("ODDS_SANREN"));  // ODDS_SANREN7

  QStringList expectedFiles;
  for (const QString& entry : store::creationList()) expectedFiles << store::tableFileName(entry);
  // The expected names are sorted before they are compared with the folder listing.
  expectedFiles.sort();
  EXPECT_EQ(filesIn(store::dataDBFolder()), expectedFiles);  // no ODDS_SANRENTAN, no side files

  for (const QString& entry : store::creationList()) {
    SCOPED_TRACE(entry.toStdString());
    auto file = openEntry(entry);
    // Split entries such as ODDS_SANREN7 are checked against the shared ODDS_SANREN schema.
    const store::TableSchema& t = *store::schema(store::tableOfEntry(entry));
    EXPECT_EQ(file->tableNames(), QStringList{t.name});
    expectColumnsOf(*file, t);
    expectIndexesOf(*file, t);
  }
}

// An existing data.mdb stops the run before anything is written. Its bytes stay, dataDB stays
// empty, and exactly one error line is logged.
TEST_F(CreateMDB, RefusesAndChangesNothingWhenTheLinkDatabaseExists) {
  ASSERT_TRUE(QDir().mkpath(store::dataDBFolder()));
  folder.write(QStringLiteral("data.mdb"), QByteArray("not touched"));
  clsCreateMDB maker;
  EXPECT_FALSE(maker.createMDB());
  EXPECT_EQ(folder.read(QStringLiteral("data.mdb")), QByteArray("not touched"));
  EXPECT_TRUE(filesIn(store::dataDBFolder()).isEmpty());
  EXPECT_EQ(errorLines().size(), 1);
}

// A table file that already exists makes the run fail without overwriting it. It remains the only
// file in dataDB, and the link database holds no links.
TEST_F(CreateMDB, StopsAtATableFileThatExists) {
  ASSERT_TRUE(QDir().mkpath(store::dataDBFolder()));
  folder.write(QStringLiteral("dataDB/subTOKU_RACE.mdb"), QByteArray("older"));
  clsCreateMDB maker;
  EXPECT_FALSE(maker.createMDB());
  EXPECT_EQ(folder.read(QStringLiteral("dataDB/subTOKU_RACE.mdb")), QByteArray("older"));
  EXPECT_EQ(filesIn(store::dataDBFolder()), QStringList{"subTOKU_RACE.mdb"});
  EXPECT_TRUE(open(store::linkDatabasePath())->links().isEmpty());
  EXPECT_EQ(errorLines().size(), 1);
}

TEST_F(CreateMDB, ATableFileGetsItsOwnNameOnlyWhenComplete) {
  ASSERT_TRUE(QDir().mkpath(store::dataDBFolder()));
  // What lies in dataDB under the entry's two names at each step.
  QStringList seen;
  // For HANRO only, each observed step records whether the file exists under its own name and
  // under its work name. The step is written as the integer value of CreationStep.
  store::setCreationObserver([&](store::CreationStep step, const QString& entry) {
    if (entry != QStringLiteral("HANRO")) return;
    const QString path = store::tableFilePath(entry);
    seen << QStringLiteral("%1 own=%2 work=%3")
                .arg(static_cast<int>(step))
                .arg(QFile::exists(path))
                .arg(QFile::exists(store::workPath(path)));
  });
  ASSERT_TRUE(clsCreateMDB().createMDB());
  // The observer is cleared here because the lambda captures the local list by reference and must
  // not run after the test returns.
  store::setCreationObserver(nullptr);
  // Steps 1 to 3 see only the work file. Step 4 sees the own name and no work file, so the file is
  // renamed only once it is complete.
  EXPECT_EQ(seen, (QStringList{"1 own=0 work=1", "2 own=0 work=1", "3 own=0 work=1", "4 own=1 work=0"}));
  EXPECT_EQ(filesIn(store::dataDBFolder()).filter(QStringLiteral(".new")), QStringList());
}

// Without a dataDB folder there is nowhere to put table files: the run fails and logs.
TEST_F(CreateMDB, FailsWithoutTheTableFolder) {
  clsCreateMDB maker;
  EXPECT_FALSE(maker.createMDB());
  EXPECT_FALSE(errorLines().isEmpty());
}

// --- Procedures by name ------------------------------------------------------

TEST_F(CreateMDB, IndexProcedureByNameBuildsTheIndexesOfACopiedTable) {
  for (const store::TableSchema& t : store::tables()) {
    SCOPED_TRACE(t.name.toStdString());
    const QString bare = folder.file(t.name + QStringLiteral("_bare.mdb"));
    const QString copy = folder.file(t.name + QStringLiteral("_copy.mdb"));
    // For every table, a file with the bare table gets two rows, is copied, and the copy gets its
    // indexes through the createIndex_ procedure.
    makeBareTableFile(bare, t.name);
    {
      // Rows come along with the copy; a further index accepts repeated values.
      auto conn = open(bare);
      // The two keys differ only in the last key column. The non-unique secondary indexes must
      // accept the values the rows share.
      insertKey(*conn, t, keyOf(t, QStringLiteral("1")));
      insertKey(*conn, t, keyOf(t, QStringLiteral("2")));
    }
    // QFile::copy refuses an existing target, so a leftover copy would fail here.
    ASSERT_TRUE(QFile::copy(bare, copy));

    clsCreateMDB indexer;
    // The copy is opened without CreateNew because it already holds the table.
    indexer.mConnection.open(copy);
    EXPECT_TRUE(indexer.callByName(QStringLiteral("createIndex_") + t.name));
    indexer.mConnection.close();
    expectIndexesOf(*open(copy), t);
  }
  EXPECT_TRUE(errorLines().isEmpty()) << errorLines().join('\n').toStdString();
}

TEST_F(CreateMDB, IndexProcedureStopsAtItsFirstFailingStatement) {
  // UMA has six further indexes behind PrimaryKey; none is tried once the
  // primary index fails.
  const store::TableSchema& uma = *store::schema(u"UMA");
  const QString path = folder.file(QStringLiteral("uma.mdb"));
  makeBareTableFile(path, uma.name);
  // The first statement creates PrimaryKey. Running it beforehand makes the procedure's first
  // statement fail.
  open(path)->execute(store::createIndexStatements(uma).first());

  clsCreateMDB indexer;
  indexer.mConnection.open(path);
  EXPECT_FALSE(indexer.callByName(QStringLiteral("createIndex_UMA")));
  indexer.mConnection.close();
  // Only the pre-made index exists, which proves that none of the later statements ran.
  EXPECT_EQ(open(path)->indexes(uma.name).size(), 1);
  const QStringList errors = errorLines();
  ASSERT_EQ(errors.size(), 1);
  EXPECT_TRUE(errors[0].contains(QStringLiteral(" Description: ")));
}

// The first call builds all the indexes. The second fails on the first one that already exists and
// stops there, so it logs one line.
TEST_F(CreateMDB, SecondRunOfAnIndexProcedureFailsWithOneLogLine) {
  const QString path = folder.file(QStringLiteral("hanro.mdb"));
  makeBareTableFile(path, QStringLiteral("HANRO"));
  clsCreateMDB indexer;
  indexer.mConnection.open(path);
  EXPECT_TRUE(indexer.callByName(QStringLiteral("createIndex_HANRO")));
  EXPECT_FALSE(indexer.callByName(QStringLiteral("createIndex_HANRO")));
  EXPECT_EQ(errorLines().size(), 1);
}

TEST_F(CreateMDB, UnknownProcedureNamesFailAndAreLogged) {
  clsCreateMDB maker;
  maker.mConnection.open(folder.file(QStringLiteral("any.mdb")), QString(), db::OpenMode::CreateNew);
  // These names cover a table without a schema, an empty suffix, a procedure not reachable by
  // name, a split entry name instead of its table, and an empty string. Each must fail and log one
  // line.
  for (const char* name : {"createTable_ODDS_SANRENTAN", "createIndex_ODDS_SANRENTAN", "createIndex_", "createMDB",
                           "createIndex_ODDS_SANREN7", ""}) {
    EXPECT_FALSE(maker.callByName(QString::fromLatin1(name))) << name;
  }
  const QStringList errors = errorLines();
  ASSERT_EQ(errors.size(), 6);
  EXPECT_TRUE(errors[0].contains(QStringLiteral("ERROR No:438 Description: ")));
  // None of the failed calls may leave a table behind.
  EXPECT_TRUE(maker.mConnection.tableNames().isEmpty());
  // Names match without regard to case.
  EXPECT_TRUE(maker.callByName(QStringLiteral("CREATETABLE_race")));
  EXPECT_EQ(maker.mConnection.tableNames(), QStringList{"RACE"});
}

// With no open connection, each procedure fails and logs its own line: two calls give two lines.
TEST_F(CreateMDB, ProceduresWithoutAnOpenConnectionFailAndAreLogged) {
  clsCreateMDB maker;
  EXPECT_FALSE(maker.createTable_RACE());
  EXPECT_FALSE(maker.createIndex_RACE());
  EXPECT_EQ(errorLines().size(), 2);
}

// --- Keys ------------------------------------------------------------------------

TEST_F(CreateMDB, EveryPrimaryKeyRefusesDuplicatesAndNulls) {
  ASSERT_TRUE(QDir().mkpath(store::dataDBFolder()));
  for (const store::TableSchema& t : store::tables()) {
    SCOPED_TRACE(t.name.toStdString());
    // A split table is made under its entry name with the suffix "0", for example ODDS_SANREN0;
    // any other table is made under its own name.
    const QString entry = t.splitFiles ? t.name + QStringLiteral("0") : t.name;
    clsCreateMDB maker;
    ASSERT_TRUE(maker.createTableFile(entry));
    auto conn = openEntry(entry);
    insertKey(*conn, t, keyOf(t));
    insertKey(*conn, t, keyOf(t, QStringLiteral("2")));  // differs in the last key column only
    // Inserting the first key again must fail with a duplicate-key error, not with some other
    // error.
    try {
      insertKey(*conn, t, keyOf(t));
      ADD_FAILURE() << "duplicate key accepted";
    } catch (const db::DbError& e) {
      EXPECT_TRUE(e.isDuplicateKey()) << e.description().toStdString();
    }
    // A null is tried in the first and the last key column. For a one-column key both values are
    // 0, so that column is tried twice.
    for (int column : {0, static_cast<int>(t.primaryKey.size()) - 1}) {
      try {
        insertKey(*conn, t, keyOf(t, QStringLiteral("3")), column);
        ADD_FAILURE() << "null accepted in key column " << column;
      } catch (const db::DbError& e) {
        // A null must be refused for a reason other than duplication, since key 3 is new.
        EXPECT_FALSE(e.isDuplicateKey());
      }
    }
    // Only the two good rows remain after the refused inserts.
    EXPECT_EQ(count(*conn, t.name), 2);
  }
}

TEST_F(CreateMDB, RunnerResultsCollideAcrossMeetingAndDayNumbers) {
  ASSERT_TRUE(QDir().mkpath(store::dataDBFolder()));
  clsCreateMDB maker;
  ASSERT_TRUE(maker.createTableFile(QStringLiteral("UMA_RACE_B")));
  auto conn = openEntry(QStringLiteral("UMA_RACE_B"));
  // The row names no meeting or day number, and key columns refuse nulls, so neither is part of
  // the key. Only DataKubun differs between the two inserts, and the second must still collide.
  const QString insert = QStringLiteral(
      "INSERT INTO UMA_RACE_B (B_Year, B_MonthDay, B_JyoCD, B_RaceNum, B_Umaban, B_KettoNum, DataKubun) "
      "VALUES ('2024', '0526', '05', '11', '03', '2021104567', ?)");
  conn->execute(insert, {QStringLiteral("7")});
  try {
    conn->execute(insert, {QStringLiteral("2")});
    ADD_FAILURE() << "a second result of the same runner was accepted";
  } catch (const db::DbError& e) {
    EXPECT_TRUE(e.isDuplicateKey());
  }
}

TEST_F(CreateMDB, SplitOddsKeysAreUniqueWithinOneFileOnly) {
  ASSERT_TRUE(QDir().mkpath(store::dataDBFolder()));
  clsCreateMDB maker;
  // Two course codes map to two different files of the same table.
  const QString file4 = store::oddsEntry(QStringLiteral("ODDS_SANREN"), QStringLiteral("05"));
  const QString file0 = store::oddsEntry(QStringLiteral("ODDS_SANREN"), QStringLiteral("0A"));
  ASSERT_TRUE(maker.createTableFile(file4));
  ASSERT_TRUE(maker.createTableFile(file0));
  const store::TableSchema& t = *store::schema(u"ODDS_SANREN");
  auto four = openEntry(file4);
  auto zero = openEntry(file0);
  insertKey(*four, t, keyOf(t));
  insertKey(*zero, t, keyOf(t));
  // The same key is accepted once in each file, but a second time in the same file it throws, and
  // the count stays at one per file.
  EXPECT_THROW(insertKey(*four, t, keyOf(t)), db::DbError);
  EXPECT_EQ(count(*four, t.name), 1);
  EXPECT_EQ(count(*zero, t.name), 1);
}

TEST_F(CreateMDB, ImportersSpellingsWriteTheirColumns) {
  ASSERT_TRUE(QDir().mkpath(store::dataDBFolder()));
  clsCreateMDB maker;
  ASSERT_TRUE(maker.createTableFile(QStringLiteral("ODDS_TANPUKUWAKU")));
  ASSERT_TRUE(maker.createTableFile(QStringLiteral("SEISAN")));
  auto odds = openEntry(QStringLiteral("ODDS_TANPUKUWAKU"));
  // The insert spells the column TanDATA and the select spells it TanData. Both must reach the
  // same column, because column names match without regard to case.
  odds->execute(QStringLiteral("INSERT INTO ODDS_TANPUKUWAKU (Year, MonthDay, JyoCD, Kaiji, Nichiji, RaceNum, TanDATA) "
                               "VALUES ('2024','0526','05','03','04','11', ?)"),
                {QStringLiteral("0101230101")});
  EXPECT_EQ(odds->scalar(QStringLiteral("SELECT TanData FROM ODDS_TANPUKUWAKU")).toString(),
            QStringLiteral("0101230101"));
  auto breeders = openEntry(QStringLiteral("SEISAN"));
  // The same holds for H_Fukasyokin against H_FukaSyokin and R_Chakukaisu6 against R_ChakuKaisu6.
  breeders->execute(QStringLiteral("INSERT INTO SEISAN (BreederCode, H_Fukasyokin, R_Chakukaisu6) VALUES (?, ?, ?)"),
                    {QStringLiteral("000123"), QStringLiteral("0000001500"), QStringLiteral("000007")});
  EXPECT_EQ(breeders->scalar(QStringLiteral("SELECT H_FukaSyokin FROM SEISAN")).toString(),
            QStringLiteral("0000001500"));
  EXPECT_EQ(breeders->scalar(QStringLiteral("SELECT R_ChakuKaisu6 FROM SEISAN")).toString(), QStringLiteral("000007"));
}

// --- Reading through the link database --------------------------------------------

TEST_F(CreateMDB, LinkedTablesReadTheirFilesAndMoveWithTheFolder) {
  ASSERT_TRUE(QDir().mkpath(store::dataDBFolder()));
  ASSERT_TRUE(clsCreateMDB().createMDB());
  // ODDS_SANREN7 and ODDS_SANREN0 share one table but live in separate files, so each link must
  // see only its own file's row.
  const QStringList entries = {"RACE", "TOKU_RACE", "UMA_RACE_A", "ODDS_SANREN7", "ODDS_SANREN0"};
  for (const QString& entry : entries) {
    const store::TableSchema& t = *store::schema(store::tableOfEntry(entry));
    // Each file gets a row whose last key column names the file.
    insertKey(*openEntry(entry), t, keyOf(t, entry.right(2)));
  }
  const auto readAll = [&](const QString& linkDatabase) {
    auto links = open(linkDatabase);
    for (const QString& entry : entries) {
      const store::TableSchema& t = *store::schema(store::tableOfEntry(entry));
      // The entry name is quoted because it is used as a table identifier through the link.
      const db::Recordset rs = links->query(QStringLiteral("SELECT * FROM ") + db::quoteIdent(entry));
      ASSERT_EQ(rs.recordCount(), 1) << entry.toStdString();
      EXPECT_EQ(rs.text(t.primaryKey.back().name), entry.right(2)) << entry.toStdString();
    }
  };
  readAll(store::linkDatabasePath());

  // The folder moves: links keep working because they are relative.
  QTemporaryDir moved;
  // The folder and the link database are moved together so that the relative paths
  // dataDB/sub<entry>.mdb still resolve beside data.mdb.
  ASSERT_TRUE(QDir().rename(store::dataDBFolder(), moved.path() + QStringLiteral("/dataDB")));
  ASSERT_TRUE(QFile::rename(store::linkDatabasePath(), moved.path() + QStringLiteral("/data.mdb")));
  readAll(moved.path() + QStringLiteral("/data.mdb"));
}

TEST_F(CreateMDB, ReLinkRebuildsTheLinkDatabaseAndLeavesTheTableFiles) {
  ASSERT_TRUE(QDir().mkpath(store::dataDBFolder()));
  ASSERT_TRUE(clsCreateMDB().createMDB());
  const store::TableSchema& race = *store::schema(u"RACE");
  insertKey(*openEntry(QStringLiteral("RACE")), race, keyOf(race));
  // The table file's bytes are kept to show that reLinkDB does not touch it.
  const QByteArray raceFile = bytesOf(store::tableFilePath(QStringLiteral("RACE")));

  // A link database that has gone wrong: a table of its own and no links.
  ASSERT_TRUE(QFile::remove(store::linkDatabasePath()));
  {
    // The block closes the stale connection before reLinkDB replaces the file.
    db::Connection stale;
    stale.open(store::linkDatabasePath(), QString(), db::OpenMode::CreateNew);
    stale.execute(QStringLiteral("CREATE TABLE junk (a)"));
  }
  // The old file stays until the new one is complete.
  const QByteArray staleFile = bytesOf(store::linkDatabasePath());
  QByteArray whileLinking;
  store::setCreationObserver([&](store::CreationStep step, const QString&) {
    // At LinksCommitted the new links are complete, yet data.mdb must still hold the stale bytes.
    // This shows the new database is built under another name and takes data.mdb's place only at
    // the end.
    if (step == store::CreationStep::LinksCommitted) whileLinking = bytesOf(store::linkDatabasePath());
  });
  ASSERT_TRUE(clsCreateMDB().reLinkDB());
  store::setCreationObserver(nullptr);
  EXPECT_EQ(whileLinking, staleFile);

  EXPECT_EQ(bytesOf(store::tableFilePath(QStringLiteral("RACE"))), raceFile);
  auto links = open(store::linkDatabasePath());
  EXPECT_TRUE(links->tableNames().isEmpty());
  ASSERT_EQ(links->links().size(), 49);
  // The links are rebuilt in creation order, ending with COURSE_CHANGE.
  EXPECT_EQ(links->links().last().name, QStringLiteral("COURSE_CHANGE"));
  // The RACE row is read through the new link, so the data survives the relinking.
  EXPECT_EQ(count(*links, QStringLiteral("RACE")), 1);
  EXPECT_FALSE(QFile::exists(store::linkDatabasePath() + QStringLiteral(".new")));
  EXPECT_TRUE(errorLines().isEmpty());
}
