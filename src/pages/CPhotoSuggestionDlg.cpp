/*
 * Shows what the faces found in a photo suggest and lets the user pick which suggestions to take.
 * The constructor fills the combo, prompt, table and picture through retranslate, and with exactly
 * one face it measures that face at once through chooseFace. chooseFace checks the chosen face on
 * its own and, unless the face is refused, turns its landmark points into suggestion rows, then
 * redraws the table and picture. retranslate rebuilds every text from m_face, m_refusal and m_rows
 * without changing them. fillTable keeps ticks by row position, so chooseFace empties the table
 * first. onAccept collects the ticked rows that offer an option into m_accepted before closing
 * with accept.
 */
#include "CPhotoSuggestionDlg.h"

#include "FeatureCatalog.h"
#include "ui_CPhotoSuggestionDlg.h"

#include <QEvent>
#include <QHeaderView>
#include <QPainter>

using namespace FaceGeometry;

namespace {

// The photo is scaled to fit a square of this side, and the picture label is never smaller than
// it.
constexpr int kPictureSide = 420;

// The lengths the ratios are taken between, drawn over the photo as the user's check of what was measured.
const std::pair<int, int> kMeasuredLines[] = {
    {Mesh::kRightEyeOuter, Mesh::kRightEyeInner},
    {Mesh::kLeftEyeInner, Mesh::kLeftEyeOuter},
    {Mesh::kRightEyeInner, Mesh::kLeftEyeInner},
    {Mesh::kRightEyeUpper, Mesh::kRightEyeLower},
    {Mesh::kLeftEyeUpper, Mesh::kLeftEyeLower},
    {Mesh::kRightBrowInnerUpper, Mesh::kRightBrowOuterUpper},
    {Mesh::kLeftBrowInnerUpper, Mesh::kLeftBrowOuterUpper},
    {Mesh::kNasion, Mesh::kNoseBase},
    {Mesh::kRightWing, Mesh::kLeftWing},
    {Mesh::kNoseBase, Mesh::kUpperLipTop},
    {Mesh::kRightMouthCorner, Mesh::kLeftMouthCorner},
    {Mesh::kUpperLipTop, Mesh::kLowerLipBottom},
    {Mesh::kRightCheek, Mesh::kLeftCheek},
    {Mesh::kRightChinSide, Mesh::kLeftChinSide},
};

// Row heading "region · topic", each name passed through shown and then unspread, as option texts
// are.
QString topicText(int region, int topic)
{
    return FeatureCatalog::unspread(FeatureCatalog::shown(FeatureCatalog::regionName(region))) + QStringLiteral(" · ") +
           FeatureCatalog::unspread(FeatureCatalog::shown(FeatureCatalog::topicName(region, topic)));
}

QString optionText(int region, int topic, int option)
{
    return FeatureCatalog::unspread(FeatureCatalog::shown(FeatureCatalog::optionLabel(region, topic, option)));
}

} // namespace

CPhotoSuggestionDlg::CPhotoSuggestionDlg(const QString& name, const QImage& photo, std::vector<Face> faces,
                                         const FaceSelections& current, QWidget* parent)
    : QDialog(parent), m_ui(new Ui::CPhotoSuggestionDlg), m_name(name), m_photo(photo), m_faces(std::move(faces)),
      m_current(current)
{
    m_ui->setupUi(this);
    m_ui->pictureLabel->setMinimumSize(kPictureSide, kPictureSide);
    m_ui->suggestionTable->setColumnCount(ColumnCount);
    m_ui->suggestionTable->verticalHeader()->hide();
    m_ui->suggestionTable->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_ui->suggestionTable->horizontalHeader()->setStretchLastSection(true);
    connect(m_ui->acceptButton, &QPushButton::clicked, this, &CPhotoSuggestionDlg::onAccept);
    connect(m_ui->tickAllButton, &QPushButton::clicked, this, &CPhotoSuggestionDlg::tickAll);
    connect(m_ui->cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_ui->faceCombo, &QComboBox::activated, this, &CPhotoSuggestionDlg::chooseFace);

    // The combo appears only when there is a choice to make; with no face at all, no combo, no
    // rows and disabled buttons remain.
    m_ui->faceCombo->setVisible(m_faces.size() > 1);
    retranslate();
    // With several faces, or none, nothing is measured until the user picks one, so m_rows stays
    // empty and the table has no rows.
    if (m_faces.size() == 1)
        chooseFace(0);
    else
        fillTable();
}

