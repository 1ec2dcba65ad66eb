// The face-geometry rules on made-up landmark sets: a face drawn to given proportions, then each measure
// moved to either side of each threshold of the rules table.

#include "FaceGeometry.h"
#include "FeatureCatalog.h"

#include <QTest>

#include <cmath>

using namespace FaceGeometry;

namespace {

// Proportions of a made-up face; the defaults are an average face, inside every rule's normal range.
struct Shape
{
    // Eye width over face width. drawFace derives the face width from it: 30 / 0.2 = 150 px
    // between the cheeks.
    double eyeWidthToFace = 0.2;
    // Eye height over eye width. The upper and lower lid points sit half of that height above and
    // below the eye line.
    double eyeOpening = 0.33;
    // Gap between the inner eye corners over eye width.
    double eyeGap = 1.0;
    double browLength = 1.3;
    double browArch = 0.1;
    // The brow's rise over its length, used as a sine in drawFace, so it must stay within −1..1.
    // Positive values raise the tail.
    double browSlant = 0.05;
    double noseLength = 0.78; // to the distance between the eye centres
    double wingWidth = 1.05;  // to the gap between the inner eye corners
    double noseOffset = 0.0;  // to the distance between the eye centres
    double mouthWidth = 1.0;  // to the distance between the eye centres
    double cornerLift = 0.0;  // to the mouth width
    double mouthTilt = 0.0;   // to the mouth width
    // Each lip is drawn half of this times the mouth width thick.
    double lipThickness = 0.35;
    // Distance from the nose base to the top of the upper lip, over the distance between the eye
    // centres.
    double philtrum = 0.33;
    double chinWidth = 0.36;   // to the face width
    double mouthOpening = 0.0; // to the mouth width
};

// Lays the face out upright with the eye line at y = 100 and the midline at x = 0. The person's right
// side has negative x, as in an unmirrored photo.
std::vector<QPointF> drawFace(const Shape& s)
{
    using namespace Mesh;
    // Every landmark starts at the origin, and only those the rules use are moved.
    std::vector<QPointF> p(kPointCount, QPointF(0, 0));
    // Eye width is fixed at 30 px. d is the distance between the eye centres, gap + eye, which is
    // 60 px for the defaults.
    const double eye = 30, gap = s.eyeGap * eye, d = gap + eye, y = 100;
    // Places a mirrored pair at the same height: the right-side index at −x and the left-side
    // index at +x.
    auto both = [&p](int right, int left, double x, double py) {
        p[size_t(right)] = QPointF(-x, py);
        p[size_t(left)] = QPointF(x, py);
    };
    both(kRightEyeInner, kLeftEyeInner, gap / 2, y);
    both(kRightEyeOuter, kLeftEyeOuter, gap / 2 + eye, y);
    both(kRightEyeUpper, kLeftEyeUpper, gap / 2 + eye / 2, y - s.eyeOpening * eye / 2);
    both(kRightEyeLower, kLeftEyeLower, gap / 2 + eye / 2, y + s.eyeOpening * eye / 2);
    // The cheeks are 150 px apart with default proportions, and sit 10 px below the eye line.
    const double face = eye / s.eyeWidthToFace;
    both(kRightCheek, kLeftCheek, face / 2, y + 10);
    // Brows: the head above the inner eye corner, the tail one brow length away, raised by the slant; the
    // peak above the middle of that line by the arch.
    const double browLength = s.browLength * eye, browY = y - 20;
    // The horizontal run is chosen so that run² + (slant · length)² = length², which keeps the
    // drawn brow exactly browLength long at any slant.
    const double run = browLength * std::sqrt(1 - s.browSlant * s.browSlant);
    both(kRightBrowInnerUpper, kLeftBrowInnerUpper, gap / 2, browY);
    both(kRightBrowInnerLower, kLeftBrowInnerLower, gap / 2, browY);
    both(kRightBrowOuterUpper, kLeftBrowOuterUpper, gap / 2 + run, browY - s.browSlant * browLength);
    both(kRightBrowOuterLower, kLeftBrowOuterLower, gap / 2 + run, browY - s.browSlant * browLength);
    both(kRightBrowPeak, kLeftBrowPeak, gap / 2 + run / 2,
         browY - s.browSlant * browLength / 2 - s.browArch * browLength);
    // The nose base sits noseLength · d below the eye line, 0.78 · 60 = 46.8 px for the defaults.
    const double base = y + s.noseLength * d;
    p[kNasion] = QPointF(0, y);
    p[kNoseBase] = QPointF(0, base);
    p[kNoseTip] = QPointF(s.noseOffset * d, base - 6);
    // The wings span wingWidth times the inner-corner gap: 1.05 · 30 = 31.5 px by default.
    both(kRightWing, kLeftWing, s.wingWidth * gap / 2, base - 3);
    const double mouth = s.mouthWidth * d, lips = s.lipThickness * mouth;
    // The upper lip's top is philtrum · d below the nose base. The seam is half a lip thickness
    // lower.
    const double top = base + s.philtrum * d, seam = top + lips / 2;
    p[kUpperLipTop] = QPointF(0, top);
    p[kUpperLipInner] = QPointF(0, seam);
    p[kLowerLipInner] = QPointF(0, seam + s.mouthOpening * mouth);
    p[kLowerLipBottom] = QPointF(0, seam + s.mouthOpening * mouth + lips / 2);
    // The corners sit halfway down the opening and are raised by cornerLift · mouth. The tilt then
    // puts the left corner mouthTilt · mouth higher than the right, since y grows downwards.
    const double corners = seam + s.mouthOpening * mouth / 2 - s.cornerLift * mouth;
    p[kRightMouthCorner] = QPointF(-mouth / 2, corners + s.mouthTilt * mouth / 2);
    p[kLeftMouthCorner] = QPointF(mouth / 2, corners - s.mouthTilt * mouth / 2);
    // The chin sides span chinWidth times the face width, 40 px below the seam. The chin point is
    // 10 px lower still.
    both(kRightChinSide, kLeftChinSide, s.chinWidth * face / 2, seam + 40);
    p[kChin] = QPointF(0, seam + 50);
    return p;
}

// Returns the first row matching both region and topic, or nullptr if none matches. The open-mouth
// test relies on the nullptr to see a dropped row.
const Suggestion* rowOf(const std::vector<Suggestion>& rows, int region, int topic)
{
    for (const Suggestion& row : rows)
        if (row.region == region && row.topic == topic)
            return &row;
    return nullptr;
}

using Tweak = void (*)(Shape&, double);

} // namespace

