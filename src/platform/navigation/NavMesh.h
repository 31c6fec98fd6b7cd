#pragma once
// The walkable floor as a grid over XZ, shared by every agent of a scene (scene.System<NavMesh>()).
//
// Baked lazily on the first query, and again on Rebake(): bounds come from the scene's
// NavMeshSurface if there is one, else from the static obstacles' overall bounds plus a margin.
// Shelves and walls bought during play are picked up too: every few frames the static
// obstacles are compared with those baked, and any difference (or a surface enabled or
// disabled) bakes again at the end of the frame.
//
// A cell is blocked when its centre lies inside a static obstacle or a carving NavMeshObstacle,
// both inflated by the agent radius, so an agent standing on any free cell centre keeps its
// radius clear of them. Obstacles lower than a step or higher than an agent (floor slabs,
// ceilings) only widen the bounds.
//
// With nothing to bake (no surface, no obstacles) the floor is open and unbounded: every point
// is walkable and a path is the straight line to the goal.
//
// Paths: A* over 8-connected cells (no corner cutting, octile heuristic, integer costs, and
// equal costs settled last-queued-first, so the same grid always gives the same path), then
// string-pulled by line of sight; a goal in plain sight is one straight waypoint. A line of sight
// walks the cells it crosses, unless the cells around it are seen to be free at once from
// summed counts of blocked cells (boxes that cover the segment, halved where they hold a blocked
// cell): the answer is the walk's, reached without walking most of the cells. A start off
// the free cells begins at the nearest free point; a goal that cannot be reached gives the path
// to the reachable cell nearest it. Queries reuse their buffers: once warm they do not touch
// the heap. Searches are remembered by start and goal cell until the walkable cells change:
// shoppers walk the same legs between shelves over and over, and a search depends on nothing
// else, so a remembered one gives the very path a new search would.
//
// Landmarks: the straight-line guess of the remaining cost sends a search out of a walled hall
// only after it has flooded the hall (shoppers walking to a shelf in the hall next door). The
// searches toward a goal cell that no landmark stands near are charged with the cells they
// expanded beyond kSearchSlack times their path's; once that makes half as many cells as the
// grid holds (about what a flood of it costs), the goal becomes a landmark: the grid is
// flooded from it, a few thousand cells a frame (at most kMaxLandmarks on unchanged cells,
// fewer on a grid too large for kMaxLandmarkCosts). A finished landmark's costs bound the cost
// between two cells from below (the triangle inequality), and exactly for its own goal; each
// search takes the kLandmarksPerSearch landmarks that bound its leg best and guesses the
// largest of their bounds and the straight-line one. The guess stays a lower bound, so paths
// keep their lowest cost, and a search toward a goal behind a wall expands a fraction of the
// cells. A bake or a carve starts over.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "platform/Geometry.h"
#include "platform/Scene.h"

namespace ts {

struct NavPathResult {
    bool complete = false;      // the path ends at the goal itself, not at the nearest reachable cell
    bool startSnapped = false;  // `from` was off the walkable floor; the path starts at `start`
    glm::vec3 start{0};         // where the path starts (== from unless snapped)
};

class NavMesh final : public SceneSystem {
public:
    static constexpr float kDefaultCellSize = 0.25f;
    static constexpr float kDefaultAgentRadius = 0.3f;
    // Margin around the obstacles' bounds when no surface sets them.
    static constexpr float kBoundsMargin = 2.0f;
    // Obstacles whose top is no higher than this above the floor are stepped over; those whose
    // bottom is higher than an agent are walked under.
    static constexpr float kStepHeight = 0.4f;
    static constexpr float kAgentHeight = 2.0f;
    // Larger bakes coarsen the cells instead of growing without bound.
    static constexpr int kMaxCells = 1 << 22;

    // Frames between checks of the static obstacles against the bake.
    static constexpr int kCheckEveryFrames = 10;

    explicit NavMesh(Scene& scene);

    void OnPhase(FramePhase phase, Scene& scene) override;

    // Used when the scene has no NavMeshSurface. Take effect at the next bake.
    void SetCellSize(float size);
    void SetAgentRadius(float radius);

    // Where static obstacles come from (world AABBs). Defaults to the scene's physics: enabled
    // solid colliders marked _isStatic.
    using ObstacleSource = std::function<void(std::vector<Bounds>&)>;
    void SetStaticObstacleSource(ObstacleSource source);

    void Rebake();
    // Bakes again at the end of this frame or at the next query, whichever comes first.
    void MarkDirty() { dirty_ = true; }

