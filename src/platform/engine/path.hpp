// Named paths laid out as polylines measured by length, for path following.
#pragma once

#include <vector>

#include "platform/assets/assets.hpp"

namespace orb::engine {

struct Vec2 {
    double x = 0;
    double y = 0;
};

// A path made ready for following: smooth paths are sampled as a Catmull-Rom curve through
// their points (so a path drawn through the planet's centre really passes through it),
// straight ones are used as drawn; a closed path runs back to its first point.
class PathTrack {
public:
    explicit PathTrack(const assets::Path& path);

    double length() const { return cumulative_.empty() ? 0 : cumulative_.back(); }
    // The point at a distance along the path, clamped to [0, length].
    Vec2 at(double distance) const;
    Vec2 start() const { return points_.empty() ? Vec2{} : points_.front(); }
    Vec2 end() const { return points_.empty() ? Vec2{} : points_.back(); }

private:
    std::vector<Vec2> points_;
    std::vector<double> cumulative_;
};

}  // namespace orb::engine
