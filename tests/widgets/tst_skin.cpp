#include "CHintDlg.h"
#include "COptionButton.h"
#include "Legibility.h"
#include "Preferences.h"
#include "Skin.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace {

// What the code under test writes to standard error while it runs, read back from a file put in its place.
class StderrCapture
{
public:
    StderrCapture()
    {
        std::fflush(stderr);
        m_saved = ::dup(STDERR_FILENO);
        m_path = m_dir.filePath(QStringLiteral("stderr"));
        const int fd = ::open(QFile::encodeName(m_path).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(fd, STDERR_FILENO);
        ::close(fd);
    }
    ~StderrCapture() { restore(); }

    QStringList lines()
    {
        restore();
        QFile file(m_path);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

private:
    void restore()
    {
        if (m_saved < 0)
            return;
        std::fflush(stderr);
        ::dup2(m_saved, STDERR_FILENO);
        ::close(m_saved);
        m_saved = -1;
    }

    QTemporaryDir m_dir;
    QString m_path;
    int m_saved = -1;
};

void writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// A 2×2 PNG, made here so that a skin's image is a real one.
void writeImage(const QString& path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QImage image(2, 2, QImage::Format_RGB32);
    image.fill(Qt::red);
    QVERIFY(image.save(path, "PNG"));
}

// A skin whose sheet carries a marker, so a test can tell which one was applied.
QString makeSkin(const QString& folder, const QString& marker)
{
    writeFile(folder + QStringLiteral("/skin.qss"),
              QStringLiteral("QLabel#%1 { color: #102030; }\n").arg(marker).toUtf8());
    return folder;
}

// A skin that names an image that is not there.
QString makeDamagedSkin(const QString& folder)
{
    writeFile(folder + QStringLiteral("/skin.qss"), "QPushButton { image: url(gone.png); }\n");
    return folder;
}

QColor color(const char* hex)
{
    return QColor(QLatin1String(hex));
}

// The Tessaly sheet's text colours and what they stand on: per rule its colour and background, a selection's
// colours likewise; a rule that sets a colour alone stands on the windows' background.
struct TextPair
{
    QString where;
    QColor text;
    QColor background;
};

QList<TextPair> textPairs(const QString& sheet, QString* problem)
{
    QString text = sheet;
    text.remove(QRegularExpression(QStringLiteral("/\\*.*?\\*/"), QRegularExpression::DotMatchesEverythingOption));
    static const QRegularExpression rule(QStringLiteral("([^{}]+)\\{([^}]*)\\}"));
    struct Rule
    {
        QString selectors;
        QHash<QString, QString> values;
    };
    QList<Rule> rules;
    QColor window;
    for (auto it = rule.globalMatch(text); it.hasNext();) {
        const auto match = it.next();
        Rule r{match.captured(1).simplified(), {}};
        for (const QString& declaration : match.captured(2).split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            const qsizetype colon = declaration.indexOf(QLatin1Char(':'));
            if (colon > 0)
                r.values.insert(declaration.left(colon).trimmed(), declaration.mid(colon + 1).trimmed());
        }
        if (r.selectors.split(QLatin1Char(',')).contains(QStringLiteral("QDialog")) ||
            r.selectors.contains(QStringLiteral(" QDialog")))
            window = QColor(r.values.value(QStringLiteral("background-color")));
        rules.append(r);
    }
    if (!window.isValid()) {
        *problem = QStringLiteral("no background for QDialog");
        return {};
    }
    QList<TextPair> pairs;
    for (const Rule& r : rules) {
        // Disabled texts are exempt, as in the guidelines: they are meant to read as not available.
        if (r.selectors.contains(QStringLiteral(":disabled")))
            continue;
        const auto add = [&](const QString& foregroundKey, const QString& backgroundKey, const QColor& fallback) {
            if (!r.values.contains(foregroundKey))
                return;
            const QColor foreground(r.values.value(foregroundKey));
            QColor background = fallback;
            if (r.values.contains(backgroundKey))
                background = QColor(r.values.value(backgroundKey));
            if (!foreground.isValid() || !background.isValid()) {
                *problem = r.selectors + QStringLiteral(": a colour that is not #rrggbb");
                return;
            }
            pairs.append({r.selectors + QLatin1Char(' ') + foregroundKey, foreground, background});
        };
        add(QStringLiteral("color"), QStringLiteral("background-color"), window);
        add(QStringLiteral("selection-color"), QStringLiteral("selection-background-color"), QColor());
    }
    return pairs;
}

QString readSheet(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

} // namespace

class TestSkin : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void loadTellsMissingFromDamaged_data();
    void loadTellsMissingFromDamaged();
    void loadMakesImagePathsAbsolute();
    void foldersAreTriedInOrder_data();
    void foldersAreTriedInOrder();
    void startUpFollowsTheChosenLook_data();
    void startUpFollowsTheChosenLook();
    void choosingAppliesAndRemembers();
    void choosingWithoutUsableSkinKeepsTheLook();
    void switchingRestylesAnOpenModalDialog();

    void optionButtonIgnoresStyleSheets_data();
    void optionButtonIgnoresStyleSheets();

    void contrastRatioOfKnownPairs_data();
    void contrastRatioOfKnownPairs();
    void tessalySkinTextsRead();
    void optionLabelReadsUnderAnyPalette();

private:
    QTemporaryDir m_dir;
};

// As a new installation: neither key is there at all.
void TestSkin::init()
{
    qApp->setStyleSheet(QString());
    QSettings settings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Tessaly"),
                       QStringLiteral("Tessaly"));
    settings.remove(QLatin1String(Skin::kLookKey));
    settings.remove(QLatin1String(Skin::kFolderKey));
    settings.sync();
    QVERIFY(!Preferences::value(QLatin1String(Skin::kLookKey)).isValid());
}

