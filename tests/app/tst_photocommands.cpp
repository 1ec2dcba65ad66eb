// The photo on the main form and the suggestions from it: the photo window, the thumbnail, and the
// suggestion window driven as a user drives it, with faces made up to given proportions in place of the
// face module, so that every suggestion is known beforehand.

#include "CCorvala20View.h"
#include "CFacePage.h"
#include "CMainFrame.h"
#include "CPhotoThumbnail.h"
#include "Database.h"
#include "DeliveredDatabase.h"
#include "LifeIndexComputation.h"
#include "Messages.h"
#include "PhotoCommands.h"
#include "PhotoImage.h"
#include "ReportOutput.h"
#include "StoreTestSupport.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QMimeData>
#include <QProcess>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUndoStack>

#include <cmath>
#include <functional>
#include <optional>

using namespace FaceGeometry;

namespace {

// The database file's name inside each test's data folder; init creates the delivered database in
// that folder and opens the file by this name.
const QString kDb = QStringLiteral("corvala.mdb");

// A made-up face around (cx, 100 + cy): eyes 30 px wide, a face five eyes wide, every proportion inside the
// rules' normal ranges except the gap between the eyes and the mouth width, which are given.
Face madeUpFace(double eyeGap, double mouthWidth, double cx = 200, double cy = 100, double scale = 1)
{
    using namespace Mesh;
    // Every point starts at the origin. Any point not placed below keeps (0, 0) until the final
    // shift moves it with the rest.
    std::vector<QPointF> p(kPointCount, QPointF(0, 0));
    // gap is eyeGap in eye widths, and d is the distance between the eye centres (gap + eye). For
    // eyeGap 1.3: gap = 39, d = 69. Nose and mouth are laid out in units of d, and y = 100 is the
    // eye line before the shift.
    const double eye = 30, gap = eyeGap * eye, d = gap + eye, y = 100;
    // Places a mirrored pair: the right-side point at −x and the left at +x, on the same height,
    // symmetric about x = 0 before the shift.
    auto both = [&p](int right, int left, double x, double py) {
        p[size_t(right)] = QPointF(-x, py);
        p[size_t(left)] = QPointF(x, py);
    };
    both(kRightEyeInner, kLeftEyeInner, gap / 2, y);
    both(kRightEyeOuter, kLeftEyeOuter, gap / 2 + eye, y);
    // The upper and lower eye points sit 0.33·eye/2 above and below the eye line, so each eye is
    // 0.33 as high as it is wide (9.9 px for 30).
    both(kRightEyeUpper, kLeftEyeUpper, gap / 2 + eye / 2, y - 0.33 * eye / 2);
    both(kRightEyeLower, kLeftEyeLower, gap / 2 + eye / 2, y + 0.33 * eye / 2);
    // The face is eye / 0.2 = 150 px wide, five eye widths; the cheeks sit at half of that either
    // side.
    const double face = eye / 0.2;
    both(kRightCheek, kLeftCheek, face / 2, y + 10);
    const double browLength = 1.3 * eye, browY = y - 20, slant = 0.05, arch = 0.1;
    // run is the horizontal reach of a brow of length browLength rising by slant·browLength, so
    // run² plus the rise² equals browLength². For 39 px and slant 0.05, run ≈ 38.95.
    const double run = browLength * std::sqrt(1 - slant * slant);
    both(kRightBrowInnerUpper, kLeftBrowInnerUpper, gap / 2, browY);
    both(kRightBrowInnerLower, kLeftBrowInnerLower, gap / 2, browY);
    both(kRightBrowOuterUpper, kLeftBrowOuterUpper, gap / 2 + run, browY - slant * browLength);
    both(kRightBrowOuterLower, kLeftBrowOuterLower, gap / 2 + run, browY - slant * browLength);
    // The peak sits halfway along the brow, raised a further arch·browLength (3.9 px) above the
    // slanted line.
    both(kRightBrowPeak, kLeftBrowPeak, gap / 2 + run / 2, browY - slant * browLength / 2 - arch * browLength);
    // The nose base lies 0.78·d below the eye line: for d = 69 it is 53.82 px below, at 153.82
    // before the shift.
    const double base = y + 0.78 * d;
    p[kNasion] = QPointF(0, y);
    p[kNoseBase] = QPointF(0, base);
    p[kNoseTip] = QPointF(0, base - 6);
    // The nose wings sit just outside the inner eye corners, at 1.05 times half the gap.
    both(kRightWing, kLeftWing, 1.05 * gap / 2, base - 3);
    // The mouth width is mouthWidth·d, and the lips together are 0.35 of it. For mouthWidth 1.3
    // and d 69: mouth 89.7, lips 31.395.
    const double mouth = mouthWidth * d, lips = 0.35 * mouth;
    // The upper lip starts 0.33·d below the nose base; the seam between the lips is halfway down
    // the lip height.
    const double top = base + 0.33 * d, seam = top + lips / 2;
    p[kUpperLipTop] = QPointF(0, top);
    p[kUpperLipInner] = QPointF(0, seam);
    p[kLowerLipInner] = QPointF(0, seam);
    p[kLowerLipBottom] = QPointF(0, seam + lips / 2);
    p[kRightMouthCorner] = QPointF(-mouth / 2, seam);
    p[kLeftMouthCorner] = QPointF(mouth / 2, seam);
    // The chin sides are 0.36 of the face width apart (54 px), 40 px below the mouth line.
    both(kRightChinSide, kLeftChinSide, 0.36 * face / 2, seam + 40);
    p[kChin] = QPointF(0, seam + 50);
    Face result;
    for (QPointF& point : p)
        point = QPointF(cx + point.x() * scale, cy + (point.y() - y) * scale);
    result.points = p;
    // The box is centred on cx and one face width wide, with its top 40 scaled px above the eye
    // line.
    result.box = QRectF(cx - face / 2 * scale, cy - 40 * scale, face * scale, (seam + 60 - y) * scale);
    // A fixed detection score, the same for every made-up face.
    result.score = 0.9;
    return result;
}

// Accepts any file name the test gives it.
class ScriptedFiles : public PhotoFiles
{
public:
    explicit ScriptedFiles(QString path) : m_path(std::move(path)) {}
    QString choosePhotoFile(QWidget*) override
    {
        // Counted so a test can check that the command asked for a file exactly once.
        ++asked;
        // The same path on every call; an empty path stands for a cancelled file dialog, as
        // suggestionWithoutPhotoAsksForOne uses it.
        return m_path;
    }
    int asked = 0;

private:
    QString m_path;
};

QTableWidget* tableOf(QWidget* dialog)
{
    // The suggestion dialog's table, found by object name.
    return dialog->findChild<QTableWidget*>(QStringLiteral("suggestionTable"));
}

// Index of the first row whose column 1 text equals option, or −1 when none does. The tests read
// the row text from column 0, the measurement from 2, the current choice from 3 and the tick from
// 4.
int rowSuggesting(QTableWidget* table, const QString& option)
{
    for (int row = 0; row < table->rowCount(); ++row)
        if (table->item(row, 1)->text() == option)
            return row;
    return -1;
}

// The face topics with a choice, as region.topic=option.
QStringList choices(const FaceSelections& face)
{
    QStringList list;
    // Regions and topics are numbered from 1, and selection 0 means no choice. The list comes out
    // region by region, so compared lists must follow that order, e.g. "1.8=2" before "5.1=1".
    for (int region = 1; region <= FaceSelections::kRegionSlots; ++region)
        for (int topic = 1; topic <= FaceSelections::kTopicSlots; ++topic)
            if (face.selection(region, topic) != 0)
                list << QStringLiteral("%1.%2=%3").arg(region).arg(topic).arg(face.selection(region, topic));
    return list;
}

} // namespace

