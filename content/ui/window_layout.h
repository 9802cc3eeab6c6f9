#pragma once

// Where every part of every window sits, in one place: canvas units of the 1080 x 1920 reference,
// from the named anchor of the window's frame (or safe area). The look's colours, type sizes and
// shared measures (touch height, margins) are the builders' (game/ui/ui_build.h). The templates of
// content/ui lay the windows out with these names; nothing else places a window's parts.
//
// Sections: anchors; the run's windows (hud, lobby, item select, fish select, revive, results);
// the lobby's windows (pause, chest, consent, options, shop, achievements, toast, tracking panel).

#include "engine/math.h"
#include "engine/ui/image.h"
#include "game/ui/ui_build.h"

namespace tidalo::content::layout {
using engine::Color;
using engine::Vec2;
} // namespace tidalo::content::layout

namespace tidalo::content {

namespace layout {
constexpr Vec2 kTop{0.5f, 1}, kBottom{0.5f, 0}, kMiddle{0.5f, 0.5f}, kLeftMiddle{0, 0.5f};
constexpr Vec2 kTopLeft{0, 1}, kTopRight{1, 1}, kRightMiddle{1, 0.5f};
// The round buttons in the top corners (options, pause), inside the safe margin.
constexpr float kCornerButton = uib::kTouchHeight;
// The close button in a frame's top-right corner of the run's windows.
constexpr Vec2 kCloseAt{-100, -100};
constexpr Vec2 kCornerButtonAt{-uib::kSafeMargin - kCornerButton / 2, -uib::kSafeMargin - kCornerButton / 2};

// ---- the run's windows

// The coin count in the top-left corner of the lobby and the fish select.
namespace coinPill {
constexpr Vec2 kSize{300, 96};
constexpr Vec2 kAt{uib::kSafeMargin + kSize.x / 2, -uib::kSafeMargin - kSize.y / 2};
constexpr float kRadius = 48;
constexpr Vec2 kCoinAt{52, 0};
constexpr float kCoinSize = 72;
constexpr Vec2 kCountAt{56, 0}, kCountSize{170, 80};
constexpr int kCountText = 48;
} // namespace coinPill

// The counters of a run: gems top-left, distance top-right beside the pause button.
namespace hud {
constexpr float kPillRadius = 50;
constexpr int kCounterText = 56;
constexpr Vec2 kGemsSize{300, 100};
constexpr Vec2 kGemsAt{uib::kSafeMargin + kGemsSize.x / 2, -uib::kSafeMargin - kGemsSize.y / 2};
constexpr Vec2 kGemIconAt{54, 0};
constexpr float kGemIconSize = 70;
constexpr Vec2 kGemTextAt{50, 0}, kGemTextSize{180, 84};
constexpr Vec2 kDistanceSize{340, 100};
constexpr float kCounterGap = 24;
constexpr Vec2 kDistanceAt{-uib::kSafeMargin - kCornerButton - kCounterGap - kDistanceSize.x / 2,
                           -uib::kSafeMargin - kDistanceSize.y / 2};
constexpr Vec2 kDistanceTextSize{300, 84};
// Lowered a little more under a notch.
constexpr Vec2 kNotchOffset{0, -24};
} // namespace hud

namespace lobby {
constexpr Vec2 kTitleAt{0, -330}, kTitleSize{520, 260};
constexpr Vec2 kPromptAt{0, 520}, kPromptSize{780, 120};
// The prompt's text sits inside its dark pill, which keeps it readable over the bright day water
// and over whatever drifts behind it.
constexpr float kPromptPadding = 36;
// The bottom row: fish, shop, achievements.
constexpr float kBottomButton = 200, kBottomStep = 300;
constexpr float kBottomY = uib::kSafeMargin + kBottomButton / 2;
} // namespace lobby

namespace itemSelect {
constexpr Vec2 kFrameAt{0, -80}, kFrame{900, 760};
constexpr Vec2 kTitleAt{0, -90}, kTitleSize{800, 100};
// Two tiles side by side; a chosen one shows the rim around it.
constexpr float kTileX = 200, kTileY = 40;
constexpr Vec2 kTileSize{320, 320};
constexpr float kTileRadius = 32, kRimWidth = 10;
constexpr Vec2 kItemIconAt{0, 30};
constexpr float kItemIconSize = 180;
constexpr Vec2 kTickAt{-50, -50};
constexpr float kTickSize = 72;
constexpr Vec2 kCountAt{0, 56}, kCountSize{160, 72}, kCountTextSize{140, 64};
constexpr Vec2 kGoAt{0, 130}, kGoSize{480, 150};
} // namespace itemSelect

namespace fishSelect {
constexpr Vec2 kFrameAt{0, -60}, kFrame{984, 1620};
constexpr Vec2 kTitleAt{0, -80}, kTitleSize{700, 90};
// The info panel: figure, name, best distance, ability with its level bar, this level and the next.
constexpr Vec2 kInfoAt{0, -560}, kInfoSize{900, 760};
constexpr float kInfoRadius = 32;
constexpr Vec2 kFigureAt{0, -170}, kFigureSize{520, 220};
constexpr Vec2 kNameAt{0, -330}, kNameSize{800, 80};
constexpr Vec2 kBestAt{0, -400}, kBestSize{800, 60};
constexpr int kSecondText = 40, kValueText = 52;
constexpr Vec2 kAbilityNameAt{320, -470}, kAbilityNameSize{520, 60};
constexpr Vec2 kAbilityLevelAt{-170, -470}, kAbilityLevelSize{220, 60};
constexpr Vec2 kAbilityDescAt{0, -540}, kAbilityDescSize{780, 80};
constexpr Vec2 kLevelBarAt{0, -610}, kLevelBarSize{440, 40};
constexpr int kLevelBlocks = 5;
constexpr float kLevelBlockStep = 84;
constexpr Vec2 kLevelBlockSize{72, 20};
constexpr Vec2 kCurLevelAt{-200, 70}, kNextLevelAt{200, 70}, kLevelPanelSize{320, 90};
constexpr Vec2 kLevelTextAt{80, 0}, kValueTextAt{-80, 0}, kLevelTextSize{150, 80};
constexpr Vec2 kUpIconAt{-10, 0};
constexpr float kUpIconSize = 44;
constexpr Vec2 kNextLevelTextAt{160, 70}, kNextValueTextAt{290, 70};
// The action row: buy or equip (or the equipped plate) on the left, upgrade (or its plates) right.
constexpr Vec2 kActionsAt{0, -1050}, kActionsSize{900, 160};
constexpr Vec2 kLeftActionAt{-220, 0}, kRightActionAt{220, 0}, kActionSize{420, 150};
constexpr Vec2 kPlateTextSize{380, 120};
constexpr int kMaxText = 48;
constexpr Vec2 kUpgradeCostInset{-130, -10};
constexpr Vec2 kUpgradeLevelAt{-80, 0}, kUpgradeLevelSize{120, 60};
constexpr Vec2 kLockIconAt{70, 0};
constexpr float kLockIconSize = 80;
constexpr Vec2 kLockTextAt{40, 0}, kLockTextSize{300, 120};
// The fish list: rows of three tiles; the chosen one shows its outline.
constexpr int kTilesPerRow = 3;
constexpr float kTileStepX = 290, kTileStepY = 205, kTilesTop = -1250;
constexpr Vec2 kTileSize{260, 180}, kOutlineSize{300, 216}, kTileFigure{220, 120};
constexpr float kTileRadius = 32, kOutlineRadius = 44;
// A fish not owned: the lock and its price in a pill at the tile's foot.
constexpr Vec2 kPriceAt{0, 10}, kPriceSize{210, 56};
constexpr Vec2 kPriceLockAt{30, 0}, kPriceCoinAt{72, 0};
constexpr float kPriceLockSize = 40, kPriceCoinSize = 36;
constexpr Vec2 kPriceTextAt{-66, 0}, kPriceTextSize{112, 50};
} // namespace fishSelect

namespace revive {
constexpr Vec2 kFrame{900, 900};
constexpr Vec2 kHeartAt{0, -150};
constexpr float kHeartSize = 170;
constexpr Vec2 kTitleAt{0, -300}, kTitleSize{800, 100};
constexpr Vec2 kButtonSize{640, 150};
constexpr Vec2 kCoinAt{0, 440}, kAdAt{0, 270};
constexpr float kAdIconSize = 96;
constexpr Vec2 kGiveUpAt{0, 110}, kGiveUpSize{480, uib::kTouchHeight}, kGiveUpTextSize{460, 100};
} // namespace revive

namespace resultAchieve {
constexpr Vec2 kFrame{900, 900};
constexpr Vec2 kTitleAt{0, -100}, kTitleSize{800, 100};
constexpr Vec2 kListAt{0, -500}, kListSize{840, 640};
// One goal a row: the tick (or the empty ring), its name over its progress.
constexpr float kItemTop = -90, kItemStep = 200, kItemRadius = 32;
constexpr Vec2 kItemSize{820, 180};
constexpr Vec2 kMarkAt{90, 0}, kMarkSize{100, 100};
constexpr Vec2 kNameAt{470, 30}, kNameSize{600, 70};
constexpr Vec2 kValueAt{470, -40}, kValueSize{600, 60};
constexpr int kValueText = 40;
} // namespace resultAchieve

namespace result {
constexpr Vec2 kFrame{940, 1340};
constexpr Vec2 kFigureAt{0, -165}, kFigureSize{620, 230};
constexpr Vec2 kFishNameAt{0, -320}, kFishNameSize{800, 80};
// A figure a row: caption on the left, the value on the right.
constexpr Vec2 kStatSize{800, 110};
constexpr float kStatRadius = 32;
constexpr float kDistanceY = -450, kGemsY = -580, kScoreY = -710;
constexpr Vec2 kStatIconAt{70, 0};
constexpr float kStatIconSize = 72;
constexpr Vec2 kCaptionAt{330, 0}, kCaptionSize{400, 90};
constexpr Vec2 kStatValueAt{-220, 0}, kStatValueSize{360, 90};
// The new-best ribbon on the distance row's top edge.
constexpr Vec2 kBestAt{150, 4}, kBestSize{230, 60};
constexpr Vec2 kBestStarAt{34, 0};
constexpr float kBestStarSize = 48;
constexpr Vec2 kBestLabelAt{22, 0}, kBestLabelSize{160, 52};
constexpr Vec2 kExtraScoreAt{0, -800}, kExtraScoreSize{800, 60};
constexpr int kExtraScoreText = 40;
// The coins earned, with the doubling offer beside them.
constexpr Vec2 kCoinsAt{0, -930}, kCoinsSize{800, 150};
constexpr Color kCoinsFill{1.0f, 0.95f, 0.8f, 1};
constexpr float kCoinsRadius = 40;
constexpr Vec2 kCoinIconAt{80, 0};
constexpr float kCoinIconSize = 96;
constexpr Vec2 kTotalCoinAt{310, 0}, kTotalCoinSize{320, 110};
constexpr Vec2 kDoubleAt{-180, 0}, kDoubleSize{300, uib::kTouchHeight};
constexpr Vec2 kDoubleIconAt{70, 0};
constexpr float kDoubleIconSize = 72;
constexpr Vec2 kMultipleAt{-90, 0}, kMultipleSize{140, 100};
// Home and retry at the foot.
constexpr float kLeaveButton = 180, kLeaveStep = 200, kLeaveY = 150;
} // namespace result

namespace resultAds {
constexpr Vec2 kFrame{860, 820};
constexpr Vec2 kCoinAt{0, -200};
constexpr float kCoinSize = 180;
constexpr Vec2 kRewardAt{0, -360}, kRewardSize{700, 100};
constexpr Vec2 kDescAt{0, -470}, kDescSize{760, 110};
constexpr Vec2 kWatchAt{0, 130}, kWatchSize{560, 150};
constexpr float kWatchIconSize = 96;
} // namespace resultAds
// The label of a button with an icon on its left starts after the icon.
constexpr Vec2 kIconLabelInset{110, 12};
constexpr Vec2 kButtonIconAt{90, 0}, kButtonIconSize{72, 72};

namespace pause {
constexpr Vec2 kFrame{800, 900};
constexpr Vec2 kTitleAt{0, -120}, kTitleSize{700, 100};
constexpr Vec2 kIconAt{0, -290}, kIconSize{150, 150};
constexpr Vec2 kButtonSize{600, 150};
constexpr Vec2 kContinueAt{0, 330}, kQuitAt{0, 150};
} // namespace pause

namespace chest {
constexpr Vec2 kFrame{900, 1120};
constexpr Vec2 kTitleAt{0, -110}, kTitleSize{700, 100};
constexpr Vec2 kGlowAt{0, 90}, kGlowSize{520, 520};
constexpr float kGlowRadius = 260;
constexpr Color kGlow{1, 0.86f, 0.45f, 0.35f};
constexpr Vec2 kIconAt{0, 100}, kIconSize{460, 384};
constexpr Vec2 kCountAt{0, -170}, kCountSize{700, 80};
constexpr Vec2 kWatchAt{0, 150}, kWatchSize{640, 150};
} // namespace chest

namespace consent {
constexpr Vec2 kFrame{900, 800};
constexpr Vec2 kDescAt{0, 120}, kDescSize{780, 400};
constexpr Vec2 kButtonSize{340, uib::kTouchHeight};
constexpr Vec2 kAgreeAt{190, 120}, kDeclineAt{-190, 120};
} // namespace consent

namespace acquire {
constexpr Vec2 kToastAnchor{0.5f, 0.6f}, kToastSize{900, 400};
constexpr float kToastRadius = 56;
constexpr Vec2 kTitleAt{0, -60}, kTitleSize{760, 80};
constexpr Vec2 kRowSize{760, 200};
constexpr Vec2 kIconAt{0, 30}, kIconSize{130, 130};
constexpr Vec2 kCountAt{0, 10}, kCountSize{220, 64};
} // namespace acquire

namespace tracker {
constexpr Vec2 kFrame{900, 1000};
constexpr Vec2 kIconAt{0, -200}, kIconSize{200, 200};
constexpr Vec2 kDescAt{0, 40}, kDescSize{780, 400};
constexpr Vec2 kContinueAt{0, 120}, kContinueSize{520, 150};
} // namespace tracker

namespace options {
constexpr Vec2 kFrame{980, 1740};
constexpr Vec2 kTitleAt{0, -100}, kTitleSize{700, 100};
// A switch row: a badge with the icon, the name and the on/off pair at its right end.
constexpr Vec2 kRowSize{880, 150};
constexpr float kRowRadius = 28;
constexpr float kMusicY = -250, kEffectsY = -410, kVibrationY = -570, kReduceMotionY = -570;
constexpr Vec2 kBadgeAt{85, 0}, kBadgeSize{110, 110};
constexpr float kBadgeRadius = 55;
constexpr Vec2 kBadgeIconSize{72, 72};
constexpr Vec2 kNameAt{350, 0}, kNameSize{360, 80};
constexpr Vec2 kSwitchSize{160, uib::kTouchHeight};
constexpr Vec2 kOnAt{-265, 0}, kOffAt{-95, 0};
constexpr Vec2 kLanguageTitleAt{0, -705}, kLanguageTitleSize{800, 70};
// Five to a row in four rows, below the switches and above the cloud buttons.
constexpr Vec2 kLanguagesAt{0, -1046}, kLanguagesSize{940, 592};
constexpr int kLanguagesPerRow = 5;
constexpr float kLanguageStepX = 188, kLanguageGapY = 8;
constexpr Vec2 kLanguageSize{184, uib::kTouchHeight};
constexpr float kLanguageLabelInset = 4;
constexpr Vec2 kPageButtonSize{420, uib::kTouchHeight};
constexpr int kPageButtonText = 44;
constexpr Vec2 kSaveAt{-225, 300}, kLoadAt{225, 300}, kPrivacyAt{-225, 148}, kCommunityAt{225, 148};
constexpr Vec2 kVersionAt{0, 40}, kVersionSize{600, 50};
constexpr Color kVersion{0.4f, 0.5f, 0.55f, 1};
} // namespace options

namespace shop {
constexpr Vec2 kFrame{980, 1640};
constexpr Vec2 kTitleAt{0, -100}, kTitleSize{700, 100};
constexpr Vec2 kBalanceAt{0, 78}, kBalanceSize{420, 96};
constexpr float kBalanceRadius = 50;
constexpr Vec2 kBalanceCoinAt{60, 0}, kBalanceCoinSize{72, 72};
constexpr Vec2 kBalanceCountAt{30, 0}, kBalanceCountSize{300, 80};
constexpr float kTabStep = 300, kTabY = -250;
constexpr Vec2 kTabSize{280, uib::kTouchHeight};
// A page fills the frame between the tabs and the balance.
constexpr Vec2 kPageOffsetMin{40, 140}, kPageOffsetMax{-40, -340};
// A row: the icon in its round with the owned count, the title over the description, the price.
constexpr float kRowRadius = 28;
constexpr Vec2 kIconBgAt{110, 0}, kIconBgSize{180, 180};
constexpr float kIconBgRadius = 90;
constexpr Color kIconBg{0.8f, 0.93f, 0.95f, 1};
constexpr Vec2 kIconSize{140, 140};
constexpr Vec2 kOwnedAt{0, 30}, kOwnedSize{150, 54}; // the owned pill, on the icon round's foot
constexpr Vec2 kRowTitleAt{420, -38}, kRowTitleSize{400, 56};
constexpr int kRowTitleText = 48;
constexpr Vec2 kDescAt{420, 72}, kDescSize{400, 136};
constexpr Color kDesc{0.3f, 0.42f, 0.47f, 1};
constexpr Vec2 kBuyAt{-130, 0}, kBuySize{220, uib::kTouchHeight};
constexpr int kBuyText = 44;
constexpr Vec2 kBuyCoinAt{46, 0}, kBuyCoinSize{56, 56};
} // namespace shop

namespace achieve {
constexpr Vec2 kFrame{980, 1720};
constexpr Vec2 kTitleAt{0, -100}, kTitleSize{700, 100};
constexpr Vec2 kFishRowAt{0, -260}, kTabRowAt{0, -420}, kRowSize{900, 150};
constexpr Vec2 kBestTitleAt{260, -530}, kBestValueAt{-260, -530}, kBestSize{440, 60};
// The fish buttons: a round each, the fish in its own proportions, a lock on fish not owned.
constexpr float kFishStep = 148;
constexpr Vec2 kFishButtonSize{uib::kTouchHeight, uib::kTouchHeight};
constexpr Vec2 kFishIconBox{118, 96};
constexpr Vec2 kFishLockAt{-26, 26}, kLockSize{48, 48};
// The track tabs: the name over the completion rate.
constexpr float kTabStep = 300;
constexpr Vec2 kTabSize{284, uib::kTouchHeight};
constexpr Vec2 kTabNameInset{12, 46};
constexpr Vec2 kRateAt{0, 34}, kRateSize{260, 50};
// A list entry: trophy, title over the goal, the collect button with the reward's icon.
constexpr float kEntryRadius = 26;
constexpr Vec2 kTrophyAt{80, 0}, kTrophySize{100, 100};
constexpr Vec2 kEntryTitleAt{380, 26}, kEntryTitleSize{420, 60};
constexpr Vec2 kGoalAt{380, -34}, kGoalSize{420, 50};
constexpr Color kGoal{0.3f, 0.42f, 0.47f, 1};
constexpr Vec2 kCollectAt{-130, 0}, kCollectSize{220, uib::kTouchHeight};
constexpr int kCollectText = 40;
constexpr Vec2 kCollectLabelInset{60, 12};
constexpr Vec2 kRewardAt{44, 0}, kRewardSize{52, 52};
constexpr Vec2 kCollectLockAt{-16, -16};
} // namespace achieve
} // namespace layout
} // namespace tidalo::content
