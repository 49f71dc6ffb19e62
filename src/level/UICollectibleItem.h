// One reward shown on the chest claim screen: a count text and a picture.
#pragma once
#include <string>

#include "engine/scene/Behaviour.h"

namespace Brivane::Tessly {

class UICollectibleItem : public engine::Behaviour {
  public:
    void Setup(const std::string& count);
    void Setup(const std::string& count, const std::string& texture);
    void SetupPicture(const std::string& texture);
};

}  // namespace Brivane::Tessly