class TestPhotoCommands : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void acceptingTwoRowsChangesExactlyThoseTopics();
    void cancelChangesNothing();
    void refusalsChangeNothing_data();
    void refusalsChangeNothing();
    void severalFacesAreNumberedAndOneIsChosen();
    void suggestionWithoutPhotoAsksForOne();
    void photoWindowChoosesAndRemoves();
    void droppedFileBecomesThePhoto();
    void savedPhotoComesBackWithThePartner();
    void damagedPhotoIsToldAndTheProgramGoesOn();
    void reportHoldsThePhotoOnlyWhenTicked();

private:
    // Runs `command` while `act` handles the modal dialog it opens; `act` gets the dialog.
    void withDialog(const std::function<void()>& command, const std::function<void(QDialog*)>& act);
    // Hands photoCommands a ScriptedFiles returning path, and keeps a raw pointer to it in
    // m_files.
    void usePhotoFile(const QString& path);
    // Replaces the face search with one that hands back faces unchanged.
    void useFaces(std::vector<Face> faces);
    CCorvala20View* view() const { return m_frame->view(); }

    // Lives for the whole test case and holds the portrait and the exported reports.
    QTemporaryDir m_work;
    // Optional so that init can make a fresh data folder for each test and cleanup can drop it.
    std::optional<QTemporaryDir> m_data;
    Database m_db;
    // Owned so cleanup can destroy the frame before the database it was given is closed.
    std::unique_ptr<CMainFrame> m_frame;
    std::optional<Messages::Recorder> m_messages;
    QString m_photoPath;
    // Not owned: photoCommands owns the object after setFiles, and usePhotoFile replaces both.
    ScriptedFiles* m_files = nullptr;
    // Face searches since the last reset; init zeroes it after setting up the frame.
    int m_searches = 0;
};

