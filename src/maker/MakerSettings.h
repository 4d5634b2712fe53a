#pragma once
// The maker's addresses and shop name, which the published texts carry:
// keys of the section "Maker" of Veltrano.ini next to the program. A missing
// key gives the empty text; nothing here has a value of its own.

#include <QString>

namespace MakerSettings {

QString siteAddress();     // SiteAddress: the maker's web site
QString pdfFolder();       // PdfFolder: the folder of the graph PDFs on that site
QString shopPage();        // ShopPage: the shop page that sells the prediction product
QString shopName();        // ShopName: the name of that shop
QString bannerPicture();   // BannerPicture: the banner picture on the maker's site
QString predictionPage();  // PredictionPage: the prediction page on that site ("/yosou")
QString rankingPage();     // RankingPage: the blog-ranking page the older blog text links to
QString rankingName();     // RankingName: the name of that ranking site

}  // namespace MakerSettings
