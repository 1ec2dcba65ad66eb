#include "FaceGeometry.h"

#include "FeatureCatalog.h"

#include <QCoreApplication>

#include <cmath>

namespace FaceGeometry {
namespace {

// The classical proportions the thresholds come from:
// - 三庭五眼: the face is five eyes wide at the eyes (so an eye is about a fifth of the face's width), and
//   the space between the eyes is one eye's width; the face is three equal courts high (hairline to brow,
//   brow to nose base, nose base to chin).
// - 鼻翼宽同内眦距: the nose's wings are as wide apart as the inner eye corners (the middle "eye").
// - 口宽齐瞳: the mouth corners sit below the pupils, so the mouth is about as wide as the eye centres
//   are apart.
// - 眉长过目: an eyebrow is longer than its eye.
// - 人中 is about a third of the lower court; with the courts and the eye distance of an average face
//   that is a third of the distance between the eye centres.
// Where a measure has no classical figure (the arch of a brow, the lift of the mouth corners, the width
// of the chin), the thresholds mark what is clearly beyond an average adult face.
constexpr double kOpenEnd = 10.0;

const std::vector<Rule> kRules = {
    {1, 1, Ratio::EyeOpening, 0.22, kOpenEnd, 3, 0, 0,
     QT_TRANSLATE_NOOP("FaceGeometry", "眼裂高度不到眼宽的五分之一强，眼形细长。")},
    {1, 1, Ratio::EyeWidth, 0.18, 0.22, 2, 0, 1,
     QT_TRANSLATE_NOOP("FaceGeometry", "三庭五眼：眼宽约为脸宽的五分之一。")},
    {1, 8, Ratio::EyeGap, 0.9, 1.1, 1, 0, 2, QT_TRANSLATE_NOOP("FaceGeometry", "三庭五眼：两眼之间正好放下一只眼。")},
    {2, 1, Ratio::BrowArch, 0.0, 0.16, 0, 0, 2,
     QT_TRANSLATE_NOOP("FaceGeometry", "眉长过目，眉峰高出眉头眉尾连线明显。"), false, Ratio::BrowLength, 1.45},
    {2, 1, Ratio::BrowLength, 1.1, 1.45, 3, 0, 1, QT_TRANSLATE_NOOP("FaceGeometry", "眉长过目：眉毛应比眼睛长。")},
    {2, 3, Ratio::BrowSlant, -0.08, 0.18, 2, 0, 3,
     QT_TRANSLATE_NOOP("FaceGeometry", "眉尾比眉头低为八字，高出很多为倒八字。")},
    {2, 3, Ratio::BrowArch, 0.07, kOpenEnd, 1, 0, 0,
     QT_TRANSLATE_NOOP("FaceGeometry", "眉身平直、眉尾不升不降为一字眉。")},
    {3, 1, Ratio::NoseSize, 0.6, 0.85, 2, 0, 1,
     QT_TRANSLATE_NOOP("FaceGeometry", "鼻长与鼻翼宽合起来，和两眼间距相比。")},
    {3, 2, Ratio::NoseLength, 0.65, 0.9, 2, 0, 1,
     QT_TRANSLATE_NOOP("FaceGeometry", "三庭：鼻长（山根至鼻底）与两眼中心距相比。")},
    {3, 5, Ratio::WingWidth, 0.9, 1.25, 2, 0, 1,
     QT_TRANSLATE_NOOP("FaceGeometry", "鼻翼宽同内眦距：两翼之宽约等于两眼内角之距。")},
    {3, 6, Ratio::NoseOffset, 0.0, 0.12, 0, 0, 1, QT_TRANSLATE_NOOP("FaceGeometry", "鼻尖明显偏离两眼之间的中线。")},
    {5, 1, Ratio::MouthWidth, 0.8, 1.15, 2, 0, 1,
     QT_TRANSLATE_NOOP("FaceGeometry", "口宽齐瞳：嘴角约在两眼瞳孔的正下方。")},
    {5, 3, Ratio::MouthTilt, 0.0, 0.08, 0, 0, 1, QT_TRANSLATE_NOOP("FaceGeometry", "两边嘴角高低明显不同。")},
    {5, 3, Ratio::MouthCornerLift, -0.03, 0.06, 3, 0, 2,
     QT_TRANSLATE_NOOP("FaceGeometry", "嘴角高于双唇合缝为仰月，低于为反弓。")},
    {5, 4, Ratio::LipThickness, 0.25, 0.45, 5, 0, 1,
     QT_TRANSLATE_NOOP("FaceGeometry", "上下唇合起来的厚度与嘴宽相比（只在闭嘴时测量）。"), true},
    {6, 1, Ratio::Philtrum, 0.28, 0.4, 2, 0, 1,
     QT_TRANSLATE_NOOP("FaceGeometry", "人中约为下庭的三分之一；深浅须自行查看。")},
    {8, 1, Ratio::ChinWidth, 0.3, 0.42, 3, 2, 1,
     QT_TRANSLATE_NOOP("FaceGeometry", "下巴在嘴下的宽度与脸宽相比：窄为尖，宽为方。")},
};

// The camera turned the head this far at most; a mouth opened this much no longer shows its lips.
const Limits kLimits = {20.0, 25.0, 45.0, 24.0, 0.08};

const char* const kRatioNames[int(Ratio::Count)] = {
    QT_TRANSLATE_NOOP("FaceGeometry", "眼宽 / 脸宽"),
    QT_TRANSLATE_NOOP("FaceGeometry", "眼高 / 眼宽"),
    QT_TRANSLATE_NOOP("FaceGeometry", "两眼间距 / 眼宽"),
    QT_TRANSLATE_NOOP("FaceGeometry", "眉长 / 眼宽"),
    QT_TRANSLATE_NOOP("FaceGeometry", "眉峰高 / 眉长"),
    QT_TRANSLATE_NOOP("FaceGeometry", "眉尾高出眉头 / 眉长"),
    QT_TRANSLATE_NOOP("FaceGeometry", "鼻子大小 / 两眼中心距"),
    QT_TRANSLATE_NOOP("FaceGeometry", "鼻长 / 两眼中心距"),
    QT_TRANSLATE_NOOP("FaceGeometry", "鼻尖偏离中线 / 两眼中心距"),
    QT_TRANSLATE_NOOP("FaceGeometry", "鼻翼宽 / 两眼间距"),
    QT_TRANSLATE_NOOP("FaceGeometry", "嘴宽 / 两眼中心距"),
    QT_TRANSLATE_NOOP("FaceGeometry", "嘴角上扬 / 嘴宽"),
    QT_TRANSLATE_NOOP("FaceGeometry", "两嘴角高低差 / 嘴宽"),
    QT_TRANSLATE_NOOP("FaceGeometry", "唇厚 / 嘴宽"),
    QT_TRANSLATE_NOOP("FaceGeometry", "人中长 / 两眼中心距"),
    QT_TRANSLATE_NOOP("FaceGeometry", "下巴宽 / 脸宽"),
    QT_TRANSLATE_NOOP("FaceGeometry", "双唇张开 / 嘴宽"),
};

QString tr(const char* text)
{
    return QCoreApplication::translate("FaceGeometry", text);
}

double distance(QPointF a, QPointF b)
{
    return std::hypot(a.x() - b.x(), a.y() - b.y());
}

QPointF middle(QPointF a, QPointF b)
{
    return (a + b) / 2;
}

// Coordinates in the face's own frame: x along the eye line from the person's right eye to the left one,
// y at right angles pointing to the chin. Heights read here do not change when the photo is turned.
class FaceFrame
{
public:
    FaceFrame(QPointF origin, QPointF along) : m_origin(origin)
    {
        const double length = std::hypot(along.x(), along.y());
        m_x = length > 0 ? along / length : QPointF(1, 0);
    }
    double x(QPointF p) const { return QPointF::dotProduct(p - m_origin, m_x); }
    double y(QPointF p) const { return QPointF::dotProduct(p - m_origin, QPointF(-m_x.y(), m_x.x())); }

private:
    QPointF m_origin;
    QPointF m_x;
};

struct Brow
{
    double length = 0;
    double arch = 0;
    double slant = 0;
};

Brow measureBrow(const FaceFrame& frame, QPointF outer, QPointF inner, QPointF peak)
{
    Brow b;
    b.length = distance(outer, inner);
    if (b.length <= 0)
        return b;
    const double yOuter = frame.y(outer), yInner = frame.y(inner);
    const double xOuter = frame.x(outer), xInner = frame.x(inner), xPeak = frame.x(peak);
    // Height of the peak above the straight line from head to tail, at the peak's place along it.
    const double t = std::abs(xInner - xOuter) > 0 ? (xPeak - xOuter) / (xInner - xOuter) : 0.5;
    const double yLine = yOuter + t * (yInner - yOuter);
    b.arch = (yLine - frame.y(peak)) / b.length;
    b.slant = (yInner - yOuter) / b.length;
    return b;
}

double ratio(double a, double b)
{
    return b > 0 ? a / b : 0;
}

QString number(double value)
{
    return QString::number(value, 'f', 2);
}

// A rule open on one side reads as a bound ("≥ 0.22"), not as an interval up to a sentinel.
QString normalRange(const Rule& rule)
{
    if (rule.low <= 0 && rule.below == rule.within)
        return QStringLiteral("≤ %1").arg(number(rule.high));
    if (rule.high >= kOpenEnd)
        return QStringLiteral("≥ %1").arg(number(rule.low));
    return QStringLiteral("%1–%2").arg(number(rule.low), number(rule.high));
}

} // namespace

QString ratioName(Ratio r)
{
    return r < Ratio::Count ? tr(kRatioNames[int(r)]) : QString();
}

Measures measure(const std::vector<QPointF>& p)
{
    using namespace Mesh;
    Measures m;
    if (p.size() < size_t(kPointCount))
        return m;
    const QPointF rightEye = middle(p[kRightEyeOuter], p[kRightEyeInner]);
    const QPointF leftEye = middle(p[kLeftEyeOuter], p[kLeftEyeInner]);
    const FaceFrame frame(middle(rightEye, leftEye), leftEye - rightEye);
    m.eyeDistance = distance(rightEye, leftEye);
    m.rightEyeWidth = distance(p[kRightEyeOuter], p[kRightEyeInner]);
    m.leftEyeWidth = distance(p[kLeftEyeOuter], p[kLeftEyeInner]);
    const double eyeWidth = (m.rightEyeWidth + m.leftEyeWidth) / 2;
    const double faceWidth = distance(p[kRightCheek], p[kLeftCheek]);
    const double innerGap = distance(p[kRightEyeInner], p[kLeftEyeInner]);
    const double mouthWidth = distance(p[kRightMouthCorner], p[kLeftMouthCorner]);
    const double noseLength = distance(p[kNasion], p[kNoseBase]);
    const double wingWidth = distance(p[kRightWing], p[kLeftWing]);

    const Brow right = measureBrow(frame, middle(p[kRightBrowOuterUpper], p[kRightBrowOuterLower]),
                                   middle(p[kRightBrowInnerUpper], p[kRightBrowInnerLower]), p[kRightBrowPeak]);
    const Brow left = measureBrow(frame, middle(p[kLeftBrowOuterUpper], p[kLeftBrowOuterLower]),
                                  middle(p[kLeftBrowInnerUpper], p[kLeftBrowInnerLower]), p[kLeftBrowPeak]);
    m.rightBrowLength = ratio(right.length, m.rightEyeWidth);
    m.leftBrowLength = ratio(left.length, m.leftEyeWidth);

    auto set = [&m](Ratio r, double v) { m.value[int(r)] = v; };
    set(Ratio::EyeWidth, ratio(eyeWidth, faceWidth));
    set(Ratio::EyeOpening, (ratio(distance(p[kRightEyeUpper], p[kRightEyeLower]), m.rightEyeWidth) +
                            ratio(distance(p[kLeftEyeUpper], p[kLeftEyeLower]), m.leftEyeWidth)) /
                               2);
    set(Ratio::EyeGap, ratio(innerGap, eyeWidth));
    set(Ratio::BrowLength, ratio((right.length + left.length) / 2, eyeWidth));
    set(Ratio::BrowArch, (right.arch + left.arch) / 2);
    set(Ratio::BrowSlant, (right.slant + left.slant) / 2);
    set(Ratio::NoseSize, ratio(std::sqrt(noseLength * wingWidth), m.eyeDistance));
    set(Ratio::NoseLength, ratio(noseLength, m.eyeDistance));
    const double midline = frame.x(middle(p[kRightEyeInner], p[kLeftEyeInner]));
    set(Ratio::NoseOffset, ratio(std::abs(frame.x(p[kNoseTip]) - midline), m.eyeDistance));
    set(Ratio::WingWidth, ratio(wingWidth, innerGap));
    set(Ratio::MouthWidth, ratio(mouthWidth, m.eyeDistance));
    const double seam = frame.y(middle(p[kUpperLipInner], p[kLowerLipInner]));
    const double corners = (frame.y(p[kRightMouthCorner]) + frame.y(p[kLeftMouthCorner])) / 2;
    set(Ratio::MouthCornerLift, ratio(seam - corners, mouthWidth));
    set(Ratio::MouthTilt, ratio(std::abs(frame.y(p[kRightMouthCorner]) - frame.y(p[kLeftMouthCorner])), mouthWidth));
    set(Ratio::LipThickness,
        ratio(distance(p[kUpperLipTop], p[kUpperLipInner]) + distance(p[kLowerLipInner], p[kLowerLipBottom]),
              mouthWidth));
    set(Ratio::Philtrum, ratio(distance(p[kNoseBase], p[kUpperLipTop]), m.eyeDistance));
    set(Ratio::ChinWidth, ratio(distance(p[kRightChinSide], p[kLeftChinSide]), faceWidth));
    set(Ratio::MouthOpening, ratio(distance(p[kUpperLipInner], p[kLowerLipInner]), mouthWidth));
    return m;
}

const std::vector<Rule>& rules()
{
    return kRules;
}

const Limits& limits()
{
    return kLimits;
}

QString refusalText(Refusal refusal, int faces)
{
    switch (refusal) {
    case Refusal::None:
        return QString();
    case Refusal::NoFace:
        return tr("照片中没有找到人脸。");
    case Refusal::SeveralFaces:
        return QCoreApplication::translate("FaceGeometry", "照片中有 %n 张人脸，请选择一张。", nullptr, faces);
    case Refusal::TooSmall:
        return tr("照片中的脸太小，无法可靠测量：两眼中心之间至少要有 %1 像素。")
            .arg(int(std::ceil(kLimits.minEyeDistance)));
    case Refusal::TurnedAway:
        return tr("脸部偏转过大，无法可靠测量，请换一张正面照片。");
    }
    return QString();
}

Refusal check(const std::vector<Face>& faces)
{
    if (faces.empty())
        return Refusal::NoFace;
    if (faces.size() > 1)
        return Refusal::SeveralFaces;
    const Face& face = faces.front();
    // A turned head also brings the eyes closer together; the turn is the reason to give.
    if (std::abs(face.yaw) > kLimits.maxYaw || std::abs(face.pitch) > kLimits.maxPitch ||
        std::abs(face.roll) > kLimits.maxRoll)
        return Refusal::TurnedAway;
    if (measure(face.points).eyeDistance < kLimits.minEyeDistance)
        return Refusal::TooSmall;
    return Refusal::None;
}

QString cannotJudgeText()
{
    return tr("无法从照片判断");
}

std::vector<Suggestion> suggest(const Measures& measures)
{
    const bool mouthOpen = measures[Ratio::MouthOpening] > kLimits.maxMouthOpening;
    std::vector<Suggestion> rows;
    for (int region = 1; region <= FeatureCatalog::regionCount(); ++region) {
        for (int topic = 1; topic <= FeatureCatalog::topicCount(region); ++topic) {
            Suggestion row;
            row.region = region;
            row.topic = topic;
            bool covered = false;
            bool skip = false;
            for (const Rule& rule : kRules) {
                if (rule.region != region || rule.topic != topic)
                    continue;
                covered = true;
                if (rule.closedMouthOnly && mouthOpen) {
                    skip = true;
                    break;
                }
                if (rule.guard && measures[*rule.guard] < rule.guardMin)
                    continue;
                const double v = measures[rule.ratio];
                const int option = v < rule.low ? rule.below : (v > rule.high ? rule.above : rule.within);
                row.judged = true;
                row.option = option;
                row.value = v;
                row.rule = &rule;
                if (option != 0)
                    break;
            }
            if (skip)
                continue;
            if (covered && row.rule) {
                row.measured =
                    tr("%1 = %2，标准 %3").arg(ratioName(row.rule->ratio), number(row.value), normalRange(*row.rule));
                row.reason = tr(row.rule->reason);
            } else {
                row.reason = cannotJudgeText();
            }
            rows.push_back(row);
        }
    }
    return rows;
}

} // namespace FaceGeometry
