// Explanations of the data service's return codes, worded as the service's
// documentation words them (half-width punctuation and spellings included).
#include "app/basMain.h"

namespace basMain {
namespace {

// The long text shared by the five parameter codes -111, -112, -114, -115 and -116.
const QString kBadParameter = QStringLiteral(
    "パラメータの渡し方かパラメータの内容に問題があると思われます｡サンプルプログラム等を参照し､正しくパラメータがJV -Linkに渡っているか確認してください｡ ");
// The long text shared by the four server codes -412, -413, -421 and -431.
const QString kServerTrouble =
    QStringLiteral("Data Lab.用サーバーに問題が発生したと思われます｡このエラーが続く場合はJRA -VANへご連絡ください｡ ");

// One return code with a one-line label and an explanation; for code 0 the explanation is empty.
struct Entry {
  std::int32_t code;
  QString shortText;
  QString longText;
};

// The entries are built on the first call and reused after that. The array holds 22 entries, so
// adding a code also means raising both counts.
const std::array<Entry, 22>& table() {
  static const std::array<Entry, 22> entries = {{
      {0, QStringLiteral("正常"), QString()},
      {-1, QStringLiteral("該当データ無し"),
       QStringLiteral("指定されたパラメータに合致する新しいデータがサーバーに存在しない｡又は､最新バージョンが公開され､ユーザーが最"
                      "新バージョンのダウンロードを選択しました｡JVCloseを呼び出して取り込み処理を終了してください｡")},
      {-2, QStringLiteral("セットアップダイアログでキャンセルが押された"),
       QStringLiteral("セットアップ用データの取り込み時にユーザーがダイアログでキャンセルを押しました｡JVCloseを呼び出して取り込み処"
                      "理を終了してください｡ ")},
      {-111, QStringLiteral("dataspecパラメータが不正"), kBadParameter},
      {-112, QStringLiteral("fromdateパラメータが不正"), kBadParameter},
      {-114, QStringLiteral("keyパラメータが不正"), kBadParameter},
      {-115, QStringLiteral("optionパラメータが不正"), kBadParameter},
      {-116, QStringLiteral("dataspecとoptionの組み合わせが不正"), kBadParameter},
      {-201, QStringLiteral("ＪＶＩｎｉｔが行なわれていない"),
       QStringLiteral("JVOpen/JVRTOpenに先立ってJVInitが呼ばれていないと思われます｡必ずJVInitを先に呼び出してください｡ ")},
      {-202, QStringLiteral("前回のJVOpen/JVRTOpenに対してJVCloseが呼ばれていない（オープン中）"),
       QStringLiteral("前回呼び出したJVOpen/JVRTOpenがJVCloseによってクローズされていないと思われます｡JVOpen/JVRTOpenを呼び出"
                      "した後は次に呼び出すまでの間にJVCloseを必ず呼び出してください｡ ")},
      {-211, QStringLiteral("レジストリ内容が不正（レジストリ内容が不正に変更された）"),
       QStringLiteral("JV-Linkはレジストリに値をセットする際に値のチェックを行います（例えばサービスキーの桁数など）が、レジストリ"
                      "から値を読み出して使用する際に問題が発生するとこのエラーが発生します｡レジストリが直接書き換えられたなどの状"
                      "況が考えられない場合にはJRA-VANへご連絡ください。")},
      {-301, QStringLiteral("認証エラー"),
       QStringLiteral("サービスキーが正しくない。あるいは複数のマシンで同一サービスキーを使用した場合に発生します。複数のマシンで同"
                      "じサービスキーをしようした場合には、このエラーが発生したマシンのJV-Linkをアンインストールし、再インストール"
                      "後、利用キーの再発行が必要となります。")},
      {-302, QStringLiteral("サービスキーの有効期限切れ"),
       QStringLiteral("Data Lab.サービスの有効期限が切れています。サービス権の自動延長が停止していると思われます｡解消するにはサ"
                      "ービス権の再購入が必要です｡ ")},
      {-303, QStringLiteral("サービスキーが設定されていない（サービスキーが空値）"),
       QStringLiteral("サービスキーを設定していないと思われます。JVLinkインストール直後はサービスキーが空なので必ず設定する必要"
                      "があります｡ ")},
      {-401, QStringLiteral("JV-Link内部エラー"),
       QStringLiteral("JV-Link内部でエラーが発生したと思われます。JRAVANへご連絡ください｡ ")},
      {-411, QStringLiteral("サーバーエラー（ HTTP ステータス404NotFount）"),
       QStringLiteral("レジストリが直接変更されたか、Data Lab.用サーバーに問題が発生したと思われます｡JRA -VANのメンテナンス中で"
                      "ない場合で､このエラーが続く場合はJRA-VANへご連絡ください。")},
      {-412, QStringLiteral("サーバーエラー（ HTTP ステータス403Forbidden）"), kServerTrouble},
      {-413, QStringLiteral("サーバーエラー（HTTPステータス200,403,404以外）"), kServerTrouble},
      {-421, QStringLiteral("サーバーエラー（サーバーの応答が不正）"), kServerTrouble},
      {-431, QStringLiteral("サーバーエラー（サーバーアプリケーション内部エラー）"), kServerTrouble},
      {-501, QStringLiteral("セットアップ処理においてＣＤ－ＲＯＭが無効"),
       QStringLiteral("JRA-VANが提供した正しいCD-ROMをセットしていないと思われます｡正しいCD -ROMをセットしてください｡ ")},
      {-504, QStringLiteral("サーバーメンテナンス中"), QStringLiteral("サーバーがメンテナンス中です。")},
  }};
  return entries;
}

}  // namespace

// Searches the table in order and takes the first entry whose code matches. The result is the
// label, then CRLF, then the explanation. For example, -303 gives its label, a line break, and
// then the text about the unset key. Code 0 gives its label followed by CRLF alone.
QString jvErrorText(const std::int32_t& code) {
  for (const Entry& e : table())
    if (e.code == code) return e.shortText + QStringLiteral("\r\n") + e.longText;
  // Any code that is not listed, such as -113 or 5, gets the generic unexpected-error line, which
  // also ends in CRLF.
  return QStringLiteral("想定外のエラーが発生しました。\r\n");
}

}  // namespace basMain
