// The menus' texts in both languages.
#include "scenes/MenuWords.h"

namespace tt::scenes {

namespace {

constexpr MenuWords kEnglish{
    "TABLE TENNIS",
    "A rally at your fingertip",
    "START",
    "CHALLENGE",
    "Settings",
    "Help",
    "Choose the difficulty",
    "Novice",
    "Intermediate",
    "Hard",
    "Choose your country",
    "Choose your opponent",
    "Back",
    "Sound",
    "Vibration",
    "Follow camera",
    "ON",
    "OFF",
    "Loading…",
    "Leave the game?",
    "Yes",
    "No",
    "How to play (1/2)",
    "Your finger is the paddle: touch the table area and the paddle\n"
    "stands where you point. Move it to meet the ball.\n\n"
    "Serve with a tap: lift your finger and touch again a little\n"
    "further towards your opponent.\n"
    "Or serve with a swipe: hold the paddle back for a moment,\n"
    "then sweep it forward.",
    "How to play (2/2)",
    "Let the ball bounce on your half, then hit it: where you stand\n"
    "sets how deep it goes; a sideways move sends it left or right.\n\n"
    "Spin: when your spin meter is a third full, tap twice quickly\n"
    "for a spinning return that curves away.\n\n"
    "Rules: 11 points wins the game with a lead of 2; the serve\n"
    "changes every 2 points (every point from 10-10). A ball that\n"
    "misses the table or never bounces on your side is a point.",
    "Tap to continue",
};

constexpr MenuWords kChinese{
    "乒乓球",
    "指尖上的乒乓球大赛",
    "开始比赛",
    "挑战模式",
    "设置",
    "帮助",
    "选择难度",
    "新手",
    "中级",
    "困难",
    "选择你的国家",
    "选择你的对手",
    "返回",
    "声音",
    "振动",
    "镜头跟随",
    "开",
    "关",
    "加载中…",
    "确定要退出游戏吗？",
    "确定",
    "取消",
    "玩法说明（1/2）",
    "手指就是球拍：触摸球台区域，球拍就会停在你指向的位置。\n"
    "移动手指去迎接来球。\n\n"
    "点击发球：抬起手指，再向对手方向稍远处点一下。\n"
    "滑动发球：先把球拍向后停一下，再向前一扫。",
    "玩法说明（2/2）",
    "来球在你的半台弹起后再击球：站位决定回球的深浅，\n"
    "击球瞬间左右移动可以把球打向左边或右边。\n\n"
    "旋转球：旋转能量槽达到三分之一时，快速连点两下，\n"
    "打出会拐弯的旋转球。\n\n"
    "规则：先得11分且领先2分者获胜；每2分换发球，\n"
    "10平后每1分换发球。球未落台或未在本方弹起即失分。",
    "点击继续",
};

}  // namespace

const MenuWords& menuWords(bool english) { return english ? kEnglish : kChinese; }

}  // namespace tt::scenes