void TestPhotoCommands::initTestCase()
{
    // Removed so that a value from the outer environment cannot reach the code under test.
    qunsetenv("CORVALA_DB_PASSWORD");
    QVERIFY(m_work.isValid());
    m_photoPath = m_work.filePath(QStringLiteral("portrait.png"));
    // A 400×300 plain-colour picture; droppedFileBecomesThePhoto checks that size after the photo
    // is decoded.
    QImage picture(400, 300, QImage::Format_RGB32);
    picture.fill(QColor(200, 170, 150));
    QVERIFY(picture.save(m_photoPath));
}

void TestPhotoCommands::init()
{
    m_data.emplace();
    QString error;
    // A new delivered database in the new folder, keyed with the test password, then opened as the
    // subject file.
    QVERIFY2(createDeliveredDatabase(m_data->path(), StoreTest::kPassword, &error), qPrintable(error));
    QVERIFY(openSubjectFile(m_db, m_data->filePath(kDb), StoreTest::kPassword));
    m_messages.emplace();
    m_frame = std::make_unique<CMainFrame>(m_db);
    m_frame->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_frame.get()));
    // Every test starts with a file chooser that answers with the portrait, and with no searches
    // counted.
    usePhotoFile(m_photoPath);
    m_searches = 0;
}

void TestPhotoCommands::cleanup()
{
    // The reverse of init: the frame goes before the recorder and the database, and the folder is
    // removed last.
    m_frame.reset();
    m_messages.reset();
    m_db.close();
    m_data.reset();
}

void TestPhotoCommands::usePhotoFile(const QString& path)
{
    auto files = std::make_unique<ScriptedFiles>(path);
    m_files = files.get();
    m_frame->photoCommands()->setFiles(std::move(files));
}

void TestPhotoCommands::useFaces(std::vector<Face> faces)
{
    // faces is captured by value, so each search hands back the same list, reports success and is
    // counted.
    m_frame->photoCommands()->setFaceSearch([this, faces](const QImage&, std::vector<Face>* found, QString*) {
        ++m_searches;
        *found = faces;
        return true;
    });
}

void TestPhotoCommands::withDialog(const std::function<void()>& command, const std::function<void(QDialog*)>& act)
{
    bool acted = false;
    // Polls for an active modal dialog every 10 ms, up to 200 more tries. The first try is queued
    // with a 0 ms timer, so it runs from the event loop that command() enters when it opens its
    // dialog.
    std::function<void(int)> probe = [&](int triesLeft) {
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            act(dialog);
            acted = true;
            // A check that failed inside `act` leaves the dialog open: close it, or the command never returns.
            if (dialog->isVisible())
                dialog->reject();
            return;
        }
        if (triesLeft > 0)
            QTimer::singleShot(10, [&probe, triesLeft] { probe(triesLeft - 1); });
    };
    QTimer::singleShot(0, [&probe] { probe(200); });
    command();
    // Fails when no modal dialog showed up during the tries.
    QVERIFY(acted);
}

