#pragma once
// Text in the character sets web pages come in, for the tests of the web
// reader's decoding: iconv's converter of that name, from UTF-8.

#include <iconv.h>

#include <QByteArray>
#include <QString>

inline QByteArray encodeAs(const char* charset, const QString& text) {
  iconv_t cd = iconv_open(charset, "UTF-8");
  QByteArray in = text.toUtf8();
  QByteArray out(in.size() * 4 + 16, '\0');
  char* inPtr = in.data();
  size_t inLeft = size_t(in.size());
  char* outPtr = out.data();
  size_t outLeft = size_t(out.size());
  iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
  iconv_close(cd);
  out.resize(out.size() - qsizetype(outLeft));
  return out;
}
