// The game's own records of one advertisement: what it is (BVAdInfo), why it failed
// (BVAdError) and what one impression earned (BVAdImpressionData).
#pragma once
#include <string>

namespace Brivane::Ads {

struct BVAdInfo {
    std::string AdID;
    std::string Platform;
    std::string Format;
    std::string Mediation;
    double Revenue = 0;
    std::string Placement;
};

struct BVAdError {
    std::string AdID;
    std::string Message;
    // "ID: <unit>\n Error by: <message>"
    std::string ToString() const;
};

struct BVAdImpressionData {
    double Revenue = 0;
    std::string Platform;
    std::string Source;
    std::string UnitName;
    std::string Format;
    std::string Currency;
    std::string Placement;
    std::string ToString() const;
};

}  // namespace Brivane::Ads
