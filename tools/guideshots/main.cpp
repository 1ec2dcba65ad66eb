// corvala20-guideshots [--language zh_CN|zh_TW|en] [--look standard|tessaly|tessaly-dark] <folder>
// Takes the user guide's pictures from the running program: a data folder of its own with a few stored
// partners, every window opened as a user opens it, each grabbed without its title bar and written as
// <folder>/<name>.png under the names the guide uses. Run it offscreen (QT_QPA_PLATFORM=offscreen) so the
// pictures do not depend on a window manager. The language and look are the ones given, Simplified Chinese
// and the standard look by default; the user's own choices are neither read nor changed. The partner report
// of the first partner is written beside them as report.pdf, to be read in the same language.

#include "CCorvala20App.h"
#include "CCorvala20View.h"
#include "CMainFrame.h"
#include "Database.h"
#include "DeliveredDatabase.h"
#include "Language.h"
#include "ReportOutput.h"
#include "Schema.h"
#include "Selections.h"
#include "Skin.h"
#include "Subject.h"
#include "SubjectStore.h"
#include "TableWalk.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QListWidget>
#include <QPalette>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>

#include <cstdio>
#include <functional>

namespace {

struct Partner
{
    QString name;
    QString sex;
    QList<std::array<int, 3>> face;   // region, topic, option
    QList<std::array<int, 2>> manner; // topic, option
    QList<int> overallScores;         // the scores typed in 全面ＰＫ, in the dialog's order
};

// Answers the name-and-sex question that SubjectStore::saveSubject asks with the values given at
// construction. It always returns true, so the save goes on without a dialog; the first argument
// is ignored.
class FixedNamer : public SubjectNamer
{
public:
    FixedNamer(QString name, QString sex) : m_name(std::move(name)), m_sex(std::move(sex)) {}
    bool askNameAndSex(const QString&, QString& name, QString& sex) override
    {
        name = m_name;
        sex = m_sex;
        return true;
    }

private:
    QString m_name;
    QString m_sex;
};

// Returns false only when the save fails. If no row in kAllPK carries the subject's sequence
// number, no overall scores are written, yet the result is still true.
bool storePartner(Database& db, const Partner& partner)
{
    Subject subject;
    for (const auto& [region, topic, option] : partner.face)
        subject.face.choose(region, topic, option);
    for (const auto& [topic, option] : partner.manner)
        subject.manner.toggle(topic, option);
    SubjectStore store(db);
    FixedNamer namer(partner.name, partner.sex);
    if (!store.saveSubject(subject, namer))
        return false;
    // The overall scores are the user's own marks; only the comparison window writes them. The first column is
    // the face-reading score, which the save has just written.
    for (TableWalk walk(db, Schema::kAllPK); !walk.atEnd(); walk.next()) {
        // The row is found by the sequence number that saveSubject set on subject, read as a
        // 16-bit integer from the kNumber column.
        if (walk.readInt16(Schema::kNumber) != subject.sequenceNumber)
            continue;
        const QStringList& columns = Schema::overallColumns();
        // Score i goes to column i + 1, because column 0 holds the face-reading score. The loop
        // stops when either list runs out: seven scores with, say, five overall columns write only
        // four, into columns 1 to 4.
        for (int i = 0; i < partner.overallScores.size() && i + 1 < columns.size(); ++i)
            walk.setValue(columns[i + 1], partner.overallScores[i]);
        // The loop does not stop after a match, so every row with that number is updated.
        walk.update();
    }
    return true;
}

// Only the names depend on the language; sex, choices and scores are the same in all three. main
// opens the first partner and compares the first two in the PK windows by these names.
QList<Partner> partners(Language::Id language)
{
    const QString female = Subject::female();
    const QString male = Subject::male();
    // Names as a user of the language would type them; the program never converts a name.
    const auto name = [language](const char* simplified, const char* traditional, const char* latin) {
        switch (language) {
        case Language::Id::English:
            return QString::fromLatin1(latin);
        case Language::Id::TraditionalChinese:
            return QString::fromUtf8(traditional);
        case Language::Id::SimplifiedChinese:
            break;
        }
        return QString::fromUtf8(simplified);
    };
    return {
        {name("王芳", "王芳", "Wang Fang"),
         female,
         {{1, 1, 1}, {1, 4, 2}, {2, 1, 1}, {3, 1, 1}},
         {{4, 2}, {4, 7}},
         {80, 85, 78, 88, 70, 75, 90}},
        {name("陈静", "陳靜", "Chen Jing"),
         female,
         {{1, 1, 3}, {2, 3, 1}, {4, 1, 1}},
         {{4, 1}},
         {82, 80, 85, 72, 75, 78, 70}},
        {name("李明", "李明", "Li Ming"),
         male,
         {{1, 1, 2}, {2, 2, 1}, {5, 1, 1}},
         {{1, 1}},
         {70, 75, 72, 80, 85, 80, 75}},
        {name("张伟", "張偉", "Zhang Wei"), male, {{1, 2, 2}, {3, 2, 1}}, {{2, 1}}, {75, 70, 68, 76, 82, 88, 72}},
        {name("刘洋", "劉洋", "Liu Yang"), female, {{1, 6, 1}, {2, 1, 2}}, {{4, 2}}, {78, 82, 80, 84, 72, 70, 80}},
    };
}

// Grabs windows into the output folder and records failures instead of stopping. main goes through
// every window and turns a recorded failure into exit status 1 at the end.
class Shooter
{
public:
    explicit Shooter(QDir out) : m_out(std::move(out)) {}