    // Fills `out` with the waypoints after `from` (the last one is the goal, or the reachable
    // point nearest to it). False when no path could be made (bad input, nothing walkable).
    bool CalculatePath(const glm::vec3& from, const glm::vec3& to, std::vector<glm::vec3>& out,
                       NavPathResult* result = nullptr);
    // Nearest walkable point within `maxDistance` (on the floor plane) of `pos`.
    bool SamplePosition(const glm::vec3& pos, float maxDistance, glm::vec3& hit);
    bool IsWalkable(const glm::vec3& pos);
    // True when the straight segment stays on walkable cells.
    bool SegmentClear(const glm::vec3& a, const glm::vec3& b);
    // Lines of sight proven clear from the summed counts where they can be (on by default). Off,
    // every one walks its cells: the answers are the same, for tests and measuring.
    void SetSightShortcut(bool on) { sightShortcut_ = on; }

    // Carved footprints (NavMeshObstacle). The footprint is inflated by the agent radius here.
    int AddCarve(const Bounds& footprint);
    void MoveCarve(int handle, const Bounds& footprint);
    void RemoveCarve(int handle);

    // Changes whenever the walkable cells change (bake, carve); agents re-check their paths.
    uint32_t version() const { return version_; }

    // Grid facts, for tools and tests. Zero size while open (nothing baked).
    bool isBaked() const { return baked_; }
    bool isOpen() const { return width_ == 0; }
    int width() const { return width_; }
    int depth() const { return depth_; }
    float cellSize() const { return cell_; }
    float agentRadius() const { return radius_; }
    float floorHeight() const { return floorY_; }
    // Cells the last path query expanded (0 when it needed no search), for benchmarks.
    size_t lastExpanded() const { return expanded_; }
    // Landmarks finished on the present cells (see above), for tests and benchmarks.
    int landmarksReady() const { return landmarkVersion_ == version_ ? landmarksReady_ : 0; }

    static constexpr int kMaxLandmarks = 16;
    static constexpr size_t kMaxLandmarkCosts = size_t{1} << 23;  // 32 MB of landmark costs
    static constexpr int kLandmarksPerSearch = 3;
    // A search expanding up to this many times its path's cells wastes nothing worth a landmark.
    static constexpr size_t kSearchSlack = 8;
    // A goal this near a landmark (in cost: 10 a cell) is charged nothing: it is bounded well.
    static constexpr uint32_t kLandmarkReach = 120;
    // Cells a landmark flood settles per frame: a small part of a frame.
    static constexpr int kFloodCellsPerFrame = 8192;
    // A flood first marks its landmark's costs unreached, this many cells a frame: they lie one
    // every landmarkSlots_ in the whole store, so marking them at once is a frame's work itself.
    static constexpr size_t kFloodClearCellsPerFrame = 16384;

private:
    struct Carve {
        Bounds bounds;
        bool live = false;
        bool applied = false;
    };

    void EnsureBaked();
    void Bake();
    void GatherObstacles(std::vector<Bounds>& out);
    // True when some cell changed between blocked and free.
    bool ApplyCarve(const Bounds& b, int delta);
    void CellRangeOf(const Bounds& inflated, int& x0, int& z0, int& x1, int& z1) const;
    bool Walkable(int x, int z) const {
        return x >= 0 && z >= 0 && x < width_ && z < depth_ && !blocked_[static_cast<size_t>(z * width_ + x)];
    }
    glm::vec2 ToGrid(const glm::vec3& p) const { return {(p.x - minX_) / cell_, (p.z - minZ_) / cell_}; }
    glm::vec3 CellCentre(int x, int z, float y) const {
        return {minX_ + (static_cast<float>(x) + 0.5f) * cell_, y, minZ_ + (static_cast<float>(z) + 0.5f) * cell_};
    }
    // Nearest walkable cell to `p` within `maxCells` rings; the point of that cell nearest to p.
    bool NearestWalkable(const glm::vec3& p, int maxCells, int& cellOut, glm::vec3& pointOut) const;
    // Every cell the segment crosses is walkable (through a corner, both cells beside it too).
    bool LineOfSight(glm::vec2 a, glm::vec2 b);
    // True only when boxes of free cells cover every cell LineOfSight would visit; false when
    // that could not be shown cheaply (the walk then decides).
    bool SurelyClear(glm::vec2 a, glm::vec2 b);
    // Blocked cells in the inclusive cell box (boxes reaching off the grid count as blocked).
    bool BoxFree(int x0, int z0, int x1, int z1) const;
    // A* from cell `start` toward `goal`; fills cellPath_ (start..end). True when it reached goal.
    bool Search(int start, int goal);
    // Search, or the same answer remembered from an earlier query on the same cells.
    bool FindCells(int start, int goal);
    void ForgetSearches() {
        rememberedCount_ = 0;
        rememberedCells_.clear();
    }
    // Drops the landmarks when the cells changed under them.
    void CheckLandmarks();
    // Runs the landmark flood under way for up to `budget` cells; starts the next one first.
    void FloodLandmarks(int budget);

