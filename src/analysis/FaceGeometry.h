#pragma once

#include <QPointF>
#include <QRectF>
#include <QString>

#include <optional>
#include <vector>

// What the geometry of a photographed face can say about the face topics: ratios measured on the face
// mesh's landmarks, and a table of rules that turns each ratio into a suggested option. Every ratio is
// taken between two lengths of the same face, so the photo's size and the face's position and turn in
// the picture do not matter. "Left" and "right" are the person's own sides.
namespace FaceGeometry {

// Points of the 468-point face mesh that the measures use. The person's right eye is on the image's
// left in a frontal, unmirrored photo.
namespace Mesh {
constexpr int kPointCount = 468;
constexpr int kRightEyeOuter = 33, kRightEyeInner = 133, kRightEyeUpper = 159, kRightEyeLower = 145;
constexpr int kLeftEyeOuter = 263, kLeftEyeInner = 362, kLeftEyeUpper = 386, kLeftEyeLower = 374;
constexpr int kRightBrowOuterUpper = 70, kRightBrowOuterLower = 46, kRightBrowInnerUpper = 107,
              kRightBrowInnerLower = 55, kRightBrowPeak = 105;
constexpr int kLeftBrowOuterUpper = 300, kLeftBrowOuterLower = 276, kLeftBrowInnerUpper = 336,
              kLeftBrowInnerLower = 285, kLeftBrowPeak = 334;
constexpr int kNasion = 168, kNoseTip = 1, kNoseBase = 2, kRightWing = 129, kLeftWing = 358;
constexpr int kRightMouthCorner = 61, kLeftMouthCorner = 291;
constexpr int kUpperLipTop = 0, kUpperLipInner = 13, kLowerLipInner = 14, kLowerLipBottom = 17;
constexpr int kRightCheek = 234, kLeftCheek = 454, kChin = 152, kRightChinSide = 176, kLeftChinSide = 400;
} // namespace Mesh

// One face as the landmark model found it, in image pixels.
struct Face
{
    std::vector<QPointF> points; // Mesh::kPointCount points
    QRectF box;
    double score = 0;
    double yaw = 0, pitch = 0, roll = 0; // degrees, as the face module measures them
};

enum class Ratio
{
    EyeWidth,        // eye width / face width
    EyeOpening,      // eye height / eye width
    EyeGap,          // gap between the inner eye corners / eye width
    BrowLength,      // eyebrow length / eye width
    BrowArch,        // eyebrow's rise above the line through its ends / eyebrow length
    BrowSlant,       // how much higher the tail is than the head / eyebrow length
    NoseSize,        // sqrt(nose length x wing width) / distance between the eye centres
    NoseLength,      // nasion to the base of the nose / distance between the eye centres
    NoseOffset,      // nose tip's distance from the face's midline / distance between the eye centres
    WingWidth,       // width across the nostril wings / gap between the inner eye corners
    MouthWidth,      // mouth width / distance between the eye centres
    MouthCornerLift, // how much higher the corners are than the lips' meeting line / mouth width
    MouthTilt,       // height difference of the two corners / mouth width
    LipThickness,    // upper plus lower lip height / mouth width
    Philtrum,        // base of the nose to the upper lip's edge / distance between the eye centres
    ChinWidth,       // chin width a little above its lowest point / face width
    MouthOpening,    // gap between the lips / mouth width (decides whether lips are measured)
    Count
};

struct Measures
{
    double value[int(Ratio::Count)] = {};
    // The same ratios for each side where a side has its own (eyes, eyebrows), for the drawing and tests.
    double rightEyeWidth = 0, leftEyeWidth = 0, rightBrowLength = 0, leftBrowLength = 0;
    double eyeDistance = 0; // between the eye centres, in pixels
    double operator[](Ratio r) const { return value[int(r)]; }
};

// The ratio's name as the suggestion table shows it, e.g. "两眼间距 / 眼宽".
QString ratioName(Ratio ratio);

// Measures every ratio of a face; the points must be a full mesh.
Measures measure(const std::vector<QPointF>& points);

// One row of the rules table: for the topic (region, topic), the ratio's value below `low` suggests
// `below`, from `low` to `high` suggests `within`, above `high` suggests `above`. Option 0 leaves the
// topic without a choice. A rule with a `guard` applies only while that ratio is at least `guardMin`.
// Rules of the same topic are tried in order; the first that suggests an option other than 0 decides,
// and if none does, the last rule's reading stands.
struct Rule
{
    int region;
    int topic;
    Ratio ratio;
    double low;
    double high;
    int below;
    int within;
    int above;
    const char* reason; // one line, why the ratio decides the topic (translated in context "FaceGeometry")
    bool closedMouthOnly = false;
    std::optional<Ratio> guard = std::nullopt;
    double guardMin = 0;
};

const std::vector<Rule>& rules();

// Limits beyond which a face is not measured.
struct Limits
{
    double maxYaw;
    double maxPitch;
    double maxRoll;
    double minEyeDistance; // pixels between the eye centres
    double maxMouthOpening;
};
const Limits& limits();

enum class Refusal
{
    None,
    NoFace,
    SeveralFaces,
    TooSmall,
    TurnedAway,
};

// The user's message for a refusal; `faces` fills the count of SeveralFaces.
QString refusalText(Refusal refusal, int faces = 0);

// Why a set of found faces cannot be measured, or Refusal::None for exactly one usable face.
Refusal check(const std::vector<Face>& faces);

struct Suggestion
{
    int region = 0;
    int topic = 0;
    bool judged = false; // false: the photo cannot decide this topic
    int option = 0;      // 0: none of the topic's options
    double value = 0;
    const Rule* rule = nullptr;
    QString measured; // e.g. "两眼间距 / 眼宽 = 1.22，标准 0.90–1.10", empty when not judged
    QString reason;   // the rule's reason, or "无法从照片判断"
};

// One row per face topic, in catalog order. Rules that need a closed mouth give a row "not judged" when
// the mouth is open.
std::vector<Suggestion> suggest(const Measures& measures);

// The row shown for a topic the photo cannot decide.
QString cannotJudgeText();

} // namespace FaceGeometry