// Registering the function-pointer type lets it be a QTest column. The captureless lambdas in
// thresholds_data convert to it.
Q_DECLARE_METATYPE(Tweak)

class TestFaceGeometry : public QObject
{
    Q_OBJECT

private slots:
    // The made-up average face measures what it was drawn with, and keeps it when turned, scaled and moved.
    void measuresTheDrawnProportions()
    {
        const std::vector<QPointF> points = drawFace(Shape());
        // Turned by 33 degrees, 2.5 times as large, moved.
        const double c = 2.5 * std::cos(33 * M_PI / 180), s = 2.5 * std::sin(33 * M_PI / 180);
        std::vector<QPointF> turned;
        for (const QPointF& p : points)
            turned.emplace_back(700 + c * p.x() - s * p.y(), 300 + s * p.x() + c * p.y());
        const std::vector<QPointF>& moved = turned;
        // Both the drawn face and the turned copy must give the same ratios, since rotation, scale
        // and shift cancel out of every ratio.
        for (const std::vector<QPointF>* face : {&points, &moved}) {
            const Measures m = measure(*face);
            QVERIFY(std::abs(m[Ratio::EyeWidth] - 0.2) < 1e-9);
            QVERIFY(std::abs(m[Ratio::EyeOpening] - 0.33) < 1e-9);
            QVERIFY(std::abs(m[Ratio::EyeGap] - 1.0) < 1e-9);
            QVERIFY(std::abs(m[Ratio::BrowLength] - 1.3) < 1e-9);
            QVERIFY(std::abs(m[Ratio::BrowArch] - 0.1) < 1e-9);
            QVERIFY(std::abs(m[Ratio::BrowSlant] - 0.05) < 1e-9);
            QVERIFY(std::abs(m[Ratio::NoseLength] - 0.78) < 1e-9);
            // sqrt(0.78 * 60 * 1.05 * 30) / 60
            QVERIFY(std::abs(m[Ratio::NoseSize] - 0.6399) < 1e-4);
            QVERIFY(std::abs(m[Ratio::WingWidth] - 1.05) < 1e-9);
            QVERIFY(std::abs(m[Ratio::MouthWidth] - 1.0) < 1e-9);
            QVERIFY(std::abs(m[Ratio::MouthCornerLift]) < 1e-9);
            QVERIFY(std::abs(m[Ratio::LipThickness] - 0.35) < 1e-9);
            QVERIFY(std::abs(m[Ratio::Philtrum] - 0.33) < 1e-9);
            QVERIFY(std::abs(m[Ratio::ChinWidth] - 0.36) < 1e-9);
            // eyeDistance is the only measure in pixels, so it scales with the face: 60 · 2.5 =
            // 150.
            QVERIFY(std::abs(m.eyeDistance - (face == &points ? 60.0 : 150.0)) < 1e-9);
        }
    }

