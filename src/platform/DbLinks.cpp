// Link databases and attached files.
//
// A link database holds the table MSysLinks (Name, Database, ForeignName). A
// statement that names a link fails with "no such table: <link>" until the
// linked file is attached; the connection then attaches it and prepares the
// statement again. A link named like its table is reached through the
// attachment itself, so it can be written too; any other link is shown by a
// TEMP VIEW under its own name. SQLite allows only a few attachments, so the
// least recently used link is detached when they are all taken.
#include <sqlite3.h>

#include <QDir>
#include <QFileInfo>
#include <QUrl>
#include <algorithm>
#include <numeric>

#include "platform/Db.h"

namespace db {
namespace {

const QString kLinkTable = QStringLiteral("MSysLinks");

bool sameName(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

const Link* findLink(const std::vector<Link>& links, const QString& name) {
  const auto it = std::find_if(links.begin(), links.end(), [&](const Link& l) { return sameName(l.name, name); });
  return it == links.end() ? nullptr : &*it;
}

// "mode=rw" keeps ATTACH from creating a missing file.
QString readWriteUri(const QString& absolutePath) {
  return QStringLiteral("file:") + QString::fromLatin1(QUrl::toPercentEncoding(absolutePath, "/")) +
         QStringLiteral("?mode=rw");
}

QString slashes(QString path) { return path.replace(QLatin1Char('\\'), QLatin1Char('/')); }

// A file inside the link database's folder is kept relative to it, so that
// the links survive a move of the whole folder.
QString storedLinkPath(const QString& folder, const QString& database) {
  const QString path = slashes(database);
  if (QDir::isRelativePath(path)) return database;
  const QString relative = QDir(folder).relativeFilePath(path);
  return relative.startsWith(QStringLiteral("../")) ? database : relative;
}

}  // namespace

void Connection::loadLinks() {
  links_.clear();
  const Value found =
      scalar(QStringLiteral("SELECT 1 FROM main.sqlite_master WHERE type = 'table' AND name = ? COLLATE NOCASE"),
             {kLinkTable});
  if (found.isNull()) return;
  const Recordset rs =
      query(QStringLiteral("SELECT \"Name\", \"Database\", \"ForeignName\" FROM main.%1").arg(quoteIdent(kLinkTable)));
  for (const QVariantList& row : rs.rows())
    links_.push_back(Link{row.at(0).toString(), row.at(1).toString(), row.at(2).toString()});
  if (!links_.empty()) sqlite3_set_authorizer(db_, &Connection::authorize, this);
}

void Connection::createLink(const Link& given) {
  requireOpen();
  if (given.name.isEmpty() || given.database.isEmpty() || given.foreignName.isEmpty())
    throw DbError(kErrProvider, QStringLiteral("a link needs a name, a database and a foreign table"));
  const Link link{given.name, storedLinkPath(folder_, given.database), given.foreignName};
  run(QStringLiteral("CREATE TABLE IF NOT EXISTS main.%1 (\"Name\" TEXT NOT NULL COLLATE NOCASE PRIMARY KEY, "
                     "\"Database\" TEXT NOT NULL, \"ForeignName\" TEXT NOT NULL)")
          .arg(quoteIdent(kLinkTable)));
  execute(QStringLiteral("INSERT INTO main.%1 (\"Name\", \"Database\", \"ForeignName\") VALUES (?, ?, ?)")
              .arg(quoteIdent(kLinkTable)),
          {link.name, link.database, link.foreignName});
  if (links_.empty()) sqlite3_set_authorizer(db_, &Connection::authorize, this);
  links_.push_back(link);
}

QList<Link> Connection::links() { return QList<Link>(links_.begin(), links_.end()); }

QString Connection::linkPath(const Link& link) const {
  return QDir::cleanPath(QDir(folder_).absoluteFilePath(slashes(link.database)));
}

bool Connection::attachLinkFor(const QString& missingTable) {
  if (missingTable.isEmpty()) return false;
  const Link* link = findLink(links_, missingTable);
  if (!link) return false;
  // Attached already: the linked file lacks the table, and retrying won't help.
  if (std::any_of(attached_.begin(), attached_.end(), [&](const Attached& a) { return sameName(a.link, link->name); }))
    return false;
  const Link target = *link;
  makeRoom();
  const QString schema = QStringLiteral("lnk_%1").arg(++schemaSeq_);
  attachFile(linkPath(target), schema);
  const bool view = !sameName(target.name, target.foreignName);
  attached_.push_back(Attached{target.name, schema, ++useClock_, view});
  if (!view) return true;
  try {
    run(QStringLiteral("CREATE TEMP VIEW %1 AS SELECT * FROM %2.%3")
            .arg(quoteIdent(target.name), quoteIdent(schema), quoteIdent(target.foreignName)));
  } catch (const DbError&) {
    detachAt(attached_.size() - 1);
    throw;
  }
  return true;
}

void Connection::attachFile(const QString& file, const QString& schema) {
  const QFileInfo info(file);
  if (!info.exists())
    throw DbError(kErrProvider, QStringLiteral("unable to open database file [%1]").arg(file), SQLITE_CANTOPEN);
  if (info.isFile() && info.size() == 0)
    throw DbError(kErrProvider, QStringLiteral("file is not a database [%1]").arg(file), SQLITE_NOTADB);
  try {
    execute(QStringLiteral("ATTACH DATABASE ? AS ?"), {readWriteUri(info.absoluteFilePath()), schema});
  } catch (const DbError& e) {
    throw DbError(e.number(), QStringLiteral("%1 [%2]").arg(e.description(), file), e.sqliteCode());
  }
  try {
    run(QStringLiteral("PRAGMA %1.journal_mode=DELETE").arg(quoteIdent(schema)));
    // The page cache is set per file: an attached file gets the size the
    // connection's own file has, not the library's default.
    const qint64 cacheSize = scalar(QStringLiteral("PRAGMA main.cache_size")).toLongLong();
    run(QStringLiteral("PRAGMA %1.cache_size=%2").arg(quoteIdent(schema)).arg(cacheSize));
  } catch (const DbError&) {
    execute(QStringLiteral("DETACH DATABASE ?"), {schema});
    throw;
  }
}

void Connection::makeRoom() {
  const int limit = sqlite3_limit(db_, SQLITE_LIMIT_ATTACHED, -1);
  const Value used =
      scalar(QStringLiteral("SELECT count(*) FROM pragma_database_list WHERE name NOT IN ('main', 'temp')"));
  if (used.toInt() < limit) return;
  const QString full = QStringLiteral("too many attached databases - max %1").arg(limit);
  // Detaching inside a transaction would cut a file out of it.
  if (!sqlite3_get_autocommit(db_))
    throw DbError(kErrProvider, full + QStringLiteral(" (no linked file is detached inside a transaction)"));
  std::vector<size_t> order(attached_.size());
  std::iota(order.begin(), order.end(), size_t{0});
  std::sort(order.begin(), order.end(),
            [&](size_t a, size_t b) { return attached_[a].lastUse < attached_[b].lastUse; });
  // Indexes shift when one goes, so look the schema up again each time.
  std::vector<QString> schemas;
  for (size_t i : order)
    if (!attached_[i].link.isEmpty()) schemas.push_back(attached_[i].schema);
  for (const QString& schema : schemas) {
    const auto it =
        std::find_if(attached_.begin(), attached_.end(), [&](const Attached& a) { return a.schema == schema; });
    if (it != attached_.end() && detachAt(static_cast<size_t>(it - attached_.begin()))) return;
  }
  throw DbError(kErrProvider, full);
}

// False when the file is still in use (a statement running on it).
bool Connection::detachAt(size_t i) {
  const Attached entry = attached_.at(i);
  try {
    execute(QStringLiteral("DETACH DATABASE ?"), {entry.schema});
  } catch (const DbError&) {
    return false;
  }
  attached_.erase(attached_.begin() + static_cast<std::ptrdiff_t>(i));
  if (entry.view) run(QStringLiteral("DROP VIEW IF EXISTS temp.%1").arg(quoteIdent(entry.link)));
  return true;
}

void Connection::attach(const QString& file, const QString& schema) {
  requireOpen();
  makeRoom();
  attachFile(QDir::cleanPath(QDir(folder_).absoluteFilePath(slashes(file))), schema);
  attached_.push_back(Attached{QString(), schema, ++useClock_, false});
}

void Connection::detach(const QString& schema) {
  requireOpen();
  execute(QStringLiteral("DETACH DATABASE ?"), {schema});
  const auto it =
      std::find_if(attached_.begin(), attached_.end(), [&](const Attached& a) { return sameName(a.schema, schema); });
  if (it == attached_.end()) return;
  const Attached entry = *it;
  attached_.erase(it);
  if (entry.view) run(QStringLiteral("DROP VIEW IF EXISTS temp.%1").arg(quoteIdent(entry.link)));
}

Connection::Target Connection::locate(const QString& table, bool attachLinks) {
  requireOpen();
  static const QString kFind =
      QStringLiteral("SELECT name FROM %1.sqlite_master WHERE type IN ('table', 'view') AND name = ? COLLATE NOCASE");
  const Value local = scalar(kFind.arg(QStringLiteral("main")), {table});
  if (!local.isNull()) return {QStringLiteral("main"), local.toString()};
  if (const Link* link = findLink(links_, table)) {
    const Link found = *link;
    if (!attachLinks) return {QStringLiteral("main"), found.name};
    auto attached = [&] {
      return std::find_if(attached_.begin(), attached_.end(),
                          [&](const Attached& a) { return sameName(a.link, found.name); });
    };
    if (attached() == attached_.end()) attachLinkFor(found.name);
    const auto it = attached();
    if (it == attached_.end()) return {};
    it->lastUse = ++useClock_;
    return {it->schema, found.foreignName};
  }
  for (const Attached& a : std::vector<Attached>(attached_)) {
    if (!a.link.isEmpty()) continue;
    const Value name = scalar(kFind.arg(quoteIdent(a.schema)), {table});
    if (!name.isNull()) return {a.schema, name.toString()};
  }
  return {};
}

void Connection::touchSchema(const char* schema, const char* table) {
  const QLatin1StringView schemaName(schema);
  const bool viaTemp = schemaName == QLatin1StringView("temp");
  for (Attached& a : attached_) {
    if (a.link.isEmpty()) continue;
    const bool hit = viaTemp ? a.view && table && sameName(a.link, QString::fromUtf8(table)) : a.schema == schemaName;
    if (hit) a.lastUse = ++useClock_;
  }
}

// Called by SQLite while it prepares a statement: notes which linked files
// the statement uses, for the choice of the one to detach.
int Connection::authorize(void* self, int action, const char* a, const char*, const char* schema, const char*) {
  switch (action) {
    case SQLITE_READ:
    case SQLITE_INSERT:
    case SQLITE_UPDATE:
    case SQLITE_DELETE:
      if (schema) static_cast<Connection*>(self)->touchSchema(schema, a);
      break;
    default: break;
  }
  return SQLITE_OK;
}

}  // namespace db