void TestPhotoCommands::acceptingTwoRowsChangesExactlyThoseTopics()
{
    // One face, eyes 1.3 eye widths apart and mouth 1.3·d wide, which should give the
    // far-apart-eyes and large-mouth rows.
    useFaces({madeUpFace(1.3, 1.3)});
    QVERIFY(m_frame->photoCommands()->takePhotoFile(m_photoPath));
    QStringList rowTexts;
    bool applied = false;
    withDialog([&] { applied = m_frame->photoCommands()->OnSuggestFromPhoto(m_frame.get()); },
               [&](QDialog* dialog) {
                   QCOMPARE(dialog->windowTitle(), QStringLiteral("新建对象 — 照片建议"));
                   QTableWidget* table = tableOf(dialog);
                   QCOMPARE(table->rowCount(), 48);
                   // Nothing starts ticked: each tick cell is either unchecked or not checkable at
                   // all.
                   for (int row = 0; row < table->rowCount(); ++row)
                       QVERIFY(table->item(row, 4)->checkState() == Qt::Unchecked ||
                               !(table->item(row, 4)->flags() & Qt::ItemIsUserCheckable));
                   const int gapRow = rowSuggesting(table, QStringLiteral("距离很远"));
                   const int mouthRow = rowSuggesting(table, QStringLiteral("嘴巴大"));
                   QVERIFY(gapRow >= 0 && mouthRow >= 0);
                   // 1.3 eye widths between the eyes: (30 × 1.3) / 30.
                   QCOMPARE(table->item(gapRow, 2)->text(), QStringLiteral("两眼间距 / 眼宽 = 1.30，标准 0.90–1.10"));
                   // The current-choice column for a topic that has no selection yet.
                   QCOMPARE(table->item(gapRow, 3)->text(), QStringLiteral("未选择"));
                   rowTexts << table->item(gapRow, 0)->text() << table->item(mouthRow, 0)->text();
                   table->item(gapRow, 4)->setCheckState(Qt::Checked);
                   table->item(mouthRow, 4)->setCheckState(Qt::Checked);
                   QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("acceptButton")), Qt::LeftButton);
               });
    QVERIFY(applied);
    // One command runs the face search once.
    QCOMPARE(m_searches, 1);
    // 眼睛 · 两眼的距离 → 距离很远 (option 2) and 嘴 · 嘴巴的大小 → 嘴巴大 (option 1); nothing else.
    QCOMPARE(choices(view()->subject().face), QStringList({QStringLiteral("1.8=2"), QStringLiteral("5.1=1")}));
    // 50 plus the two options' changes: 距离很远 {-2,-6,0,-1,-2,0,0,0,-4,0}, 嘴巴大 {25,15,6,0,0,0,-4,-8,6,18}.
    const LifeIndices expected = {73, 59, 56, 49, 48, 50, 46, 42, 52, 68};
    QCOMPARE(ComputeLifeIndices(view()->subject().face, view()->subject().manner), expected);
    QVERIFY(view()->isSubjectModified());
    // Both were one step, which one undo takes back whole; the photo stays.
    QUndoStack* steps = view()->editedSubject().undoStack();
    QCOMPARE(steps->undoText(), QStringLiteral("采用照片建议"));
    // The first undo removes both choices at once, leaving the earlier photo step on top.
    steps->undo();
    QCOMPARE(choices(view()->subject().face), QStringList());
    QCOMPARE(steps->undoText(), QStringLiteral("添加照片"));
    QVERIFY(!view()->subject().photo.isEmpty());
    steps->undo();
    QVERIFY(view()->subject().photo.isEmpty());
    // Both steps undone bring the stack back to its clean state, so the subject no longer counts
    // as modified.
    QVERIFY(!view()->isSubjectModified());
}

void TestPhotoCommands::cancelChangesNothing()
{
    useFaces({madeUpFace(1.3, 1.3)});
    QVERIFY(m_frame->photoCommands()->takePhotoFile(m_photoPath));
    // Saved as it is now: whatever the window does, only an accepted suggestion may change the partner.
    view()->editedSubject().undoStack()->setClean();
    const FaceSelections before = view()->subject().face;
    bool applied = true;
    withDialog([&] { applied = m_frame->photoCommands()->OnSuggestFromPhoto(m_frame.get()); },
               [&](QDialog* dialog) {
                   // Tick every row, then cancel: ticks alone must not reach the subject.
                   QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("tickAllButton")), Qt::LeftButton);
                   QTableWidget* table = tableOf(dialog);
                   QCOMPARE(table->item(rowSuggesting(table, QStringLiteral("嘴巴大")), 4)->checkState(), Qt::Checked);
                   QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("cancelButton")), Qt::LeftButton);
               });
    QVERIFY(!applied);
    QVERIFY(view()->subject().face == before);
    QCOMPARE(choices(view()->subject().face), QStringList());
    QVERIFY(!view()->isSubjectModified());
}