void TestSkin::cleanup()
{
    qApp->setStyleSheet(QString());
}

void TestSkin::loadTellsMissingFromDamaged_data()
{
    QTest::addColumn<QString>("sheet"); // written as skin.qss; "-" for none, "dir" for a folder in its place
    QTest::addColumn<QString>("image"); // a file beside it: "png" a real image, "text" a file that is not one
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("problem");

    using S = Skin::Loaded::Status;
    QTest::addRow("no skin.qss") << "-"
                                 << "" << int(S::Missing) << "";
    QTest::addRow("skin.qss a folder") << "dir"
                                       << "" << int(S::Damaged) << "无法读取 skin.qss";
    QTest::addRow("empty") << ""
                           << "" << int(S::Damaged) << "skin.qss 是空的";
    QTest::addRow("only a comment") << "/* 空 */\n"
                                    << "" << int(S::Damaged) << "skin.qss 是空的";
    QTest::addRow("cut off") << "QLabel { color: #000000;"
                             << "" << int(S::Damaged) << "skin.qss 的花括号不成对";
    QTest::addRow("closed too often") << "QLabel { } }"
                                      << "" << int(S::Damaged) << "skin.qss 的花括号不成对";
    QTest::addRow("image missing") << "QLabel { image: url(img/a.png); }"
                                   << "" << int(S::Damaged) << "找不到图片 img/a.png";
    QTest::addRow("image not an image") << "QLabel { image: url(\"img/a.png\"); }"
                                        << "text" << int(S::Damaged) << "无法读取图片 img/a.png";
    QTest::addRow("empty image name") << "QLabel { image: url(); }"
                                      << "" << int(S::Damaged) << "有一个空的图片名";
    QTest::addRow("image present") << "QLabel { image: url('img/a.png'); }"
                                   << "png" << int(S::Loaded) << "";
    QTest::addRow("no images") << "QLabel { color: #000000; }"
                               << "" << int(S::Loaded) << "";
}

