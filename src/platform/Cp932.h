#pragma once
// Code page 932 (Shift_JIS as Windows writes it) for records, settings and
// text files. Decoding is done one field at a time: positions in records are
// byte positions, so callers cut bytes first and decode each piece.
//
// Mapping follows glibc's "CP932": 0x5C is '\', 0x7E is '~', 0x8160 is
// U+FF5E, 0x817C is U+FF0D; the NEC and IBM extensions decode, and the
// duplicate codes (0xFA58 and 0x878A both "㈱") encode back to the code
// Windows writes (0x878A).

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

namespace cp932 {

// Undecodable bytes, and a lead byte without its trail byte at the end of the
// piece, become U+FFFD; nothing is read outside [data, data + size).
QString decode(const char* data, qsizetype size);
inline QString decode(QByteArrayView bytes) { return decode(bytes.data(), bytes.size()); }
// The same into `out`, in the buffer it has when that is its own and large
// enough: a field decoded record after record allocates once.
void decodeInto(const char* data, qsizetype size, QString& out);

// The same straight into UTF-8, without a text in between: `out` has room
// for three bytes per byte decoded. Returns the bytes written.
qsizetype decodeToUtf8(const char* data, qsizetype size, char* out);
// Room decodeToUtf8 needs for `size` bytes.
constexpr qsizetype utf8Room(qsizetype size) { return 3 * size; }

// Characters that CP932 cannot hold become '?' and clear *ok.
QByteArray encode(QStringView text, bool* ok = nullptr);
bool canEncode(QStringView text);

// True when byte b starts a double-byte character.
inline bool isLeadByte(unsigned char b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

}  // namespace cp932
