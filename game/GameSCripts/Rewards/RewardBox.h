#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/core/Routine.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

#include <optional>
#include <string>
#include <utility>

/// The reward chest: each time it is shown it counts an amount up from 0 in growing steps, then pays
/// it (coins into "coins", experience into "Xp") and offers its OK button.
class RewardBox : public engine::Behaviour {
  public:
    enum class RewardType { xp = 0, coins = 1, card = 2 };

    engine::Handle<engine::Image> AvatarImg; ///< not used by the code
    RewardType mRewardType = RewardType::xp;
    int cardId = 0, numCards = 0; ///< not used by the code
    engine::Handle<engine::Text> cardNameText, cardLevelText, cardNeededText; ///< not used by the code
    engine::Handle<engine::Text> cardsFoundText; ///< the number being counted up
    engine::Handle<engine::Image> FillBar;        ///< not used by the code
    engine::Handle<engine::GameObject> Hint;      ///< not used by the code
    engine::Handle<engine::GameObject> CharacterCard, CoinsCard, XpCard;
    engine::Handle<engine::Text> TotalCashText;  ///< the coin total before and after
    engine::Handle<engine::Text> TotalCashText2; ///< "+" and the amount, at the end
    engine::Handle<engine::GameObject> highlightCash;
    int Cashtogive = 0;
    engine::Handle<engine::GameObject> OkBtn;
    bool Rewarded = false;
    int CardsNeeded = 1; ///< not used by the code
    int Level = 1;       ///< not used by the code

    void GiveCash();
    void GiveXP();
    void OK();
    /// The step the count takes with `remaining` still to go (1000 above 5000 … 1 at 10 or less).
    static int StepFor(int remaining);

    void onEnable() override;
    void onDisable() override;
    void visitFields(engine::FieldVisitor& v) override;

  private:
    engine::Routine Opening();
    engine::Routine Count(bool coins);
    void ShowCounter(int value);
    /// Pays the amount being counted, once.
    void Pay();

    engine::RoutineHandle _routine;
    std::optional<std::pair<bool, int>> _unpaid; // coins (or experience) and the amount, until paid
};

template <> struct engine::EnumNames<RewardBox::RewardType> {
    static constexpr bool defined = true;
    static constexpr const char* names[] = {"xp", "coins", "card"};
};
