/*
 * Writes texts and copies files through QSaveFile, which writes to a temporary file and puts it in
 * place on commit(). Any failure throws a VbError that names the file and carries the Qt error
 * text. html escapes texts for the pages.
 */
#include "maker/MakerText.h"

#include <QFile>
#include <QSaveFile>

#include "platform/Cp932.h"
#include "platform/VbError.h"

namespace MakerText {

namespace {

[[noreturn]] void cannotWrite(const QString& path, const QString& reason) {
  throw VbError(vberr::kPathNotFound, QStringLiteral("%1 に書き込めません（%2）。").arg(path, reason));
}

}  // namespace

// toHtmlEscaped turns & < > and " into references but leaves the single quote, so it is replaced
// here as &#39;.
QString html(const QString& text) { return text.toHtmlEscaped().replace(u'\'', QStringLiteral("&#39;")); }

void writeText(const QString& path, const QString& text) {
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) cannotWrite(path, file.errorString());
  // The whole text is encoded at once, and a single CR LF follows it; line breaks inside `text`
  // are written unchanged.
  file.write(cp932::encode(text) + "\r\n");
  if (!file.commit()) cannotWrite(path, file.errorString());
}

void copyFile(const QString& source, const QString& target) {
  QFile in(source);
  if (!in.open(QIODevice::ReadOnly))
    throw VbError(vberr::kFileNotFound, QStringLiteral("%1 を読めません（%2）。").arg(source, in.errorString()));
  QSaveFile out(target);
  if (!out.open(QIODevice::WriteOnly)) cannotWrite(target, out.errorString());
  while (!in.atEnd()) {
    // The file is read in chunks of 1 MiB, so a large file is never held whole in memory.
    const QByteArray chunk = in.read(1 << 20);
    // An empty chunk with an error set means the read failed. cancelWriting makes the later
    // destruction discard the temporary file, so the target is left as it was.
    if (chunk.isEmpty() && in.error() != QFile::NoError) {
      out.cancelWriting();
      cannotWrite(target, in.errorString());
    }
    out.write(chunk);
  }
  if (!out.commit()) cannotWrite(target, out.errorString());
}

}  // namespace MakerText