CPhotoSuggestionDlg::~CPhotoSuggestionDlg() = default;

void CPhotoSuggestionDlg::retranslate()
{
    m_ui->retranslateUi(this);
    setWindowTitle(tr("%1 — 照片建议").arg(m_name));
    m_ui->suggestionTable->setHorizontalHeaderLabels(
        {tr("项目"), tr("建议选项"), tr("测量值"), tr("当前选择"), tr("采用")});
    {
        const QSignalBlocker blocker(m_ui->faceCombo);
        // Read before clear, which resets the current index.
        const int chosen = m_ui->faceCombo->currentIndex();
        m_ui->faceCombo->clear();
        for (size_t i = 0; i < m_faces.size(); ++i)
            m_ui->faceCombo->addItem(tr("第 %1 张脸").arg(i + 1));
        // While several faces are shown and none is chosen, the combo shows no entry, so it never
        // looks as if face 1 were measured.
        m_ui->faceCombo->setCurrentIndex(m_faces.size() > 1 && m_face < 0 ? -1 : chosen);
    }
    if (m_faces.size() > 1 && m_face < 0)
        m_ui->promptLabel->setText(refusalText(Refusal::SeveralFaces, int(m_faces.size())));
    else
        m_ui->promptLabel->setText(refusalText(m_refusal));
    m_ui->promptLabel->setVisible(!m_ui->promptLabel->text().isEmpty());
    fillTable();
    drawPicture();
}

void CPhotoSuggestionDlg::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslate();
}

void CPhotoSuggestionDlg::chooseFace(int index)
{
    if (index < 0 || size_t(index) >= m_faces.size())
        return;
    m_face = index;
    // Each face is judged on its own once chosen: a small or turned one is refused as a single face would be.
    m_refusal = check({m_faces[size_t(index)]});
    m_rows.clear();
    // A refused face leaves the table empty, and the prompt says why.
    if (m_refusal == Refusal::None)
        m_rows = suggest(measure(m_faces[size_t(index)].points));
    m_ui->promptLabel->setText(refusalText(m_refusal));
    m_ui->promptLabel->setVisible(m_refusal != Refusal::None);
    // Another face's rows: no tick carries over.
    m_ui->suggestionTable->setRowCount(0);
    fillTable();
    drawPicture();
}

void CPhotoSuggestionDlg::fillTable()
{
    QTableWidget* table = m_ui->suggestionTable;
    // Ticks survive a change of language.
    QList<bool> ticked;
    // Ticks are read by row position before the resize; this holds because m_rows changes only in
    // chooseFace, which empties the table first.
    for (int row = 0; row < table->rowCount(); ++row)
        ticked << (table->item(row, TickColumn) && table->item(row, TickColumn)->checkState() == Qt::Checked);
    table->setRowCount(int(m_rows.size()));
    for (int row = 0; row < int(m_rows.size()); ++row) {
        const Suggestion& s = m_rows[size_t(row)];
        // Only a judged row with a real option (not 0, meaning "no change") can be ticked and
        // accepted.
        const bool offered = s.judged && s.option != 0;
        QString suggested;
        if (!s.judged)
            suggested = cannotJudgeText();
        else if (s.option == 0)
            suggested = tr("不建议更改");
        else
            suggested = optionText(s.region, s.topic, s.option);
        // The partner's present choice for the same topic, 0 meaning none yet.
        const int chosen = m_current.selection(s.region, s.topic);
        const QString current = chosen > 0 ? optionText(s.region, s.topic, chosen) : tr("未选择");
        const QString texts[] = {topicText(s.region, s.topic), suggested, s.measured, current};
        for (int column = 0; column < TickColumn; ++column) {
            auto* item = new QTableWidgetItem(texts[column]);
            // The reason shows as a tooltip on every text cell of the row.
            item->setToolTip(s.reason);
            table->setItem(row, column, item);
        }
        auto* tick = new QTableWidgetItem;
        // Rows without an option to take have no box to tick.
        tick->setFlags(offered ? Qt::ItemIsEnabled | Qt::ItemIsUserCheckable : Qt::NoItemFlags);
        if (offered) {
            tick->setCheckState(row < ticked.size() && ticked[row] ? Qt::Checked : Qt::Unchecked);
            tick->setData(Qt::AccessibleTextRole, tr("采用“%1”").arg(suggested));
        }
        table->setItem(row, TickColumn, tick);
    }
    // Enabled whenever there are rows, even if no row has a box to tick.
    m_ui->acceptButton->setEnabled(!m_rows.empty());
    m_ui->tickAllButton->setEnabled(!m_rows.empty());
}

