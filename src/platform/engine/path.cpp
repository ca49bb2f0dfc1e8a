/*
 * Turns a path's control points into a polyline with a running length at each point, then finds
 * where a given distance falls on it. The constructor does the sampling and measuring once; at()
 * only searches the lengths and interpolates between two neighbours. The two vectors share their
 * indices, so they must stay the same size.
 */
#include "platform/engine/path.hpp"

#include <algorithm>

#include "platform/maths/maths.hpp"

namespace orb::engine {

namespace {

constexpr int kSamplesPerSpan = 12;

// At t = 0 the blend reduces to p1 and at t = 1 to p2, so the curve meets its control points; p0
// and p3 only shape the tangents there.
Vec2 catmull_rom(const Vec2& p0, const Vec2& p1, const Vec2& p2, const Vec2& p3, double t) {
    const double t2 = t * t;
    const double t3 = t2 * t;
    auto blend = [&](double a, double b, double c, double d) {
        return 0.5 * ((2 * b) + (-a + c) * t + (2 * a - 5 * b + 4 * c - d) * t2 +
                      (-a + 3 * b - 3 * c + d) * t3);
    };
    return {blend(p0.x, p1.x, p2.x, p3.x), blend(p0.y, p1.y, p2.y, p3.y)};
}

}  // namespace

PathTrack::PathTrack(const assets::Path& path) {
    std::vector<Vec2> ctrl;
    ctrl.reserve(static_cast<std::size_t>(path.point_count) + 1);
    for (int i = 0; i < path.point_count; ++i) ctrl.push_back({path.points[i].x, path.points[i].y});
    const int n = static_cast<int>(ctrl.size());

    if (n < 3 || !path.smooth) {
        points_ = ctrl;
        if (path.closed && n > 1) points_.push_back(ctrl.front());
    } else {
        // Spans between consecutive control points; an open path clamps its end tangents,
        // a closed one wraps around.
        const int spans = path.closed ? n : n - 1;
        auto ctrl_at = [&](int i) {
            // A C++ remainder keeps its sign: with n = 4, index -1 gives -1, then 3, the last
            // point.
            if (path.closed) return ctrl[static_cast<std::size_t>(((i % n) + n) % n)];
            return ctrl[static_cast<std::size_t>(std::clamp(i, 0, n - 1))];
        };
        for (int s = 0; s < spans; ++s) {
            for (int k = 0; k < kSamplesPerSpan; ++k) {
                const double t = static_cast<double>(k) / kSamplesPerSpan;
                points_.push_back(catmull_rom(ctrl_at(s - 1), ctrl_at(s), ctrl_at(s + 1), ctrl_at(s + 2), t));
            }
        }
        // Each span stops at t = 11/12, so the final end point is added here: three open points
        // give 2 * 12 + 1 = 25 samples.
        points_.push_back(path.closed ? ctrl.front() : ctrl.back());
    }

    cumulative_.reserve(points_.size());
    double total = 0;
    for (std::size_t i = 0; i < points_.size(); ++i) {
        if (i > 0) total += maths::hypot(points_[i].x - points_[i - 1].x, points_[i].y - points_[i - 1].y);
        cumulative_.push_back(total);
    }
}

Vec2 PathTrack::at(double distance) const {
    if (points_.empty()) return {};
    if (points_.size() == 1 || distance <= 0) return points_.front();
    if (distance >= cumulative_.back()) return points_.back();
    // The returns above keep i within 1..size-1. With lengths 0, 10, 30 and distance 15, i is 2
    // and f is 5 / 20 = 0.25.
    const auto it = std::upper_bound(cumulative_.begin(), cumulative_.end(), distance);
    const std::size_t i = static_cast<std::size_t>(it - cumulative_.begin());
    const double seg = cumulative_[i] - cumulative_[i - 1];
    const double f = seg > 0 ? (distance - cumulative_[i - 1]) / seg : 0;
    return {points_[i - 1].x + (points_[i].x - points_[i - 1].x) * f,
            points_[i - 1].y + (points_[i].y - points_[i - 1].y) * f};
}

}  // namespace orb::engine