    Scene* scene_;
    ObstacleSource source_;
    float cellSetting_ = kDefaultCellSize;
    float radiusSetting_ = kDefaultAgentRadius;

    bool baked_ = false;
    bool dirty_ = false;
    int framesSinceCheck_ = 0;
    uint32_t version_ = 0;
    float cell_ = kDefaultCellSize;
    float radius_ = kDefaultAgentRadius;
    float floorY_ = 0.0f;
    float minX_ = 0.0f, minZ_ = 0.0f;
    int width_ = 0, depth_ = 0;
    std::vector<uint8_t> static_;   // blocked by static obstacles
    std::vector<uint16_t> carved_;  // number of carves covering the cell
    std::vector<uint8_t> blocked_;  // static || carved
    std::vector<Carve> carves_;

    // Search scratch, sized at bake and reused by every query.
    struct SearchCell {
        // (stamp << 32) | cost: the cost is this query's when the high half is stamp_, so that a
        // neighbour is turned away by one compare (a cost from an earlier query reads as huge).
        uint64_t costMark;
        int32_t parent;
        uint32_t closed;  // == stamp_: expanded this query
        uint32_t g() const { return static_cast<uint32_t>(costMark); }
    };
    std::vector<SearchCell> search_;
    // The open list as buckets by f. With integer step costs of at most kDiagonalCost and a
    // consistent heuristic, every open f lies within twice that of the lowest, so a ring of
    // buckets covers them all; each bucket is a stack (last pushed, first out).
    static constexpr uint32_t kBuckets = 32;
    std::vector<int32_t> buckets_[kBuckets];
    // Walkable flags with a blocked border one cell wide, so the search tests neighbours
    // without bounds checks. Index (z + 1) * (width_ + 2) + x + 1.
    std::vector<uint8_t> padFree_;
    // Per cell, the steps out of it a search may take (a bit each, see NavMesh.cpp), worked out
    // from padFree_ at bake and around each carve.
    std::vector<uint8_t> moves_;
    void UpdateMoves(int x0, int z0, int x1, int z1);
    std::vector<int32_t> expandedCells_;  // this search's, in order
    uint32_t stamp_ = 0;
    size_t expanded_ = 0;
    std::vector<int32_t> cellPath_;

    // Remembered searches: their cells lie one after another in rememberedCells_, whose room is
    // set at bake; when the entries or the room run out, all are forgotten at once.
    struct Remembered {
        int32_t start;
        int32_t goal;
        uint32_t offset;
        uint32_t length;
        bool reached;
    };
    static constexpr size_t kRememberedSearches = 64;
    static constexpr size_t kRememberedCells = size_t{1} << 16;
    Remembered remembered_[kRememberedSearches];
    size_t rememberedCount_ = 0;
    uint32_t rememberedVersion_ = 0;
    std::vector<int32_t> rememberedCells_;
    // Landmark costs, landmarkSlots_ per cell (cell-major, so one search step reads one run);
    // kUnreached where the landmark's flood did not come.
    static constexpr uint32_t kUnreached = 0xffffffffu;
    // Left unwritten when made (only finished landmarks are read, and a flood marks its own first),
    // so the bake that makes room neither fills nor touches the store.
    std::unique_ptr<uint32_t[]> landmarkCost_;
    size_t landmarkCostSize_ = 0;
    // Per goal cell: the cells its searches expanded, valid while chargeVersion_ is version_.
    std::vector<uint32_t> charge_;
    std::vector<uint32_t> chargeVersion_;
    int32_t pendingSeeds_[kMaxLandmarks];  // goals waiting for their flood, first come first
    int pendingCount_ = 0;
    std::vector<int32_t> floodBuckets_[kBuckets];
    uint32_t landmarkVersion_ = 0;
    int landmarkSlots_ = 0;
    int landmarksReady_ = 0;
    bool flooding_ = false;
    uint32_t floodCost_ = 0;    // the bucket being settled
    size_t floodOpen_ = 0;
    size_t floodCleared_ = 0;   // cells whose cost the flood under way has marked unreached
    // True when a finished landmark stands within kLandmarkReach of `cell`, or one is waiting.
    bool NearLandmark(int cell) const;
    // blockedSum_[z * (width_ + 1) + x]: blocked cells with a column below x and a row below z,
    // worked out again on the first line of sight after the cells change.
    std::vector<uint32_t> blockedSum_;
    uint32_t blockedSumVersion_ = 0;
    bool blockedSumValid_ = false;
    bool sightShortcut_ = true;
    std::vector<Bounds> obstacleScratch_;
    std::vector<Bounds> bakedObstacles_;  // as gathered for the last bake, before filtering

};

}  // namespace ts