    void averageFaceSuggestsNothing()
    {
        const std::vector<Suggestion> rows = suggest(measure(drawFace(Shape())));
        // One row is expected per face topic. Rows that cannot be judged carry the fixed reason
        // text and no measured text.
        QCOMPARE(rows.size(), size_t(48));
        int judged = 0;
        for (const Suggestion& row : rows) {
            if (!row.judged) {
                QCOMPARE(row.reason, QStringLiteral("无法从照片判断"));
                QVERIFY(row.measured.isEmpty());
                continue;
            }
            ++judged;
            // Only the chin always has a shape; an average chin is round.
            if (row.region == 8 && row.topic == 1)
                QCOMPARE(FeatureCatalog::optionLabel(8, 1, row.option), QStringLiteral("圆下巴"));
            else
                QVERIFY2(row.option == 0, qPrintable(FeatureCatalog::topicName(row.region, row.topic)));
        }
        // 眼睛的大小, 两眼的距离, 眉的长短, 双眉的形态, 鼻子的大小, 鼻子的长短, 鼻翼的大小, 鼻子的形态,
        // 嘴巴的大小, 嘴巴的正面形态, 嘴唇的厚薄, 人中的深浅长短, 下巴的正面形态
        QCOMPARE(judged, 13);
        const Suggestion* gap = rowOf(rows, 1, 8);
        // The measured text gives the ratio to two decimals followed by its normal range.
        QCOMPARE(gap->measured, QStringLiteral("两眼间距 / 眼宽 = 1.00，标准 0.90–1.10"));
        QCOMPARE(rowOf(rows, 3, 6)->measured, QStringLiteral("鼻尖偏离中线 / 两眼中心距 = 0.00，标准 ≤ 0.12"));
        QCOMPARE(rowOf(rows, 1, 1)->measured, QStringLiteral("眼宽 / 脸宽 = 0.20，标准 0.18–0.22"));
    }