    bool failed() const { return m_failed; }

    void save(QWidget* widget, const QString& name)
    {
        // Pending layout and paint events from the step's last change, such as a new current row,
        // are handled first, so the picture shows that change.
        QApplication::processEvents();
        const QString path = m_out.filePath(name + QStringLiteral(".png"));
        // QWidget::grab renders only the widget itself, not the frame the window system draws,
        // which is why the pictures have no title bar.
        if (!widget->grab().save(path)) {
            std::fprintf(stderr, "corvala20-guideshots: cannot write %s\n", qPrintable(path));
            m_failed = true;
            return;
        }
        // Each written path goes to standard output, one per line; errors go to standard error.
        std::printf("%s\n", qPrintable(path));
    }

    // Runs `step` on the next modal window once it is up, then closes it unless the step did; `open` is the
    // call that shows it and returns when it has gone.
    void withModal(const std::function<void()>& open, const std::function<void(QWidget*)>& step,
                   const QWidget* under = nullptr)
    {
        // seen is set from inside the timer slot while open() is still blocked in the modal's own
        // event loop; it is read only after open() returns.
        bool seen = false;
        // The timer has no parent. It deletes itself with deleteLater once the modal is found or
        // the 10-second wait is over.
        auto* poll = new QTimer;
        QElapsedTimer clock;
        clock.start();
        QObject::connect(poll, &QTimer::timeout, [&, poll] {
            QWidget* modal = QApplication::activeModalWidget();
            // under lets a caller skip a modal that is already showing and wait for one above it.
            // A modal that is not yet visible is polled again 20 ms later.
            if (modal && modal != under && modal->isVisible()) {
                poll->stop();
                poll->deleteLater();
                seen = true;
                step(modal);
                // If the step already closed the window, for example by clicking OK or Cancel, it
                // is no longer the active modal and is not closed a second time.
                if (QApplication::activeModalWidget() == modal)
                    modal->close();
            } else if (clock.elapsed() > 10000) {
                poll->stop();
                poll->deleteLater();
            }
        });
        poll->start(20);
        open();
        // seen stays false when open() returns without a modal being caught, so the step never ran
        // and the run is marked failed.
        if (!seen) {
            std::fprintf(stderr, "corvala20-guideshots: a window did not open\n");
            m_failed = true;
        }
    }

private:
    QDir m_out;
    bool m_failed = false;
};

// Looks a child up by object name. When none is found, the name is logged to standard error and
// null is returned; callers that test the result skip that step.
template <typename T> T* child(QWidget* parent, const char* name)
{
    T* found = parent->findChild<T*>(QString::fromLatin1(name));
    if (!found)
        std::fprintf(stderr, "corvala20-guideshots: no %s\n", name);
    return found;
}

void chooseTopic(QWidget* page, int region, int topic)
{
    // The region tree is looked up without logging, so a page without one is not reported. The
    // topic tree is expected and logged when missing.
    if (auto* regions = page->findChild<QTreeWidget*>(QStringLiteral("regionTree")))
        regions->setCurrentItem(regions->topLevelItem(region));
    if (auto* topics = child<QTreeWidget>(page, "topicTree"))
        topics->setCurrentItem(topics->topLevelItem(topic));
}

// setCurrentText on a combo box that is not editable selects only an item whose text matches
// exactly, so these names must be the stored ones.
void chooseSubjects(QWidget* dialog, const QString& first, const QString& second)
{
    if (auto* a = child<QComboBox>(dialog, "aSubjectCombo"))
        a->setCurrentText(first);
    if (auto* b = child<QComboBox>(dialog, "bSubjectCombo"))
        b->setCurrentText(second);
}

} // namespace

