/*
 * Draws one day's tile from its own index and amount. The two labels are written once at start,
 * while the look is worked out afresh on each UpdateInfo call by comparing the index with the day
 * passed in. No earlier look is remembered, so repeated calls with the same day give the same
 * tile.
 */
#include "game/GameSCripts/Rewards/DailyReward.h"

#include "engine/core/Fields.h"
#include "engine/ui/Outline.h"
#include "game/GameSCripts/Mainmenu/MenuSupport.h"

void DailyReward::start() {
    // The index counts from 0, so id 0 reads "DAY 1".
    if (engine::Text* t = dayText.get()) t->setText("DAY " + std::to_string(id + 1));
    if (engine::Text* t = rewardText.get()) t->setText("+" + std::to_string(rewardCount));
}

void DailyReward::UpdateInfo(int availableReward) {
    engine::Outline* outline = gameObject().getComponent<engine::Outline>();
    if (outline) {
        // The plain outline goes on first, so a tile that stops being claimable loses its
        // highlight.
        outline->effectColor = {1.0f, 1.0f, 1.0f, 1.0f};
        outline->effectDistance = {-2.0f, -2.0f};
    }
    // With availableReward 2, tiles 0 and 1 show the tick, tile 2 the hint and tile 3 the lock.
    if (id == availableReward) {
        if (outline) {
            outline->effectColor = {1.0f, 0.921569f, 0.0156863f, 1.0f};
            outline->effectDistance = {-3.0f, -3.0f};
        }
        menu::SetActive(xlock, false);
        menu::SetActive(hint, true);
        menu::SetActive(tickmark, false);
    } else if (id > availableReward) {
        menu::SetActive(xlock, true);
        menu::SetActive(hint, false);
        menu::SetActive(tickmark, false);
    } else {
        menu::SetActive(xlock, false);
        menu::SetActive(hint, false);
        menu::SetActive(tickmark, true);
    }
}

void DailyReward::visitFields(engine::FieldVisitor& v) {
    engine::Behaviour::visitFields(v);
    v("rewardText", rewardText);
    v("dayText", dayText);
    v("avatarImg", avatarImg);
    v("rewardId", rewardId);
    v("rewardCount", rewardCount);
    v("id", id);
    v("xlock", xlock);
    v("hint", hint);
    v("tickmark", tickmark);
    v("sp", sp);
    v("spCash", spCash);
    v("_rewardtype", _rewardtype);
}