    // Each threshold, crossed from both sides: the topic, how the shape is changed, and the option label
    // expected ("" for none of the topic's options).
    void thresholds_data()
    {
        QTest::addColumn<int>("region");
        QTest::addColumn<int>("topic");
        QTest::addColumn<Tweak>("tweak");
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("expected");
        // Adds one table row and turns the expected label from UTF-8. An empty label stands for
        // option 0.
        auto row = [](const char* name, int region, int topic, Tweak tweak, double value, const char* expected) {
            QTest::newRow(name) << region << topic << tweak << value << QString::fromUtf8(expected);
        };
        const Tweak eyeWidth = [](Shape& s, double v) { s.eyeWidthToFace = v; };
        // The normal range is 0.18–0.22, so 0.17/0.19 straddle the low bound and 0.215/0.23
        // straddle the high one.
        row("eye small", 1, 1, eyeWidth, 0.17, "小眼睛");
        row("eye not small", 1, 1, eyeWidth, 0.19, "");
        row("eye not big", 1, 1, eyeWidth, 0.215, "");
        row("eye big", 1, 1, eyeWidth, 0.23, "大眼睛");
        const Tweak opening = [](Shape& s, double v) { s.eyeOpening = v; };
        row("eye slender", 1, 1, opening, 0.2, "细长眼睛");
        row("eye not slender", 1, 1, opening, 0.24, "");
        const Tweak gap = [](Shape& s, double v) { s.eyeGap = v; };
        // These straddle the 0.90–1.10 normal range on both sides.
        row("eyes close", 1, 8, gap, 0.88, "距离很近");
        row("eyes not close", 1, 8, gap, 0.92, "");
        row("eyes not far", 1, 8, gap, 1.08, "");
        row("eyes far", 1, 8, gap, 1.12, "距离很远");
        const Tweak browLength = [](Shape& s, double v) { s.browLength = v; };
        row("brow short", 2, 1, browLength, 1.05, "眉毛明显偏短");
        row("brow not short", 2, 1, browLength, 1.15, "");
        row("brow not long", 2, 1, browLength, 1.4, "");
        row("brow long", 2, 1, browLength, 1.5, "眉毛长");
        // The length is held at 1.5, a long brow, so the arch alone picks between the two
        // long-brow labels.
        const Tweak longArched = [](Shape& s, double v) {
            s.browLength = 1.5;
            s.browArch = v;
        };
        row("long brow, arched", 2, 1, longArched, 0.18, "眉毛长，而弯曲明显");
        row("long brow, gently arched", 2, 1, longArched, 0.14, "眉毛长");
        const Tweak shortArched = [](Shape& s, double v) { s.browArch = v; };
        // A strong arch on a brow of default length gives no label here.
        row("arched brow of average length", 2, 1, shortArched, 0.2, "");
        const Tweak slant = [](Shape& s, double v) { s.browSlant = v; };
        row("brow tails low", 2, 3, slant, -0.1, "八字眉");
        row("brow tails not low", 2, 3, slant, -0.06, "");
        row("brow tails not high", 2, 3, slant, 0.16, "");
        row("brow tails high", 2, 3, slant, 0.2, "倒八字眉");
        const Tweak flat = [](Shape& s, double v) { s.browArch = v; };
        row("brow flat", 2, 3, flat, 0.05, "一字眉");
        row("brow not flat", 2, 3, flat, 0.09, "");
        // Nose size with the wings at 1.05 of the 30 px gap: sqrt(l * 60 * 31.5) / 60 for a length ratio l.
        const Tweak noseSize = [](Shape& s, double v) { s.noseLength = v; };
        row("nose small", 3, 1, noseSize, 0.65, "小鼻"); // 0.584
        row("nose not small", 3, 1, noseSize, 0.72, ""); // 0.615
        row("nose not big", 3, 1, noseSize, 0.85, "");   // 0.668
        const Tweak bigNose = [](Shape& s, double v) {
            s.noseLength = 0.85;
            s.wingWidth = v;
        };
        // The wings are doubled to push the size well past the threshold while the length stays
        // inside its normal range.
        row("nose big", 3, 1, bigNose, 2.1, "大鼻"); // sqrt(0.85 * 60 * 63) / 60 = 0.945
        const Tweak noseLength = [](Shape& s, double v) { s.noseLength = v; };
        row("nose short", 3, 2, noseLength, 0.6, "短鼻子");
        row("nose not short", 3, 2, noseLength, 0.7, "");
        row("nose not long", 3, 2, noseLength, 0.88, "");
        row("nose long", 3, 2, noseLength, 0.95, "长鼻子");
        const Tweak wings = [](Shape& s, double v) { s.wingWidth = v; };
        row("wings small", 3, 5, wings, 0.85, "鼻翼小");
        row("wings not small", 3, 5, wings, 0.95, "");
        row("wings not big", 3, 5, wings, 1.2, "");
        row("wings big", 3, 5, wings, 1.3, "鼻翼大");
        const Tweak offset = [](Shape& s, double v) { s.noseOffset = v; };
        // The normal offset is at most 0.12. 0.1 passes, while −0.14 is flagged even though it
        // points the other way.
        row("nose straight", 3, 6, offset, 0.1, "");
        row("nose crooked", 3, 6, offset, -0.14, "鼻子歪斜");
        const Tweak mouth = [](Shape& s, double v) { s.mouthWidth = v; };
        row("mouth small", 5, 1, mouth, 0.75, "嘴巴小");
        row("mouth not small", 5, 1, mouth, 0.85, "");
        row("mouth not big", 5, 1, mouth, 1.1, "");
        row("mouth big", 5, 1, mouth, 1.2, "嘴巴大");
        const Tweak tilt = [](Shape& s, double v) { s.mouthTilt = v; };
        // Both tilt directions give the same label.
        row("mouth level", 5, 3, tilt, 0.06, "");
        row("mouth crooked", 5, 3, tilt, 0.1, "歪嘴");
        row("mouth crooked the other way", 5, 3, tilt, -0.1, "歪嘴");
        const Tweak lift = [](Shape& s, double v) { s.cornerLift = v; };
        row("corners down", 5, 3, lift, -0.05, "反弓嘴");
        row("corners not down", 5, 3, lift, -0.01, "");
        row("corners not up", 5, 3, lift, 0.05, "");
        row("corners up", 5, 3, lift, 0.07, "仰月嘴");
        const Tweak lips = [](Shape& s, double v) { s.lipThickness = v; };
        row("lips thin", 5, 4, lips, 0.22, "嘴唇薄");
        row("lips not thin", 5, 4, lips, 0.28, "");
        row("lips not thick", 5, 4, lips, 0.42, "");
        row("lips thick", 5, 4, lips, 0.48, "嘴唇厚");
        const Tweak philtrum = [](Shape& s, double v) { s.philtrum = v; };
        row("philtrum short", 6, 1, philtrum, 0.25, "人中浅而短");
        row("philtrum not short", 6, 1, philtrum, 0.3, "");
        row("philtrum not long", 6, 1, philtrum, 0.38, "");
        row("philtrum long", 6, 1, philtrum, 0.43, "人中深而长");
        const Tweak chin = [](Shape& s, double v) { s.chinWidth = v; };
        // Every chin value gets one of the three shapes; none is blank.
        row("chin pointed", 8, 1, chin, 0.28, "尖下巴");
        row("chin round, narrow", 8, 1, chin, 0.32, "圆下巴");
        row("chin round, wide", 8, 1, chin, 0.4, "圆下巴");
        row("chin square", 8, 1, chin, 0.45, "方下巴");
    }
    void thresholds()
    {
        QFETCH(int, region);
        QFETCH(int, topic);
        QFETCH(Tweak, tweak);
        QFETCH(double, value);
        QFETCH(QString, expected);
        // Starts from the average face and changes one proportion, so only the measure under test
        // leaves its normal range.
        Shape shape;
        tweak(shape, value);
        const std::vector<Suggestion> rows = suggest(measure(drawFace(shape)));
        const Suggestion* row = rowOf(rows, region, topic);
        QVERIFY(row);
        QVERIFY(row->judged);
        // Option 0 is shown as an empty string so it can be compared with the table's "".
        QCOMPARE(row->option == 0 ? QString() : FeatureCatalog::optionLabel(region, topic, row->option), expected);
        QVERIFY(!row->reason.isEmpty());
    }

