// Finds faces and their landmarks with OpenCV's dnn module and MediaPipe's face models, in a module of its
// own that the program loads only when a photo is measured: OpenCV and its libraries are never loaded,
// nor their pages touched, at start-up.
//
// The short-range detector sees its input at 128x128 and finds a face only when it fills roughly 12 % to
// 90 % of that square. Photos hold faces of any size, so the detector runs over square windows at several
// scales (each half the last, down to 256 px) overlapping by half, and the windows' boxes are merged. Every
// merged box is then handed to the landmark model twice: once on the detector's box, once on the box of the
// landmarks found, which centres the crop the way the landmark model was trained on. Faces whose landmark
// boxes overlap are the same face seen through several windows.

#include "FaceModuleApi.h"

#include <opencv2/core.hpp>
#include <opencv2/dnn.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

namespace {

constexpr int kDetectorSize = 128;
constexpr int kLandmarkSize = 192;
constexpr int kAnchors = 896;
constexpr int kSmallestWindow = 2 * kDetectorSize;
constexpr size_t kBatch = 8;
constexpr float kMinDetectorScore = 0.5f;
constexpr float kMinPresence = 0.5f;
constexpr float kMergeOverlap = 0.3f;
// The crop around a face is this much larger than the face, as the landmark model expects.
constexpr float kCropScale = 1.5f;
constexpr double kPi = 3.14159265358979323846;

// Mesh points used here: the outer eye corners, the cheeks at the face's widest, forehead and chin.
constexpr int kRightEyeOuter = 33;
constexpr int kLeftEyeOuter = 263;
constexpr int kRightCheek = 234;
constexpr int kLeftCheek = 454;
constexpr int kForehead = 10;
constexpr int kChin = 152;

struct Detection
{
    cv::Rect2f box;
    cv::Point2f rightEye; // the person's right eye, on the image's left in a frontal photo
    cv::Point2f leftEye;
    float score = 0;
};

struct Engine
{
    cv::dnn::Net detector;
    cv::dnn::Net landmarks;
    std::vector<cv::Point2f> anchors;
};

// The detector's anchors: a 16x16 grid with two anchors a cell and an 8x8 grid with six, all of unit size.
std::vector<cv::Point2f> makeAnchors()
{
    std::vector<cv::Point2f> anchors;
    anchors.reserve(kAnchors);
    const int strides[2] = {8, 16};
    const int perCell[2] = {2, 6};
    for (int level = 0; level < 2; ++level) {
        const int cells = kDetectorSize / strides[level];
        for (int y = 0; y < cells; ++y)
            for (int x = 0; x < cells; ++x)
                for (int k = 0; k < perCell[level]; ++k)
                    anchors.emplace_back((x + 0.5f) / cells, (y + 0.5f) / cells);
    }
    return anchors;
}

float sigmoid(float x)
{
    return 1.0f / (1.0f + std::exp(-std::clamp(x, -100.0f, 100.0f)));
}

float overlap(const cv::Rect2f& a, const cv::Rect2f& b)
{
    const float inter = (a & b).area();
    const float uni = a.area() + b.area() - inter;
    return uni > 0 ? inter / uni : 0;
}

bool centreInside(const cv::Rect2f& inner, const cv::Rect2f& outer)
{
    return outer.contains(cv::Point2f(inner.x + inner.width / 2, inner.y + inner.height / 2));
}

// Window origins along one side: overlapping by half, the last one flush with the far edge; a side shorter
// than the window gets one window centred on it.
std::vector<int> windowOrigins(int length, int window)
{
    if (length <= window)
        return {(length - window) / 2};
    std::vector<int> origins;
    const int stride = window / 2;
    for (int o = 0;; o += stride) {
        if (o + window >= length) {
            origins.push_back(length - window);
            break;
        }
        origins.push_back(o);
    }
    return origins;
}

struct Window
{
    cv::Mat tile;
    cv::Point origin; // in the scaled image
    double scale;
};

void decode(const Engine& engine, const Window& w, const float* reg, const float* cls, std::vector<Detection>& found)
{
    for (int i = 0; i < kAnchors; ++i) {
        const float score = sigmoid(cls[i]);
        if (score < kMinDetectorScore)
            continue;
        const float* r = reg + 16 * i;
        const cv::Point2f a = engine.anchors[size_t(i)];
        auto toImage = [&](float dx, float dy) {
            return cv::Point2f(float((w.origin.x + dx + a.x * kDetectorSize) / w.scale),
                               float((w.origin.y + dy + a.y * kDetectorSize) / w.scale));
        };
        const cv::Point2f centre = toImage(r[0], r[1]);
        const float width = float(r[2] / w.scale), height = float(r[3] / w.scale);
        found.push_back({cv::Rect2f(centre.x - width / 2, centre.y - height / 2, width, height), toImage(r[4], r[5]),
                         toImage(r[6], r[7]), score});
    }
}

void runWindows(Engine& engine, std::vector<Window>& windows, std::vector<Detection>& found)
{
    if (windows.empty())
        return;
    std::vector<cv::Mat> tiles;
    for (const Window& w : windows)
        tiles.push_back(w.tile);
    // The detector takes RGB scaled to -1..1.
    engine.detector.setInput(cv::dnn::blobFromImages(tiles, 1.0 / 127.5, cv::Size(), cv::Scalar::all(127.5)));
    std::vector<cv::Mat> outputs;
    engine.detector.forward(outputs, std::vector<cv::String>{"regressors", "classificators"});
    for (size_t n = 0; n < windows.size(); ++n)
        decode(engine, windows[n], outputs[0].ptr<float>() + n * kAnchors * 16, outputs[1].ptr<float>() + n * kAnchors,
               found);
    windows.clear();
}

// Windows from the whole picture down to twice the detector's size: a face smaller than that would have
// its eyes too close together to be measured, and the finest level costs the most windows by far.
void detectInWindows(Engine& engine, const cv::Mat& image, std::vector<Detection>& found)
{
    const int longest = std::max(image.cols, image.rows);
    const double smallest = std::min<double>(longest, kSmallestWindow);
    std::vector<Window> batch;
    for (double window = longest; window >= smallest - 0.5; window /= 2) {
        const double scale = kDetectorSize / window;
        cv::Mat scaled;
        cv::resize(image, scaled,
                   cv::Size(std::max(1, int(std::lround(image.cols * scale))),
                            std::max(1, int(std::lround(image.rows * scale)))),
                   0, 0, cv::INTER_AREA);
        for (int oy : windowOrigins(scaled.rows, kDetectorSize)) {
            for (int ox : windowOrigins(scaled.cols, kDetectorSize)) {
                Window w{cv::Mat(kDetectorSize, kDetectorSize, CV_8UC3, cv::Scalar::all(0)), cv::Point(ox, oy), scale};
                const cv::Rect inside =
                    cv::Rect(ox, oy, kDetectorSize, kDetectorSize) & cv::Rect(0, 0, scaled.cols, scaled.rows);
                scaled(inside).copyTo(w.tile(inside - cv::Point(ox, oy)));
                batch.push_back(std::move(w));
                if (batch.size() == kBatch)
                    runWindows(engine, batch, found);
            }
        }
    }
    runWindows(engine, batch, found);
}

// Score-weighted merge of the boxes that overlap the best remaining one, as MediaPipe merges its anchors.
std::vector<Detection> mergeDetections(std::vector<Detection> all)
{
    std::sort(all.begin(), all.end(), [](const Detection& a, const Detection& b) { return a.score > b.score; });
    std::vector<Detection> merged;
    std::vector<bool> used(all.size(), false);
    for (size_t i = 0; i < all.size(); ++i) {
        if (used[i])
            continue;
        float total = 0;
        cv::Point2f tl, br, right, left;
        for (size_t j = i; j < all.size(); ++j) {
            if (used[j] || overlap(all[i].box, all[j].box) < kMergeOverlap)
                continue;
            used[j] = true;
            const float s = all[j].score;
            total += s;
            tl += s * all[j].box.tl();
            br += s * all[j].box.br();
            right += s * all[j].rightEye;
            left += s * all[j].leftEye;
        }
        merged.push_back({cv::Rect2f(tl / total, br / total), right / total, left / total, all[i].score});
    }
    return merged;
}

// The affine map from the landmark model's 192x192 crop to the image: a square of `side` pixels centred
// on `centre`, turned by `angle` so that the eyes lie level in the crop.
cv::Mat cropToImage(cv::Point2f centre, float side, double angle)
{
    const double k = side / kLandmarkSize, c = std::cos(angle) * k, s = std::sin(angle) * k;
    const double half = kLandmarkSize / 2.0;
    cv::Mat m =
        (cv::Mat_<double>(2, 3) << c, -s, centre.x - (c * half - s * half), s, c, centre.y - (s * half + c * half));
    return m;
}

struct Mesh
{
    std::vector<cv::Point3f> crop; // in the crop's pixels
    std::vector<cv::Point3f> image;
    float presence = 0;
};

Mesh runLandmarks(Engine& engine, const cv::Mat& image, cv::Point2f centre, float side, double angle)
{
    const cv::Mat m = cropToImage(centre, side, angle);
    cv::Mat crop;
    cv::warpAffine(image, crop, m, cv::Size(kLandmarkSize, kLandmarkSize), cv::WARP_INVERSE_MAP | cv::INTER_LINEAR,
                   cv::BORDER_CONSTANT, cv::Scalar::all(0));
    // The landmark model takes RGB scaled to 0..1.
    engine.landmarks.setInput(cv::dnn::blobFromImage(crop, 1.0 / 255.0));
    std::vector<cv::Mat> outputs;
    engine.landmarks.forward(outputs, std::vector<cv::String>{"conv2d_21", "conv2d_31"});
    const float* p = outputs[0].ptr<float>();
    Mesh mesh;
    mesh.presence = sigmoid(outputs[1].ptr<float>()[0]);
    const double k = side / kLandmarkSize;
    const double* a = m.ptr<double>();
    for (int i = 0; i < TESSALY_FACE_POINTS; ++i) {
        const float x = p[3 * i], y = p[3 * i + 1], z = p[3 * i + 2];
        mesh.crop.emplace_back(x, y, z);
        mesh.image.emplace_back(float(a[0] * x + a[1] * y + a[2]), float(a[3] * x + a[4] * y + a[5]), float(z * k));
    }
    return mesh;
}

double eyeAngle(const std::vector<cv::Point3f>& points)
{
    const cv::Point3f d = points[kLeftEyeOuter] - points[kRightEyeOuter];
    return std::atan2(d.y, d.x);
}

// The crop the landmark model expects around a found mesh: the mesh's box in the level-eyed frame,
// enlarged, with the same turn.
void cropAroundMesh(const std::vector<cv::Point3f>& points, cv::Point2f* centre, float* side, double* angle)
{
    *angle = eyeAngle(points);
    const double c = std::cos(*angle), s = std::sin(*angle);
    double minU = 1e30, maxU = -1e30, minV = 1e30, maxV = -1e30;
    for (const cv::Point3f& p : points) {
        const double u = c * p.x + s * p.y, v = -s * p.x + c * p.y;
        minU = std::min(minU, u), maxU = std::max(maxU, u), minV = std::min(minV, v), maxV = std::max(maxV, v);
    }
    const double u = (minU + maxU) / 2, v = (minV + maxV) / 2;
    *centre = cv::Point2f(float(c * u - s * v), float(s * u + c * v));
    *side = float(std::max(maxU - minU, maxV - minV) * kCropScale);
}

double degrees(double radians)
{
    return radians * 180.0 / kPi;
}

void fillFace(const Mesh& mesh, float score, TessalyFace* out)
{
    out->score = score;
    out->presence = mesh.presence;
    float minX = 1e30f, minY = 1e30f, maxX = -1e30f, maxY = -1e30f;
    for (int i = 0; i < TESSALY_FACE_POINTS; ++i) {
        const cv::Point3f& p = mesh.image[size_t(i)];
        out->points[i][0] = p.x;
        out->points[i][1] = p.y;
        out->points[i][2] = p.z;
        minX = std::min(minX, p.x), minY = std::min(minY, p.y), maxX = std::max(maxX, p.x), maxY = std::max(maxY, p.y);
    }
    out->box[0] = minX;
    out->box[1] = minY;
    out->box[2] = maxX - minX;
    out->box[3] = maxY - minY;
    // Turns are read in the crop, where the eyes lie level: depth across the cheeks gives the yaw, depth
    // from forehead to chin the pitch, the eye line in the image the roll.
    const std::vector<cv::Point3f>& c = mesh.crop;
    out->yaw = float(degrees(std::atan2(c[kLeftCheek].z - c[kRightCheek].z, c[kLeftCheek].x - c[kRightCheek].x)));
    out->pitch = float(degrees(std::atan2(c[kChin].z - c[kForehead].z, c[kChin].y - c[kForehead].y)));
    out->roll = float(degrees(eyeAngle(mesh.image)));
}

void writeError(char* error, size_t size, const std::string& text)
{
    if (error && size > 0)
        std::snprintf(error, size, "%s", text.c_str());
}

} // namespace

