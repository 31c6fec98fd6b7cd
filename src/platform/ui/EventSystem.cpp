/*
 * Queues pointer input and turns it into handler calls during the Input phase. Process picks the
 * step for an event, and ProcessDown decides by ray cast whether the press belongs to the
 * interface or the world, which holds until its release. Pointer state sits in a fixed array of
 * slots, taken by Acquire and freed by Hover or ProcessRelease. The hits_ list is scratch space
 * that a ray cast overwrites, so the top hit is copied out before handlers run.
 */
#include "platform/ui/EventSystem.h"

#include <algorithm>
#include <string>

#include "platform/Log.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/GraphicRaycaster.h"

namespace ts {

EventSystem::EventSystem(Scene& scene) : scene_(scene) {
    queue_.reserve(64);
    hits_.reserve(64);
    canvases_.reserve(16);
    worldListeners_.reserve(4);
}

// ---- input ----

void EventSystem::PointerDown(int id, const glm::vec2& p) { queue_.push_back({InputKind::Down, id, p}); }
void EventSystem::PointerMove(int id, const glm::vec2& p) { queue_.push_back({InputKind::Move, id, p}); }
void EventSystem::PointerUp(int id, const glm::vec2& p) { queue_.push_back({InputKind::Up, id, p}); }
void EventSystem::PointerCancel(int id) { queue_.push_back({InputKind::Cancel, id, {}}); }

void EventSystem::OnPhase(FramePhase phase, Scene&) {
    if (phase != FramePhase::Input) return;
    // Cleared here and not at the end of the frame, so later phases can still ask
    // PressedThisFrame.
    pressedThisFrame_ = false;
    // By index: a handler may feed more input, which then runs this frame too.
    for (size_t i = 0; i < queue_.size(); ++i) Process(queue_[i]);
    queue_.clear();
}

EventSystem::Pointer* EventSystem::Find(int id) {
    for (Pointer& p : pointers_)
        if (p.inUse && p.data.pointerId == id) return &p;
    return nullptr;
}
const EventSystem::Pointer* EventSystem::Find(int id) const {
    for (const Pointer& p : pointers_)
        if (p.inUse && p.data.pointerId == id) return &p;
    return nullptr;
}

// Returns the pointer's present slot if it has one, else the first free slot, else null when all
// are taken.
EventSystem::Pointer* EventSystem::Acquire(int id) {
    if (Pointer* p = Find(id)) return p;
    for (Pointer& p : pointers_)
        if (!p.inUse) {
            // Hover frees a slot by its flag alone, so the data of the previous user may still be
            // in it.
            p = Pointer{};
            p.inUse = true;
            p.data.pointerId = id;
            return &p;
        }
    Log::WarnOnce("EventSystem.pointers", "EventSystem: more than " + std::to_string(kMaxPointers) + " pointers at once; extra ones ignored");
    return nullptr;
}

void EventSystem::Process(const Input& in) {
    switch (in.kind) {
        case InputKind::Down: {
            Pointer* p = Acquire(in.pointerId);
            if (!p) return;
            if (p->down) ProcessRelease(*p, false);  // a release we never heard of
            ProcessDown(*p, in.position);
            break;
        }
        case InputKind::Move: {
            Pointer* p = Find(in.pointerId);
            // A held pointer may be dragging; one that is not held only hovers and may need a slot
            // first.
            if (p && p->down) {
                ProcessMove(*p, in.position);
            } else if ((p = Acquire(in.pointerId))) {
                Hover(*p, in.position);  // a mouse moving with no button down
            }
            break;
        }
        case InputKind::Up: {
            Pointer* p = Find(in.pointerId);
            if (!p || !p->down) return;
            // Catches up on movement that came with the release. A press at (0,0) released at
            // (30,0) without a move between is measured here, passes the default threshold of 10
            // and so does not click.
            if (in.position != p->data.position) ProcessMove(*p, in.position);
            ProcessRelease(*p, true);
            break;
        }
        case InputKind::Cancel: {
            // A pointer that only hovers has no press to end, so its cancel changes nothing.
            if (Pointer* p = Find(in.pointerId); p && p->down) ProcessRelease(*p, false);
            break;
        }
    }
}

// Starts a press and fixes its targets: who was hit, who gets the release and click, and who would
// be dragged. Later moves and the release use these stored targets.
void EventSystem::ProcessDown(Pointer& p, const glm::vec2& pos) {
    PointerEventData& d = p.data;
    d.position = pos;
    d.pressPosition = pos;
    d.delta = {0, 0};
    d.dragging = false;
    d.eligibleForClick = true;
    p.down = true;
    // With several presses in one frame, the first one's position is kept.
    if (!pressedThisFrame_) pressedAt_ = pos;
    pressedThisFrame_ = true;

    RaycastAll(pos, hits_);
    GameObject* hit = hits_.empty() ? nullptr : hits_.front().gameObject;
    d.pointerCurrentRaycast = hits_.empty() ? RaycastResult{} : hits_.front();
    p.overUi = hit != nullptr;
    if (!hit) {
        p.world = true;
        // Whatever was hovered gets its exit now, because a world press sends no hover events
        // until it ends.
        EnterExit(d, nullptr);
        ForEachWorldListener([&](IWorldPointerHandler& l) { l.OnWorldPointerDown(d); });
        return;
    }
    p.world = false;
    EnterExit(d, hit);
    // The nearest object upward that handles the down becomes the pressed one. If there is none,
    // the nearest click handler does: a press on a label inside a button that only handles clicks
    // stores the button.
    GameObject* press = ExecuteHierarchy<IPointerDownHandler>(hit, d, &IPointerDownHandler::OnPointerDown);
    if (!press) press = GetEventHandler<IPointerClickHandler>(hit);
    d.pointerPress = press;
    d.rawPointerPress = hit;
    // Only looked up here; OnBeginDrag waits until the pointer has passed the threshold.
    d.pointerDrag = GetEventHandler<IDragHandler>(hit);
}

void EventSystem::ProcessMove(Pointer& p, const glm::vec2& pos) {
    PointerEventData& d = p.data;
    // Must come before the position is overwritten, since it is the step from the previous
    // position.
    d.delta = pos - d.position;
    d.position = pos;
    if (p.world) {
        ForEachWorldListener([&](IWorldPointerHandler& l) { l.OnWorldPointerMove(d); });
        return;
    }
    Hover(p, pos);
    // Measured straight from the press point, not along the path, and exactly 10 pixels is enough
    // at the default.
    if (!d.dragging && glm::length(pos - d.pressPosition) >= dragThreshold) {
        // Stays false for the rest of the press, even if the pointer returns to where it started
        // or nothing can be dragged.
        d.eligibleForClick = false;
        if (GameObject* drag = d.pointerDrag.Get()) {
            Execute<IBeginDragHandler>(*drag, d, &IBeginDragHandler::OnBeginDrag);
            d.dragging = true;
            // The drag takes the press over: the pressed button lets go and will not click.
            GameObject* press = d.pointerPress.Get();
            // An object that is both pressed and dragged keeps its press and hears the up on
            // release instead.
            if (press && press != drag) {
                Execute<IPointerUpHandler>(*press, d, &IPointerUpHandler::OnPointerUp);
                d.pointerPress = nullptr;
            }
        }
    }
    // The move that starts a drag also reaches this line, so OnBeginDrag is followed at once by an
    // OnDrag with that move's delta.
    if (d.dragging && d.delta != glm::vec2(0.0f))
        if (GameObject* drag = d.pointerDrag.Get()) Execute<IDragHandler>(*drag, d, &IDragHandler::OnDrag);
}

// Ends a press in a fixed order: up, click, end of drag, exits, then the slot is wiped. With click
// false only the click is left out; the up and the end of drag are still sent.
void EventSystem::ProcessRelease(Pointer& p, bool click) {
    PointerEventData& d = p.data;
    if (p.world) {
        ForEachWorldListener([&](IWorldPointerHandler& l) { l.OnWorldPointerUp(d); });
    } else {
        // Cast again because the interface may have changed under a pointer that did not move.
        RaycastAll(d.position, hits_);
        GameObject* hit = hits_.empty() ? nullptr : hits_.front().gameObject;
        d.pointerCurrentRaycast = hits_.empty() ? RaycastResult{} : hits_.front();
        if (GameObject* press = d.pointerPress.Get()) {
            Execute<IPointerUpHandler>(*press, d, &IPointerUpHandler::OnPointerUp);
            // The release must lie over the click handler that was pressed. Sliding off a button
            // cancels its click even within the drag threshold. A child that takes the down but
            // not the click does not click its parent.
            if (click && d.eligibleForClick && press == GetEventHandler<IPointerClickHandler>(hit))
                Execute<IPointerClickHandler>(*press, d, &IPointerClickHandler::OnPointerClick);
        }
        if (d.dragging)
            if (GameObject* drag = d.pointerDrag.Get()) Execute<IEndDragHandler>(*drag, d, &IEndDragHandler::OnEndDrag);
        // A lifted finger is over nothing.
        EnterExit(d, nullptr);
    }
    // Copied out first, as d is part of the slot wiped on the next line.
    const int id = d.pointerId;
    p = Pointer{};
    p.inUse = false;
    p.data.pointerId = id;
}

void EventSystem::Hover(Pointer& p, const glm::vec2& pos) {
    p.data.position = pos;
    RaycastAll(pos, hits_);
    GameObject* hit = hits_.empty() ? nullptr : hits_.front().gameObject;
    p.data.pointerCurrentRaycast = hits_.empty() ? RaycastResult{} : hits_.front();
    p.overUi = hit != nullptr;
    EnterExit(p.data, hit);
    // A mouse over empty screen thus takes up no slot, and GetPointer returns null for it.
    if (!p.down && !hit) p.inUse = false;  // nothing to remember for a pointer over nothing
}

// Moves the hover from one object to another, telling the ancestors too. Going between two labels
// in one panel, the first label exits and the second enters, while the panel and all above it hear
// nothing. Without a common ancestor both chains are told up to their roots.
void EventSystem::EnterExit(PointerEventData& d, GameObject* newEnter) {
    GameObject* old = d.pointerEnter.Get();
    if (old == newEnter) return;
    // The nearest object both are under keeps the pointer: it hears neither exit nor enter.
    const Transform* common = nullptr;
    if (old && newEnter)
        for (const Transform* t = &old->transform(); t && !common; t = t->parent())
            if (&newEnter->transform() == t || newEnter->transform().IsChildOf(*t)) common = t;
    // Set before the calls, so exit handlers already read the new object from the event data.
    d.pointerEnter = newEnter;
    // Exits run first, then enters, both from the innermost object upward.
    for (Transform* t = old ? &old->transform() : nullptr; t && t != common; t = t->parent())
        Execute<IPointerExitHandler>(t->gameObject(), d, &IPointerExitHandler::OnPointerExit);
    for (Transform* t = newEnter ? &newEnter->transform() : nullptr; t && t != common; t = t->parent())
        Execute<IPointerEnterHandler>(t->gameObject(), d, &IPointerEnterHandler::OnPointerEnter);
}

// ---- queries ----

bool EventSystem::IsPointerOverUI(int id) const {
    const Pointer* p = Find(id);
    return p && p->overUi;
}

bool EventSystem::IsPointOverUI(const glm::vec2& uiPoint) {
    RaycastAll(uiPoint, hits_);
    return !hits_.empty();
}

bool EventSystem::IsPointerDown(int id) const {
    const Pointer* p = Find(id);
    return p && p->down;
}

const PointerEventData* EventSystem::GetPointer(int id) const {
    const Pointer* p = Find(id);
    return p ? &p->data : nullptr;
}

bool EventSystem::PressedThisFrame(glm::vec2* uiPoint) const {
    // The caller's point is left untouched when nothing was pressed.
    if (pressedThisFrame_ && uiPoint) *uiPoint = pressedAt_;
    return pressedThisFrame_;
}

void EventSystem::RaycastAll(const glm::vec2& uiPoint, std::vector<RaycastResult>& results) {
    results.clear();
    // Only a graphic under a canvas with an enabled raycaster is hit, and every canvas that is
    // live registers here: a root canvas without one anywhere in it (the labels over the shop
    // floor) is passed over without projecting the point onto it or walking its tree.
    raycastRoots_.clear();
    for (const Canvas* c : canvases_)
        if (const auto* r = c->GetComponent<GraphicRaycaster>(); r && r->enabled()) {
            // A nested canvas with an enabled raycaster is enough to bring in its whole root.
            // Several canvases may share a root, hence the duplicate check.
            const Canvas* root = Canvas::RootOf(c->transform());
            if (std::find(raycastRoots_.begin(), raycastRoots_.end(), root) == raycastRoots_.end()) raycastRoots_.push_back(root);
        }
    // Only roots are cast: the walk of a root covers its nested canvases, and casting those as
    // well would list their graphics twice.
    for (Canvas* c : canvases_)
        if (std::find(raycastRoots_.begin(), raycastRoots_.end(), c) != raycastRoots_.end() && c->isRootCanvas())
            GraphicRaycaster::RaycastCanvas(*c, uiPoint, nullptr, results);
    // Sorted once over all canvases, so the front entry is the topmost hit on the screen.
    GraphicRaycaster::SortResults(results.begin(), results.end());
}

// ---- registration ----

void EventSystem::AddWorldListener(IWorldPointerHandler* l) {
    if (l && std::find(worldListeners_.begin(), worldListeners_.end(), l) == worldListeners_.end()) worldListeners_.push_back(l);
}

void EventSystem::RemoveWorldListener(IWorldPointerHandler* l) {
    auto it = std::find(worldListeners_.begin(), worldListeners_.end(), l);
    if (it == worldListeners_.end()) return;
    // Erasing during a dispatch would shift the list under the index loop. If A of A, B, C removed
    // itself, B would move to index 0 and the loop would go on to C. The null entry keeps the
    // places and is skipped.
    if (worldDispatchDepth_ > 0) {
        *it = nullptr;  // compacted once the dispatch is over
        worldListenersDirty_ = true;
    } else {
        worldListeners_.erase(it);
    }
}

template <class Fn>
void EventSystem::ForEachWorldListener(Fn&& fn) {
    ++worldDispatchDepth_;
    // Taken before the loop, so a listener added by a handler first hears the next event.
    const size_t count = worldListeners_.size();
    for (size_t i = 0; i < count && i < worldListeners_.size(); ++i)
        if (IWorldPointerHandler* l = worldListeners_[i]) fn(*l);
    // Only the outermost dispatch compacts, since an outer loop may still hold an index into the
    // list.
    if (--worldDispatchDepth_ == 0 && worldListenersDirty_) {
        std::erase(worldListeners_, nullptr);
        worldListenersDirty_ = false;
    }
}

void EventSystem::RegisterCanvas(Canvas* c) {
    if (c && std::find(canvases_.begin(), canvases_.end(), c) == canvases_.end()) canvases_.push_back(c);
}

// The list holds plain pointers that RaycastAll follows, so a canvas has to be taken out before it
// is destroyed.
void EventSystem::UnregisterCanvas(Canvas* c) { std::erase(canvases_, c); }

}  // namespace ts