void TestPhotoCommands::refusalsChangeNothing_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("message");
    // kind picks how refusalsChangeNothing sets up the search: 0 no face, 1 a turned face, 2 a
    // small face, 3 a failing search.
    QTest::newRow("no face") << 0 << QStringLiteral("照片中没有找到人脸。");
    QTest::newRow("turned") << 1 << QStringLiteral("脸部偏转过大，无法可靠测量，请换一张正面照片。");
    QTest::newRow("too small") << 2 << QStringLiteral("照片中的脸太小，无法可靠测量：两眼中心之间至少要有 24 像素。");
    QTest::newRow("no module") << 3 << QStringLiteral("无法从照片建议特征：找不到人脸识别模块 libtessaly_face.so。");
}

void TestPhotoCommands::refusalsChangeNothing()
{
    QFETCH(int, kind);
    QFETCH(QString, message);
    std::vector<Face> faces;
    // For kind 0, faces stays empty.
    if (kind == 1) {
        faces.push_back(madeUpFace(1.3, 1.3));
        faces.back().yaw = 35;
    } else if (kind == 2) {
        // The eye centres are d = 69 px apart at full size, so 20.7 px after scaling, under the 24
        // px the message names.
        faces.push_back(madeUpFace(1.3, 1.3, 200, 100, 0.3)); // 69 px between the eyes × 0.3
    }
    if (kind == 3) {
        // The search fails and fills in a reason; the expected message is a fixed opening followed
        // by that reason.
        m_frame->photoCommands()->setFaceSearch([](const QImage&, std::vector<Face>*, QString* why) {
            *why = QStringLiteral("找不到人脸识别模块 libtessaly_face.so。");
            return false;
        });
    } else {
        useFaces(faces);
    }
    QVERIFY(m_frame->photoCommands()->takePhotoFile(m_photoPath));
    // Cleared so that only the suggestion command's own message is compared.
    m_messages->clear();
    QVERIFY(!m_frame->photoCommands()->OnSuggestFromPhoto(m_frame.get()));
    QCOMPARE(m_messages->texts(), QStringList{message});
    QCOMPARE(choices(view()->subject().face), QStringList());
    // A refusal opens no dialog and leaves none open.
    QVERIFY(!QApplication::activeModalWidget());
}

void TestPhotoCommands::severalFacesAreNumberedAndOneIsChosen()
{
    // The first face is too small to measure, the second is measured.
    useFaces({madeUpFace(1.0, 1.0, 100, 100, 0.3), madeUpFace(1.3, 1.0, 300, 150)});
    QVERIFY(m_frame->photoCommands()->takePhotoFile(m_photoPath));
    withDialog([&] { m_frame->photoCommands()->OnSuggestFromPhoto(m_frame.get()); },
               [&](QDialog* dialog) {
                   auto* prompt = dialog->findChild<QLabel*>(QStringLiteral("promptLabel"));
                   auto* faces = dialog->findChild<QComboBox*>(QStringLiteral("faceCombo"));
                   QTableWidget* table = tableOf(dialog);
                   QCOMPARE(prompt->text(), QStringLiteral("照片中有 2 张人脸，请选择一张。"));
                   QCOMPARE(faces->count(), 2);
                   QCOMPARE(faces->itemText(1), QStringLiteral("第 2 张脸"));
                   // No face is chosen at first, so the table stays empty until the user picks
                   // one.
                   QCOMPARE(table->rowCount(), 0);
                   // Emitted as if the user picked the first, too-small face; the prompt then
                   // shows the refusal instead of rows.
                   emit faces->activated(0);
                   QCOMPARE(prompt->text(),
                            QStringLiteral("照片中的脸太小，无法可靠测量：两眼中心之间至少要有 24 像素。"));
                   QCOMPARE(table->rowCount(), 0);
                   emit faces->activated(1);
                   QVERIFY(prompt->isHidden());
                   QCOMPARE(table->rowCount(), 48);
                   QVERIFY(rowSuggesting(table, QStringLiteral("距离很远")) >= 0);
                   // A mouth of 1.0·d gives no large-mouth row, while the 1.3 gap still gives the
                   // far-apart row.
                   QCOMPARE(rowSuggesting(table, QStringLiteral("嘴巴大")), -1);
                   dialog->reject();
               });
    QCOMPARE(choices(view()->subject().face), QStringList());
}