void TestSkin::loadTellsMissingFromDamaged()
{
    QFETCH(QString, sheet);
    QFETCH(QString, image);
    QFETCH(int, status);
    QFETCH(QString, problem);

    QTemporaryDir dir;
    if (sheet == QLatin1String("dir"))
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("skin.qss")));
    else if (sheet != QLatin1String("-"))
        writeFile(dir.filePath(QStringLiteral("skin.qss")), sheet.toUtf8());
    if (image == QLatin1String("png"))
        writeImage(dir.filePath(QStringLiteral("img/a.png")));
    else if (image == QLatin1String("text"))
        writeFile(dir.filePath(QStringLiteral("img/a.png")), "not a picture");

    const Skin::Loaded loaded = Skin::load(dir.path());
    QCOMPARE(int(loaded.status), status);
    QCOMPARE(loaded.problem, problem);
    QCOMPARE(loaded.styleSheet.isEmpty(), status != int(Skin::Loaded::Status::Loaded));
}

void TestSkin::loadMakesImagePathsAbsolute()
{
    QTemporaryDir dir;
    writeImage(dir.filePath(QStringLiteral("a.png")));
    writeImage(dir.filePath(QStringLiteral("sub/b.png")));
    writeFile(dir.filePath(QStringLiteral("skin.qss")),
              "QLabel { image: url(a.png); }\nQPushButton { border-image: url( \"sub/b.png\" ) 1; }\n");

    const Skin::Loaded loaded = Skin::load(dir.path());
    QCOMPARE(int(loaded.status), int(Skin::Loaded::Status::Loaded));
    const QString root = QFileInfo(dir.path()).absoluteFilePath();
    QCOMPARE(loaded.styleSheet, QStringLiteral("QLabel { image: url(\"%1/a.png\"); }\n"
                                               "QPushButton { border-image: url(\"%1/sub/b.png\") 1; }\n")
                                    .arg(root));

    // A folder that does not exist, or none at all, is no skin and nothing to report.
    QCOMPARE(int(Skin::load(dir.filePath(QStringLiteral("nowhere"))).status), int(Skin::Loaded::Status::Missing));
    QCOMPARE(int(Skin::load(QString()).status), int(Skin::Loaded::Status::Missing));
}

void TestSkin::foldersAreTriedInOrder_data()
{
    QTest::addColumn<QString>("user");    // "", "missing", "damaged" or "good"
    QTest::addColumn<QString>("shipped"); // "missing", "damaged" or "good"
    QTest::addColumn<QString>("applied"); // "user", "shipped" or "" for the standard look
    QTest::addColumn<int>("errorLines");

    QTest::addRow("user's first") << "good"
                                  << "good"
                                  << "user" << 0;
    QTest::addRow("none chosen") << ""
                                 << "good"
                                 << "shipped" << 0;
    QTest::addRow("chosen folder empty") << "missing"
                                         << "good"
                                         << "shipped" << 0;
    QTest::addRow("user's damaged") << "damaged"
                                    << "good"
                                    << "shipped" << 1;
    QTest::addRow("shipped damaged, user's good") << "good"
                                                  << "damaged"
                                                  << "user" << 0;
    QTest::addRow("nothing anywhere") << ""
                                      << "missing"
                                      << "" << 0;
    QTest::addRow("only a damaged one") << ""
                                        << "damaged"
                                        << "" << 1;
    QTest::addRow("both damaged") << "damaged"
                                  << "damaged"
                                  << "" << 2;
}

void TestSkin::foldersAreTriedInOrder()
{
    QFETCH(QString, user);
    QFETCH(QString, shipped);
    QFETCH(QString, applied);
    QFETCH(int, errorLines);

    QTemporaryDir dir;
    const auto make = [&](const QString& kind, const QString& name) -> QString {
        const QString folder = dir.filePath(name);
        if (kind == QLatin1String("good"))
            return makeSkin(folder, name);
        if (kind == QLatin1String("damaged"))
            return makeDamagedSkin(folder);
        if (kind == QLatin1String("missing"))
            QDir().mkpath(folder);
        return kind.isEmpty() ? QString() : folder;
    };
    const QString userFolder = make(user, QStringLiteral("user"));
    const QString shippedFolder = make(shipped, QStringLiteral("shipped"));

    StderrCapture errors;
    const QString result = Skin::applyFirst({userFolder, shippedFolder});
    const QStringList lines = errors.lines();

    QCOMPARE(result, applied.isEmpty() ? QString() : dir.filePath(applied));
    if (applied.isEmpty()) {
        QCOMPARE(qApp->styleSheet(), QString());
        QCOMPARE(Skin::currentLook(), Skin::Look::Standard);
    } else {
        QCOMPARE(qApp->styleSheet(), QStringLiteral("QLabel#%1 { color: #102030; }\n").arg(applied));
    }
    QCOMPARE(lines.size(), errorLines);
    for (const QString& line : lines) {
        QVERIFY2(line.startsWith(QStringLiteral("corvala20: 外观“")), qPrintable(line));
        QVERIFY2(line.endsWith(QStringLiteral("已跳过：找不到图片 gone.png。")), qPrintable(line));
    }
}

