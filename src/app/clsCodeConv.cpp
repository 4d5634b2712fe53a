#include "app/clsCodeConv.h"

#include <QFile>

#include "app/ZB_function.h"
#include "platform/Cp932.h"
#include "platform/KeptConnection.h"
#include "platform/MsgBox.h"
#include "platform/VbError.h"

namespace {

const QString kMalformed = QStringLiteral("CSVファイルが不正です");

}  // namespace

void clsCodeConv::FileName(const QString& strFile) {
  fileName_ = strFile;
  rows_.clear();
  firstRow_.clear();
  loaded_ = true;
  malformed_ = false;
  QFile f(strFile);
  if (!f.exists()) vberr::raise(vberr::kFileNotFound);
  if (!f.open(QIODevice::ReadOnly)) vberr::raise(vberr::kPathFileAccess);
  const QString text = cp932::decode(f.readAll());
  if (text.isEmpty()) {
    loaded_ = false;
    return;
  }
  // Only lines that end in CR LF count; text after the last one is not read.
  const QString eol = QStringLiteral("\r\n");
  qsizetype start = 0;
  for (qsizetype end = text.indexOf(eol); end >= 0; end = text.indexOf(eol, start)) {
    parseLine(text.mid(start, end - start));
    start = end + eol.size();
  }
  // One message per load, however many lines are broken: the table is looked
  // up hundreds of times while a race loads.
  if (malformed_) msgbox::MsgBox(kMalformed, msgbox::vbOKOnly);
}

void clsCodeConv::parseLine(const QString& line) {
  rows_.push_back({});
  const qsizetype first = line.indexOf(QLatin1Char(','));
  const qsizetype second = first < 0 ? -1 : line.indexOf(QLatin1Char(','), first + 1);
  if (second < 0) {
    loaded_ = false;
    malformed_ = true;
    return;
  }
  Row& row = rows_.back();
  row.codeNo = line.left(first);
  row.code = line.mid(first + 1, second - first - 1);
  row.names = line.mid(second + 1);
  const auto key = qMakePair(row.codeNo, row.code);
  if (!firstRow_.contains(key)) firstRow_.insert(key, rows_.size() - 1);  // the first row wins
}

QString clsCodeConv::GetCodeName(const QString& strCodeNo, const QString& StrCode, std::int32_t intNo) const {
  if (!loaded_ || intNo < 1) return QString();
  const auto it = firstRow_.constFind(qMakePair(strCodeNo, StrCode));
  if (it == firstRow_.cend()) return QString();
  const QString& names = rows_[*it].names;
  qsizetype start = 0;
  for (std::int32_t n = 1; n < intNo; ++n) {
    start = names.indexOf(QLatin1Char(','), start);
    if (start < 0) return QString();
    ++start;
  }
  const qsizetype end = names.indexOf(QLatin1Char(','), start);
  return names.mid(start, end < 0 ? -1 : end - start);
}

namespace ZB_function {
namespace {

// The parsed table, kept while the file stays the same.
struct CodeTableCache {
  QString path;
  db::FileStamp stamp;
  bool valid = false;
  clsCodeConv table;
};

CodeTableCache& cache() {
  static CodeTableCache c;
  return c;
}

int sessions = 0;               // CodeTableSessions living
bool checkedInSession = false;  // the file was checked since the outermost began

const clsCodeConv& currentTable() {
  CodeTableCache& c = cache();
  if (sessions > 0) {
    if (checkedInSession && c.valid) return c.table;
    checkedInSession = true;
  }
  const QString path = getAppPath() + QStringLiteral("CodeTable.csv");
  const db::FileStamp stamp = db::FileStamp::of(path);
  if (c.valid && c.path == path && c.stamp == stamp) return c.table;
  // Remembered before loading, so a failed load is not retried (and its
  // message not shown again) until the file changes.
  c = CodeTableCache{path, stamp, true, clsCodeConv()};
  try {
    c.table.FileName(path);
  } catch (...) {
    c.table = clsCodeConv();
    msgbox::MsgBox(vberr::current().description(), msgbox::vbOKOnly);
  }
  return c.table;
}

}  // namespace

CodeTableSession::CodeTableSession() {
  if (sessions++ == 0) checkedInSession = false;
}

CodeTableSession::~CodeTableSession() { --sessions; }

QString getCodeName(const QString& tableNo, const QString& code, const std::int32_t& position) {
  try {
    return currentTable().GetCodeName(tableNo, code, position);
  } catch (...) {
    msgbox::MsgBox(vberr::current().description(), msgbox::vbOKOnly);
    return QString();
  }
}

}  // namespace ZB_function