void TestPhotoCommands::suggestionWithoutPhotoAsksForOne()
{
    // An empty list: the photo is taken, but no face is found.
    useFaces({});
    QVERIFY(view()->subject().photo.isEmpty());
    m_messages->clear();
    QVERIFY(!m_frame->photoCommands()->OnSuggestFromPhoto(m_frame.get()));
    // With no photo, the command asked for a file once, and the chosen photo stayed on the
    // subject.
    QCOMPARE(m_files->asked, 1);
    QVERIFY(!view()->subject().photo.isEmpty());
    QCOMPARE(m_messages->texts(), QStringList{QStringLiteral("照片中没有找到人脸。")});

    // Cancelling the file dialog ends the command without a word or a search.
    usePhotoFile(QString());
    m_messages->clear();
    m_searches = 0;
    // The photo is cleared and the chooser now answers empty, so the command must ask and then
    // stop.
    m_frame->view()->setSubjectPhoto({});
    QVERIFY(!m_frame->photoCommands()->OnSuggestFromPhoto(m_frame.get()));
    QCOMPARE(m_searches, 0);
    QCOMPARE(m_messages->texts(), QStringList());
}

void TestPhotoCommands::photoWindowChoosesAndRemoves()
{
    QVERIFY(!view()->isSubjectModified());
    withDialog([&] { m_frame->findChild<QAction*>(QStringLiteral("photoAction"))->trigger(); },
               [&](QDialog* dialog) {
                   auto* photo = dialog->findChild<QLabel*>(QStringLiteral("photoLabel"));
                   QCOMPARE(photo->text(), QStringLiteral("没有照片"));
                   QCOMPARE(dialog->findChild<QLabel*>(QStringLiteral("respectLabel"))->text(),
                            QStringLiteral("请在对方知情并同意的情况下使用照片；照片只保存在本机的加密数据库中。"));
                   // Removing is offered only when there is a photo.
                   QVERIFY(!dialog->findChild<QPushButton*>(QStringLiteral("removeButton"))->isEnabled());
                   // The choose button goes through ScriptedFiles, which answers with the
                   // portrait.
                   QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("chooseButton")), Qt::LeftButton);
                   QVERIFY(!photo->pixmap().isNull());
                   QVERIFY(view()->isSubjectModified());
                   QVERIFY(view()->photoThumbnail()->hasPhoto());
                   QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("removeButton")), Qt::LeftButton);
                   QCOMPARE(photo->text(), QStringLiteral("没有照片"));
                   QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("closeButton")), Qt::LeftButton);
               });
    // The removal made inside the window remains after it closes.
    QVERIFY(view()->subject().photo.isEmpty());
    QVERIFY(!view()->photoThumbnail()->hasPhoto());

    // A click on the thumbnail opens the same window.
    bool opened = false;
    withDialog([&] { QTest::mouseClick(view()->photoThumbnail(), Qt::LeftButton); },
               [&](QDialog* dialog) {
                   // Identified by object name, the same window the photo action opened.
                   opened = dialog->objectName() == QStringLiteral("photoDialog");
                   dialog->reject();
               });
    QVERIFY(opened);
}