    // An open mouth hides the lips' thickness: that row goes, every other row stays.
    void openMouthDropsTheLipRow()
    {
        Shape shape;
        // The lips are made thick first, so the row is known to hold a label before the mouth
        // opens.
        shape.lipThickness = 0.5;
        QCOMPARE(FeatureCatalog::optionLabel(5, 4, rowOf(suggest(measure(drawFace(shape))), 5, 4)->option),
                 QStringLiteral("嘴唇厚"));
        shape.mouthOpening = 0.1;
        const std::vector<Suggestion> rows = suggest(measure(drawFace(shape)));
        QVERIFY(!rowOf(rows, 5, 4));
        // Only the lip row goes, so one fewer than the 48 rows of a closed mouth.
        QCOMPARE(rows.size(), size_t(47));
        QVERIFY(rowOf(rows, 5, 1)->judged);
        // An opening of 0.06 brings the lip row back, so the cutoff lies between 0.06 and 0.1.
        shape.mouthOpening = 0.06;
        QVERIFY(rowOf(suggest(measure(drawFace(shape))), 5, 4));
    }

    void refusals()
    {
        Face face;
        face.points = drawFace(Shape()); // 60 px between the eye centres
        // An empty face list is refused as no face; two or more faces are refused as several.
        QCOMPARE(check({}), Refusal::NoFace);
        QCOMPARE(check({face}), Refusal::None);
        QCOMPARE(check({face, face}), Refusal::SeveralFaces);
        QCOMPARE(refusalText(Refusal::SeveralFaces, 3), QStringLiteral("照片中有 3 张人脸，请选择一张。"));
        QCOMPARE(refusalText(Refusal::NoFace), QStringLiteral("照片中没有找到人脸。"));

        Face small = face;
        for (QPointF& p : small.points)
            p *= 0.39; // 23.4 px between the eye centres, below the 24 px the measures need
        QCOMPARE(check({small}), Refusal::TooSmall);
        for (QPointF& p : small.points)
            p *= 0.41 / 0.39; // 24.6 px
        QCOMPARE(check({small}), Refusal::None);
        QCOMPARE(refusalText(Refusal::TooSmall),
                 QStringLiteral("照片中的脸太小，无法可靠测量：两眼中心之间至少要有 24 像素。"));

        struct Turn
        {
            double yaw, pitch, roll;
            Refusal expected;
        };
        // Each pair straddles a limit: yaw between 19° and 21° in size, pitch between 24° and 26°,
        // and roll between 44° and 46°. The value past the limit is given as a negative angle.
        const Turn turns[] = {
            {19, 0, 0, Refusal::None},        {-21, 0, 0, Refusal::TurnedAway}, {0, 24, 0, Refusal::None},
            {0, -26, 0, Refusal::TurnedAway}, {0, 0, 44, Refusal::None},        {0, 0, -46, Refusal::TurnedAway},
        };
        for (const Turn& t : turns) {
            // All three angles are set on every entry, so each case leaves the other two at zero
            // from the earlier entries.
            face.yaw = t.yaw;
            face.pitch = t.pitch;
            face.roll = t.roll;
            QCOMPARE(check({face}), t.expected);
        }
        QCOMPARE(refusalText(Refusal::TurnedAway), QStringLiteral("脸部偏转过大，无法可靠测量，请换一张正面照片。"));
    }
};

QTEST_GUILESS_MAIN(TestFaceGeometry)
#include "tst_facegeometry.moc"
