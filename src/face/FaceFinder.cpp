/*
 * Loads the face module and its two model files on demand, and turns the module's C results into
 * FaceGeometry faces. load() looks for the library in fixed folders, checks that all four entry
 * points exist and that the API version matches, finds a folder holding both models and then opens
 * the engine. A Module is kept only once its engine is open, so a failed attempt leaves nothing
 * loaded and the next call tries again. find() calls load() first, then copies each face the
 * module wrote into the caller's vector. A failure leaves a translated reason in m_error, and a
 * success clears it.
 */
#include "FaceFinder.h"

#include "FaceModuleApi.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>

namespace {

const char kDetectorFile[] = "face_detection_short_range.onnx";
const char kLandmarkFile[] = "face_landmark.onnx";
// Enough for any photo a person would measure; the count beyond it is still reported.
constexpr int kCapacity = 16;

QString tr(const char* text)
{
    return QCoreApplication::translate("FaceFinder", text);
}

} // namespace

struct FaceFinder::Module
{
    QLibrary library;
    TessalyFaceFind find = nullptr;
    TessalyFaceClose close = nullptr;
    void* engine = nullptr;

    ~Module()
    {
        // A failed load destroys a Module whose engine was never opened, so close is only called
        // on an engine that exists.
        if (engine && close)
            close(engine);
        // The library stays mapped: OpenCV's thread pool may outlive the engine.
    }
};

FaceFinder::FaceFinder() = default;
FaceFinder::~FaceFinder() = default;

QStringList FaceFinder::moduleFolders()
{
    const QDir programDir(QCoreApplication::applicationDirPath());
    return {programDir.path(), QDir::cleanPath(programDir.filePath(QStringLiteral(TESSALY_MODULE_RELATIVE_DIR)))};
}

QStringList FaceFinder::modelFolders()
{
    const QDir programDir(QCoreApplication::applicationDirPath());
    return {QDir::cleanPath(programDir.filePath(QStringLiteral(TESSALY_FACE_MODELS_RELATIVE_DIR)))};
}

bool FaceFinder::isLoaded() const
{
    return m_module && m_module->engine;
}

QString FaceFinder::error() const
{
    return m_error;
}

bool FaceFinder::load()
{
    if (isLoaded())
        return true;
    auto module = std::make_unique<Module>();
    // Only the known folders, never the current folder or the library search path.
    bool found = false;
    for (const QString& dir : moduleFolders()) {
        const QString path = QDir(dir).filePath(QStringLiteral("libtessaly_face.so"));
        // Missing files are skipped without a load attempt; a file that exists but fails to load
        // lets the search go on to the next folder.
        if (!QFileInfo::exists(path))
            continue;
        module->library.setFileName(path);
        found = module->library.load();
        if (found)
            break;
    }
    if (!found) {
        m_error = tr("人脸识别模块没有安装，无法从照片建议特征。");
        return false;
    }
    const auto version = reinterpret_cast<TessalyFaceApiVersion>(module->library.resolve("tessaly_face_api_version"));
    const auto open = reinterpret_cast<TessalyFaceOpen>(module->library.resolve("tessaly_face_open"));
    module->find = reinterpret_cast<TessalyFaceFind>(module->library.resolve("tessaly_face_find"));
    module->close = reinterpret_cast<TessalyFaceClose>(module->library.resolve("tessaly_face_close"));
    // A missing entry point and a mismatched version give the same message, and the partly
    // prepared module is dropped on return.
    if (!version || !open || !module->find || !module->close || version() != TESSALY_FACE_API_VERSION) {
        m_error = tr("人脸识别模块的版本与程序不符，无法从照片建议特征。");
        return false;
    }
    QString detector, landmarks;
    for (const QString& dir : modelFolders()) {
        const QDir models(dir);
        // Both models must be in the same folder: the first folder holding both wins, so a
        // detector alone in a nearer folder is passed over.
        if (QFileInfo::exists(models.filePath(QLatin1String(kDetectorFile))) &&
            QFileInfo::exists(models.filePath(QLatin1String(kLandmarkFile)))) {
            detector = models.filePath(QLatin1String(kDetectorFile));
            landmarks = models.filePath(QLatin1String(kLandmarkFile));
            break;
        }
    }
    if (detector.isEmpty()) {
        m_error = tr("人脸模型文件没有安装，无法从照片建议特征。");
        return false;
    }
    char message[512] = {};
    module->engine = open(QFile::encodeName(detector).constData(), QFile::encodeName(landmarks).constData(), message,
                          sizeof message);
    if (!module->engine) {
        // message starts zeroed, so when the module writes no reason only the translated text and
        // a trailing space remain.
        m_error = tr("人脸模型文件已损坏，无法从照片建议特征。") + QLatin1Char(' ') + QString::fromUtf8(message);
        return false;
    }
    // Kept only here, so isLoaded() is true exactly when an engine is open.
    m_module = std::move(module);
    m_error.clear();
    return true;
}

bool FaceFinder::find(const uchar* rgb, int width, int height, int bytesPerLine, std::vector<FaceGeometry::Face>* faces)
{
    faces->clear();
    if (!load())
        return false;
    std::vector<TessalyFace> found(kCapacity);
    char message[512] = {};
    const int count = m_module->find(m_module->engine, rgb, width, height, bytesPerLine, found.data(), kCapacity,
                                     message, sizeof message);
    if (count < 0) {
        m_error = tr("无法在照片中查找人脸：") + QString::fromUtf8(message);
        return false;
    }
    // count may exceed kCapacity. Entries past the first kCapacity stay default faces, so
    // faces->size() still equals the count: 20 found gives 20 entries, the last 4 empty.
    for (int i = 0; i < count; ++i) {
        FaceGeometry::Face face;
        if (i < kCapacity) {
            const TessalyFace& f = found[size_t(i)];
            face.points.reserve(TESSALY_FACE_POINTS);
            for (int k = 0; k < TESSALY_FACE_POINTS; ++k)
                face.points.emplace_back(f.points[k][0], f.points[k][1]);
            face.box = QRectF(f.box[0], f.box[1], f.box[2], f.box[3]);
            face.score = f.score;
            face.yaw = f.yaw;
            face.pitch = f.pitch;
            face.roll = f.roll;
        }
        faces->push_back(std::move(face));
    }
    m_error.clear();
    return true;
}