void CPhotoSuggestionDlg::drawPicture()
{
    if (m_photo.isNull())
        return;
    // Keeping the aspect ratio makes one factor serve both axes: an 840×600 photo is shown at
    // 420×300, scale 0.5, so a point at (200, 100) is drawn at (100, 50).
    const QImage shown = m_photo.scaled(kPictureSide, kPictureSide, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    const double scale = double(shown.width()) / m_photo.width();
    QPixmap pixmap = QPixmap::fromImage(shown);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    auto at = [scale](const QPointF& p) { return p * scale; };
    for (size_t i = 0; i < m_faces.size(); ++i) {
        const Face& face = m_faces[i];
        const bool measured = int(i) == m_face;
        // Boxes and numbers appear only with several faces, numbered i + 1 as in the combo; the
        // measured face is green, the others yellow.
        if (m_faces.size() > 1) {
            const QRectF box(at(face.box.topLeft()), at(face.box.bottomRight()));
            painter.setPen(QPen(measured ? QColor(40, 200, 90) : QColor(250, 200, 40), 2));
            painter.drawRect(box);
            QFont font = painter.font();
            font.setPixelSize(18);
            font.setBold(true);
            painter.setFont(font);
            painter.drawText(box.topLeft() + QPointF(4, 20), QString::number(i + 1));
        }
        // Points and lines are drawn only for the measured face, and only when it has every mesh
        // point, since kMeasuredLines indexes face.points by mesh constants.
        if (!measured || face.points.size() < size_t(Mesh::kPointCount))
            continue;
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0, 220, 255, 170));
        for (const QPointF& p : face.points)
            painter.drawEllipse(at(p), 1.2, 1.2);
        painter.setPen(QPen(QColor(255, 80, 60), 1.5));
        for (const auto& [from, to] : kMeasuredLines)
            painter.drawLine(at(face.points[size_t(from)]), at(face.points[size_t(to)]));
    }
    painter.end();
    m_ui->pictureLabel->setPixmap(pixmap);
}

void CPhotoSuggestionDlg::tickAll()
{
    QTableWidget* table = m_ui->suggestionTable;
    for (int row = 0; row < table->rowCount(); ++row) {
        QTableWidgetItem* tick = table->item(row, TickColumn);
        // Rows without a checkable box are left as they are.
        if (tick && (tick->flags() & Qt::ItemIsUserCheckable))
            tick->setCheckState(Qt::Checked);
    }
}

void CPhotoSuggestionDlg::onAccept()
{
    m_accepted.clear();
    QTableWidget* table = m_ui->suggestionTable;
    // Bounded by both counts, and the judged/option test again, so a row without an offered option
    // never reaches m_accepted.
    for (int row = 0; row < table->rowCount() && row < int(m_rows.size()); ++row) {
        const QTableWidgetItem* tick = table->item(row, TickColumn);
        const Suggestion& s = m_rows[size_t(row)];
        if (tick && tick->checkState() == Qt::Checked && s.judged && s.option != 0)
            m_accepted.append({s.region, s.topic, s.option});
    }
    accept();
}
