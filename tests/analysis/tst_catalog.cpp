/*
 * Checks the feature catalog, the delta table and the interpretation texts against figures fixed
 * in the test. These cover the counts of regions, topics and options, labels with their inner
 * blanks, text identifiers, lookups outside the catalog and every row of deltas. Face entries are
 * addressed by region, topic and option, and demeanour entries by topic and option, all counted
 * from 1. Most walks use the catalog's own count functions, so a changed count also changes how
 * many rows get compared. deltasMatchATypedInCopy guards against that by requiring the typed table
 * to be used up exactly. Lookups outside the catalog must give empty labels, zero identifiers and
 * default deltas instead of failing.
 */
#include "DeltaTable.h"
#include "FeatureCatalog.h"
#include "InterpretationTexts.h"

#include <QSet>
#include <QTest>

#include <iterator>
#include <numeric>

using namespace FeatureCatalog;

namespace {

// The whole contribution table typed in a second time, row by row, so that a changed digit in the
// program's catalog cannot go unnoticed. Never fill it from the program's own data.
struct FaceRow
{
    // The place is compared with the place the walk reaches, so the typed rows must stay in
    // region, topic, option order.
    int region;
    int topic;
    int option;
    const char16_t* label;
    // Ten values in the order DeltaTable::face returns them.
    Deltas deltas;
};

// Like FaceRow, for the demeanour catalog, which has topics but no regions; its places are printed
// with region 0.
struct MannerRow
{
    int topic;
    int option;
    const char16_t* label;
    Deltas deltas;
};

// clang-format off
const FaceRow kTypedFaceRows[] = {
    {1, 1, 1, u"大眼睛", {0, 0, 0, 2, -10, 20, 15, -5, 10, 0}},
    {1, 1, 2, u"小眼睛", {0, -2, 0, 0, 5, -10, -8, 2, -6, 0}},
    {1, 1, 3, u"细长眼睛", {0, 0, 0, 6, 6, -20, -5, 10, -10, 0}},
    {1, 2, 1, u"眼睛凸出", {-15, -15, 0, -6, -2, 5, 0, -5, 0, -2}},
    {1, 2, 2, u"眼睛凹入", {0, 0, 0, 8, 8, -10, -10, 6, -15, -6}},
    {1, 3, 1, u"三白眼", {0, -5, 0, -20, 5, -10, -15, -20, -20, 0}},
    {1, 3, 2, u"四白眼", {-10, -10, -10, -40, 0, -40, -40, -40, -40, -10}},
    {1, 4, 1, u"上视眼", {0, 6, 11, -10, 0, 0, -6, 0, -8, 0}},
    {1, 4, 2, u"下视眼", {0, 0, -4, 8, 8, 2, 10, -8, -3, 0}},
    {1, 4, 3, u"斜视眼", {0, -2, 0, -18, 0, 5, 0, -20, 0, 15}},
    {1, 5, 1, u"独眼", {-8, -15, -5, -10, 0, -30, -35, -5, -20, -2}},
    {1, 5, 2, u"阴阳眼", {0, 5, 5, -4, 0, 10, 8, -8, 3, 0}},
    {1, 5, 3, u"三角眼", {0, 10, 8, -20, 0, -2, -15, -8, -8, 0}},
    {1, 6, 1, u"眼头圆", {0, 0, 0, 4, 1, 0, 2, 8, -1, 0}},
    {1, 6, 2, u"眼头尖", {0, 6, 7, -2, 0, 5, 0, -6, 3, 1}},
    {1, 7, 1, u"有一条皱纹", {0, 0, 0, 0, 0, 0, -4, -8, 0, 5}},
    {1, 7, 2, u"有两条皱纹", {0, 0, 0, 0, 0, 2, 3, -2, 0, 1}},
    {1, 7, 3, u"有多条皱纹", {-5, -4, 0, 0, 0, 0, 0, 0, 0, -3}},
    {1, 8, 1, u"距离很近", {-2, -8, 0, -5, -11, 0, 0, 0, -5, 0}},
    {1, 8, 2, u"距离很远", {-2, -6, 0, -1, -2, 0, 0, 0, -4, 0}},
    {1, 9, 1, u"眼尾丰满润泽", {16, 11, 8, 1, 0, 20, 18, 0, 3, 32}},
    {1, 9, 2, u"眼尾凹陷", {-18, -12, -4, 11, 18, -25, -1, 11, -8, -24}},
    {1, 10, 1, u"田宅宽厚", {2, 8, 0, 3, 0, 5, 1, -3, 4, 8}},
    {1, 10, 2, u"田宅窄薄", {-2, -8, 0, 5, 5, -5, 3, 1, -2, -6}},
    {1, 11, 1, u"泪堂丰满", {5, 3, 1, 4, 0, 15, 11, -1, 8, 18}},
    {1, 11, 2, u"泪堂下陷", {-12, -13, -8, -6, 0, -18, -10, 0, -11, -18}},
    {2, 1, 1, u"眉毛长", {5, 6, 12, 6, 0, 12, 14, 2, 8, 6}},
    {2, 1, 2, u"眉毛长，而弯曲明显", {3, 1, 0, 0, -10, 4, 2, 0, -1, 6}},
    {2, 1, 3, u"眉毛明显偏短", {-1, -5, 5, -5, 1, 3, 0, -2, 1, 0}},
    {2, 2, 1, u"浓眉", {4, 0, -4, 4, 3, -3, -10, -8, 0, 15}},
    {2, 2, 2, u"淡眉", {0, 0, 4, -4, 0, 4, 6, -8, 0, 0}},
    {2, 3, 1, u"一字眉", {5, 5, 5, 8, 8, 0, 0, 10, 4, 2}},
    {2, 3, 2, u"八字眉", {-6, -3, -3, -8, -10, 0, 0, -15, -4, -2}},
    {2, 3, 3, u"倒八字眉", {5, 5, 6, 10, 10, 0, -3, 11, 8, 3}},
    {2, 4, 1, u"眉毛粗", {0, -6, -6, -6, 0, -18, -28, -2, -4, 1}},
    {2, 4, 2, u"眉毛细", {-2, 0, 2, 3, 0, 3, 5, 0, 0, 0}},
    {2, 5, 1, u"双眉相交", {-18, -2, -3, -20, 0, -30, -35, -30, -25, -12}},
    {2, 5, 2, u"眉毛散乱", {0, -8, 3, -10, -4, -5, -10, -22, -5, 0}},
    {3, 1, 1, u"大鼻", {1, 20, 15, 3, 5, 5, 0, -1, 8, 20}},
    {3, 1, 2, u"小鼻", {-1, -10, -3, -2, 0, 0, 5, 4, -2, -4}},
    {3, 2, 1, u"长鼻子", {6, 12, 10, 8, -2, 15, 12, 0, 12, 6}},
    {3, 2, 2, u"短鼻子", {-2, -5, -5, -25, 0, -5, -6, -3, -8, 0}},
    {3, 3, 1, u"鼻子高", {0, -3, 2, -10, -18, 10, 1, -20, 0, 5}},
    {3, 3, 2, u"鼻子低", {-2, -28, -20, -10, -15, -5, 0, -5, -12, -8}},
    {3, 4, 1, u"鼻子露孔", {-1, -25, -15, -30, -12, -8, -20, -38, -28, 0}},
    {3, 4, 2, u"鼻子藏孔", {0, 8, 0, 4, 5, 0, 2, 2, 3, 0}},
    {3, 5, 1, u"鼻翼大", {14, 28, 18, 12, 25, 8, 15, 0, 8, 13}},
    {3, 5, 2, u"鼻翼小", {-12, -15, -16, -8, -12, 0, 0, 0, -8, -10}},
    {3, 6, 1, u"鼻子歪斜", {0, -5, -3, -6, 0, -5, -8, -3, -8, 0}},
    {3, 6, 2, u"鼻子起节", {-1, -6, -4, -18, -5, -10, -12, -8, -15, 0}},
    {3, 7, 1, u"鼻子红色", {-5, -20, 0, -6, -6, 0, -5, -25, -14, 0}},
    {3, 7, 2, u"鼻子黄明", {10, 8, 5, 8, 5, 8, 2, 0, 3, 5}},
    {3, 8, 1, u"准头丰满", {0, 25, 12, 10, 8, 3, 8, -8, 4, 5}},
    {3, 8, 2, u"准头尖细", {0, 12, 0, -8, 0, 0, 0, 0, 0, 0}},
    {3, 8, 3, u"鹰勾鼻", {0, 0, 0, -38, 0, -10, -28, -32, -12, 0}},
    {4, 1, 1, u"大耳朵", {15, 15, 15, 20, 18, -10, -10, 5, 0, 5}},
    {4, 1, 2, u"小耳朵", {-18, -8, 5, -5, -4, 6, 0, -8, 0, -2}},
    {4, 2, 1, u"耳朵肥软", {-20, -15, -5, -8, -25, 20, 25, -25, 0, -2}},
    {4, 2, 2, u"耳朵厚硬", {18, 15, 5, 18, 18, 20, 0, 6, 5, 8}},
    {4, 2, 3, u"耳朵瘪薄", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    {4, 3, 1, u"耳轮反生", {-25, -24, -12, -10, -18, -10, -20, 0, -20, -18}},
    {4, 3, 2, u"齿轮耳", {-10, -35, -8, -40, 0, -20, -38, -10, -20, -2}},
    {4, 3, 3, u"耳廓突出", {-20, -10, 0, -25, 0, 20, 0, -30, 0, 0}},
    {4, 4, 1, u"耳垂厚实", {10, 18, 18, 20, 12, 20, 20, 20, 10, 10}},
    {4, 4, 2, u"无耳垂或耳垂浅薄", {-5, -6, -2, -5, 0, 0, 0, -2, -5, -3}},
    {5, 1, 1, u"嘴巴大", {25, 15, 6, 0, 0, 0, -4, -8, 6, 18}},
    {5, 1, 2, u"嘴巴小", {0, -3, -2, 0, 2, 2, 6, 3, 0, 0}},
    {5, 1, 3, u"嘴巴又尖又小，紧缩无力", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    {5, 2, 1, u"凹嘴", {0, 0, 0, -3, 0, 4, 12, 3, 0, 0}},
    {5, 2, 2, u"凸嘴", {-10, -25, -10, -18, -8, -10, -18, -8, -18, -8}},
    {5, 3, 1, u"歪嘴", {0, -8, 0, -26, 0, 0, -8, -5, -5, 0}},
    {5, 3, 2, u"仰月嘴", {10, 15, 10, 20, 8, 20, 30, 0, 30, 18}},
    {5, 3, 3, u"反弓嘴", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    {5, 4, 1, u"嘴唇厚", {18, 15, 10, 20, 15, 6, 18, 0, 8, 25}},
    {5, 4, 2, u"嘴唇厚，但无棱角无纹理", {-8, -35, -10, -30, -8, -2, -25, -20, -20, -2}},
    {5, 4, 3, u"嘴唇厚，肉向外翻涌", {-8, -35, -10, -30, -8, -2, -25, -20, -20, -2}},
    {5, 4, 4, u"嘴唇中间厚两侧薄", {-5, -2, -5, -4, 0, 0, 0, -6, 0, 0}},
    {5, 4, 5, u"嘴唇薄", {-3, -6, 0, -15, 0, 0, -6, 0, 0, -2}},
    {5, 5, 1, u"上唇突出", {2, 0, 0, 5, 3, 6, 6, -10, 2, 12}},
    {5, 5, 2, u"下唇突出", {0, -8, 0, -25, 0, 12, 0, -15, 0, 4}},
    {5, 6, 1, u"上唇呈现一字形", {5, 18, 10, 18, 15, 5, 15, 25, 10, 5}},
    {5, 6, 2, u"上唇呈现八字形", {-14, -12, -8, -15, 0, 0, -10, -12, -6, -5}},
    {6, 1, 1, u"人中深而长", {20, 12, 10, 18, 10, -5, 0, 10, 6, 20}},
    {6, 1, 2, u"人中浅而短", {-14, 0, 0, -15, 0, 0, 0, -6, 0, -15}},
    {6, 1, 3, u"人中狭长", {-12, -24, 0, -10, 0, -3, -6, 4, -16, -25}},
    {6, 1, 4, u"人中大而平", {-4, -6, -1, 4, -2, 10, 12, -2, 0, -2}},
    {6, 2, 1, u"人中呈漏斗型", {0, 2, 0, 0, 10, -6, -3, 10, 0, 0}},
    {6, 2, 2, u"人中呈喇叭型", {0, -3, 0, -14, -14, 14, 3, -25, 0, 0}},
    {6, 3, 1, u"人中无胡须", {-2, -12, -3, -5, 0, 3, 0, -10, -8, -3}},
    {6, 3, 2, u"人中有胡须", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    {7, 1, 1, u"牙齿大，排列齐密", {12, 18, 6, 24, 6, 5, 8, 20, 8, 12}},
    {7, 1, 2, u"牙齿大，排列稀疏", {-18, -14, -6, -24, -6, 0, -5, -6, -8, -15}},
    {7, 1, 3, u"牙齿细小，排列紧密", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    {7, 2, 1, u"重牙", {0, -5, 0, -35, -8, -3, -15, -4, -20, 0}},
    {7, 2, 2, u"暴牙", {-2, -15, -8, -38, -18, -8, -28, -4, -28, -3}},
    {7, 2, 3, u"八字牙", {-5, -15, -5, -40, -6, -5, -15, -18, -25, -5}},
    {7, 2, 4, u"暴牙，同时八字牙", {-10, -32, -12, -45, -20, -18, -40, -35, -40, -10}},
    {7, 2, 5, u"隐牙", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    {7, 3, 1, u"牙齿尖锐", {25, 0, -5, -45, 0, 0, -25, -15, -10, 20}},
    {7, 3, 2, u"牙齿方正", {1, 2, 2, 4, 0, 0, 2, 2, 0, 0}},
    {7, 4, 1, u"牙齿洁白光润", {8, 15, 12, 5, -5, 15, 15, -8, 15, 8}},
    {7, 4, 2, u"牙齿苍白，形同枯骨", {-10, -15, -8, -20, -5, -5, -10, -12, -15, -18}},
    {7, 4, 3, u"牙齿焦黄枯黑，非常脏", {-15, -20, -10, -30, -18, -5, -18, -20, -18, 0}},
    {8, 1, 1, u"方下巴", {25, 20, 12, 20, 25, -20, -25, 25, 15, 20}},
    {8, 1, 2, u"圆下巴", {8, 8, 2, 5, 5, 12, 15, -3, 3, 3}},
    {8, 1, 3, u"尖下巴", {-2, -12, 0, -35, 0, 10, 5, -12, 0, -5}},
    {8, 2, 1, u"下巴外翘", {-12, -8, 12, 20, 15, 5, 0, 20, 8, -5}},
    {8, 2, 2, u"下巴内收", {-25, -20, -8, -25, -8, -5, -18, -4, -25, -18}},
    {8, 3, 1, u"双下巴", {8, 25, 5, 25, 25, 0, 4, 4, 10, 8}},
    {8, 3, 2, u"不是双下巴", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    {9, 1, 1, u"脖子粗大", {8, 4, -5, 4, 3, -15, -34, 0, -18, 8}},
    {9, 1, 2, u"脖子细小", {-8, -8, 2, -6, -8, 10, 10, -10, 2, -2}},
    {9, 2, 1, u"歪脖子", {1, 0, 0, -28, 0, 1, -10, -24, -8, 5}},
    {9, 2, 2, u"脖子端正", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    {9, 3, 1, u"脖子有胡须", {-1, 0, 5, -8, 10, -6, -10, -2, -8, 5}},
    {9, 3, 2, u"脖子无胡须", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    {9, 4, 1, u"脖子有青筋", {-10, -8, -8, 0, 2, 5, -8, 2, -8, -6}},
    {9, 4, 2, u"脖子无青筋或不明显", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
};

// Listed by topic, then option, 38 rows in all, matching the total mannerCounts checks.
const MannerRow kTypedMannerRows[] = {
    {1, 1, u"走路抬腿高", {0, -5, 0, -8, 2, 0, -21, 0, 0, 2}},
    {1, 2, u"走路抬腿低，或拖着鞋走路", {-16, -16, -8, -10, -5, 0, 1, -12, -18, -9}},
    {1, 3, u"走路快捷，迅猛如风", {0, -3, 0, 4, 9, 0, -8, 0, 0, 0}},
    {1, 4, u"走路摇头晃脑，或蹦蹦跳跳", {0, -12, 0, -35, 0, 2, 0, -28, -25, 0}},
    {1, 5, u"走路脚跟不着地", {-4, -12, 0, -25, 0, 1, -1, -20, -20, 0}},
    {1, 6, u"走路时头部前伸超过脚步", {-12, -18, 5, 0, 2, 1, 3, 0, -3, -6}},
    {1, 7, u"走路总是低着头", {0, 2, 15, -6, 2, 0, 3, 0, 0, 0}},
    {1, 8, u"身体自然挺直，步伐沉稳", {4, 12, 8, 12, 8, -5, 25, 20, 25, 18}},
    {2, 1, u"坐姿歪斜不正，摇膝晃腿", {-3, -15, 0, -8, -2, 5, 0, -8, -6, -3}},
    {2, 2, u"坐时面容乱变，东张西望", {0, -3, 0, -25, -6, -6, -25, -20, -24, 0}},
    {2, 3, u"坐时频频掀动裤裙，双脚磨地", {0, -6, -2, -10, -8, 6, 0, -18, -18, 0}},
    {2, 4, u"坐时双腿张得很开", {-3, -6, -14, -24, -35, 8, -5, -35, -25, 0}},
    {2, 5, u"坐时喜欢架着二朗腿", {0, 1, 2, 0, 0, 2, -1, -2, 3, 0}},
    {2, 6, u"坐姿端正，神态安隐自然", {2, 12, 10, 12, 8, -8, 20, 20, 20, 12}},
    {3, 1, u"进食很快", {6, -3, 0, 4, 20, -12, -8, 10, 0, 0}},
    {3, 2, u"进食缓慢", {-8, 2, 0, 2, 0, 8, 8, 0, 4, -5}},
    {3, 3, u"进食时狼吞虎咽", {0, -5, 0, -18, 0, -35, -35, -5, -35, 0}},
    {3, 4, u"进食时露出满嘴牙齿", {-6, -28, -8, -35, -8, -8, -18, -30, -35, -6}},
    {3, 5, u"进食时东西从嘴里零碎掉下", {-6, -28, -8, -35, -8, -8, -18, -30, -35, -6}},
    {3, 6, u"平时吃得少，但身体较胖", {8, 5, 0, 10, 0, 4, 15, 5, 16, 5}},
    {3, 7, u"平时吃得多，而身体瘦弱", {-21, -18, 0, -5, 0, 0, -5, 0, 0, -5}},
    {3, 8, u"进食时不紧不慢，从容自然", {2, 5, 5, 6, 2, 6, 1, 0, 8, 2}},
    {4, 1, u"声音响亮，抑扬顿挫", {15, 10, 14, 15, 12, 12, 8, 15, 18, 15}},
    {4, 2, u"声音轻微，语缓含情", {-1, 2, 1, 2, 0, 24, 30, -4, 0, 0}},
    {4, 3, u"声音沙哑，或语带悲伤", {-12, 30, -8, -10, 0, -20, -25, -8, -35, -10}},
    {4, 4, u"声音粗硬，节奏单调", {-5, -8, -5, -18, 0, -40, -40, -12, -20, -2}},
    {4, 5, u"男人女声", {0, -18, -2, -20, -20, 0, 5, -8, -35, -8}},
    {4, 6, u"女人男声", {0, -20, -15, -20, 0, -20, -40, -8, -40, -18}},
    {4, 7, u"个小声音大", {15, 10, 15, 15, 15, 2, 6, 16, 16, 15}},
    {4, 8, u"身材高大，声音细小", {-12, -20, -8, -10, 0, 0, 5, 0, -15, -10}},
    {4, 9, u"话音先强后弱，先重后轻", {-4, -15, -5, -5, -4, 0, 0, 0, -8, -5}},
    {4, 10, u"话音先弱后强，先轻后重", {0, 10, 5, 5, 12, 5, 10, 8, 2, 3}},
    {5, 1, u"说话夸夸其谈，手舞足蹈", {0, -10, -2, -28, -18, 2, 0, -25, -25, 2}},
    {5, 2, u"说话时东张西望，左顾右盼", {-2, -8, -1, -20, 0, -3, -12, -18, -20, 0}},
    {5, 3, u"语无伦次或边说边笑", {0, 6, 8, -20, 1, 0, 0, -28, -20, 0}},
    {5, 4, u"先笑后说话，或说话闭起眼睛", {0, 6, 4, -24, 5, 4, 1, -25, -2, 0}},
    {5, 5, u"说话缓慢，软声细语", {0, 5, 3, 6, 0, 25, 35, 5, 15, 4}},
    {5, 6, u"说话时伸出舌头上下乱舔", {0, -5, -4, -15, 2, 2, 6, -25, -18, 12}},
};
// clang-format on

QString where(int region, int topic, int option)
{
    // For example 5, 3, 2 gives "5.3.2", and demeanour option 10 of topic 4 shows as "0.4.10".
    return QStringLiteral("%1.%2.%3").arg(region).arg(topic).arg(option);
}

// An option's place and its ten deltas as one line, so that a mismatch names the row.
QString describe(const QString& place, const Deltas& deltas)
{
    QStringList values;
    for (int d : deltas)
        values << QString::number(d);
    // Comparing these joined lines makes a failing QCOMPARE print both rows in full, instead of
    // only reporting that two Deltas differ.
    return place + QStringLiteral(": ") + values.join(QLatin1Char(' '));
}

} // namespace

class TestCatalog : public QObject
{
    Q_OBJECT

private slots:
    void faceCounts();
    void mannerCounts();
    void labelsKeepTheirBlanks_data();
    void labelsKeepTheirBlanks();
    void faceTextIdentifiers();
    void mannerTextIdentifiers();
    void textIdentifiersNeverCollide();
    void outOfCatalogLookups_data();
    void outOfCatalogLookups();
    void outOfCatalogMannerLookups();
    void deltasMatchATypedInCopy();
    void deltasStayWithinBounds();
    void allZeroOptionsAreExactlyTheNamedTen();
    void identicalRowsAreExactlyTheNamedPairs();
    void blankTextsAreSingleBlanks();
    void unknownTextIsEmpty();
};

// Walks every face topic through the catalog's own counts, checking each name and label and that
// one past the end comes back empty. The sums must then reach the fixed totals.
void TestCatalog::faceCounts()
{
    QCOMPARE(regionCount(), 9);
    // Topic counts of regions 1 to 9 in order: 11+5+8+4+6+3+4+3+4 = 48, the total checked after
    // the walk.
    const int expectedTopics[] = {11, 5, 8, 4, 6, 3, 4, 3, 4};
    int topics = 0;
    int options = 0;
    int maxOptions = 0;
    for (int r = 1; r <= regionCount(); ++r) {
        QCOMPARE(topicCount(r), expectedTopics[r - 1]);
        for (int t = 1; t <= topicCount(r); ++t) {
            ++topics;
            const int n = optionCount(r, t);
            QVERIFY2(n >= 2 && n <= 5, qPrintable(QStringLiteral("topic %1.%2").arg(r).arg(t)));
            QVERIFY(!topicName(r, t).isEmpty());
            for (int k = 1; k <= n; ++k)
                QVERIFY(!optionLabel(r, t, k).isEmpty());
            // One past the last option must give an empty label, so a count and its labels cannot
            // drift apart by one.
            QVERIFY(optionLabel(r, t, n + 1).isEmpty());
            options += n;
            maxOptions = std::max(maxOptions, n);
        }
        QVERIFY(topicName(r, topicCount(r) + 1).isEmpty());
    }
    QCOMPARE(topics, 48);
    QCOMPARE(options, 118);
    QCOMPARE(maxOptions, 5);
    // Both 5.4 and 7.2 must reach the maximum of five options.
    QCOMPARE(optionCount(5, 4), 5);
    QCOMPARE(optionCount(7, 2), 5);
}

// The five demeanour topics hold 8+6+8+10+6 = 38 options. The loop bound is fixed at 5 because
// mannerTopicCount was just checked to be 5.
void TestCatalog::mannerCounts()
{
    QCOMPARE(mannerTopicCount(), 5);
    const int expected[] = {8, 6, 8, 10, 6};
    int options = 0;
    for (int t = 1; t <= 5; ++t) {
        QCOMPARE(mannerOptionCount(t), expected[t - 1]);
        for (int k = 1; k <= mannerOptionCount(t); ++k) {
            const QString label = mannerOptionLabel(t, k);
            QVERIFY(!label.isEmpty());
            // Demeanour labels must carry no leading or trailing blanks, whereas face topic names
            // keep blanks inside them.
            QCOMPARE(label, label.trimmed());
        }
        QVERIFY(mannerOptionLabel(t, mannerOptionCount(t) + 1).isEmpty());
        options += mannerOptionCount(t);
    }
    QCOMPARE(options, 38);
}

void TestCatalog::labelsKeepTheirBlanks_data()
{
    QTest::addColumn<QString>("actual");
    QTest::addColumn<QString>("expected");
    // Each lookup runs once, when the data table is built. The expected strings keep the exact
    // inner blanks: two spaces in topics 1.3 and 3.4, and single spaces in 1.10.
    QTest::newRow("region 1") << regionName(1) << QStringLiteral("眼睛");
    QTest::newRow("region 9") << regionName(9) << QStringLiteral("脖子");
    QTest::newRow("eye whites") << topicName(1, 3) << QStringLiteral("眼  白");
    QTest::newRow("nostrils") << topicName(3, 4) << QStringLiteral("鼻  孔");
    QTest::newRow("palace") << topicName(1, 10) << QStringLiteral("田 宅 宫");
    QTest::newRow("first option") << optionLabel(1, 1, 1) << QStringLiteral("大眼睛");
    QTest::newRow("last option") << optionLabel(9, 4, 2) << QStringLiteral("脖子无青筋或不明显");
    QTest::newRow("comma label") << optionLabel(5, 1, 3) << QStringLiteral("嘴巴又尖又小，紧缩无力");
    QTest::newRow("gait") << mannerTopicName(1) << QStringLiteral("走相");
    QTest::newRow("speech") << mannerTopicName(5) << QStringLiteral("言谈");
    QTest::newRow("voice 10") << mannerOptionLabel(4, 10) << QStringLiteral("话音先弱后强，先轻后重");
    QTest::newRow("sitting 5") << mannerOptionLabel(2, 5) << QStringLiteral("坐时喜欢架着二朗腿");
}

void TestCatalog::labelsKeepTheirBlanks()
{
    QFETCH(QString, actual);
    QFETCH(QString, expected);
    QCOMPARE(actual, expected);
}

void TestCatalog::faceTextIdentifiers()
{
    // Each face topic's texts are numbered together: first the description, then meaning and
    // strategy for each option in turn. Topic 1.1, with three options, therefore takes 102 to 108.
    // At the far end, 9.4 starts at 618, and its second option's strategy is 618 + 2 × 2 = 622.
    QCOMPARE(descriptionId(1, 1), 102);
    QCOMPARE(meaningId(1, 1, 1), 103);
    QCOMPARE(strategyId(1, 1, 1), 104);
    QCOMPARE(meaningId(1, 1, 2), 105);
    QCOMPARE(strategyId(1, 1, 2), 106);
    QCOMPARE(meaningId(1, 1, 3), 107);
    QCOMPARE(strategyId(1, 1, 3), 108);
    QCOMPARE(descriptionId(9, 4), 618);
    QCOMPARE(strategyId(9, 4, 2), 622);
}

void TestCatalog::mannerTextIdentifiers()
{
    // Each demeanour option has a temperament text followed by a fate text one higher: 700/701 for
    // 1.1, 702/703 for 1.2, and 840/841 for the last option, 5.6.
    QCOMPARE(temperamentId(1, 1), 700);
    QCOMPARE(fateId(1, 1), 701);
    QCOMPARE(temperamentId(1, 2), 702);
    QCOMPARE(fateId(1, 2), 703);
    QCOMPARE(temperamentId(5, 6), 840);
    QCOMPARE(fateId(5, 6), 841);
}

// The face gives one description per topic and two texts per option, and the demeanour gives two
// texts per option: 48 + 2 × 118 + 2 × 38 = 360. A set of the same size proves that no two
// identifiers coincide. Each must be positive, because 0 is what lookups outside the catalog
// return.
void TestCatalog::textIdentifiersNeverCollide()
{
    QSet<int> ids;
    int count = 0;
    auto add = [&](int id) {
        QVERIFY(id > 0);
        ids.insert(id);
        ++count;
    };
    for (int r = 1; r <= regionCount(); ++r)
        for (int t = 1; t <= topicCount(r); ++t) {
            add(descriptionId(r, t));
            for (int k = 1; k <= optionCount(r, t); ++k) {
                add(meaningId(r, t, k));
                add(strategyId(r, t, k));
            }
        }
    for (int t = 1; t <= mannerTopicCount(); ++t)
        for (int k = 1; k <= mannerOptionCount(t); ++k) {
            add(temperamentId(t, k));
            add(fateId(t, k));
        }
    QCOMPARE(count, 360);
    QCOMPARE(ids.size(), 360);
}

// Each row leaves the catalog in a different way: one coordinate just past either end, zero,
// negative values, and the limits of a signed 16-bit integer.
void TestCatalog::outOfCatalogLookups_data()
{
    QTest::addColumn<int>("region");
    QTest::addColumn<int>("topic");
    QTest::addColumn<int>("option");
    QTest::newRow("region 0") << 0 << 1 << 1;
    QTest::newRow("region 10") << 10 << 1 << 1;
    QTest::newRow("topic 12 of region 1") << 1 << 12 << 1;
    // Region 6 has three topics and 5.4 has five options, so both rows sit one step past the end.
    QTest::newRow("topic 4 of region 6") << 6 << 4 << 1;
    QTest::newRow("option 6 of 5.4") << 5 << 4 << 6;
    QTest::newRow("option 0") << 1 << 1 << 0;
    QTest::newRow("negative") << -1 << -7 << -3;
    QTest::newRow("huge") << 32767 << 32767 << 32767;
    QTest::newRow("most negative 16-bit") << -32768 << -32768 << -32768;
}

void TestCatalog::outOfCatalogLookups()
{
    QFETCH(int, region);
    QFETCH(int, topic);
    QFETCH(int, option);
    QCOMPARE(DeltaTable::face(region, topic, option), Deltas{});
    QVERIFY(optionLabel(region, topic, option).isEmpty());
    QCOMPARE(meaningId(region, topic, option), 0);
    QCOMPARE(strategyId(region, topic, option), 0);
    // Some rows, such as option 6 of 5.4 or option 0 of 1.1, name a real topic whose count,
    // description and name are valid. Those three are therefore checked only when the topic itself
    // lies outside the catalog.
    if (!isFaceTopic(region, topic)) {
        QCOMPARE(optionCount(region, topic), 0);
        QCOMPARE(descriptionId(region, topic), 0);
        QVERIFY(topicName(region, topic).isEmpty());
    }
}

void TestCatalog::outOfCatalogMannerLookups()
{
    // Covers topics 0 and 6, option 7 of topic 2 (which has six), option 11 of topic 4 (which has
    // ten), option 0, negatives and the 16-bit maximum.
    const QList<QPair<int, int>> outside = {{0, 1}, {6, 1}, {2, 7}, {4, 11}, {1, 0}, {-1, -1}, {32767, 32767}};
    for (const auto& [topic, option] : outside) {
        QCOMPARE(DeltaTable::manner(topic, option), Deltas{});
        QVERIFY(mannerOptionLabel(topic, option).isEmpty());
        QCOMPARE(temperamentId(topic, option), 0);
        QCOMPARE(fateId(topic, option), 0);
    }
}

void TestCatalog::deltasMatchATypedInCopy()
{
    // Walk the catalog and the typed-in table side by side: a row missing, added, moved or changed in
    // the program shows up with its place.
    const FaceRow* row = std::begin(kTypedFaceRows);
    // The typed-row pointer advances with the innermost loop, one row per catalog option.
    for (int r = 1; r <= regionCount(); ++r)
        for (int t = 1; t <= topicCount(r); ++t)
            for (int k = 1; k <= optionCount(r, t); ++k, ++row) {
                // Checking against the end before the row is read stops a catalog longer than the
                // table from reading past the array.
                QVERIFY2(row != std::end(kTypedFaceRows), qPrintable(where(r, t, k)));
                // Places are compared as strings, so a row that is missing or moved reports both
                // places, and the walk stops at the first mismatch.
                QCOMPARE(where(r, t, k), where(row->region, row->topic, row->option));
                QCOMPARE(optionLabel(r, t, k), QString::fromUtf16(row->label));
                QCOMPARE(describe(where(r, t, k), DeltaTable::face(r, t, k)), describe(where(r, t, k), row->deltas));
            }
    // Once the walk ends the table must be used up, which catches a catalog that has lost rows at
    // its end.
    QVERIFY(row == std::end(kTypedFaceRows));

    const MannerRow* manner = std::begin(kTypedMannerRows);
    for (int t = 1; t <= mannerTopicCount(); ++t)
        for (int k = 1; k <= mannerOptionCount(t); ++k, ++manner) {
            QVERIFY2(manner != std::end(kTypedMannerRows), qPrintable(where(0, t, k)));
            QCOMPARE(where(0, t, k), where(0, manner->topic, manner->option));
            QCOMPARE(mannerOptionLabel(t, k), QString::fromUtf16(manner->label));
            QCOMPARE(describe(where(0, t, k), DeltaTable::manner(t, k)), describe(where(0, t, k), manner->deltas));
        }
    QVERIFY(manner == std::end(kTypedMannerRows));
}

void TestCatalog::deltasStayWithinBounds()
{
    // Both extremes start at 0, so the final compares hold only if some row sums below zero and
    // some above.
    int minSum = 0;
    int maxSum = 0;
    auto check = [&](const Deltas& d, int lo, int hi, const QString& what) {
        for (int v : d)
            QVERIFY2(v >= lo && v <= hi, qPrintable(what));
        const int sum = std::accumulate(d.begin(), d.end(), 0);
        // Besides the per-value range, each row's ten values must add to a total between -262 and
        // 161.
        QVERIFY2(sum >= -262 && sum <= 161, qPrintable(what));
        minSum = std::min(minSum, sum);
        maxSum = std::max(maxSum, sum);
    };
    for (int r = 1; r <= regionCount(); ++r)
        for (int t = 1; t <= topicCount(r); ++t)
            for (int k = 1; k <= optionCount(r, t); ++k)
                check(DeltaTable::face(r, t, k), -45, 32, optionLabel(r, t, k));
    for (int t = 1; t <= mannerTopicCount(); ++t)
        for (int k = 1; k <= mannerOptionCount(t); ++k)
            check(DeltaTable::manner(t, k), -40, 35, mannerOptionLabel(t, k));
    // The extremes are reached, so a row typed with the wrong sign or a dropped digit shows up here.
    QCOMPARE(minSum, -262);
    // In the typed table the lowest sum, -262, is row 7.2.4. The highest, 161, is row 5.3.2:
    // 10+15+10+20+8+20+30+0+30+18.
    QCOMPARE(maxSum, 161);
}

// Collects, in catalog order, the face options whose deltas equal a default Deltas, so the
// expected list must follow region, topic, option order.
void TestCatalog::allZeroOptionsAreExactlyTheNamedTen()
{
    QStringList zero;
    for (int r = 1; r <= regionCount(); ++r)
        for (int t = 1; t <= topicCount(r); ++t)
            for (int k = 1; k <= optionCount(r, t); ++k)
                if (DeltaTable::face(r, t, k) == Deltas{})
                    zero << optionLabel(r, t, k);
    const QStringList expected = {
        QStringLiteral("耳朵瘪薄"),
        QStringLiteral("嘴巴又尖又小，紧缩无力"),
        QStringLiteral("反弓嘴"),
        QStringLiteral("人中有胡须"),
        QStringLiteral("牙齿细小，排列紧密"),
        QStringLiteral("隐牙"),
        QStringLiteral("不是双下巴"),
        QStringLiteral("脖子端正"),
        QStringLiteral("脖子无胡须"),
        QStringLiteral("脖子无青筋或不明显"),
    };
    QCOMPARE(zero, expected);
    // No demeanour option may have default deltas.
    for (int t = 1; t <= mannerTopicCount(); ++t)
        for (int k = 1; k <= mannerOptionCount(t); ++k)
            QVERIFY(DeltaTable::manner(t, k) != Deltas{});
}

// Only face options with non-default deltas take part, since the ten default ones were pinned
// above and would all match one another. Exactly one identical pair may remain, 5.4.2 and 5.4.3.
void TestCatalog::identicalRowsAreExactlyTheNamedPairs()
{
    QList<QPair<QString, Deltas>> face;
    for (int r = 1; r <= regionCount(); ++r)
        for (int t = 1; t <= topicCount(r); ++t)
            for (int k = 1; k <= optionCount(r, t); ++k)
                if (DeltaTable::face(r, t, k) != Deltas{})
                    face.append({optionLabel(r, t, k), DeltaTable::face(r, t, k)});
    QStringList pairs;
    for (int i = 0; i < face.size(); ++i)
        for (int j = i + 1; j < face.size(); ++j)
            if (face[i].second == face[j].second)
                pairs << face[i].first + QLatin1Char('=') + face[j].first;
    QCOMPARE(pairs, QStringList{QStringLiteral("嘴唇厚，但无棱角无纹理=嘴唇厚，肉向外翻涌")});

    QStringList mannerPairs;
    for (int t1 = 1; t1 <= 5; ++t1)
        for (int k1 = 1; k1 <= mannerOptionCount(t1); ++k1)
            for (int t2 = t1; t2 <= 5; ++t2)
                for (int k2 = (t2 == t1 ? k1 + 1 : 1); k2 <= mannerOptionCount(t2); ++k2)
                    if (DeltaTable::manner(t1, k1) == DeltaTable::manner(t2, k2))
                        mannerPairs << mannerOptionLabel(t1, k1) + QLatin1Char('=') + mannerOptionLabel(t2, k2);
    QCOMPARE(mannerPairs, QStringList{QStringLiteral("进食时露出满嘴牙齿=进食时东西从嘴里零碎掉下")});
}

void TestCatalog::blankTextsAreSingleBlanks()
{
    // Each of these eleven identifiers must exist and hold exactly one space. By
    // faceTextIdentifiers, 618 is the description of 9.4 and 622 the strategy of 9.4.2.
    for (int id : {329, 386, 493, 534, 580, 604, 613, 622, 539, 591, 618}) {
        QVERIFY2(InterpretationTexts::contains(id), qPrintable(QString::number(id)));
        QCOMPARE(InterpretationTexts::text(id), QStringLiteral(" "));
    }
}

void TestCatalog::unknownTextIsEmpty()
{
    // Covers 0, which lookups outside the catalog return, 101, just below the first description
    // 102, and values beyond every catalog text; each gives an empty string.
    for (int id : {0, -1, 101, 999, 100000})
        QVERIFY(InterpretationTexts::text(id).isEmpty());
}

// Runs the slots without creating any application object.
QTEST_APPLESS_MAIN(TestCatalog)
#include "tst_catalog.moc"
