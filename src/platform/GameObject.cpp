/*
 * Switches objects on and off, attaches components and builds hierarchy paths. An object is active
 * only when its own flag and those of its ancestors are all set, so SetActive reads that combined
 * state before flipping the flag and OnHierarchyChanged compares it with the state afterwards. The
 * scene is told to activate or deactivate only when the combined state really changed.
 */
#include "platform/GameObject.h"

#include <string>
#include <string_view>

#include "platform/Scene.h"

namespace ts {

GameObject::GameObject(Scene& scene, std::string name_) : name(std::move(name_)), scene_(&scene), transform_(*this) {}

GameObject::~GameObject() = default;

bool GameObject::activeInHierarchy() const {
    for (const Transform* t = &transform_; t; t = t->parent())
        if (!t->gameObject().activeSelf_) return false;
    return true;
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    // Under an inactive parent this is false before and after the flip, so OnHierarchyChanged
    // starts neither walk.
    const bool was = activeInHierarchy();
    activeSelf_ = active;
    OnHierarchyChanged(was);
}

void GameObject::OnHierarchyChanged(bool wasActiveInHierarchy) {
    // Raised before the early return, so the version moves even when activation is suspended or
    // the object is queued for destruction.
    ++scene_->structureVersion_;
    if (scene_->suspendActivation_ > 0 || destroyQueued_) return;
    const bool now = activeInHierarchy();
    if (now && !wasActiveInHierarchy) scene_->ActivateHierarchy(*this);
    if (!now && wasActiveInHierarchy) scene_->DeactivateHierarchy(*this);
}

Component* GameObject::AddComponent(const ComponentType& type) {
    auto c = type.create();
    Component* raw = c.get();
    AttachComponent(std::move(c));
    return raw;
}

void GameObject::AttachComponent(std::unique_ptr<Component> c) {
    // Set before AwakeAndEnable, because the component reaches its scene and transform through
    // this pointer.
    c->gameObject_ = this;
    Component* raw = c.get();
    components_.push_back(std::move(c));
    ++scene_->structureVersion_;
    if (scene_->suspendActivation_ == 0 && activeInHierarchy()) scene_->AwakeAndEnable(*raw);
}

std::string GameObject::Path() const {
    std::string path;
    WritePath(path);
    return path;
}

void GameObject::WritePath(std::string& out) const {
    // Measured first, then filled from the end: no piece is made on the way.
    constexpr std::string_view kPrefab = "[prefab]/";
    auto isPrefabRoot = [](const Transform& t) { return t.gameObject().scene_->prefabRoot_ == &t.gameObject(); };
    size_t length = name.size();
    for (const Transform* t = transform_.parent(); t; t = t->parent()) {
        if (isPrefabRoot(*t)) {
            length += kPrefab.size();
            break;
        }
        length += t->gameObject().name.size() + 1;
    }
    out.resize(length);
    size_t end = length;
    auto put = [&](std::string_view piece) {
        end -= piece.size();
        out.replace(end, piece.size(), piece);
    };
    put(name);
    // Must visit the same ancestors as the measuring loop, or `end` would not finish at 0. For
    // Root/Child the length is 5 + 4 + 1 = 10, and `end` goes 10, 5, 4, 0.
    for (const Transform* t = transform_.parent(); t; t = t->parent()) {
        if (isPrefabRoot(*t)) {
            put(kPrefab);
            break;
        }
        put("/");
        put(t->gameObject().name);
    }
}

}  // namespace ts
