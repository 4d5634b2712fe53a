#include "platform/Cp932.h"

#include <iconv.h>

#include <array>
#include <cerrno>
#include <mutex>
#include <unordered_map>

namespace cp932 {
namespace {

constexpr char16_t kReplacement = 0xFFFD;

bool isTrailByte(unsigned char b) { return b >= 0x40 && b <= 0xFC && b != 0x7F; }

// Converts one short byte sequence with iconv; 0 when it does not map to a
// single UTF-16 unit.
char16_t iconvOne(iconv_t cd, const char* bytes, size_t n) {
  char in[2] = {bytes[0], n > 1 ? bytes[1] : '\0'};
  char out[8];
  char* inPtr = in;
  size_t inLeft = n;
  char* outPtr = out;
  size_t outLeft = sizeof out;
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  if (iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<size_t>(-1) || inLeft != 0) return 0;
  if (sizeof out - outLeft != 2) return 0;  // outside the BMP or several units: not used by CP932
  return static_cast<char16_t>(static_cast<unsigned char>(out[0]) | (static_cast<unsigned char>(out[1]) << 8));
}

// Decoding tables, built once from the C library's CP932 converter so the
// per-field work is table look-ups only.
struct Tables {
  std::array<char16_t, 256> single{};            // 0 = not a single-byte character
  std::array<char16_t, 65536> dbcs{};            // lead << 8 | trail -> UTF-16, 0 = none
  std::unordered_map<char16_t, quint16> encode;  // UTF-16 -> bytes (1 or 2)

  Tables() {
    iconv_t cd = iconv_open("UTF-16LE", "CP932");
    if (cd == reinterpret_cast<iconv_t>(-1)) return;
    for (int b = 0; b < 256; ++b) {
      if (isLeadByte(static_cast<unsigned char>(b))) continue;
      const char c = static_cast<char>(b);
      single[b] = b == 0 ? u'\0' : iconvOne(cd, &c, 1);
    }
    for (int lead = 0x81; lead <= 0xFC; ++lead) {
      if (!isLeadByte(static_cast<unsigned char>(lead))) continue;
      for (int trail = 0x40; trail <= 0xFC; ++trail) {
        if (!isTrailByte(static_cast<unsigned char>(trail))) continue;
        const char pair[2] = {static_cast<char>(lead), static_cast<char>(trail)};
        dbcs[(lead << 8) | trail] = iconvOne(cd, pair, 2);
      }
    }
    iconv_close(cd);
    buildEncoder();
  }

  // The reverse map takes each character's bytes from the C library's
  // encoder, which picks the canonical code of characters that CP932 holds
  // twice (0x878A for "㈱", not 0xFA58).
  void buildEncoder() {
    iconv_t cd = iconv_open("CP932", "UTF-16LE");
    if (cd == reinterpret_cast<iconv_t>(-1)) return;
    auto add = [&](char16_t ch) {
      if (ch == 0 || encode.count(ch)) return;
      char in[2] = {static_cast<char>(ch & 0xFF), static_cast<char>(ch >> 8)};
      char out[4];
      char* inPtr = in;
      size_t inLeft = 2;
      char* outPtr = out;
      size_t outLeft = sizeof out;
      iconv(cd, nullptr, nullptr, nullptr, nullptr);
      if (iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<size_t>(-1)) return;
      const size_t n = sizeof out - outLeft;
      if (n == 1)
        encode[ch] = static_cast<unsigned char>(out[0]);
      else if (n == 2)
        encode[ch] =
            static_cast<quint16>((static_cast<unsigned char>(out[0]) << 8) | static_cast<unsigned char>(out[1]));
    };
    for (char16_t ch : single) add(ch);
    for (char16_t ch : dbcs) add(ch);
    iconv_close(cd);
  }
};

const Tables& tables() {
  static const Tables t;
  return t;
}

}  // namespace

namespace {

// Hands every character of the bytes to `put`, in order.
template <class Put>
void decodeEach(const unsigned char* p, qsizetype size, Put put) {
  const Tables& t = tables();
  qsizetype i = 0;
  while (i < size) {
    const unsigned char b = p[i];
    if (b < 0x80) {
      put(b);
      ++i;
    } else if (isLeadByte(b)) {
      if (i + 1 < size && isTrailByte(p[i + 1])) {
        const char16_t ch = t.dbcs[(b << 8) | p[i + 1]];
        put(ch ? ch : kReplacement);
        i += 2;
      } else {
        put(kReplacement);  // lone lead byte: the next byte is read on its own
        ++i;
      }
    } else {
      const char16_t ch = t.single[b];
      put(ch ? ch : kReplacement);
      ++i;
    }
  }
}

// Decodes the bytes into dst, room for one character per byte; returns the
// characters written.
qsizetype decodeTo(const unsigned char* p, qsizetype size, char16_t* dst) {
  qsizetype n = 0;
  decodeEach(p, size, [&](char16_t ch) { dst[n++] = ch; });
  return n;
}

}  // namespace

QString decode(const char* data, qsizetype size) {
  const auto* p = reinterpret_cast<const unsigned char*>(data);
  qsizetype i = 0;
  while (i < size && p[i] < 0x80 && p[i] != 0) ++i;
  if (i == size) return QString::fromLatin1(data, size);  // plain ASCII, the usual field
  QString out;
  out.resize(size);
  out.truncate(decodeTo(p, size, reinterpret_cast<char16_t*>(out.data())));
  return out;
}

void decodeInto(const char* data, qsizetype size, QString& out) {
  if (!out.isDetached() || out.capacity() < size) {
    out = decode(data, size);
    return;
  }
  out.resize(size);
  out.truncate(decodeTo(reinterpret_cast<const unsigned char*>(data), size, reinterpret_cast<char16_t*>(out.data())));
}

qsizetype decodeToUtf8(const char* data, qsizetype size, char* out) {
  // Every character of the tables is in the BMP and none is a surrogate: one
  // to three bytes each.
  auto* o = reinterpret_cast<unsigned char*>(out);
  decodeEach(reinterpret_cast<const unsigned char*>(data), size, [&](char16_t ch) {
    if (ch < 0x80) {
      *o++ = static_cast<unsigned char>(ch);
    } else if (ch < 0x800) {
      *o++ = static_cast<unsigned char>(0xC0 | (ch >> 6));
      *o++ = static_cast<unsigned char>(0x80 | (ch & 0x3F));
    } else {
      *o++ = static_cast<unsigned char>(0xE0 | (ch >> 12));
      *o++ = static_cast<unsigned char>(0x80 | ((ch >> 6) & 0x3F));
      *o++ = static_cast<unsigned char>(0x80 | (ch & 0x3F));
    }
  });
  return reinterpret_cast<char*>(o) - out;
}

QByteArray encode(QStringView text, bool* ok) {
  bool good = true;
  QByteArray out;
  out.reserve(text.size() * 2);
  const Tables* t = nullptr;
  for (QChar qc : text) {
    const char16_t ch = qc.unicode();
    if (ch < 0x80) {
      out.append(static_cast<char>(ch));
      continue;
    }
    if (!t) t = &tables();
    auto it = t->encode.find(ch);
    if (it == t->encode.end()) {
      out.append('?');
      good = false;
    } else if (it->second > 0xFF) {
      out.append(static_cast<char>(it->second >> 8));
      out.append(static_cast<char>(it->second & 0xFF));
    } else {
      out.append(static_cast<char>(it->second));
    }
  }
  if (ok) *ok = good;
  return out;
}

bool canEncode(QStringView text) {
  bool ok = true;
  encode(text, &ok);
  return ok;
}

}  // namespace cp932
