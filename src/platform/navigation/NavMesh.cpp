#include "platform/navigation/NavMesh.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "platform/Log.h"
#include "platform/physics/Physics.h"
#include "platform/navigation/NavMeshSurface.h"

namespace ts {
namespace {

constexpr uint32_t kStraightCost = 10;
constexpr uint32_t kDiagonalCost = 14;
// The steps a cell allows (NavMesh::moves_), in the order searches take them.
constexpr unsigned kEast = 1, kWest = 2, kNorth = 4, kSouth = 8;
constexpr unsigned kNorthEast = 16, kSouthEast = 32, kNorthWest = 64, kSouthWest = 128;
// Within this much of parameter, a line of sight passes through a corner.
constexpr float kCornerEps = 1e-5f;

bool Finite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
bool Finite(const Bounds& b) { return Finite(b.min) && Finite(b.max); }

// A grid coordinate as an int. Points far off the grid (or a coordinate that overflowed to
// infinity) only need to stay off it; converting a float beyond int's range is undefined.
int CellOf(float v) {
    constexpr float kFar = static_cast<float>(1 << 30);
    if (!(v > -kFar)) return -(1 << 30);
    if (v > kFar) return 1 << 30;
    return static_cast<int>(v);
}

uint32_t Octile(int dx, int dz) {
    const auto ax = static_cast<uint32_t>(std::abs(dx));
    const auto az = static_cast<uint32_t>(std::abs(dz));
    return kStraightCost * std::max(ax, az) + (kDiagonalCost - kStraightCost) * std::min(ax, az);
}

}  // namespace

NavMesh::NavMesh(Scene& scene) : scene_(&scene) {}

void NavMesh::SetCellSize(float size) { cellSetting_ = size; }
void NavMesh::SetAgentRadius(float radius) { radiusSetting_ = radius; }
void NavMesh::SetStaticObstacleSource(ObstacleSource source) { source_ = std::move(source); }

void NavMesh::EnsureBaked() {
    if (!baked_ || dirty_) Bake();
}

void NavMesh::GatherObstacles(std::vector<Bounds>& out) {
    out.clear();
    if (source_) {
        source_(out);
    } else if (Physics* physics = scene_->FindSystem<Physics>()) {  // colliders create it when enabled
        physics->CollectStaticObstacles(out);
    }
}

void NavMesh::OnPhase(FramePhase phase, Scene&) {
    if (phase != FramePhase::EndOfFrame || !baked_) return;
    if (!dirty_ && ++framesSinceCheck_ >= kCheckEveryFrames) {
        framesSinceCheck_ = 0;
        GatherObstacles(obstacleScratch_);
        auto same = [](const Bounds& a, const Bounds& b) { return a.min == b.min && a.max == b.max; };
        if (!std::equal(obstacleScratch_.begin(), obstacleScratch_.end(), bakedObstacles_.begin(), bakedObstacles_.end(),
                        same))
            dirty_ = true;
    }
    if (dirty_) {
        Bake();
        return;
    }
    CheckLandmarks();
    if (flooding_) FloodLandmarks(kFloodCellsPerFrame);
}

void NavMesh::Rebake() { Bake(); }

void NavMesh::Bake() {
    float cell = cellSetting_;
    float radius = radiusSetting_;
    Bounds area;
    bool haveArea = false;
    floorY_ = 0.0f;

    if (NavMeshSurface* surface = scene_->FindObjectOfType<NavMeshSurface>()) {
        cell = surface->_cellSize;
        radius = surface->_agentRadius;
        const Bounds fb = surface->floorBounds();
        if (Finite(fb) && fb.max.x > fb.min.x && fb.max.z > fb.min.z) {
            area = fb;
            haveArea = true;
            floorY_ = fb.min.y;
        } else {
            surface->WarnOnce("_size", "_size needs positive x and z; baking from the obstacles");
        }
    }
    if (!(cell > 0.0f) || !std::isfinite(cell)) {
        Log::WarnOnce("NavMesh.cellSize", "NavMesh: cell size " + std::to_string(cell) + " is not positive; using " +
                                              std::to_string(kDefaultCellSize));
        cell = kDefaultCellSize;
    }
    if (!(radius >= 0.0f) || !std::isfinite(radius)) {
        Log::WarnOnce("NavMesh.agentRadius", "NavMesh: agent radius " + std::to_string(radius) +
                                                 " is negative; using " + std::to_string(kDefaultAgentRadius));
        radius = kDefaultAgentRadius;
    }
    radius_ = radius;

    dirty_ = false;
    framesSinceCheck_ = 0;
    GatherObstacles(obstacleScratch_);
    bakedObstacles_ = obstacleScratch_;
    // Bad bounds would poison the union and the cell ranges.
    std::erase_if(obstacleScratch_, [](const Bounds& b) {
        if (Finite(b) && b.min.x <= b.max.x && b.min.z <= b.max.z) return false;
        Log::WarnOnce("NavMesh.badObstacle", "NavMesh: skipped a static obstacle with invalid bounds");
        return true;
    });

    if (!haveArea) {
        bool any = false;
        auto grow = [&](const Bounds& b) {
            if (!any) {
                area = b;
                any = true;
            } else {
                area.min = glm::min(area.min, b.min);
                area.max = glm::max(area.max, b.max);
            }
        };
        for (const Bounds& b : obstacleScratch_) grow(b);
        if (any)  // carves alone do not bound a floor: they could only shrink an open one
            for (const Carve& c : carves_)
                if (c.live) grow(c.bounds);
        if (!any) {
            width_ = depth_ = 0;
            for (Carve& c : carves_) c.applied = false;
            baked_ = true;
            ++version_;
            return;
        }
        area.min -= glm::vec3(kBoundsMargin + radius);
        area.max += glm::vec3(kBoundsMargin + radius);
    }

    const double spanX = static_cast<double>(area.max.x) - area.min.x;
    const double spanZ = static_cast<double>(area.max.z) - area.min.z;
    auto cells = [&](double size) { return std::ceil(spanX / size) * std::ceil(spanZ / size); };
    if (cells(cell) > kMaxCells) {
        // The square cell that fits, then doubled while a long thin area still has too many.
        double coarse = std::sqrt(spanX * spanZ / kMaxCells) * 1.01;
        while (cells(coarse) > kMaxCells) coarse *= 2.0;
        Log::WarnOnce("NavMesh.tooManyCells", "NavMesh: " + std::to_string(spanX) + " x " + std::to_string(spanZ) +
                                                  " m at cell size " + std::to_string(cell) + " is too many cells; using " +
                                                  std::to_string(coarse));
        cell = static_cast<float>(std::min(coarse, 1e38));
    }
    cell_ = cell;
    minX_ = area.min.x;
    minZ_ = area.min.z;
    width_ = std::max(1, static_cast<int>(std::min<double>(std::ceil(spanX / cell), kMaxCells)));
    depth_ = std::max(1, static_cast<int>(std::min<double>(std::ceil(spanZ / cell), kMaxCells)));
    const size_t n = static_cast<size_t>(width_) * static_cast<size_t>(depth_);

    static_.assign(n, 0);
    carved_.assign(n, 0);
    blocked_.assign(n, 0);
    search_.assign(n, SearchCell{0, -1, 0});
    stamp_ = 0;
    // Kept with room enough that searches during play stay off the heap. A bucket holds one f
    // at a time, and on a long, narrow floor that front can span a good share of the grid (a
    // quarter covers the ten-times shop with room to spare); a path never repeats a cell.
    for (auto& b : buckets_) {
        b.clear();
        b.reserve(std::min<size_t>(n, std::max<size_t>(1024, n / 4)));
    }
    cellPath_.reserve(n);
    expandedCells_.reserve(n);
    blockedSum_.reserve(static_cast<size_t>(width_ + 1) * static_cast<size_t>(depth_ + 1));
    blockedSumValid_ = false;
    ForgetSearches();
    rememberedCells_.reserve(std::min(n, kRememberedCells));

    for (const Bounds& o : obstacleScratch_) {
        if (o.max.y <= floorY_ + kStepHeight || o.min.y >= floorY_ + kAgentHeight) continue;
        Bounds inflated{o.min - glm::vec3(radius_), o.max + glm::vec3(radius_)};
        int x0, z0, x1, z1;
        CellRangeOf(inflated, x0, z0, x1, z1);
        for (int z = z0; z <= z1; ++z)
            for (int x = x0; x <= x1; ++x) static_[static_cast<size_t>(z * width_ + x)] = 1;
    }
    blocked_ = static_;
    // Landmark room, kept from bake to bake while the grid keeps its size: a flood started in a
    // steady frame does not touch the heap for it.
    if (charge_.size() != n) {
        // Larger grids keep fewer landmarks rather than ever more memory.
        landmarkSlots_ = static_cast<int>(std::min<size_t>(kMaxLandmarks, kMaxLandmarkCosts / std::max<size_t>(n, 1)));
        landmarkCostSize_ = n * static_cast<size_t>(landmarkSlots_);
        landmarkCost_.reset(new uint32_t[landmarkCostSize_]);
        charge_.assign(n, 0);
        chargeVersion_.assign(n, 0);
    }
    padFree_.assign(static_cast<size_t>(width_ + 2) * static_cast<size_t>(depth_ + 2), 0);
    for (int z = 0; z < depth_; ++z)
        for (int x = 0; x < width_; ++x)
            padFree_[static_cast<size_t>((z + 1) * (width_ + 2) + x + 1)] = !blocked_[static_cast<size_t>(z * width_ + x)];
    moves_.resize(n);  // every byte is written just below
    UpdateMoves(0, 0, width_ - 1, depth_ - 1);
    for (Carve& c : carves_) {
        c.applied = c.live;
        if (c.live) ApplyCarve(c.bounds, +1);
    }
    baked_ = true;
    ++version_;
}

void NavMesh::UpdateMoves(int x0, int z0, int x1, int z1) {
    x0 = std::max(x0, 0);
    z0 = std::max(z0, 0);
    x1 = std::min(x1, width_ - 1);
    z1 = std::min(z1, depth_ - 1);
    const int stride = width_ + 2;
    const uint8_t* free = padFree_.data();
    for (int z = z0; z <= z1; ++z)
        for (int x = x0; x <= x1; ++x) {
            const int pc = (z + 1) * stride + x + 1;
            const bool east = free[pc + 1], west = free[pc - 1];
            const bool north = free[pc + stride], south = free[pc - stride];
            // A diagonal step needs both cells beside it free (no corner cutting).
            unsigned m = (east ? kEast : 0) | (west ? kWest : 0) | (north ? kNorth : 0) | (south ? kSouth : 0);
            if (east && north && free[pc + stride + 1]) m |= kNorthEast;
            if (east && south && free[pc - stride + 1]) m |= kSouthEast;
            if (west && north && free[pc + stride - 1]) m |= kNorthWest;
            if (west && south && free[pc - stride - 1]) m |= kSouthWest;
            moves_[static_cast<size_t>(z * width_ + x)] = static_cast<uint8_t>(m);
        }
}

void NavMesh::CellRangeOf(const Bounds& b, int& x0, int& z0, int& x1, int& z1) const {
    // Cells whose centre lies inside b.
    auto lo = [&](float v, float origin) { return CellOf(std::ceil((v - origin) / cell_ - 0.5f)); };
    auto hi = [&](float v, float origin) { return CellOf(std::floor((v - origin) / cell_ - 0.5f)); };
    x0 = std::max(0, lo(b.min.x, minX_));
    z0 = std::max(0, lo(b.min.z, minZ_));
    x1 = std::min(width_ - 1, hi(b.max.x, minX_));
    z1 = std::min(depth_ - 1, hi(b.max.z, minZ_));
}

bool NavMesh::ApplyCarve(const Bounds& b, int delta) {
    if (isOpen()) return false;
    Bounds inflated{b.min - glm::vec3(radius_), b.max + glm::vec3(radius_)};
    int x0, z0, x1, z1;
    CellRangeOf(inflated, x0, z0, x1, z1);
    bool changed = false;
    for (int z = z0; z <= z1; ++z)
        for (int x = x0; x <= x1; ++x) {
            const size_t i = static_cast<size_t>(z * width_ + x);
            if (delta > 0) {
                ++carved_[i];
            } else if (carved_[i] > 0) {
                --carved_[i];
            }
            const auto now = static_cast<uint8_t>(static_[i] || carved_[i] > 0);
            changed |= now != blocked_[i];
            blocked_[i] = now;
            padFree_[static_cast<size_t>((z + 1) * (width_ + 2) + x + 1)] = !now;
        }
    if (changed) UpdateMoves(x0 - 1, z0 - 1, x1 + 1, z1 + 1);  // the steps into and past the cells
    return changed;
}

int NavMesh::AddCarve(const Bounds& footprint) {
    if (!Finite(footprint)) {
        Log::WarnOnce("NavMesh.badCarve", "NavMesh: ignored a carve with invalid bounds");
        return -1;
    }
    size_t slot = 0;
    while (slot < carves_.size() && carves_[slot].live) ++slot;
    if (slot == carves_.size()) carves_.emplace_back();
    Carve& c = carves_[slot];
    c.bounds = footprint;
    c.live = true;
    c.applied = false;
    if (baked_ && !isOpen()) {
        if (ApplyCarve(c.bounds, +1)) ++version_;
        c.applied = true;
    } else if (baked_) {
        Log::WarnOnce("NavMesh.openCarve",
                      "NavMesh: carving has no effect on an open floor; add a NavMeshSurface or static colliders");
    }
    return static_cast<int>(slot);
}

void NavMesh::MoveCarve(int handle, const Bounds& footprint) {
    if (handle < 0 || static_cast<size_t>(handle) >= carves_.size() || !carves_[static_cast<size_t>(handle)].live) return;
    if (!Finite(footprint)) return;
    Carve& c = carves_[static_cast<size_t>(handle)];
    if (!c.applied) {
        c.bounds = footprint;
        return;
    }
    // New footprint first, then the old one off: cells under both never flip, so agents only
    // re-check when a cell really changed (a slow walk often stays within its cells).
    const bool blocked = ApplyCarve(footprint, +1);
    const bool freed = ApplyCarve(c.bounds, -1);
    c.bounds = footprint;
    if (freed || blocked) ++version_;
}

void NavMesh::RemoveCarve(int handle) {
    if (handle < 0 || static_cast<size_t>(handle) >= carves_.size() || !carves_[static_cast<size_t>(handle)].live) return;
    Carve& c = carves_[static_cast<size_t>(handle)];
    if (c.applied && ApplyCarve(c.bounds, -1)) ++version_;
    c.live = false;
    c.applied = false;
}

bool NavMesh::IsWalkable(const glm::vec3& pos) {
    if (!Finite(pos)) return false;
    EnsureBaked();
    if (isOpen()) return true;
    const glm::vec2 g = ToGrid(pos);
    return Walkable(CellOf(std::floor(g.x)), CellOf(std::floor(g.y)));
}

bool NavMesh::SegmentClear(const glm::vec3& a, const glm::vec3& b) {
    if (!Finite(a) || !Finite(b)) return false;
    EnsureBaked();
    if (isOpen()) return true;
    return LineOfSight(ToGrid(a), ToGrid(b));
}

bool NavMesh::SamplePosition(const glm::vec3& pos, float maxDistance, glm::vec3& hit) {
    if (!Finite(pos) || !(maxDistance >= 0.0f)) return false;
    EnsureBaked();
    if (isOpen() || IsWalkable(pos)) {
        hit = pos;
        return true;
    }
    const float rings = std::min(maxDistance / cell_ + 2.0f, static_cast<float>(std::max(width_, depth_)));
    int cell;
    glm::vec3 point;
    if (!NearestWalkable(pos, static_cast<int>(rings), cell, point)) return false;
    const float dx = point.x - pos.x, dz = point.z - pos.z;
    if (dx * dx + dz * dz > maxDistance * maxDistance) return false;
    hit = point;
    return true;
}

bool NavMesh::NearestWalkable(const glm::vec3& p, int maxRings, int& cellOut, glm::vec3& pointOut) const {
    if (isOpen()) return false;
    // Search rings of cells around p's projection q onto the grid. Every point r of the grid has
    // |p-r|^2 >= |p-q|^2 + |q-r|^2, so ring k cannot beat the best once |p-q|^2 + ((k-1)*cell)^2
    // exceeds it.
    const float gx0 = minX_, gz0 = minZ_;
    const float gx1 = minX_ + static_cast<float>(width_) * cell_, gz1 = minZ_ + static_cast<float>(depth_) * cell_;
    const float qx = std::clamp(p.x, gx0, gx1), qz = std::clamp(p.z, gz0, gz1);
    const float outside2 = (p.x - qx) * (p.x - qx) + (p.z - qz) * (p.z - qz);
    const int cx = std::clamp(CellOf(std::floor((qx - gx0) / cell_)), 0, width_ - 1);
    const int cz = std::clamp(CellOf(std::floor((qz - gz0) / cell_)), 0, depth_ - 1);
    const float inset = cell_ * 1e-3f;

    float best2 = std::numeric_limits<float>::infinity();
    int best = -1;
    glm::vec3 bestPoint{0};
    const int lastRing = std::min(maxRings, std::max(width_, depth_));
    for (int k = 0; k <= lastRing; ++k) {
        if (best >= 0) {
            const float reach = static_cast<float>(std::max(0, k - 1)) * cell_;
            if (outside2 + reach * reach > best2) break;
        }
        for (int z = cz - k; z <= cz + k; ++z) {
            if (z < 0 || z >= depth_) continue;
            const bool edgeRow = z == cz - k || z == cz + k;
            for (int x = cx - k; x <= cx + k; x += (edgeRow ? 1 : 2 * k)) {
                if (x >= 0 && x < width_ && !blocked_[static_cast<size_t>(z * width_ + x)]) {
                    const float lx = minX_ + static_cast<float>(x) * cell_;
                    const float lz = minZ_ + static_cast<float>(z) * cell_;
                    const glm::vec3 r{std::clamp(p.x, lx + inset, lx + cell_ - inset), p.y,
                                      std::clamp(p.z, lz + inset, lz + cell_ - inset)};
                    const float d2 = (r.x - p.x) * (r.x - p.x) + (r.z - p.z) * (r.z - p.z);
                    const int idx = z * width_ + x;
                    if (d2 < best2 || (d2 == best2 && idx < best)) {
                        best2 = d2;
                        best = idx;
                        bestPoint = r;
                    }
                }
                if (k == 0) break;
            }
        }
    }
    if (best < 0) return false;
    cellOut = best;
    pointOut = bestPoint;
    return true;
}

bool NavMesh::BoxFree(int x0, int z0, int x1, int z1) const {
    if (x0 < 0 || z0 < 0 || x1 >= width_ || z1 >= depth_) return false;
    const auto row = static_cast<size_t>(width_ + 1);
    const uint32_t* sum = blockedSum_.data();
    const size_t lo = static_cast<size_t>(z0) * row, hi = static_cast<size_t>(z1 + 1) * row;
    const auto l = static_cast<size_t>(x0), r = static_cast<size_t>(x1 + 1);
    // Unsigned wrap-around cancels out: the true count is never negative.
    return sum[hi + r] - sum[hi + l] - sum[lo + r] + sum[lo + l] == 0;
}

bool NavMesh::SurelyClear(glm::vec2 a, glm::vec2 b) {
    if (blockedSumVersion_ != version_ || !blockedSumValid_) {
        const auto row = static_cast<size_t>(width_ + 1);
        blockedSum_.resize(row * static_cast<size_t>(depth_ + 1));  // room made at bake
        std::fill(blockedSum_.begin(), blockedSum_.begin() + static_cast<std::ptrdiff_t>(row), 0u);
        for (int z = 0; z < depth_; ++z) {
            const uint8_t* cells = blocked_.data() + static_cast<size_t>(z) * static_cast<size_t>(width_);
            const uint32_t* above = blockedSum_.data() + static_cast<size_t>(z) * row;
            uint32_t* out = blockedSum_.data() + static_cast<size_t>(z + 1) * row;
            uint32_t run = 0;
            out[0] = 0;
            for (int x = 0; x < width_; ++x) {
                run += cells[x];
                out[x + 1] = above[x + 1] + run;
            }
        }
        blockedSumVersion_ = version_;
        blockedSumValid_ = true;
    }
    // Ends off the grid are left to the walk; on it, every coordinate below is a few cells from
    // the grid at most, so a float turns into its cell by a cast without std::floor's cost.
    const auto w = static_cast<float>(width_), d = static_cast<float>(depth_);
    if (!(a.x > -1.0f && a.y > -1.0f && b.x > -1.0f && b.y > -1.0f && a.x < w + 1.0f && b.x < w + 1.0f &&
          a.y < d + 1.0f && b.y < d + 1.0f))
        return false;
    auto cellOf = [](float v) {
        const int i = static_cast<int>(v);
        return i - (static_cast<float>(i) > v ? 1 : 0);
    };
    const float dx = std::abs(b.x - a.x), dz = std::abs(b.y - a.y);
    // How far from the segment a cell the walk visits may lie: the walk settles a corner within
    // kCornerEps of parameter (and float sums drift a little per step), which on a segment of
    // this length is a distance in cells; a small constant covers the rest.
    const auto steps = static_cast<float>(static_cast<int>(dx) + static_cast<int>(dz) + 2);
    const float margin = 1e-3f + 1.5f * (dx + dz) * (1e-5f + 2.4e-7f * steps);
    // Pieces still to show free, as a stack; a piece whose box holds a blocked cell is halved,
    // down to a quarter cell, and at most a piece for every few cells the walk would take.
    constexpr int kStack = 64;
    glm::vec2 from[kStack], to[kStack];
    int top = 0;
    from[top] = a;
    to[top++] = b;
    int budget = 8 + static_cast<int>(steps) / 4;
    while (top > 0) {
        --top;
        const glm::vec2 p = from[top], q = to[top];
        const int x0 = cellOf(std::min(p.x, q.x) - margin), x1 = cellOf(std::max(p.x, q.x) + margin);
        const int z0 = cellOf(std::min(p.y, q.y) - margin), z1 = cellOf(std::max(p.y, q.y) + margin);
        if (BoxFree(x0, z0, x1, z1)) continue;
        if (--budget < 0 || std::max(std::abs(q.x - p.x), std::abs(q.y - p.y)) <= 0.25f || top + 2 > kStack) return false;
        const glm::vec2 mid = p + (q - p) * 0.5f;
        from[top] = mid;
        to[top++] = q;
        from[top] = p;
        to[top++] = mid;
    }
    return true;
}

bool NavMesh::LineOfSight(glm::vec2 a, glm::vec2 b) {
    if (sightShortcut_ && SurelyClear(a, b)) return true;
    int x = CellOf(std::floor(a.x)), z = CellOf(std::floor(a.y));
    const int ex = CellOf(std::floor(b.x)), ez = CellOf(std::floor(b.y));
    if (!Walkable(x, z) || !Walkable(ex, ez)) return false;
    const int sx = ex > x ? 1 : -1, sz = ez > z ? 1 : -1;
    int rx = std::abs(ex - x), rz = std::abs(ez - z);
    const float dx = b.x - a.x, dz = b.y - a.y;
    constexpr float inf = std::numeric_limits<float>::infinity();
    const float tdx = dx != 0.0f ? 1.0f / std::abs(dx) : inf;
    const float tdz = dz != 0.0f ? 1.0f / std::abs(dz) : inf;
    float tx = dx > 0.0f ? (static_cast<float>(x + 1) - a.x) * tdx : dx < 0.0f ? (a.x - static_cast<float>(x)) * tdx : inf;
    float tz = dz > 0.0f ? (static_cast<float>(z + 1) - a.y) * tdz : dz < 0.0f ? (a.y - static_cast<float>(z)) * tdz : inf;
    // Every cell visited below lies in the box between the two end cells, both on the grid, so
    // the walk reads the blocked flags by index without bounds checks.
    const uint8_t* blocked = blocked_.data();
    const int stepX = sx, stepZ = sz * width_;
    int i = z * width_ + x;
    // Counting the remaining steps per axis (instead of trusting t) always ends on b's cell.
    while (rx > 0 || rz > 0) {
        if (rz == 0 || (rx > 0 && tx < tz - kCornerEps)) {
            i += stepX;
            tx += tdx;
            --rx;
        } else if (rx == 0 || tz < tx - kCornerEps) {
            i += stepZ;
            tz += tdz;
            --rz;
        } else {
            // Through a corner: both side cells must be free, as for a diagonal step.
            if (blocked[i + stepX] || blocked[i + stepZ]) return false;
            i += stepX + stepZ;
            tx += tdx;
            tz += tdz;
            --rx;
            --rz;
        }
        if (blocked[i]) return false;
    }
    return true;
}

bool NavMesh::Search(int start, int goal) {
    static_assert(2 * kDiagonalCost < NavMesh::kBuckets, "open f values must fit the bucket ring");
    if (++stamp_ == 0) {
        for (SearchCell& c : search_) {
            c.costMark = 0;
            c.closed = 0;
        }
        stamp_ = 1;
    }
    const uint32_t stamp = stamp_;
    const int w = width_;
    const int gx = goal % w, gz = goal / w;

    // The guess of the cost left: the octile distance, raised by the finished landmarks that
    // bound this leg best. Only landmarks that reach both ends take part; the cells a search
    // visits all lie with its start, so each of them reaches them all too.
    CheckLandmarks();
    const auto per = static_cast<size_t>(landmarkSlots_);
    const uint32_t* landmarkCost = landmarkCost_.get();
    int chosen[kLandmarksPerSearch];
    uint32_t goalCost[kLandmarksPerSearch];
    uint32_t bound[kLandmarksPerSearch];
    int landmarks = 0;
    for (int k = 0; k < landmarksReady_; ++k) {
        const uint32_t a = landmarkCost[static_cast<size_t>(start) * per + static_cast<size_t>(k)];
        const uint32_t b = landmarkCost[static_cast<size_t>(goal) * per + static_cast<size_t>(k)];
        if (a == kUnreached || b == kUnreached) continue;
        const uint32_t d = a > b ? a - b : b - a;
        // Kept sorted by bound, largest first; the earlier landmark wins a tie.
        int i = landmarks < kLandmarksPerSearch ? landmarks++ : kLandmarksPerSearch;
        if (i == kLandmarksPerSearch && d <= bound[kLandmarksPerSearch - 1]) continue;
        if (i == kLandmarksPerSearch) i = kLandmarksPerSearch - 1;
        for (; i > 0 && bound[i - 1] < d; --i) {
            chosen[i] = chosen[i - 1];
            goalCost[i] = goalCost[i - 1];
            bound[i] = bound[i - 1];
        }
        chosen[i] = k;
        goalCost[i] = b;
        bound[i] = d;
    }
    for (auto& b : buckets_) b.clear();
    expandedCells_.clear();
    SearchCell* cells = search_.data();
    const uint8_t* moves = moves_.data();
    // The search itself, with the number of landmarks fixed so that the guess's loop unrolls.
    auto run = [&](auto landmarkCount) {
        constexpr int L = decltype(landmarkCount)::value;
        const uint32_t* column[L > 0 ? L : 1];
        for (int i = 0; i < L; ++i) column[i] = landmarkCost + chosen[i];
        auto guess = [&](int n, int nx, int nz) {
            uint32_t h = Octile(nx - gx, nz - gz);
            const size_t own = static_cast<size_t>(n) * per;
            for (int i = 0; i < L; ++i) {
                const uint32_t a = column[i][own], b = goalCost[i];
                h = std::max(h, a > b ? a - b : b - a);
            }
            return h;
        };
        size_t openCount = 1;
        const uint64_t mark = static_cast<uint64_t>(stamp) << 32;
        cells[start] = SearchCell{mark, -1, 0};
        uint32_t f = guess(start, start % w, start / w);
        buckets_[f % kBuckets].push_back(start);
        // Offers cell n (at nx, nz) the cost ng through `from`. An expanded cell never takes a
        // lower cost (the guess is consistent), so the test of its cost turns it away as well.
        auto relax = [&](int n, int nx, int nz, uint32_t ng, int from) {
            SearchCell& next = cells[n];
            if (next.costMark - mark <= ng) return;
            next = SearchCell{mark | ng, from, 0};
            buckets_[(ng + guess(n, nx, nz)) % kBuckets].push_back(n);
            ++openCount;
        };
        while (openCount > 0) {
            std::vector<int32_t>* bucket = &buckets_[f % kBuckets];
            while (bucket->empty()) bucket = &buckets_[++f % kBuckets];
            const int c = bucket->back();
            bucket->pop_back();
            --openCount;
            SearchCell& cell = cells[c];
            if (cell.closed == stamp) continue;  // queued again later with a lower cost
            cell.closed = stamp;
            expandedCells_.push_back(c);
            if (c == goal) return true;
            const int x = c % w, z = c / w;
            const uint32_t g = cell.g();
            // The eight neighbours, straight ones first (see moves_). The order is part of the
            // result: equal costs are settled last-queued-first.
            const unsigned m = moves[c];
            const uint32_t straight = g + kStraightCost, diagonal = g + kDiagonalCost;
            if (m & kEast) relax(c + 1, x + 1, z, straight, c);
            if (m & kWest) relax(c - 1, x - 1, z, straight, c);
            if (m & kNorth) relax(c + w, x, z + 1, straight, c);
            if (m & kSouth) relax(c - w, x, z - 1, straight, c);
            if (m & kNorthEast) relax(c + w + 1, x + 1, z + 1, diagonal, c);
            if (m & kSouthEast) relax(c - w + 1, x + 1, z - 1, diagonal, c);
            if (m & kNorthWest) relax(c + w - 1, x - 1, z + 1, diagonal, c);
            if (m & kSouthWest) relax(c - w - 1, x - 1, z - 1, diagonal, c);
        }
        return false;
    };
    bool reached = false;
    switch (landmarks) {
        case 0: reached = run(std::integral_constant<int, 0>{}); break;
        case 1: reached = run(std::integral_constant<int, 1>{}); break;
        case 2: reached = run(std::integral_constant<int, 2>{}); break;
        default: reached = run(std::integral_constant<int, 3>{}); break;
    }
    static_assert(kLandmarksPerSearch == 3, "one case per count of landmarks");
    const size_t expanded = expandedCells_.size();

    // Where an unreachable goal's path ends: the expanded cell nearest to the goal (squared cell
    // distance, then cost, then index). An expanded cell's cost is final.
    int best = goal;
    if (!reached) {
        best = start;
        uint32_t bestG = 0;
        long long bestD = std::numeric_limits<long long>::max();
        for (const int c : expandedCells_) {
            const int x = c % w, z = c / w;
            const uint32_t g = cells[c].g();
            const long long d = static_cast<long long>(x - gx) * (x - gx) + static_cast<long long>(z - gz) * (z - gz);
            if (d < bestD || (d == bestD && (g < bestG || (g == bestG && c < best)))) {
                bestD = d;
                best = c;
                bestG = g;
            }
        }
    }
    expanded_ = expanded;

    cellPath_.clear();
    for (int c = best; c >= 0; c = search_[static_cast<size_t>(c)].parent) cellPath_.push_back(c);
    std::reverse(cellPath_.begin(), cellPath_.end());

    // What a search expands beyond a few times its path is what a landmark at its goal saves.
    // A goal whose searches have wasted what a flood of the grid costs becomes a landmark (a
    // flood settles a cell for less than half of what a search spends expanding one).
    const size_t needed = kSearchSlack * cellPath_.size();
    if (expanded > needed && landmarksReady_ + pendingCount_ < landmarkSlots_ && !NearLandmark(goal)) {
        const auto g = static_cast<size_t>(goal);
        if (chargeVersion_[g] != version_) {
            chargeVersion_[g] = version_;
            charge_[g] = 0;
        }
        charge_[g] += static_cast<uint32_t>(std::min<size_t>(expanded - needed, search_.size()));
        if (charge_[g] >= search_.size() / 2) {
            pendingSeeds_[pendingCount_++] = goal;
            flooding_ = true;
        }
    }
    return reached;
}

void NavMesh::CheckLandmarks() {
    if (landmarkVersion_ == version_) return;
    landmarkVersion_ = version_;
    landmarksReady_ = 0;
    pendingCount_ = 0;
    flooding_ = false;
    floodOpen_ = 0;
    floodCleared_ = 0;
}

bool NavMesh::NearLandmark(int cell) const {
    const uint32_t* own = landmarkCost_.get() + static_cast<size_t>(cell) * static_cast<size_t>(landmarkSlots_);
    for (int k = 0; k < landmarksReady_; ++k)
        if (own[k] <= kLandmarkReach) return true;
    for (int i = 0; i < pendingCount_; ++i)
        if (pendingSeeds_[i] == cell) return true;
    return false;
}

void NavMesh::FloodLandmarks(int budget) {
    const size_t cells = static_cast<size_t>(width_) * static_cast<size_t>(depth_);
    const auto per = static_cast<size_t>(landmarkSlots_);
    if (landmarkCostSize_ != cells * per || landmarksReady_ >= landmarkSlots_ || pendingCount_ == 0) {
        flooding_ = false;
        return;
    }
    const auto k = static_cast<size_t>(landmarksReady_);
    uint32_t* cost = landmarkCost_.get();
    const int seed = pendingSeeds_[0];
    if (floodOpen_ == 0) {
        if (floodCleared_ == 0 && (seed < 0 || static_cast<size_t>(seed) >= cells || blocked_[static_cast<size_t>(seed)])) {
            std::copy(pendingSeeds_ + 1, pendingSeeds_ + pendingCount_, pendingSeeds_);
            flooding_ = --pendingCount_ > 0;
            return;
        }
        // The costs are marked unreached over a few frames before the flood itself begins.
        const size_t end = std::min(cells, floodCleared_ + kFloodClearCellsPerFrame);
        for (size_t c = floodCleared_; c < end; ++c) cost[c * per + k] = kUnreached;
        floodCleared_ = end;
        if (floodCleared_ < cells) return;
        for (auto& b : floodBuckets_) b.clear();
        cost[static_cast<size_t>(seed) * per + k] = 0;
        floodBuckets_[0].push_back(seed);
        floodOpen_ = 1;
        floodCost_ = 0;
    }
    const int w = width_;
    const uint8_t* moves = moves_.data();
    // Dial's buckets as in the search: open costs lie within kDiagonalCost of the lowest.
    auto relax = [&](int n, uint32_t ng) {
        uint32_t& c = cost[static_cast<size_t>(n) * per + k];
        if (ng >= c) return;
        c = ng;
        floodBuckets_[ng % kBuckets].push_back(n);
        ++floodOpen_;
    };
    while (floodOpen_ > 0 && budget > 0) {
        std::vector<int32_t>* bucket = &floodBuckets_[floodCost_ % kBuckets];
        while (bucket->empty()) bucket = &floodBuckets_[++floodCost_ % kBuckets];
        const int c = bucket->back();
        bucket->pop_back();
        --floodOpen_;
        const uint32_t g = cost[static_cast<size_t>(c) * per + k];
        if (g != floodCost_) continue;  // queued again later with a lower cost
        --budget;
        const unsigned m = moves[c];
        const uint32_t straight = g + kStraightCost, diagonal = g + kDiagonalCost;
        if (m & kEast) relax(c + 1, straight);
        if (m & kWest) relax(c - 1, straight);
        if (m & kNorth) relax(c + w, straight);
        if (m & kSouth) relax(c - w, straight);
        if (m & kNorthEast) relax(c + w + 1, diagonal);
        if (m & kSouthEast) relax(c - w + 1, diagonal);
        if (m & kNorthWest) relax(c + w - 1, diagonal);
        if (m & kSouthWest) relax(c - w - 1, diagonal);
    }
    if (floodOpen_ > 0) return;
    floodCleared_ = 0;
    ++landmarksReady_;
    std::copy(pendingSeeds_ + 1, pendingSeeds_ + pendingCount_, pendingSeeds_);
    --pendingCount_;
    // Waiting goals that the new landmark stands near need no flood of their own.
    pendingCount_ = static_cast<int>(std::remove_if(pendingSeeds_, pendingSeeds_ + pendingCount_, [&](int32_t s) {
                                         return cost[static_cast<size_t>(s) * per + k] <= kLandmarkReach;
                                     }) - pendingSeeds_);
    // Searches from now on may settle equal-cost ties another way than the remembered ones did.
    ForgetSearches();
    flooding_ = pendingCount_ > 0 && landmarksReady_ < landmarkSlots_;
}

bool NavMesh::FindCells(int start, int goal) {
    // A carve or a bake may have changed the cells every remembered search went through.
    if (rememberedVersion_ != version_) {
        rememberedVersion_ = version_;
        ForgetSearches();
    }
    for (size_t i = 0; i < rememberedCount_; ++i) {
        const Remembered& r = remembered_[i];
        if (r.start != start || r.goal != goal) continue;
        const auto from = rememberedCells_.begin() + r.offset;
        cellPath_.assign(from, from + r.length);
        expanded_ = 0;
        return r.reached;
    }
    const bool reached = Search(start, goal);
    const size_t room = rememberedCells_.capacity();
    if (cellPath_.size() > room) return reached;  // too long to keep: searched again next time
    if (rememberedCount_ == kRememberedSearches || rememberedCells_.size() + cellPath_.size() > room) {
        ForgetSearches();
    }
    remembered_[rememberedCount_++] = Remembered{start, goal, static_cast<uint32_t>(rememberedCells_.size()),
                                                 static_cast<uint32_t>(cellPath_.size()), reached};
    rememberedCells_.insert(rememberedCells_.end(), cellPath_.begin(), cellPath_.end());
    return reached;
}

bool NavMesh::CalculatePath(const glm::vec3& from, const glm::vec3& to, std::vector<glm::vec3>& out,
                            NavPathResult* result) {
    out.clear();
    expanded_ = 0;
    NavPathResult local;
    NavPathResult& r = result ? *result : local;
    r = NavPathResult{};
    r.start = from;
    if (!Finite(from) || !Finite(to)) return false;
    EnsureBaked();
    // Waypoints keep the height of `from`: the grid is flat and agents move in the XZ plane.
    const float y = from.y;
    if (isOpen()) {
        out.push_back({to.x, y, to.z});
        r.complete = true;
        return true;
    }

    const int unlimited = std::max(width_, depth_);
    glm::vec3 startPoint = from;
    const glm::vec2 gs = ToGrid(from);
    const int sx = CellOf(std::floor(gs.x)), sz = CellOf(std::floor(gs.y));
    int start;
    if (Walkable(sx, sz)) {
        start = sz * width_ + sx;
    } else {
        if (!NearestWalkable(from, unlimited, start, startPoint)) return false;  // nothing walkable
        r.startSnapped = true;
        r.start = startPoint;
    }

    const glm::vec2 gt = ToGrid(to);
    const int tx = CellOf(std::floor(gt.x)), tz = CellOf(std::floor(gt.y));
    int target;
    glm::vec3 endPoint{to.x, y, to.z};
    bool goalWalkable = Walkable(tx, tz);
    if (goalWalkable) {
        target = tz * width_ + tx;
    } else if (!NearestWalkable(to, unlimited, target, endPoint)) {
        return false;
    }
    endPoint.y = y;

    // In plain sight: the straight line is the path (and the search would only approximate it).
    if (LineOfSight(ToGrid(startPoint), ToGrid(endPoint))) {
        out.push_back(endPoint);
        r.complete = goalWalkable;
        return true;
    }

    const bool reached = FindCells(start, target);
    const int last = cellPath_.back();
    if (!reached) {
        // Stop at the point of the nearest reachable cell closest to the goal.
        const float lx = minX_ + static_cast<float>(last % width_) * cell_;
        const float lz = minZ_ + static_cast<float>(last / width_) * cell_;
        const float inset = cell_ * 1e-3f;
        endPoint = {std::clamp(to.x, lx + inset, lx + cell_ - inset), y,
                    std::clamp(to.z, lz + inset, lz + cell_ - inset)};
    }
    r.complete = reached && goalWalkable;

    // String pulling: keep a cell centre only where the anchor cannot see past it.
    const int n = static_cast<int>(cellPath_.size());
    auto point = [&](int i) -> glm::vec3 {
        if (i == n - 1) return endPoint;
        const int c = cellPath_[static_cast<size_t>(i)];
        return CellCentre(c % width_, c / width_, y);
    };
    glm::vec3 anchor = startPoint;
    for (int i = 1; i < n - 1; ++i) {
        if (!LineOfSight(ToGrid(anchor), ToGrid(point(i + 1)))) {
            anchor = point(i);
            out.push_back(anchor);
        }
    }
    out.push_back(endPoint);
    return true;
}

}  // namespace ts
