/*
 * Generates invented Japanese names, with readings and Latin spellings, by drawing entries from
 * fixed tables through the object's own rng_. A Names object keeps three sets, for horse names,
 * short-name keys and race names, so each of those is handed out at most once over its lifetime
 * (race names up to a retry limit). Each call draws from the one shared rng_ in a fixed order, so
 * the same seed and the same sequence of calls give the same names. Some methods reserve what they
 * return, while person, brandWord, colours, breedingArea and address reserve nothing and can
 * repeat.
 */
#include "Names.h"

#include <vector>

namespace synthworld {
namespace {

// One table entry; the tables fill its three strings differently, and each caller reads only the
// fields its table fills.
struct Word {
  const char* text;  // UTF-8
  // Katakana reading for people; empty for horse and race words; for towns, the shorter place form
  // that breedingArea returns.
  const char* reading;
  // Read with QString::fromLatin1 by horseName, brandWord and raceName, so it must stay plain
  // ASCII; empty for towns and never read there.
  const char* eng;
};

// Every Japanese literal in this file is UTF-8 bytes, so all text goes through here rather than
// through a Latin-1 conversion.
QString u8(const char* s) { return QString::fromUtf8(s); }

// A function-local static, built on first call and kept until exit, so the references that
// rng_.pick hands back stay valid. Latin spellings need not be unique (two surnames here share
// one); only kanji forms are checked, and only through shortName.
const std::vector<Word>& surnames() {
  static const std::vector<Word> w = {
      {"佐藤", "サトウ", "Sato"},
      {"鈴木", "スズキ", "Suzuki"},
      {"高橋", "タカハシ", "Takahashi"},
      {"田中", "タナカ", "Tanaka"},
      {"伊藤", "イトウ", "Ito"},
      {"渡辺", "ワタナベ", "Watanabe"},
      {"山本", "ヤマモト", "Yamamoto"},
      {"中村", "ナカムラ", "Nakamura"},
      {"小林", "コバヤシ", "Kobayashi"},
      {"加藤", "カトウ", "Kato"},
      {"吉田", "ヨシダ", "Yoshida"},
      {"山田", "ヤマダ", "Yamada"},
      {"佐々木", "ササキ", "Sasaki"},
      {"山口", "ヤマグチ", "Yamaguchi"},
      {"松本", "マツモト", "Matsumoto"},
      {"井上", "イノウエ", "Inoue"},
      {"木村", "キムラ", "Kimura"},
      {"林", "ハヤシ", "Hayashi"},
      {"斎藤", "サイトウ", "Saito"},
      {"清水", "シミズ", "Shimizu"},
      {"山崎", "ヤマザキ", "Yamazaki"},
      {"森", "モリ", "Mori"},
      {"池田", "イケダ", "Ikeda"},
      {"橋本", "ハシモト", "Hashimoto"},
      {"阿部", "アベ", "Abe"},
      {"石川", "イシカワ", "Ishikawa"},
      {"山下", "ヤマシタ", "Yamashita"},
      {"中島", "ナカジマ", "Nakajima"},
      {"石井", "イシイ", "Ishii"},
      {"小川", "オガワ", "Ogawa"},
      {"前田", "マエダ", "Maeda"},
      {"岡田", "オカダ", "Okada"},
      {"長谷川", "ハセガワ", "Hasegawa"},
      {"藤田", "フジタ", "Fujita"},
      {"後藤", "ゴトウ", "Goto"},
      {"近藤", "コンドウ", "Kondo"},
      {"村上", "ムラカミ", "Murakami"},
      {"遠藤", "エンドウ", "Endo"},
      {"青木", "アオキ", "Aoki"},
      {"坂本", "サカモト", "Sakamoto"},
      {"福田", "フクダ", "Fukuda"},
      {"太田", "オオタ", "Ota"},
      {"西村", "ニシムラ", "Nishimura"},
      {"藤井", "フジイ", "Fujii"},
      {"金子", "カネコ", "Kaneko"},
      {"岡本", "オカモト", "Okamoto"},
      {"藤原", "フジワラ", "Fujiwara"},
      {"中野", "ナカノ", "Nakano"},
      {"三浦", "ミウラ", "Miura"},
      {"原田", "ハラダ", "Harada"},
      {"中川", "ナカガワ", "Nakagawa"},
      {"松田", "マツダ", "Matsuda"},
      {"竹内", "タケウチ", "Takeuchi"},
      {"小野", "オノ", "Ono"},
      {"田村", "タムラ", "Tamura"},
      {"和田", "ワダ", "Wada"},
      {"石田", "イシダ", "Ishida"},
      {"森田", "モリタ", "Morita"},
      {"上田", "ウエダ", "Ueda"},
      {"内田", "ウチダ", "Uchida"},
      {"柴田", "シバタ", "Shibata"},
      {"酒井", "サカイ", "Sakai"},
      {"宮崎", "ミヤザキ", "Miyazaki"},
      {"横山", "ヨコヤマ", "Yokoyama"},
      {"高木", "タカギ", "Takagi"},
      {"安藤", "アンドウ", "Ando"},
      {"宮本", "ミヤモト", "Miyamoto"},
      {"大野", "オオノ", "Ono"},
      {"小島", "コジマ", "Kojima"},
      {"谷口", "タニグチ", "Taniguchi"},
      {"今井", "イマイ", "Imai"},
      {"工藤", "クドウ", "Kudo"},
      {"増田", "マスダ", "Masuda"},
      {"丸山", "マルヤマ", "Maruyama"},
      {"杉山", "スギヤマ", "Sugiyama"},
      {"村田", "ムラタ", "Murata"},
      {"大塚", "オオツカ", "Otsuka"},
      {"新井", "アライ", "Arai"},
      {"平野", "ヒラノ", "Hirano"},
      {"野口", "ノグチ", "Noguchi"},
      {"桜井", "サクライ", "Sakurai"},
      {"千葉", "チバ", "Chiba"},
      {"岩崎", "イワサキ", "Iwasaki"},
      {"菅原", "スガワラ", "Sugawara"},
      {"野村", "ノムラ", "Nomura"},
      {"木下", "キノシタ", "Kinoshita"},
      {"松井", "マツイ", "Matsui"},
      {"菊地", "キクチ", "Kikuchi"},
      {"佐野", "サノ", "Sano"},
      {"大西", "オオニシ", "Onishi"},
      {"杉本", "スギモト", "Sugimoto"},
      {"浜田", "ハマダ", "Hamada"},
      {"北村", "キタムラ", "Kitamura"},
  };
  return w;
}

// Used by person for every sex value other than 2. Two entries share the Latin spelling and
// reading Hideki but have different kanji.
const std::vector<Word>& maleNames() {
  static const std::vector<Word> w = {
      {"健一", "ケンイチ", "Kenichi"}, {"大輔", "ダイスケ", "Daisuke"},   {"翔太", "ショウタ", "Shota"},
      {"拓也", "タクヤ", "Takuya"},    {"誠", "マコト", "Makoto"},        {"隆", "タカシ", "Takashi"},
      {"浩二", "コウジ", "Koji"},      {"悠斗", "ユウト", "Yuto"},        {"亮", "リョウ", "Ryo"},
      {"直樹", "ナオキ", "Naoki"},     {"聡", "サトシ", "Satoshi"},       {"和也", "カズヤ", "Kazuya"},
      {"雄一", "ユウイチ", "Yuichi"},  {"洋平", "ヨウヘイ", "Yohei"},     {"俊介", "シュンスケ", "Shunsuke"},
      {"健太", "ケンタ", "Kenta"},     {"達也", "タツヤ", "Tatsuya"},     {"修", "オサム", "Osamu"},
      {"勇気", "ユウキ", "Yuki"},      {"光", "ヒカル", "Hikaru"},        {"蓮", "レン", "Ren"},
      {"陸", "リク", "Riku"},          {"颯", "ハヤテ", "Hayate"},        {"航", "ワタル", "Wataru"},
      {"一郎", "イチロウ", "Ichiro"},  {"正人", "マサト", "Masato"},      {"秀樹", "ヒデキ", "Hideki"},
      {"智也", "トモヤ", "Tomoya"},    {"康弘", "ヤスヒロ", "Yasuhiro"},  {"信也", "シンヤ", "Shinya"},
      {"将", "ショウ", "Sho"},         {"圭吾", "ケイゴ", "Keigo"},       {"晃", "アキラ", "Akira"},
      {"哲也", "テツヤ", "Tetsuya"},   {"純一", "ジュンイチ", "Junichi"}, {"英樹", "ヒデキ", "Hideki"},
  };
  return w;
}

// Only eight entries, so women's given names repeat often; short-name uniqueness then rests mostly
// on the surname.
const std::vector<Word>& femaleNames() {
  static const std::vector<Word> w = {
      {"美咲", "ミサキ", "Misaki"}, {"彩", "アヤ", "Aya"},    {"由美", "ユミ", "Yumi"}, {"奈々", "ナナ", "Nana"},
      {"葵", "アオイ", "Aoi"},      {"陽菜", "ヒナ", "Hina"}, {"真央", "マオ", "Mao"},  {"千尋", "チヒロ", "Chihiro"},
  };
  return w;
}

// Readings are left empty because these words are already katakana: callers use text both as the
// name and as its kana. horseName and brandWord both draw from this table.
const std::vector<Word>& horseWords() {
  static const std::vector<Word> w = {
      {"ゴールド", "", "Gold"},       {"シルバー", "", "Silver"},
      {"ブリーズ", "", "Breeze"},     {"キング", "", "King"},
      {"クイーン", "", "Queen"},      {"スター", "", "Star"},
      {"ライト", "", "Light"},        {"メモリー", "", "Memory"},
      {"ファイン", "", "Fine"},       {"ドリーム", "", "Dream"},
      {"ウインド", "", "Wind"},       {"サンダー", "", "Thunder"},
      {"レイン", "", "Rain"},         {"フラワー", "", "Flower"},
      {"ローズ", "", "Rose"},         {"リリー", "", "Lily"},
      {"マリン", "", "Marine"},       {"オーシャン", "", "Ocean"},
      {"スカイ", "", "Sky"},          {"クラウド", "", "Cloud"},
      {"ムーン", "", "Moon"},         {"サン", "", "Sun"},
      {"ノヴァ", "", "Nova"},         {"ブレイヴ", "", "Brave"},
      {"ハート", "", "Heart"},        {"ソウル", "", "Soul"},
      {"ロード", "", "Road"},         {"ナイト", "", "Knight"},
      {"エース", "", "Ace"},          {"ミラクル", "", "Miracle"},
      {"グローリー", "", "Glory"},    {"フォルテ", "", "Forte"},
      {"カノン", "", "Canon"},        {"ソナタ", "", "Sonata"},
      {"リズム", "", "Rhythm"},       {"メロディ", "", "Melody"},
      {"アリア", "", "Aria"},         {"ルーチェ", "", "Luce"},
      {"ステラ", "", "Stella"},       {"アルマ", "", "Alma"},
      {"ベル", "", "Belle"},          {"ティアラ", "", "Tiara"},
      {"クレスト", "", "Crest"},      {"ランス", "", "Lance"},
      {"シールド", "", "Shield"},     {"アロー", "", "Arrow"},
      {"ブレード", "", "Blade"},      {"ドラゴン", "", "Dragon"},
      {"タイガー", "", "Tiger"},      {"ファルコン", "", "Falcon"},
      {"イーグル", "", "Eagle"},      {"ホーク", "", "Hawk"},
      {"ウルフ", "", "Wolf"},         {"リーフ", "", "Leaf"},
      {"フォレスト", "", "Forest"},   {"リバー", "", "River"},
      {"レイク", "", "Lake"},         {"ヒル", "", "Hill"},
      {"ストーム", "", "Storm"},      {"フレイム", "", "Flame"},
      {"スノー", "", "Snow"},         {"フロスト", "", "Frost"},
      {"ダイヤ", "", "Diamond"},      {"ルビー", "", "Ruby"},
      {"パール", "", "Pearl"},        {"オパール", "", "Opal"},
      {"コメット", "", "Comet"},      {"オーロラ", "", "Aurora"},
      {"レジェンド", "", "Legend"},   {"ヒーロー", "", "Hero"},
      {"プリンス", "", "Prince"},     {"マジック", "", "Magic"},
      {"ワンダー", "", "Wonder"},     {"スマイル", "", "Smile"},
      {"ハッピー", "", "Happy"},      {"ラッキー", "", "Lucky"},
      {"チャンス", "", "Chance"},     {"ボルト", "", "Bolt"},
      {"ジェット", "", "Jet"},        {"ロケット", "", "Rocket"},
      {"ターボ", "", "Turbo"},        {"エンジェル", "", "Angel"},
      {"ミスト", "", "Mist"},         {"シャドウ", "", "Shadow"},
      {"ブラック", "", "Black"},      {"ホワイト", "", "White"},
      {"レッド", "", "Red"},          {"ブルー", "", "Blue"},
      {"グリーン", "", "Green"},      {"アンバー", "", "Amber"},
      {"ベガ", "", "Vega"},           {"シリウス", "", "Sirius"},
      {"リゲル", "", "Rigel"},        {"アトラス", "", "Atlas"},
      {"タイタン", "", "Titan"},      {"ノーブル", "", "Noble"},
      {"トレジャー", "", "Treasure"}, {"カイザー", "", "Kaiser"},
      {"セイル", "", "Sail"},         {"ウェーブ", "", "Wave"},
      {"コスモ", "", "Cosmo"},        {"ルナ", "", "Luna"},
      {"ソレイユ", "", "Soleil"},     {"ミント", "", "Mint"},
      {"ラピス", "", "Lapis"},        {"ジェイド", "", "Jade"},
      {"ガーネット", "", "Garnet"},
  };
  return w;
}

// Seasonal and poetic words that race names are built from.
const std::vector<Word>& raceWords() {
  // About eighty words. raceName keys uniqueness by word plus suffix, so each suffix can take each
  // word once.
  static const std::vector<Word> w = {
      {"白樺", "", "Shirakaba"},  {"若草", "", "Wakakusa"},  {"紅梅", "", "Kobai"},        {"青葉", "", "Aoba"},
      {"朝霧", "", "Asagiri"},    {"夕凪", "", "Yunagi"},    {"星影", "", "Hoshikage"},    {"銀嶺", "", "Ginrei"},
      {"碧空", "", "Hekiku"},     {"春雷", "", "Shunrai"},   {"初霜", "", "Hatsushimo"},   {"潮騒", "", "Shiosai"},
      {"花霞", "", "Hanagasumi"}, {"白鷺", "", "Shirasagi"}, {"翡翠", "", "Hisui"},        {"瑠璃", "", "Ruri"},
      {"琥珀", "", "Kohaku"},     {"黎明", "", "Reimei"},    {"暁光", "", "Gyoko"},        {"彗星", "", "Suisei"},
      {"流星", "", "Ryusei"},     {"天馬", "", "Temma"},     {"疾風", "", "Shippu"},       {"雷鳴", "", "Raimei"},
      {"彩雲", "", "Saiun"},      {"薫風", "", "Kumpu"},     {"錦秋", "", "Kinshu"},       {"桔梗", "", "Kikyo"},
      {"山吹", "", "Yamabuki"},   {"菖蒲", "", "Shobu"},     {"睡蓮", "", "Suiren"},       {"向日葵", "", "Himawari"},
      {"新緑", "", "Shinryoku"},  {"晩秋", "", "Banshu"},    {"早春", "", "Soshun"},       {"立夏", "", "Rikka"},
      {"寒椿", "", "Kantsubaki"}, {"木枯", "", "Kogarashi"}, {"陽炎", "", "Kagero"},       {"霧島", "", "Kirishima"},
      {"蒼穹", "", "Sokyu"},      {"月影", "", "Tsukikage"}, {"花吹雪", "", "Hanafubuki"}, {"雪月", "", "Setsugetsu"},
      {"松風", "", "Matsukaze"},  {"竹林", "", "Chikurin"},  {"梅花", "", "Baika"},        {"桃園", "", "Toen"},
      {"藤波", "", "Fujinami"},   {"萩月", "", "Hagizuki"},  {"紅葉", "", "Koyo"},         {"銀杏", "", "Icho"},
      {"若鮎", "", "Wakaayu"},    {"飛燕", "", "Hien"},      {"白鳥", "", "Hakucho"},      {"鶴舞", "", "Tsurumai"},
      {"虹橋", "", "Kokyo"},      {"青嵐", "", "Seiran"},    {"秋麗", "", "Shurei"},       {"冬晴", "", "Fuyubare"},
      {"春霞", "", "Harugasumi"}, {"夏草", "", "Natsukusa"}, {"稲穂", "", "Inaho"},        {"野分", "", "Nowaki"},
      {"岬", "", "Misaki"},       {"灯台", "", "Todai"},     {"港町", "", "Minatomachi"},  {"丘陵", "", "Kyuryo"},
      {"高原", "", "Kogen"},      {"渓谷", "", "Keikoku"},   {"湖畔", "", "Kohan"},        {"海峡", "", "Kaikyo"},
      {"大樹", "", "Taiju"},      {"清流", "", "Seiryu"},    {"星空", "", "Hoshizora"},    {"朝日", "", "Asahi"},
  };
  return w;
}

// text is a full address, used by address(); reading holds the shorter place form used by
// breedingArea(); eng is empty.
const std::vector<Word>& towns() {
  static const std::vector<Word> w = {
      {"北海道浦河郡浦河町", "浦河", ""}, {"北海道新冠郡新冠町", "新冠", ""}, {"北海道新ひだか町", "静内", ""},
      {"北海道沙流郡日高町", "門別", ""}, {"北海道様似郡様似町", "様似", ""}, {"北海道沙流郡平取町", "平取", ""},
      {"北海道勇払郡安平町", "早来", ""}, {"北海道千歳市", "千歳", ""},       {"北海道白老郡白老町", "白老", ""},
      {"青森県三沢市", "三沢", ""},       {"千葉県富里市", "富里", ""},       {"鹿児島県霧島市", "霧島", ""},
  };
  return w;
}

// colours() draws from this four times independently, so one set of colours can repeat a colour.
const char* const kColours[] = {"赤", "青", "黄", "緑", "紫", "白", "黒", "桃", "水色", "茶", "薄紫", "橙"};
const char* const kPatterns[] = {"十字襷", "一本輪", "山形一本輪", "縦縞", "星散", "格子", "菱山形", "二本輪", "襷"};

}  // namespace

// Surname is drawn before the given name, so rng_ is advanced in a fixed order. The initializer
// order matches PersonName's fields: kanji, then kana, then Latin.
PersonName Names::person(int sex) {
  const Word& s = rng_.pick(surnames());
  const Word& g = rng_.pick(sex == 2 ? femaleNames() : maleNames());
  return PersonName{u8(s.text), u8(g.text), u8(s.reading), u8(g.reading), u8(s.eng), u8(g.eng)};
}

// Tries the surname plus one, two, … characters of the given name, cut to four, and reserves the
// first three characters as the key. With a two-character surname such as 佐藤 and given name 健一,
// both tries give the key 佐藤健, so only one form is really on offer. With 林, the keys 林健 and 林健一
// differ, giving a second chance. An empty given name runs the loop zero times and returns an
// empty string.
QString Names::shortName(const PersonName& p) {
  for (int extra = 1; extra <= p.given.size(); ++extra) {
    const QString name = (p.surname + p.given.left(extra)).left(4);
    const QString key = name.left(3);
    // A taken key moves on to the next, longer form; the name is returned only after its key is
    // reserved.
    if (shortKeys_.contains(key)) continue;
    shortKeys_.insert(key);
    return name;
  }
  return QString();  // every form taken: the caller draws another person
}

// Keeps drawing until a candidate passes, so every rejected candidate still uses up rng_ draws.
void Names::horseName(QString& name, QString& eng) {
  const auto& words = horseWords();
  for (;;) {
    const Word& a = rng_.pick(words);
    const Word& b = rng_.pick(words);
    QString n = u8(a.text) + u8(b.text);
    QString e = QString::fromLatin1(a.eng) + u' ' + QString::fromLatin1(b.eng);
    // About one name in four gets a third word; that word is not checked against the first two.
    if (rng_.chance(0.25)) {
      const Word& c = rng_.pick(words);
      n += u8(c.text);
      e += u' ' + QString::fromLatin1(c.eng);
    }
    // a.text == b.text compares pointers, which are equal when the same table entry was drawn
    // twice. The nine-character limit counts QString units of the katakana result.
    if (a.text == b.text || n.size() > 9 || horseNames_.contains(n)) continue;
    // Only the Japanese form is reserved; Latin forms are never checked for repeats.
    horseNames_.insert(n);
    name = n;
    eng = e;
    return;
  }
}

// Nothing is reserved here, so several owners or farms can get the same word.
void Names::brandWord(QString& word, QString& eng) {
  const Word& a = rng_.pick(horseWords());
  word = u8(a.text);
  eng = QString::fromLatin1(a.eng);
}

// Builds three parts joined by full-width commas: a colour; a colour with a pattern; and 袖 with a
// colour and the fixed 一本輪. Each index is drawn with range(0, size - 1), five draws per call.
QString Names::colours() {
  const int n = static_cast<int>(std::size(kColours));
  const int p = static_cast<int>(std::size(kPatterns));
  return u8(kColours[rng_.range(0, n - 1)]) + u8("，") + u8(kColours[rng_.range(0, n - 1)]) +
         u8(kPatterns[rng_.range(0, p - 1)]) + u8("，袖") + u8(kColours[rng_.range(0, n - 1)]) + u8("一本輪");
}

// Returns the town's shorter form (the reading field), while address() returns the full text of a
// town drawn separately.
QString Names::breedingArea() { return u8(rng_.pick(towns()).reading); }

QString Names::address() { return u8(rng_.pick(towns()).text); }

// Draws a word and redraws, up to 200 times, while word plus suffix is already taken. If all 200
// redraws hit taken names, the last draw is used anyway and the name repeats.
RaceName Names::raceName(const QString& suffix, const QString& suffixEng) {
  const auto& words = raceWords();
  const Word* word = &rng_.pick(words);
  for (int tries = 0; tries < 200 && raceWords_.contains(u8(word->text) + suffix); ++tries) word = &rng_.pick(words);
  const QString w = u8(word->text);
  raceWords_.insert(w + suffix);
  QString shortSuffix = suffix;
  // Only these two suffixes are shortened to one full-width letter for the short forms; the others
  // are kept whole. For example, 白樺 with ステークス gives 白樺ステークス, and short forms of 白樺Ｓ at both 6 and
  // 3 characters. 向日葵 with 記念 gives 向日葵記念 at 6 characters and 向日葵 at 3.
  if (suffix == u8("ステークス")) shortSuffix = u8("Ｓ");
  if (suffix == u8("カップ")) shortSuffix = u8("Ｃ");
  RaceName r;
  r.hondai = w + suffix;
  r.eng = QString::fromLatin1(word->eng) + u' ' + suffixEng;
  // The ten-character form cuts the full name, never the shortened suffix.
  r.ryakusyo10 = r.hondai.left(10);
  r.ryakusyo6 = (w + shortSuffix).left(6);
  r.ryakusyo3 = (w + shortSuffix).left(3);
  return r;
}

}  // namespace synthworld
