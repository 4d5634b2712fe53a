// Another program that reads a database file in a transaction, and so holds
// the file's read lock, until its standard input closes. It writes "held"
// once it holds the lock.
//
//   test_file_holder <database file> [<milliseconds>]
//
// With a time it reads only briefly: it lets go that long after someone else
// has begun to wait for the file's exclusive lock (which takes the reserved
// lock first), and writes "let go". So the wait surely starts during the
// read, however slowly either program runs.
#include <poll.h>
#include <sqlite3.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace {

// Another connection holds the file's reserved lock.
bool asked(sqlite3* db) {
  sqlite3_file* file = nullptr;
  if (sqlite3_file_control(db, "main", SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK || !file || !file->pMethods)
    return false;
  int reserved = 0;
  return file->pMethods->xCheckReservedLock(file, &reserved) == SQLITE_OK && reserved != 0;
}

// Waits up to a millisecond for the standard input; true when it has closed.
bool inputClosed() {
  pollfd input{STDIN_FILENO, POLLIN, 0};
  if (::poll(&input, 1, 1) <= 0) return false;
  char c = 0;
  return ::read(STDIN_FILENO, &c, 1) <= 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(argv[1], &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) return 1;
  if (sqlite3_exec(db, "BEGIN; SELECT count(*) FROM sqlite_master;", nullptr, nullptr, nullptr) != SQLITE_OK) return 1;
  std::puts("held");
  std::fflush(stdout);
  if (argc > 2) {
    while (!asked(db)) {
      if (inputClosed()) return sqlite3_close(db) == SQLITE_OK ? 0 : 1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(std::atoi(argv[2])));
    if (sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) return 1;
    std::puts("let go");
    std::fflush(stdout);
  }
  while (std::getchar() != EOF) {
  }
  sqlite3_close(db);
  return 0;
}
