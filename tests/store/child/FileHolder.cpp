// Another program that reads a database file in a transaction, and so holds
// the file's read lock, until its standard input closes. It writes "held"
// once it holds the lock.
//
//   store_file_holder <database file>
#include <sqlite3.h>

#include <cstdio>

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(argv[1], &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) return 1;
  if (sqlite3_exec(db, "BEGIN; SELECT count(*) FROM sqlite_master;", nullptr, nullptr, nullptr) != SQLITE_OK) return 1;
  std::puts("held");
  std::fflush(stdout);
  while (std::getchar() != EOF) {
  }
  sqlite3_close(db);
  return 0;
}
