/*
 * Gives each notification a number by its place in one list, and checks the last number at compile
 * time so that a change in the list's length is noticed.
 */
#pragma once

#include <cstdint>

namespace Project {

// The keys under which the hot-update side broadcasts changes and navigation requests to
// state machines.
enum class Notification : int32_t {
    // No entry has an explicit value, so they count up from 0: CurrencyDataChanged is 0,
    // MissionChanged 5 and CardDrawn 6. Inserting or removing an entry renumbers everything after
    // it, which matters wherever the number itself is stored or exchanged.
    CurrencyDataChanged, TroopDataNewAdded, BoxDataChanged, PlayerLevelAndExpChanged, HeadhuntChanged, MissionChanged,
    CardDrawn, ShopChanged, FundRewardChanged, SubscriptionsChanged, CloseTip, GrowthRewardChanged, MailsChanged,
    LanguageChanged, SeasonPassChanged, SeasonRewardChanged, SeasonChallengeCountChanged, UIViewShouldClose, GotoShopCard,
    MissionOrAchievementProgressed, SeasonPassExpAnim, SeasonPointUpAnim, PlayerDataChanged, GotoMain, GotoHeadhunt,
    GotoArena, GotoHero, RaycastBlockerShouldClose, CurrencyDeducted, MarqueeDataChanged, HideMarquee, ShowMarquee,
    FriendSubmitSent, FriendSubmitRemoved, FriendAcceptedOrRefused, FriendSearched, FriendDataChanged,
    CurrencyAndConsumableChanged, FruitFarmChanged, GuildDataChanged, HardStageChanged, HardStageInitialize, GotoHeroTrial,
    GotoWorldBoss, GotoGuild, GotoRecommendGuild, CardMasterFlip, CardMasterFlipWithReward, EventActivityChanged,
    TreasureHuntChanged, TreasureHuntDescend, NetworkLoadingClose, GotoLand, GotoBouns, GotoCampaign, GotoShop,
    CoinCardConversion, RefreshRecruitCamp, RefreshGuildLog, AnniversaryGachaChanged, NewYearLuckyBagTabIndexChanged,
    DialogueDone, CommonUIRefresh, HeroAndTroopDataRefresh, CheckPopupEvent, ResumeDiceEvent, MiniGameEvent, LobbyLockEvent,
    ShopIndexChanged, PlunderDataChanged, PlunderHistoryDataChanged, PopupEvent, GotoHalloweenLoginReward,
    UpdateInvitationRedDot, GoToNormalStage, GoToHardMode, GoToBattleBarracks, OnApplicationPauseBack, CloseReforge,
    LoginClose, WebtoonGoalRefresh, ClickMainMinecart,
};

// Fails when the list before the last entry grows or shrinks. Swapping two earlier entries keeps
// the last at 81 and passes, so the order needs care by hand.
static_assert(static_cast<int32_t>(Notification::ClickMainMinecart) == 81);

}  // namespace Project