int main(int argc, char* argv[])
{
    CCorvala20App app(argc, argv);
    QStringList args = QCoreApplication::arguments().mid(1);
    Language::Id language = Language::Id::SimplifiedChinese;
    bool tessalyLook = false;
    bool darkDesktop = false;
    bool usable = true;
    // Options are taken in pairs while at least two words remain, leaving the last one as the
    // folder. With "--look tessaly out", one pair is taken and "out" is left. With "--look out",
    // "out" is read as the look's value, and the run ends with the usage text.
    while (usable && args.size() > 1) {
        const QString option = args.takeFirst();
        const QString value = args.takeFirst();
        if (option == QLatin1String("--language")) {
            usable = Language::fromCode(value, &language);
        } else if (option == QLatin1String("--look")) {
            // tessaly-dark sets both flags, tessaly sets only the look, and standard sets neither
            // but is accepted.
            darkDesktop = value == QLatin1String("tessaly-dark");
            tessalyLook = darkDesktop || value == QLatin1String("tessaly");
            usable = tessalyLook || value == QLatin1String("standard");
        } else {
            usable = false;
        }
    }
    // A bad command line ends with status 2, before any folder or database is made.
    if (!usable || args.size() != 1) {
        std::fputs(
            "usage: corvala20-guideshots [--language zh_CN|zh_TW|en] [--look standard|tessaly|tessaly-dark] <folder>\n",
            stderr);
        return 2;
    }
    // The language is applied before the application builds any window, so every window and the
    // report use it.
    Language::apply(language);
    if (darkDesktop) {
        // A dark desktop of the usual kind: grey paper, light ink.
        QPalette dark(QColor(QStringLiteral("#2b2b2b")));
        for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
            dark.setColor(role, QColor(QStringLiteral("#e8e8e8")));
        dark.setColor(QPalette::Base, QColor(QStringLiteral("#1e1e1e")));
        QApplication::setPalette(dark);
    }
    if (tessalyLook)
        Skin::apply(Skin::Look::Tessaly);
    // The folder is made absolute here because the current directory is changed to the temporary
    // data folder further down.
    const QDir out(QDir(args[0]).absolutePath());
    if (!QDir().mkpath(out.path()))
        return 1;

    // QTemporaryDir removes its folder when data goes out of scope at the end of main, so the
    // database built here does not outlive the run.
    QTemporaryDir data;
    QString error;
    if (!data.isValid() || !createDeliveredDatabase(data.path(), randomDatabasePassword(), &error)) {
        std::fprintf(stderr, "corvala20-guideshots: %s\n", qPrintable(error));
        return 1;
    }
    // The current directory is switched to the new data folder before InitInstance runs.
    QDir::setCurrent(data.path());
    if (!app.InitInstance())
        return 1;
    const bool latinNames = language == Language::Id::English;
    const QList<Partner> stored = partners(language);
    // Any partner that cannot be stored ends the run with status 1 before a single picture is
    // taken.
    for (const Partner& partner : stored)
        if (!storePartner(app.database(), partner))
            return 1;

    CMainFrame* frame = app.mainFrame();
    CCorvala20View* view = frame->view();
    Shooter shoot(out);

    // Open 王芳 as a user does; the dialog itself is a picture of its own.
    shoot.withModal([&] { view->OnOpenSubject(); },
                    [&](QWidget* dialog) {
                        // Row 0 is selected so the dialog's picture shows a selection. The OK
                        // click then opens that partner and closes the dialog itself.
                        if (auto* list = child<QListWidget>(dialog, "nameList"))
                            list->setCurrentRow(0);
                        shoot.save(dialog, QStringLiteral("open-dialog"));
                        if (auto* ok = child<QPushButton>(dialog, "okButton"))
                            ok->click();
                    });

    view->OnShowFacePage();
    QWidget* facePage = child<QWidget>(view, "facePage");
    chooseTopic(facePage, 0, 0);
    shoot.save(frame, QStringLiteral("main-window"));

    shoot.withModal([&] { child<QPushButton>(facePage, "meaningButton")->click(); },
                    [&](QWidget* w) { shoot.save(w, QStringLiteral("meaning-text")); });
    shoot.withModal([&] { child<QPushButton>(facePage, "indexChangeButton")->click(); },
                    [&](QWidget* w) { shoot.save(w, QStringLiteral("index-change")); });

    // The fourth top-level topic, index 3, is made current. The face page is shown again
    // afterwards, so the windows that follow are opened from it.
    view->OnShowMannerPage();
    QWidget* mannerPage = child<QWidget>(view, "mannerPage");
    if (auto* topics = child<QTreeWidget>(mannerPage, "topicTree"))
        topics->setCurrentItem(topics->topLevelItem(3));
    shoot.save(frame, QStringLiteral("manner-page"));
    view->OnShowFacePage();

    shoot.withModal([&] { view->OnLifeIndices(); }, [&](QWidget* w) { shoot.save(w, QStringLiteral("life-indices")); });
    shoot.withModal([&] { view->OnIndexBreakdown(); },
                    [&](QWidget* w) { shoot.save(w, QStringLiteral("index-breakdown")); });
    shoot.withModal([&] { view->OnSaveSubjectAs(); },
                    [&](QWidget* w) {
                        // A new name is typed for the picture. The dialog is then closed through
                        // Cancel rather than OK.
                        if (auto* name = child<QLineEdit>(w, "nameEdit"))
                            name->setText(latinNames ? QStringLiteral("Wang Fang 2") : QStringLiteral("王芳（二）"));
                        shoot.save(w, QStringLiteral("save-dialog"));
                        if (auto* cancel = child<QPushButton>(w, "cancelButton"))
                            cancel->click();
                    });
    shoot.withModal([&] { view->OnAllSubjects(); },
                    [&](QWidget* w) {
                        if (auto* list = child<QListWidget>(w, "subjectList"))
                            list->setCurrentRow(0);
                        shoot.save(w, QStringLiteral("stored-subjects"));
                    });
    shoot.withModal([&] { view->OnSubjectRanking(); }, [&](QWidget* w) { shoot.save(w, QStringLiteral("ranking")); });
    shoot.withModal([&] { view->OnSelectionResults(); },
                    [&](QWidget* w) { shoot.save(w, QStringLiteral("selection-results")); });
    shoot.withModal([&] { view->OnPhysiognomyPk(); },
                    [&](QWidget* w) {
                        chooseSubjects(w, stored[0].name, stored[1].name);
                        shoot.save(w, QStringLiteral("physiognomy-pk"));
                    });
    shoot.withModal([&] { view->OnOverallPk(); },
                    [&](QWidget* w) {
                        chooseSubjects(w, stored[0].name, stored[1].name);
                        shoot.save(w, QStringLiteral("overall-pk"));
                        // The radar chart is looked for among the PK dialog's children after the
                        // click. A missing chart is only logged and does not mark the run as
                        // failed.
                        if (auto* radar = child<QPushButton>(w, "radarButton"))
                            radar->click();
                        if (auto* chart = w->findChild<QWidget*>(QStringLiteral("radarChartWindow"))) {
                            shoot.save(chart, QStringLiteral("radar-chart"));
                            chart->close();
                        } else {
                            std::fputs("corvala20-guideshots: no radar chart\n", stderr);
                        }
                    });
    // The report's file question is answered with a fixed path, report.pdf in the output folder,
    // so the export needs no dialog.
    ReportOutput::setPathAsker([&out](QWidget*, const QString&) { return out.filePath(QStringLiteral("report.pdf")); });
    // A report that is not written ends the run at once with status 1, so index-weights is not
    // taken and ExitInstance is not called.
    if (!view->OnExportPdfReport()) {
        std::fputs("corvala20-guideshots: the report was not written\n", stderr);
        return 1;
    }
    shoot.withModal([&] { view->OnIndexWeights(); },
                    [&](QWidget* w) { shoot.save(w, QStringLiteral("index-weights")); });

    // The failure flag is read before ExitInstance, and main returns 1 when any picture or window
    // failed.
    const bool failed = shoot.failed();
    app.ExitInstance(0);
    return failed ? 1 : 0;
}