void TestSkin::startUpFollowsTheChosenLook_data()
{
    QTest::addColumn<QVariant>("look");
    QTest::addColumn<bool>("userSkin");
    QTest::addColumn<QString>("expected"); // "shipped", "user" or "" for none

    QTest::addRow("new installation") << QVariant() << false << "shipped";
    QTest::addRow("tessaly chosen") << QVariant(QStringLiteral("tessaly")) << false << "shipped";
    QTest::addRow("standard chosen") << QVariant(QStringLiteral("standard")) << false << "";
    QTest::addRow("standard chosen, own skin") << QVariant(QStringLiteral("standard")) << true << "";
    QTest::addRow("own skin") << QVariant() << true << "user";
}

void TestSkin::startUpFollowsTheChosenLook()
{
    QFETCH(QVariant, look);
    QFETCH(bool, userSkin);
    QFETCH(QString, expected);

    QTemporaryDir dir;
    if (look.isValid())
        Preferences::setValue(QLatin1String(Skin::kLookKey), look);
    if (userSkin)
        Preferences::setValue(QLatin1String(Skin::kFolderKey), makeSkin(dir.filePath(QStringLiteral("mine")), "mine"));

    Skin::applyAtStartup();

    if (expected == QLatin1String("user"))
        QCOMPARE(qApp->styleSheet(), QStringLiteral("QLabel#mine { color: #102030; }\n"));
    else if (expected == QLatin1String("shipped"))
        QCOMPARE(qApp->styleSheet(), Skin::load(QStringLiteral(TESSALY_SKIN_BUILD_DIR)).styleSheet);
    else
        QCOMPARE(qApp->styleSheet(), QString());
    QCOMPARE(Skin::currentLook(), expected.isEmpty() ? Skin::Look::Standard : Skin::Look::Tessaly);
}

void TestSkin::choosingAppliesAndRemembers()
{
    QVERIFY(Skin::choose(Skin::Look::Tessaly));
    QVERIFY(qApp->styleSheet().contains(QStringLiteral("#7d1128")));
    QCOMPARE(Preferences::value(QLatin1String(Skin::kLookKey)).toString(), QStringLiteral("tessaly"));
    QCOMPARE(Skin::chosenLook(), Skin::Look::Tessaly);

    QVERIFY(Skin::choose(Skin::Look::Standard));
    QCOMPARE(qApp->styleSheet(), QString());
    QCOMPARE(Preferences::value(QLatin1String(Skin::kLookKey)).toString(), QStringLiteral("standard"));
    QCOMPARE(Skin::chosenLook(), Skin::Look::Standard);
    QCOMPARE(Skin::currentLook(), Skin::Look::Standard);
}

void TestSkin::choosingWithoutUsableSkinKeepsTheLook()
{
    QTemporaryDir dir;
    // The user's damaged skin is passed over for the shipped one.
    Preferences::setValue(QLatin1String(Skin::kFolderKey), makeDamagedSkin(dir.filePath(QStringLiteral("bad"))));
    QVERIFY(Skin::choose(Skin::Look::Standard));
    {
        StderrCapture errors;
        QVERIFY(Skin::choose(Skin::Look::Tessaly));
        QCOMPARE(errors.lines().size(), 1);
    }
    QVERIFY(qApp->styleSheet().contains(QStringLiteral("#7d1128")));
}

