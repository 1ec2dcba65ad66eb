/*
 * Handles choosing, dropping and removing the subject's photo, and suggesting face options from
 * it. A chosen or dropped file is encoded by PhotoImage and stored through the view's
 * setSubjectPhoto. Refusals reach the user through Messages. The photo window re-reads the view's
 * photo after each of its buttons. A suggestion decodes the stored photo and finds faces with the
 * injected search or a FaceFinder created on first need. It then checks the faces, and passes the
 * options the user accepts in a dialog to the view.
 */
#include "PhotoCommands.h"

#include "CCorvala20View.h"
#include "CPhotoDlg.h"
#include "CPhotoSuggestionDlg.h"
#include "FaceFinder.h"
#include "Messages.h"
#include "PhotoImage.h"

#include <QFileDialog>

QString PhotoFiles::choosePhotoFile(QWidget* parent)
{
    return QFileDialog::getOpenFileName(parent, QCoreApplication::translate("PhotoCommands", "选择照片"), QString(),
                                        PhotoImage::fileDialogFilter());
}

PhotoCommands::PhotoCommands(CCorvala20View* view, QWidget* dialogParent)
    : QObject(dialogParent), m_view(view), m_dialogParent(dialogParent), m_files(std::make_unique<PhotoFiles>())
{
    connect(view, &CCorvala20View::photoWindowRequested, this, &PhotoCommands::OnPhotoWindow);
    connect(view, &CCorvala20View::photoFileDropped, this, &PhotoCommands::takePhotoFile);
}

PhotoCommands::~PhotoCommands() = default;

void PhotoCommands::setFiles(std::unique_ptr<PhotoFiles> files)
{
    m_files = std::move(files);
}

void PhotoCommands::setFaceSearch(FaceSearch search)
{
    m_search = std::move(search);
}

void PhotoCommands::OnPhotoWindow()
{
    CPhotoDlg dialog(m_dialogParent);
    dialog.setObjectName(QStringLiteral("photoDialog"));
    dialog.setPhoto(m_view->subject().photo);
    // The lambdas capture the stack dialog by reference. Their connections end when the dialog is
    // destroyed as this method returns.
    connect(&dialog, &CPhotoDlg::chooseRequested, this, [this, &dialog] {
        // The shown photo is refreshed only when a new one was actually taken.
        if (OnChoosePhoto(&dialog))
            dialog.setPhoto(m_view->subject().photo);
    });
    connect(&dialog, &CPhotoDlg::removeRequested, this, [this, &dialog] {
        OnRemovePhoto();
        dialog.setPhoto(m_view->subject().photo);
    });
    connect(&dialog, &CPhotoDlg::suggestRequested, this, [this, &dialog] {
        OnSuggestFromPhoto(&dialog);
        dialog.setPhoto(m_view->subject().photo);
    });
    dialog.exec();
}

bool PhotoCommands::OnChoosePhoto(QWidget* parent)
{
    const QString path = m_files->choosePhotoFile(parent);
    // An empty path means the user cancelled, so takePhotoFile is not reached.
    return !path.isEmpty() && takePhotoFile(path);
}

bool PhotoCommands::takePhotoFile(const QString& path)
{
    const PhotoImage::Encoded encoded = PhotoImage::encodeFile(path);
    // On a refusal the stored photo stays as it was.
    if (encoded.problem != PhotoImage::Problem::None) {
        Messages::show(PhotoImage::problemText(encoded.problem));
        return false;
    }
    m_view->setSubjectPhoto(encoded.bytes);
    return true;
}

void PhotoCommands::OnRemovePhoto()
{
    // Empty bytes clear the subject's photo.
    m_view->setSubjectPhoto({});
}

bool PhotoCommands::findFaces(const QImage& image, std::vector<FaceGeometry::Face>* faces, QString* why)
{
    // An injected search replaces the face module completely, so no FaceFinder is ever created.
    if (m_search)
        return m_search(image, faces, why);
    // Created once and kept, but load is called again on every search.
    if (!m_finder)
        m_finder = std::make_unique<FaceFinder>();
    if (!m_finder->load()) {
        *why = m_finder->error();
        return false;
    }
    // Converted to RGB888 because the finder receives raw bytes together with width, height and
    // row stride.
    const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
    if (!m_finder->find(rgb.constBits(), rgb.width(), rgb.height(), int(rgb.bytesPerLine()), faces)) {
        *why = m_finder->error();
        return false;
    }
    return true;
}

bool PhotoCommands::OnSuggestFromPhoto(QWidget* parent)
{
    // With no stored photo, the user is asked for one first. Cancelling or a refused file ends the
    // suggestion.
    if (m_view->subject().photo.isEmpty() && !OnChoosePhoto(parent ? parent : m_dialogParent))
        return false;
    PhotoImage::Problem problem = PhotoImage::Problem::None;
    const QImage image = PhotoImage::decode(m_view->subject().photo, &problem);
    if (image.isNull()) {
        Messages::show(PhotoImage::problemText(problem));
        return false;
    }
    std::vector<FaceGeometry::Face> faces;
    QString why;
    if (!findFaces(image, &faces, &why)) {
        Messages::show(tr("无法从照片建议特征：%1").arg(why));
        return false;
    }
    // Several faces are numbered in the window and one is chosen there; every other refusal ends here.
    const FaceGeometry::Refusal refusal = FaceGeometry::check(faces);
    // SeveralFaces passes, because the dialog lets the user pick one of the faces.
    if (refusal != FaceGeometry::Refusal::None && refusal != FaceGeometry::Refusal::SeveralFaces) {
        Messages::show(FaceGeometry::refusalText(refusal, int(faces.size())));
        return false;
    }
    // The placeholder name of a new subject is shown in its display form.
    CPhotoSuggestionDlg dialog(m_view->subject().name == Subject::newName() ? Subject::shownNewName()
                                                                            : m_view->subject().name,
                               image, std::move(faces), m_view->subject().face, parent ? parent : m_dialogParent);
    dialog.setObjectName(QStringLiteral("photoSuggestionDialog"));
    // A cancelled dialog or an empty acceptance applies nothing.
    if (dialog.exec() != QDialog::Accepted || dialog.accepted().isEmpty())
        return false;
    QList<EditedSubject::FaceChoice> choices;
    for (const AcceptedSuggestion& taken : dialog.accepted())
        choices.append({taken.region, taken.topic, taken.option});
    m_view->chooseFaceOptions(choices);
    return true;
}
