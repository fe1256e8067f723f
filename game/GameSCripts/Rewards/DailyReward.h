#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

#include <string>

/// One day's tile of the daily reward: its day and amount, and whether it is claimed, claimable now
/// or still locked. The tile's outline marks the claimable day.
class DailyReward : public engine::Behaviour {
  public:
    enum class RewardType { cash = 0 };

    engine::Handle<engine::Text> rewardText; ///< "+" and the amount
    engine::Handle<engine::Text> dayText;    ///< "DAY " and the day number
    engine::Handle<engine::Image> avatarImg; ///< not used by the code
    int rewardId = 0;                        ///< not used by the code
    int rewardCount = 1;                     ///< coins this day grants
    int id = 0;                              ///< day index 0-6
    engine::Handle<engine::GameObject> xlock, hint, tickmark;
    std::string sp, spCash;                        ///< not used by the code
    RewardType _rewardtype = RewardType::cash;      ///< not used by the code

    /// Shows the tile as claimed (below `availableReward`), claimable (equal) or locked (above).
    void UpdateInfo(int availableReward);

    void start() override;
    void visitFields(engine::FieldVisitor& v) override;
};

template <> struct engine::EnumNames<DailyReward::RewardType> {
    static constexpr bool defined = true;
    static constexpr const char* names[] = {"cash"};
};