void TestSkin::switchingRestylesAnOpenModalDialog()
{
    QVERIFY(Skin::choose(Skin::Look::Standard));
    CHintDlg dialog(QStringLiteral("相理意义"), QStringLiteral("\n    眉清目秀。"));
    auto* close = dialog.findChild<QPushButton*>(QStringLiteral("closeButton"));
    QVERIFY(close);

    // A corner of the dialog shows its face; the button's face is painted from its palette's button colour.
    const auto look = [&dialog, close] {
        return std::pair(dialog.grab().toImage().pixelColor(2, 2), close->palette().color(QPalette::Button));
    };
    std::pair<QColor, QColor> before;
    std::pair<QColor, QColor> after;
    std::pair<QColor, QColor> back;
    bool done = false;
    QTimer::singleShot(0, qApp, [&] {
        QTRY_VERIFY(QApplication::activeModalWidget() == &dialog);
        before = look();
        Skin::choose(Skin::Look::Tessaly);
        after = look();
        Skin::choose(Skin::Look::Standard);
        back = look();
        done = true;
        dialog.accept();
    });
    dialog.exec();
    QVERIFY(done);
    // The Tessaly sheet's paper cream for dialogs and the emblem's #f2ddd1 for buttons.
    QCOMPARE(after.first, color("#fdf6ee"));
    QCOMPARE(after.second, color("#f2ddd1"));
    QVERIFY(before.first != after.first);
    QVERIFY(before.second != after.second);
    QCOMPARE(back, before);
}

void TestSkin::optionButtonIgnoresStyleSheets_data()
{
    QTest::addColumn<QString>("sheet");

    QTest::addRow("push buttons") << "QPushButton { color: #ff0000; background-color: #0000ff; font-size: 22pt;"
                                     " border: 4px solid #00ff00; padding: 6px; }";
    QTest::addRow("abstract buttons") << "QAbstractButton { color: #00ff00; background: #000000; font: bold 18pt; }";
    QTest::addRow("everything") << "* { color: #ffffff; background-color: #202020; font-family: \"DejaVu Sans\";"
                                   " font-size: 14pt; border: 2px dashed #ff00ff; }";
    QTest::addRow("parents") << "QWidget { color: #ff0000; background-color: #00ffff; font-size: 16pt; }";
    QTest::addRow("by its own name") << "COptionButton { color: #ff0000; background: #ffff00; font-size: 20pt; }"
                                        " QPushButton:hover { background: #ff00ff; }";
    QTest::addRow("tessaly") << readSheet(QStringLiteral(TESSALY_SKIN_BUILD_DIR "/skin.qss"));
}

void TestSkin::optionButtonIgnoresStyleSheets()
{
    QFETCH(QString, sheet);
    QVERIFY(!sheet.isEmpty());

    QWidget page;
    auto* layout = new QVBoxLayout(&page);
    auto* plain = new COptionButton(QStringLiteral("眉毛浓密"), &page);
    auto* highlighted = new COptionButton(QStringLiteral("眼大有神"), &page);
    highlighted->SetHighlight();
    for (COptionButton* button : {plain, highlighted}) {
        button->setFixedSize(140, 22);
        layout->addWidget(button);
    }
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));

    const QFont font = plain->font();
    const QPalette palette = plain->palette();
    const QImage plainBefore = plain->grab().toImage();
    const QImage highlightedBefore = highlighted->grab().toImage();

    qApp->setStyleSheet(sheet);
    QApplication::processEvents();

    QCOMPARE(plain->font(), font);
    QCOMPARE(plain->palette(), palette);
    QCOMPARE(plain->grab().toImage(), plainBefore);
    QCOMPARE(highlighted->grab().toImage(), highlightedBefore);

    // Pointed at and focused, as the sheet's states would pick it.
    plain->setFocus();
    QTest::mouseMove(plain);
    QApplication::processEvents();
    QCOMPARE(plain->grab().toImage(), plainBefore);

    qApp->setStyleSheet(QString());
    QApplication::processEvents();
    QCOMPARE(plain->font(), font);
    QCOMPARE(plain->grab().toImage(), plainBefore);
}

