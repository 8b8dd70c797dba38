// Catmull-Rom paths: measured once when the tween starts, then walked at even speed.
#include <algorithm>
#include <span>
#include <vector>

#include "engine/Tween/TweenKinds.h"
#include "engine/Tween/Tweens.h"

namespace Engine {

namespace TweenDetail {

namespace {

// Uniform Catmull-Rom through p[seg] and p[seg + 1]; the ends are extended by mirroring.
Vector3 CatmullRom(const std::vector<Vector3>& p, std::size_t seg, float u) {
    const std::size_t n = p.size();
    const Vector3& p1 = p[seg];
    const Vector3& p2 = p[seg + 1];
    const Vector3 p0 = seg > 0 ? p[seg - 1] : p1 * 2.0f - p2;
    const Vector3 p3 = seg + 2 < n ? p[seg + 2] : p2 * 2.0f - p1;
    const float u2 = u * u;
    const float u3 = u2 * u;
    return (p1 * 2.0f + (p2 - p0) * u + (p0 * 2.0f - p1 * 5.0f + p2 * 4.0f - p3) * u2 +
            (p1 * 3.0f - p0 - p2 * 3.0f + p3) * u3) *
           0.5f;
}

}  // namespace

void BuildPath(PathData& d, const Vector3& start) {
    std::vector<Vector3>& pts = d.points;
    pts[0] = start;
    std::size_t w = 1;
    for (std::size_t r = 1; r < pts.size(); ++r)
        if ((pts[r] - pts[w - 1]).sqrMagnitude() > 1e-10f) pts[w++] = pts[r];
    pts.resize(w);
    const std::size_t segments = w - 1;
    d.lengths.resize(segments * kPathSamples + 1);
    d.lengths[0] = 0.0f;
    Vector3 prev = pts[0];
    std::size_t g = 1;
    for (std::size_t seg = 0; seg < segments; ++seg)
        for (int j = 1; j <= kPathSamples; ++j, ++g) {
            const Vector3 p = j == kPathSamples ? pts[seg + 1] : CatmullRom(pts, seg, float(j) / kPathSamples);
            d.lengths[g] = d.lengths[g - 1] + (p - prev).magnitude();
            prev = p;
        }
}

Vector3 PathPoint(const PathData& d, float e) {
    const std::vector<Vector3>& pts = d.points;
    if (pts.size() < 2 || e <= 0.0f) return pts[0];
    if (e >= 1.0f) return pts.back();
    const float dist = e * d.lengths.back();
    const auto it = std::upper_bound(d.lengths.begin(), d.lengths.end(), dist);
    std::size_t g = static_cast<std::size_t>(it - d.lengths.begin());
    g = g == 0 ? 0 : std::min(g - 1, d.lengths.size() - 2);
    const float l0 = d.lengths[g], l1 = d.lengths[g + 1];
    const float frac = l1 > l0 ? (dist - l0) / (l1 - l0) : 0.0f;
    return CatmullRom(pts, g / kPathSamples, (float(g % kPathSamples) + frac) / kPathSamples);
}

}  // namespace TweenDetail

using namespace TweenDetail;

Tween Tweens::Path(Transform& target, std::span<const Vector3> points, float duration) {
    std::int32_t path;
    if (!g_Runtime.freePaths.empty()) {
        path = g_Runtime.freePaths.back();
        g_Runtime.freePaths.pop_back();
    } else {
        path = static_cast<std::int32_t>(g_Runtime.paths.size());
        g_Runtime.paths.emplace_back();
        ReserveForSlots(g_Runtime.freePaths, g_Runtime.paths.size());
        // A new slot takes room for the paths the game draws (a start and up to a few points), so
        // reusing it for a longer one later asks the heap for nothing.
        PathData& fresh = g_Runtime.paths.back();
        fresh.points.reserve(kPathRoom);
        fresh.lengths.reserve((kPathRoom - 1) * kPathSamples + 1);
    }
    // Slot 0 is the start, filled in when the tween starts.
    PathData& d = g_Runtime.paths[static_cast<std::size_t>(path)];
    std::vector<Vector3>& pts = d.points;
    pts.resize(points.size() + 1);
    std::copy(points.begin(), points.end(), pts.begin() + 1);
    // The lengths' room too, now rather than in the frame the tween starts.
    d.lengths.reserve(points.size() * kPathSamples + 1);
    const Made m = NewTransform(target, TransformOp::Path, duration, path);
    return Tween(m.id, m.generation);
}

Tween Tweens::Path(Transform& target, std::initializer_list<Vector3> points, float duration) {
    return Path(target, std::span<const Vector3>(points.begin(), points.size()), duration);
}

}  // namespace Engine