extern "C" __attribute__((visibility("default"))) int tessaly_face_api_version(void)
{
    return TESSALY_FACE_API_VERSION;
}

extern "C" __attribute__((visibility("default"))) void*
tessaly_face_open(const char* detectorPath, const char* landmarkPath, char* error, size_t errorSize)
{
    try {
        auto* engine = new Engine;
        engine->detector = cv::dnn::readNetFromONNX(detectorPath);
        engine->landmarks = cv::dnn::readNetFromONNX(landmarkPath);
        engine->anchors = makeAnchors();
        return engine;
    } catch (const std::exception& e) {
        writeError(error, errorSize, e.what());
    }
    return nullptr;
}

extern "C" __attribute__((visibility("default"))) int tessaly_face_find(void* handle, const unsigned char* rgb,
                                                                        int width, int height, int bytesPerLine,
                                                                        TessalyFace* faces, int capacity, char* error,
                                                                        size_t errorSize)
{
    if (!handle || !rgb || width <= 0 || height <= 0 || bytesPerLine < 3 * width) {
        writeError(error, errorSize, "invalid image");
        return -1;
    }
    try {
        Engine& engine = *static_cast<Engine*>(handle);
        const cv::Mat image(height, width, CV_8UC3, const_cast<unsigned char*>(rgb), size_t(bytesPerLine));
        std::vector<Detection> all;
        detectInWindows(engine, image, all);
        struct Found
        {
            Mesh mesh;
            float score;
            cv::Rect2f box;
        };
        std::vector<Found> kept;
        for (const Detection& d : mergeDetections(std::move(all))) {
            // A window that saw only part of a face already found gives no new face.
            if (std::any_of(kept.begin(), kept.end(), [&](const Found& f) { return centreInside(d.box, f.box); }))
                continue;
            const cv::Point2f centre(d.box.x + d.box.width / 2, d.box.y + d.box.height / 2);
            const cv::Point2f eyes = d.leftEye - d.rightEye;
            Mesh mesh = runLandmarks(engine, image, centre, std::max(d.box.width, d.box.height) * kCropScale,
                                     std::atan2(eyes.y, eyes.x));
            if (mesh.presence < kMinPresence)
                continue;
            cv::Point2f c;
            float side;
            double angle;
            cropAroundMesh(mesh.image, &c, &side, &angle);
            mesh = runLandmarks(engine, image, c, side, angle);
            if (mesh.presence < kMinPresence)
                continue;
            std::vector<cv::Point2f> flat;
            for (const cv::Point3f& p : mesh.image)
                flat.emplace_back(p.x, p.y);
            const cv::Rect2f box = cv::boundingRect(flat);
            const bool seen = std::any_of(kept.begin(), kept.end(), [&](const Found& f) {
                return overlap(f.box, box) > kMergeOverlap || centreInside(box, f.box) || centreInside(f.box, box);
            });
            if (!seen)
                kept.push_back({std::move(mesh), d.score, box});
        }
        std::sort(kept.begin(), kept.end(), [](const Found& a, const Found& b) { return a.box.area() > b.box.area(); });
        for (size_t i = 0; i < kept.size() && int(i) < capacity; ++i)
            fillFace(kept[i].mesh, kept[i].score, &faces[i]);
        return int(kept.size());
    } catch (const std::exception& e) {
        writeError(error, errorSize, e.what());
    }
    return -1;
}

extern "C" __attribute__((visibility("default"))) void tessaly_face_close(void* handle)
{
    delete static_cast<Engine*>(handle);
}
