/*
 * Answers geometric queries on world-space boxes, spheres and capsules with a routine per kind.
 * Points and rays are moved into a box's own axes, where it is axis-aligned, while a capsule is
 * handled as a segment with a radius. FloorOutline flattens a shape onto XZ, and FloorPenetration
 * measures a circle against that result. Nothing is stored between calls. Box axes must be unit
 * length and perpendicular, and ray directions unit length, or the distances come out wrong.
 */
#include "platform/physics/ShapeMath.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace ts::shapes {
namespace {

// Slack that makes touching count despite rounding. Box faces add it to plain lengths but round
// shapes to squared lengths, so its reach varies: radius 0.5 accepts up to about 0.50001, radius 0
// up to about 0.0032.
constexpr float kEps = 1e-5f;

glm::vec3 ToBoxLocal(const WorldShape& box, const glm::vec3& p) {
    const glm::vec3 d = p - box.center;
    return {glm::dot(d, box.axis[0]), glm::dot(d, box.axis[1]), glm::dot(d, box.axis[2])};
}

// Clamping gives the box point nearest to local, which is local itself when inside, so the result
// is then 0. With half (1,1,1) and local (3,0,0) the nearest point is (1,0,0) and the result 4.
float BoxLocalDistSq(const glm::vec3& half, const glm::vec3& local) {
    const glm::vec3 q = glm::clamp(local, -half, half);
    const glm::vec3 d = local - q;
    return glm::dot(d, d);
}

// Smallest squared distance from a segment to a box (both in the box's frame). The distance
// to a convex set is convex along a line, so a golden-section search finds the minimum.
float SegmentBoxDistSq(const glm::vec3& half, const glm::vec3& a, const glm::vec3& b) {
    auto f = [&](float t) { return BoxLocalDistSq(half, a + (b - a) * t); };
    float lo = 0, hi = 1;
    const float g = 0.6180339887f;
    // The ratio satisfies g * g = 1 - g, so after the interval shrinks one of the two inner points
    // is already in place and a round costs a single new evaluation.
    float x1 = hi - g * (hi - lo), x2 = lo + g * (hi - lo);
    float f1 = f(x1), f2 = f(x2);
    for (int i = 0; i < 32; ++i) {  // shrinks the interval below 1e-6 of the segment
        if (f1 <= f2) {
            hi = x2;
            x2 = x1;
            f2 = f1;
            x1 = hi - g * (hi - lo);
            f1 = f(x1);
        } else {
            lo = x1;
            x1 = x2;
            f1 = f2;
            x2 = lo + g * (hi - lo);
            f2 = f(x2);
        }
    }
    return std::min({f(0), f(1), f1, f2});
}

// Separating-axis test for two oriented boxes.
bool BoxBox(const WorldShape& A, const WorldShape& B) {
    float R[3][3], AbsR[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            R[i][j] = glm::dot(A.axis[i], B.axis[j]);
            AbsR[i][j] = std::fabs(R[i][j]) + 1e-6f;  // keeps near-parallel edge axes from lying
        }
    const glm::vec3 d = B.center - A.center;
    const float t[3] = {glm::dot(d, A.axis[0]), glm::dot(d, A.axis[1]), glm::dot(d, A.axis[2])};
    const float* a = &A.half.x;
    const float* b = &B.half.x;
    for (int i = 0; i < 3; ++i) {
        // Half the width of B as seen along A's axis i. Two aligned cubes with half extents 1 and
        // centres 2.5 apart give 2.5 > 1 + 1, so this axis separates them.
        const float rb = b[0] * AbsR[i][0] + b[1] * AbsR[i][1] + b[2] * AbsR[i][2];
        if (std::fabs(t[i]) > a[i] + rb + kEps) return false;
    }
    for (int j = 0; j < 3; ++j) {
        const float ra = a[0] * AbsR[0][j] + a[1] * AbsR[1][j] + a[2] * AbsR[2][j];
        const float tj = t[0] * R[0][j] + t[1] * R[1][j] + t[2] * R[2][j];
        if (std::fabs(tj) > ra + b[j] + kEps) return false;
    }
    // The last nine axes are cross products of an edge of A with an edge of B, for boxes that pass
    // edge to edge with no face separating them. They need no normalising because both sides of
    // the comparison scale alike.
    for (int i = 0; i < 3; ++i) {
        const int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
        for (int j = 0; j < 3; ++j) {
            const int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
            const float ra = a[i1] * AbsR[i2][j] + a[i2] * AbsR[i1][j];
            const float rb = b[j1] * AbsR[i][j2] + b[j2] * AbsR[i][j1];
            const float tt = t[i2] * R[i1][j] - t[i1] * R[i2][j];
            if (std::fabs(tt) > ra + rb + kEps) return false;
        }
    }
    return true;
}

// Solves for the smaller root of the distance equation, leaving out the squared length of the
// direction, so that must be 1. From 5 units in front of a unit sphere, b = -5, cc = 24 and disc =
// 1 give t = 4.
bool RaySphere(const glm::vec3& c, float r, const Ray& ray, float& t, glm::vec3& n) {
    const glm::vec3 m = ray.origin - c;
    const float b = glm::dot(m, ray.direction);
    const float cc = glm::dot(m, m) - r * r;
    if (cc <= 0 || b > 0) return false;  // inside, or pointing away
    const float disc = b * b - cc;
    if (disc < 0) return false;
    t = -b - std::sqrt(disc);
    n = glm::normalize(ray.GetPoint(t) - c);
    return true;
}

// Cuts the ray with three slabs in the box's frame, keeping the latest entry and the earliest
// exit. The change of frame keeps lengths, so t holds in the world too.
bool RayBox(const WorldShape& s, const Ray& ray, float& t, glm::vec3& n) {
    const glm::vec3 o = ToBoxLocal(s, ray.origin);
    const glm::vec3 d{glm::dot(ray.direction, s.axis[0]), glm::dot(ray.direction, s.axis[1]),
                      glm::dot(ray.direction, s.axis[2])};
    float tmin = -std::numeric_limits<float>::infinity();
    float tmax = std::numeric_limits<float>::infinity();
    int hitAxis = -1;
    float hitSign = 1;
    for (int i = 0; i < 3; ++i) {
        if (std::fabs(d[i]) < 1e-12f) {
            if (o[i] < -s.half[i] || o[i] > s.half[i]) return false;
            continue;
        }
        float t1 = (-s.half[i] - o[i]) / d[i];
        float t2 = (s.half[i] - o[i]) / d[i];
        if (t1 > t2) std::swap(t1, t2);
        if (t1 > tmin) {
            tmin = t1;
            hitAxis = i;
            hitSign = d[i] > 0 ? -1.0f : 1.0f;
        }
        tmax = std::min(tmax, t2);
        if (tmin > tmax) return false;
    }
    if (hitAxis < 0 || tmin < 0) return false;  // starts inside, or the box is behind
    t = tmin;
    n = s.axis[hitAxis] * hitSign;
    return true;
}

bool RayCapsule(const WorldShape& s, const Ray& ray, float& t, glm::vec3& n) {
    // Must come first: from inside the cylinder part but outside both end spheres, the tests below
    // could report a sphere surface buried in the capsule as a hit.
    if (Contains(s, ray.origin)) return false;
    bool any = false;
    float best = std::numeric_limits<float>::infinity();
    float ti;
    glm::vec3 ni;
    for (const glm::vec3& c : {s.p0, s.p1})
        if (RaySphere(c, s.radius, ray, ti, ni) && ti < best) {
            best = ti;
            n = ni;
            any = true;
        }
    glm::vec3 u = s.p1 - s.p0;
    const float len = glm::length(u);
    if (len > 1e-6f) {
        u /= len;
        const glm::vec3 m = ray.origin - s.p0;
        // Removing the part along the axis reduces the cylinder to a circle in the plane across
        // it. dp is then no longer unit length in general, hence the factor a in the quadratic.
        const glm::vec3 dp = ray.direction - glm::dot(ray.direction, u) * u;
        const glm::vec3 mp = m - glm::dot(m, u) * u;
        const float a = glm::dot(dp, dp);
        if (a > 1e-12f) {
            const float b = glm::dot(mp, dp);
            const float c = glm::dot(mp, mp) - s.radius * s.radius;
            const float disc = b * b - a * c;
            if (disc >= 0) {
                ti = (-b - std::sqrt(disc)) / a;
                const float along = glm::dot(m + ray.direction * ti, u);
                if (ti >= 0 && along >= 0 && along <= len && ti < best) {
                    best = ti;
                    n = glm::normalize(mp + dp * ti);
                    any = true;
                }
            }
        }
    }
    if (any) t = best;
    return any;
}

// Twice the signed area of triangle o, a, b: positive when the path turns counter-clockwise, zero
// when the points are in line.
float Cross2(const glm::vec2& o, const glm::vec2& a, const glm::vec2& b) {
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

glm::vec2 ClosestOnSegment2(const glm::vec2& a, const glm::vec2& b, const glm::vec2& p) {
    const glm::vec2 ab = b - a;
    const float l2 = glm::dot(ab, ab);
    if (l2 <= 1e-12f) return a;
    const float t = std::clamp(glm::dot(p - a, ab) / l2, 0.0f, 1.0f);
    return a + ab * t;
}

}  // namespace

// Projects p onto the line and clamps to the ends. For a = (0,0,0), b = (4,0,0) and p = (5,1,0),
// 20 / 16 = 1.25 is clamped to 1 and b is returned.
glm::vec3 ClosestOnSegment(const glm::vec3& a, const glm::vec3& b, const glm::vec3& p) {
    const glm::vec3 ab = b - a;
    const float l2 = glm::dot(ab, ab);
    if (l2 <= 1e-12f) return a;
    const float t = std::clamp(glm::dot(p - a, ab) / l2, 0.0f, 1.0f);
    return a + ab * t;
}

// Either segment may shrink to a point, and Overlap depends on that when it passes spheres.
float SegmentSegmentDistSq(const glm::vec3& p1, const glm::vec3& q1, const glm::vec3& p2, const glm::vec3& q2) {
    const glm::vec3 d1 = q1 - p1, d2 = q2 - p2, r = p1 - p2;
    const float a = glm::dot(d1, d1), e = glm::dot(d2, d2), f = glm::dot(d2, r);
    constexpr float eps = 1e-12f;
    float s = 0, t = 0;
    if (a <= eps && e <= eps) return glm::dot(r, r);
    if (a <= eps) {
        t = std::clamp(f / e, 0.0f, 1.0f);
    } else {
        const float c = glm::dot(d1, r);
        if (e <= eps) {
            s = std::clamp(-c / a, 0.0f, 1.0f);
        } else {
            const float b = glm::dot(d1, d2);
            const float denom = a * e - b * b;
            // The best s for the infinite lines, clamped to the first segment. Parallel lines make
            // denom near 0 and have no single answer, so s starts at 0 and the steps below adjust
            // it.
            s = denom > eps ? std::clamp((b * f - c * e) / denom, 0.0f, 1.0f) : 0.0f;
            t = (b * s + f) / e;
            // Once t is pinned to an end, s must become the projection of that end onto the first
            // segment. For x from 0 to 1 against x from 2 to 3, s = 0 gives t = -2, then t = 0 and
            // s = 1, so the result is 1.
            if (t < 0) {
                t = 0;
                s = std::clamp(-c / a, 0.0f, 1.0f);
            } else if (t > 1) {
                t = 1;
                s = std::clamp((b - c) / a, 0.0f, 1.0f);
            }
        }
    }
    const glm::vec3 diff = (p1 + d1 * s) - (p2 + d2 * t);
    return glm::dot(diff, diff);
}

Bounds BoundsOf(const WorldShape& s) {
    if (s.empty) return {s.center, s.center};
    switch (s.kind) {
        case ColliderShape::Box: {
            glm::vec3 e{0};
            // Summing the absolute axis parts gives the furthest reach of a corner along world x,
            // y and z. A square of half extent 1 turned by 45 degrees reaches 0.707 + 0.707 =
            // 1.414.
            for (int i = 0; i < 3; ++i) e += glm::abs(s.axis[i]) * s.half[i];
            return {s.center - e, s.center + e};
        }
        case ColliderShape::Sphere: return {s.center - glm::vec3(s.radius), s.center + glm::vec3(s.radius)};
        case ColliderShape::Capsule:
            return {glm::min(s.p0, s.p1) - glm::vec3(s.radius), glm::max(s.p0, s.p1) + glm::vec3(s.radius)};
    }
    return {s.center, s.center};
}

bool Contains(const WorldShape& s, const glm::vec3& p) {
    if (s.empty) return false;
    switch (s.kind) {
        case ColliderShape::Box: {
            const glm::vec3 l = ToBoxLocal(s, p);
            for (int i = 0; i < 3; ++i)
                if (std::fabs(l[i]) > s.half[i] + kEps) return false;
            return true;
        }
        case ColliderShape::Sphere: {
            const glm::vec3 d = p - s.center;
            return glm::dot(d, d) <= s.radius * s.radius + kEps;
        }
        case ColliderShape::Capsule: {
            const glm::vec3 d = p - ClosestOnSegment(s.p0, s.p1, p);
            return glm::dot(d, d) <= s.radius * s.radius + kEps;
        }
    }
    return false;
}

bool Overlap(const WorldShape& a, const WorldShape& b) {
    if (a.empty || b.empty) return false;
    // Order the pair so only the upper triangle of cases needs writing: Box < Sphere < Capsule.
    if (static_cast<int>(a.kind) > static_cast<int>(b.kind)) return Overlap(b, a);
    // Lets one segment test serve sphere and capsule pairs alike, a sphere being a segment whose
    // ends coincide.
    auto segOf = [](const WorldShape& s, glm::vec3& p, glm::vec3& q) {
        if (s.kind == ColliderShape::Sphere) {
            p = q = s.center;
        } else {
            p = s.p0;
            q = s.p1;
        }
    };
    if (a.kind == ColliderShape::Box) {
        if (b.kind == ColliderShape::Box) return BoxBox(a, b);
        const float r = b.radius;
        if (b.kind == ColliderShape::Sphere) return BoxLocalDistSq(a.half, ToBoxLocal(a, b.center)) <= r * r + kEps;
        const glm::vec3 p = ToBoxLocal(a, b.p0), q = ToBoxLocal(a, b.p1);
        // Cheap answers first: an end or the point nearest the box centre touching, or the
        // segment too far from the centre for any corner to reach.
        const glm::vec3 mid = ClosestOnSegment(p, q, glm::vec3(0));
        const float limit = r * r + kEps;
        if (BoxLocalDistSq(a.half, mid) <= limit || BoxLocalDistSq(a.half, p) <= limit ||
            BoxLocalDistSq(a.half, q) <= limit)
            return true;
        const float reach = glm::length(a.half) + r;
        if (glm::dot(mid, mid) > reach * reach) return false;
        return SegmentBoxDistSq(a.half, p, q) <= limit;
    }
    glm::vec3 p1, q1, p2, q2;
    segOf(a, p1, q1);
    segOf(b, p2, q2);
    const float r = a.radius + b.radius;
    return SegmentSegmentDistSq(p1, q1, p2, q2) <= r * r + kEps;
}

bool Raycast(const WorldShape& s, const Ray& ray, float maxDistance, float& distance, glm::vec3& normal) {
    if (s.empty) return false;
    float t = 0;
    glm::vec3 n{0};
    bool hit = false;
    switch (s.kind) {
        case ColliderShape::Box: hit = RayBox(s, ray, t, n); break;
        case ColliderShape::Sphere: hit = RaySphere(s.center, s.radius, ray, t, n); break;
        case ColliderShape::Capsule: hit = RayCapsule(s, ray, t, n); break;
    }
    if (!hit || t > maxDistance) return false;
    distance = t;
    normal = n;
    return true;
}

bool RayBounds(const Bounds& b, const Ray& ray, float maxDistance, float& entry) {
    // Starting from [0, maxDistance] makes an origin inside yield entry 0, while bounds behind the
    // ray or too far away leave the interval empty. Raycast differs in rejecting rays that start
    // inside.
    float tmin = 0, tmax = maxDistance;
    for (int i = 0; i < 3; ++i) {
        const float o = ray.origin[i], d = ray.direction[i];
        if (std::fabs(d) < 1e-12f) {
            if (o < b.min[i] || o > b.max[i]) return false;
            continue;
        }
        float t1 = (b.min[i] - o) / d, t2 = (b.max[i] - o) / d;
        if (t1 > t2) std::swap(t1, t2);
        tmin = std::max(tmin, t1);
        tmax = std::min(tmax, t2);
        if (tmin > tmax) return false;
    }
    entry = tmin;
    return true;
}

FloorShape FloorOutline(const WorldShape& s) {
    FloorShape f;
    if (s.empty) return f;
    if (s.kind == ColliderShape::Sphere) {
        f.a = f.b = {s.center.x, s.center.z};
        f.radius = s.radius;
        return f;
    }
    if (s.kind == ColliderShape::Capsule) {
        f.a = {s.p0.x, s.p0.z};
        f.b = {s.p1.x, s.p1.z};
        f.radius = s.radius;
        return f;
    }
    // A box's shadow on the floor is the convex hull of its corners (monotone chain).
    glm::vec2 pts[8];
    // The low three bits of i pick the sign along each box axis: i = 5 means +x, -y, +z.
    for (int i = 0; i < 8; ++i) {
        const glm::vec3 c = s.center + s.axis[0] * (i & 1 ? s.half.x : -s.half.x) +
                            s.axis[1] * (i & 2 ? s.half.y : -s.half.y) + s.axis[2] * (i & 4 ? s.half.z : -s.half.z);
        pts[i] = {c.x, c.z};
    }
    std::sort(pts, pts + 8, [](const glm::vec2& p, const glm::vec2& q) { return p.x < q.x || (p.x == q.x && p.y < q.y); });
    // The first pass pushes at most 8 points and the second at most 7, so 16 slots suffice.
    glm::vec2 hull[16];
    int k = 0;
    constexpr float kCollinear = 1e-9f;
    // Builds the lower side, dropping points where the path does not turn left. Duplicates go the
    // same way: an upright box puts its eight corners on four places, and four remain.
    for (int i = 0; i < 8; ++i) {
        while (k >= 2 && Cross2(hull[k - 2], hull[k - 1], pts[i]) <= kCollinear) --k;
        hull[k++] = pts[i];
    }
    // Comes back along the upper side. Point 7 already ends the lower side, so this starts at 6,
    // and the bound in lower keeps that finished side from being popped.
    for (int i = 6, lower = k + 1; i >= 0; --i) {
        while (k >= lower && Cross2(hull[k - 2], hull[k - 1], pts[i]) <= kCollinear) --k;
        hull[k++] = pts[i];
    }
    const int count = k - 1;  // the last point repeats the first
    if (count < 3) {
        // Seen edge-on: a thin wall becomes its centre line.
        f.a = pts[0];
        // Sorting put the two ends of the line first and last; the radius stays 0.
        f.b = pts[7];
        return f;
    }
    f.polygon = true;
    f.count = std::min(count, 8);
    for (int i = 0; i < f.count; ++i) f.pts[i] = hull[i];
    return f;
}

float FloorPenetration(const FloorShape& f, const glm::vec2& c, float radius, glm::vec2& push) {
    push = {0, 0};
    if (!f.polygon) {
        const glm::vec2 q = ClosestOnSegment2(f.a, f.b, c);
        const glm::vec2 d = c - q;
        const float dist = glm::length(d);
        const float pen = radius + f.radius - dist;
        if (pen <= 0) return 0;
        // With the centre on the segment there is no direction away from it, so the push goes
        // across the segment, or along +X when the segment is a point.
        glm::vec2 dir{1, 0};
        if (dist > 1e-6f) {
            dir = d / dist;
        } else if (glm::dot(f.b - f.a, f.b - f.a) > 1e-12f) {
            const glm::vec2 e = glm::normalize(f.b - f.a);
            dir = {e.y, -e.x};
        }
        push = dir * pen;
        return pen;
    }
    if (f.count < 3) return 0;
    // One pass gathers two candidates: the edge line with the largest signed distance, for a
    // centre inside, and the nearest outline point, for a centre outside.
    bool inside = true;
    float bestS = -std::numeric_limits<float>::infinity();
    glm::vec2 bestN{1, 0};
    float bestD2 = std::numeric_limits<float>::infinity();
    glm::vec2 bestQ = c;
    for (int i = 0; i < f.count; ++i) {
        const glm::vec2 p = f.pts[i], q = f.pts[(i + 1) % f.count];
        const glm::vec2 e = q - p;
        const float len = glm::length(e);
        if (len <= 1e-9f) continue;
        const glm::vec2 n{e.y / len, -e.x / len};  // outward for a counter-clockwise outline
        const float sd = glm::dot(c - p, n);
        if (sd > 0) inside = false;
        // Inside, the signed distances are zero or negative, so the largest belongs to the nearest
        // edge and gives the shortest way out.
        if (sd > bestS) {
            bestS = sd;
            bestN = n;
        }
        const glm::vec2 cq = ClosestOnSegment2(p, q, c);
        const float d2 = glm::dot(c - cq, c - cq);
        if (d2 < bestD2) {
            bestD2 = d2;
            bestQ = cq;
        }
    }
    if (inside) {
        // bestS is not positive here, so the depth adds to the radius: 0.1 inside with radius 0.3
        // needs a push of 0.4.
        const float pen = radius - bestS;
        push = bestN * pen;
        return pen;
    }
    const float dist = std::sqrt(bestD2);
    const float pen = radius - dist;
    if (pen <= 0 || dist <= 1e-9f) return 0;
    // Pushing away from the nearest point rather than along an edge normal lets the circle round
    // corners.
    push = (c - bestQ) / dist * pen;
    return pen;
}

}  // namespace ts::shapes