void TestPhotoCommands::droppedFileBecomesThePhoto()
{
    CPhotoThumbnail* thumbnail = view()->photoThumbnail();
    QMimeData text;
    // A non-image name is refused at drag-enter, and the file need not exist for that.
    text.setUrls({QUrl::fromLocalFile(m_work.filePath(QStringLiteral("notes.txt")))});
    QDragEnterEvent refused(QPoint(5, 5), Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(thumbnail, &refused);
    QVERIFY(!refused.isAccepted());

    QMimeData picture;
    picture.setUrls({QUrl::fromLocalFile(m_photoPath)});
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &picture, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(thumbnail, &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &picture, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(thumbnail, &drop);
    QVERIFY(thumbnail->hasPhoto());
    // The stored bytes decode back to the picture's own 400×300.
    QCOMPARE(PhotoImage::decode(view()->subject().photo).size(), QSize(400, 300));
    QVERIFY(view()->isSubjectModified());
}

void TestPhotoCommands::savedPhotoComesBackWithThePartner()
{
    QVERIFY(m_frame->photoCommands()->takePhotoFile(m_photoPath));
    const QByteArray photo = view()->subject().photo;
    // The copy goes to the store, while the view keeps its own subject.
    Subject copy = view()->subject();
    // Saved through the store as the save command saves it, then the form starts a new partner: no photo.
    SubjectStore store(m_db);
    // The namer answers the save command's naming questions with a fixed name and title.
    StoreTest::ScriptedNamer namer(QStringLiteral("甲"), QStringLiteral("小姐"));
    QVERIFY(Messages::show(askAndSave(store, copy, namer)));
    // The prompt opened by OnNewSubject is rejected; afterwards the form must show no photo.
    withDialog([&] { view()->OnNewSubject(); }, [](QDialog* prompt) { prompt->reject(); });
    QVERIFY(view()->subject().photo.isEmpty());
    QVERIFY(!view()->photoThumbnail()->hasPhoto());

    Subject opened;
    // The saved partner is read back by the sequence number set at save, and its photo bytes must
    // match.
    QVERIFY(Messages::show(store.LoadSelections(copy.sequenceNumber, opened)));
    QCOMPARE(opened.photo, photo);
}

void TestPhotoCommands::damagedPhotoIsToldAndTheProgramGoesOn()
{
    // Bytes that are no picture, as a damaged row hands them on: told once, shown as no photo.
    m_messages->clear();
    // The length is given so that exactly these 15 bytes are stored.
    view()->setSubjectPhoto(QByteArray("\xFF\xD8\xFF\xE0 truncated", 15));
    QCOMPARE(m_messages->texts(), QStringList{QStringLiteral("无法读取这张图片。")});
    QVERIFY(!view()->photoThumbnail()->hasPhoto());
    // The program goes on: a good photo replaces it.
    QVERIFY(m_frame->photoCommands()->takePhotoFile(m_photoPath));
    QVERIFY(view()->photoThumbnail()->hasPhoto());
    // Still one message: the good photo added none.
    QCOMPARE(m_messages->texts().size(), 1);
}

void TestPhotoCommands::reportHoldsThePhotoOnlyWhenTicked()
{
    const QString target = m_work.filePath(QStringLiteral("report.pdf"));
    // Every report goes to a fixed path in the work folder; the asker is reset at the end.
    ReportOutput::setPathAsker([&](QWidget*, const QString&) { return target; });
    // Counts raster images in the report from the line count of pdfimages -list.
    auto rasterImages = [&] {
        QProcess tool;
        tool.start(QStringLiteral("pdfimages"), {QStringLiteral("-list"), target});
        tool.waitForFinished(60000);
        // Two header lines, then one line per raster image; the charts are drawings.
        return QString::fromUtf8(tool.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts).size() - 2;
    };

    // Without a photo nothing is asked.
    QVERIFY(view()->OnExportPdfReport());
    QCOMPARE(rasterImages(), 0);

    QVERIFY(m_frame->photoCommands()->takePhotoFile(m_photoPath));
    // Both tick states are tried. The old report is removed first so that a stale file cannot be
    // counted.
    for (const bool tick : {false, true}) {
        QFile::remove(target);
        bool exported = false;
        withDialog([&] { exported = view()->OnExportPdfReport(); },
                   [&](QDialog* dialog) {
                       auto* include = dialog->findChild<QCheckBox*>(QStringLiteral("includePhotoCheck"));
                       QCOMPARE(include->text(), QStringLiteral("在报告中包含照片"));
                       // Photos are left out of the report unless the user ticks the box.
                       QVERIFY(!include->isChecked());
                       include->setChecked(tick);
                       dialog->accept();
                   });
        QVERIFY(exported);
        QCOMPARE(rasterImages(), tick ? 1 : 0);
    }
    // Cancelled: no report.
    QFile::remove(target);
    // A cancelled dialog makes the export return false and write no file.
    withDialog([&] { QVERIFY(!view()->OnExportPdfReport()); }, [](QDialog* dialog) { dialog->reject(); });
    QVERIFY(!QFile::exists(target));
    // Restores the default asker so later code is not affected.
    ReportOutput::setPathAsker({});
}

QTEST_MAIN(TestPhotoCommands)
#include "tst_photocommands.moc"
