/*
 * Turns error numbers into thrown VbErrors: raise uses the runtime text for a number unless a
 * description is given, and current reclassifies whatever exception is in flight so one handler
 * shape can report it.
 */
#include "platform/VbError.h"

namespace vberr {

QString text(int number) {
  switch (number) {
    case kInvalidCall: return QStringLiteral("プロシージャの呼び出し、または引数が不正です。");
    case kOverflow: return QStringLiteral("オーバーフローしました。");
    case kSubscript: return QStringLiteral("インデックスが有効範囲にありません。");
    case kDivisionByZero: return QStringLiteral("0 で除算しました。");
    case kTypeMismatch: return QStringLiteral("型が一致しません。");
    case kFileNotFound: return QStringLiteral("ファイルが見つかりません。");
    case kDiskFull: return QStringLiteral("ディスクの空き容量が不足しています。");
    case kPathFileAccess: return QStringLiteral("パス/ファイル アクセス エラーです。");
    case kPathNotFound: return QStringLiteral("パスが見つかりません。");
    case kObjectMissing: return QStringLiteral("オブジェクト変数または With ブロック変数が設定されていません。");
    case kInvalidNull: return QStringLiteral("Null の使い方が不正です。");
    case kInvalidPropertyValue: return QStringLiteral("プロパティの値が不正です。");
    // Any number without its own case, including 0, gets the application-defined error text.
    default: return QStringLiteral("アプリケーション定義またはオブジェクト定義のエラーです。");
  }
}

void raise(int number) { throw VbError(number, text(number)); }

void raise(int number, const QString& description) { throw VbError(number, description); }

// Call only inside a catch handler: the bare throw rethrows the exception being handled, and with
// none active the program terminates.
VbError current() {
  try {
    throw;
  } catch (const VbError& e) {
    return e;
  } catch (const std::exception& e) {
    return VbError(kInvalidCall, QString::fromLocal8Bit(e.what()));
  } catch (...) {
    return VbError(kInvalidCall, text(kInvalidCall));
  }
}

}  // namespace vberr