void TestSkin::contrastRatioOfKnownPairs_data()
{
    QTest::addColumn<QColor>("a");
    QTest::addColumn<QColor>("b");
    QTest::addColumn<double>("ratio");

    // Worked by hand from the guidelines' formula.
    QTest::addRow("black on white") << color("#000000") << color("#ffffff") << 21.0;
    QTest::addRow("white on black") << color("#ffffff") << color("#000000") << 21.0;
    QTest::addRow("equal") << color("#7d1128") << color("#7d1128") << 1.0;
    // #777777: channel 0.4667 → linear 0.1845; (1.05) / (0.2345) = 4.478
    QTest::addRow("mid grey on white") << color("#777777") << color("#ffffff") << 4.478;
    // #808080: linear 0.2159; (1.05) / (0.2659) = 3.949
    QTest::addRow("grey on white") << color("#808080") << color("#ffffff") << 3.949;
    // pure red: luminance 0.2126; (1.05) / (0.2626) = 3.998
    QTest::addRow("red on white") << color("#ff0000") << color("#ffffff") << 3.998;
}

void TestSkin::contrastRatioOfKnownPairs()
{
    QFETCH(QColor, a);
    QFETCH(QColor, b);
    QFETCH(double, ratio);
    QVERIFY2(qAbs(Legibility::contrastRatio(a, b) - ratio) < 0.005,
             qPrintable(QString::number(Legibility::contrastRatio(a, b))));
}

void TestSkin::tessalySkinTextsRead()
{
    const QString sheet = readSheet(QStringLiteral(TESSALY_SKIN_SOURCE_DIR "/skin.qss"));
    QVERIFY(!sheet.isEmpty());
    QString problem;
    const QList<TextPair> pairs = textPairs(sheet, &problem);
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    QVERIFY(!pairs.isEmpty());

    // The rules every window relies on are among the pairs read, so a parser that missed them would show.
    QStringList where;
    for (const TextPair& pair : pairs)
        where << pair.where;
    for (const char* expected : {"QWidget color", "QMenuBar::item color", "QMenu::item:selected color",
                                 ".QPushButton:pressed, .QPushButton:checked color"})
        QVERIFY2(where.contains(QLatin1String(expected)), expected);

    for (const TextPair& pair : pairs) {
        const double ratio = Legibility::contrastRatio(pair.text, pair.background);
        QVERIFY2(ratio >= Legibility::kMinimumContrast,
                 qPrintable(QStringLiteral("%1: %2 on %3 is %4:1")
                                .arg(pair.where, pair.text.name(), pair.background.name())
                                .arg(ratio, 0, 'f', 2)));
    }
}

void TestSkin::optionLabelReadsUnderAnyPalette()
{
    // The label's face and ink are the design's own and do not follow the palette; what it paints under a
    // dark palette is what it paints under a light one.
    const auto paint = [] {
        COptionButton button(QStringLiteral("眉毛浓密"));
        button.resize(140, 22);
        return button.grab().toImage();
    };
    const QImage light = paint();
    const QPalette saved = QApplication::palette();
    QPalette dark(color("#2b2b2b"));
    dark.setColor(QPalette::WindowText, color("#e8e8e8"));
    dark.setColor(QPalette::ButtonText, color("#e8e8e8"));
    dark.setColor(QPalette::Text, color("#e8e8e8"));
    dark.setColor(QPalette::Base, color("#1e1e1e"));
    QApplication::setPalette(dark);
    const QImage underDark = paint();
    QApplication::setPalette(saved);
    QCOMPARE(underDark, light);
    QCOMPARE(light.pixelColor(1, 1), COptionButton::faceColor());
    QVERIFY(Legibility::contrastRatio(COptionButton::textColor(), COptionButton::faceColor()) >=
            Legibility::kMinimumContrast);
}

int main(int argc, char* argv[])
{
    // The preferences live in a configuration folder of the test's own, never the person's.
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
    QApplication app(argc, argv);
    TestSkin test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_skin.moc"
