/*
 * Reads the maker's settings: each function returns one key of the section "Maker" of Veltrano.ini
 * in the application folder, looked up afresh on every call, with the empty text when the key is
 * absent.
 */
#include "maker/MakerSettings.h"

#include "app/ZB_function.h"
#include "platform/Profile.h"

namespace MakerSettings {

namespace {

// Takes a key as a Latin-1 name and reads into a buffer of 1024, with the empty text as the
// default.
QString makerKey(const char* key) {
  QString value;
  profile::getString(QStringLiteral("Maker"), QString::fromLatin1(key), QString(), value, 1024,
                     ZB_function::getAppPath() + QStringLiteral("Veltrano.ini"));
  return value;
}

}  // namespace

QString siteAddress() { return makerKey("SiteAddress"); }
QString pdfFolder() { return makerKey("PdfFolder"); }
QString shopPage() { return makerKey("ShopPage"); }
QString shopName() { return makerKey("ShopName"); }
QString bannerPicture() { return makerKey("BannerPicture"); }
QString predictionPage() { return makerKey("PredictionPage"); }
QString rankingPage() { return makerKey("RankingPage"); }
QString rankingName() { return makerKey("RankingName"); }

}  // namespace MakerSettings
