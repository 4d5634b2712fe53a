#pragma once
// Errors as the rest of the program sees them: a number and a description.
// Every failure that a procedure may trap (a database error, a bad conversion,
// an index out of range, a missing file) is thrown as VbError, so one handler
// shape fits everywhere: outside maker mode a trap shows its fixed message and
// returns, in maker mode the error travels up to whoever asked for the work.

#include <QString>
#include <exception>
#include <string>

class VbError : public std::exception {
 public:
  VbError(int number, QString description)
      : number_(number), description_(std::move(description)), what_(description_.toStdString()) {}
  int number() const noexcept { return number_; }
  const QString& description() const noexcept { return description_; }
  const char* what() const noexcept override { return what_.c_str(); }

 private:
  int number_;
  QString description_;
  std::string what_;
};

namespace vberr {
// Run-time error numbers and the texts the Japanese runtime gives them.
inline constexpr int kInvalidCall = 5;      // "プロシージャの呼び出し、または引数が不正です。"
inline constexpr int kOverflow = 6;         // "オーバーフローしました。"
inline constexpr int kSubscript = 9;        // "インデックスが有効範囲にありません。"
inline constexpr int kDivisionByZero = 11;  // "0 で除算しました。"
inline constexpr int kTypeMismatch = 13;    // "型が一致しません。"
inline constexpr int kFileNotFound = 53;    // "ファイルが見つかりません。"
inline constexpr int kDiskFull = 61;        // "ディスクの空き容量が不足しています。"
inline constexpr int kPathFileAccess = 75;  // "パス/ファイル アクセス エラーです。"
inline constexpr int kPathNotFound = 76;    // "パスが見つかりません。"
inline constexpr int kObjectMissing = 91;  // "オブジェクト変数または With ブロック変数が設定されていません。"
inline constexpr int kInvalidNull = 94;            // "Null の使い方が不正です。"
inline constexpr int kInvalidPropertyValue = 380;  // "プロパティの値が不正です。"

QString text(int number);
[[noreturn]] void raise(int number);
[[noreturn]] void raise(int number, const QString& description);

// The error being handled, whatever was thrown: a VbError as it is, a
// std::exception as error 5 with its text, anything else as error 5.
VbError current();
}  // namespace vberr
