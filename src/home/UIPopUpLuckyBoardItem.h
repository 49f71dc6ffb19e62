// One cell of the lucky board: its saved record, where it sits on the ring, and its
// look (prize background by quantity, booster icon, "x{0}" and the claimed mark).
#pragma once
#include "config/LuckyBoardConfig.h"
#include "engine/scene/Behaviour.h"
#include "profile/UserDataRecords.h"

namespace Brivane::Tessly {

class UILuckyBoardItem : public engine::Behaviour {
  public:
    static constexpr const char* TEMPLATE = "Home/LuckyBoardItem";

    void Setup(const ItemLuckyboardData& data, const LuckyBoardItemConfigDataModel* config);
    void SetClaimed(bool claimed);

    ItemLuckyboardData Data;
    const LuckyBoardItemConfigDataModel* Config() const { return m_config; }

  private:
    const LuckyBoardItemConfigDataModel* m_config = nullptr;
};

}  // namespace Brivane::Tessly
