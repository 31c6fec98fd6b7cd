/*
 * Keeps an object's components in the order they were attached and answers typed searches on the
 * object, down its children or up its parents. The searches build on GetComponent and
 * GetComponents, which pass over components marked destroyed but still in the list. Searches down
 * can leave out inactive branches, while the search up ignores the active state. The Component
 * shortcuts are defined at the end because they need GameObject to be complete.
 */
#pragma once
// A named object in the scene with a transform and components. The scene owns every object;
// other code holds Ref<GameObject> handles.
#include <memory>
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/ComponentCast.h"
#include "platform/Transform.h"

namespace ts {

class Scene;

class GameObject final : public Object {
public:
    GameObject(Scene& scene, std::string name);
    ~GameObject() override;

    std::string name;
    int layer = 0;
    // Identifier written in the scene file; the same in every run. Empty for run-time copies.
    std::string stableId;

    Scene& scene() const { return *scene_; }
    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const;
    void SetActive(bool active);
    bool isDestroyed() const { return destroyQueued_; }

    // Adds a component; it wakes at once if the object is active.
    template <class T>
    T* AddComponent() {
        auto c = std::make_unique<T>();
        // Taken before the move empties `c`. It stays valid when components_ grows, since the
        // vector moves the owning pointers and not the components.
        T* raw = c.get();
        AttachComponent(std::move(c));
        return raw;
    }
    Component* AddComponent(const ComponentType& type);

    template <class T>
    T* GetComponent() const {
        // The first match in attach order wins, so with two components of type T the later one is
        // reached only through GetComponents.
        for (const auto& c : components_)
            if (auto* t = detail::ComponentCast<T>(c.get()); t && !c->destroyed_) return t;
        return nullptr;
    }
    template <class T>
    void GetComponents(std::vector<T*>& out) const {
        // Matches are appended and `out` is not cleared, which is what lets
        // GetComponentsInChildren gather a whole branch in one vector.
        for (const auto& c : components_)
            if (auto* t = detail::ComponentCast<T>(c.get()); t && !c->destroyed_) out.push_back(t);
    }
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent() const;

    // The raw list: unlike the typed searches, it does not filter out components marked destroyed.
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // "Root/Child/Grandchild", for messages.
    std::string Path() const;
    // The same path written into `out`, which keeps its room from call to call.
    void WritePath(std::string& out) const;

private:
    friend class Scene;
    friend class Transform;
    void AttachComponent(std::unique_ptr<Component> c);
    // The caller passes the combined state it read before the change, because it can't be worked
    // out once the change is made.
    void OnHierarchyChanged(bool wasActiveInHierarchy);

    Scene* scene_;
    Transform transform_;
    std::vector<std::unique_ptr<Component>> components_;
    // The object's own switch only; with this true, an inactive ancestor still makes
    // activeInHierarchy() false.
    bool activeSelf_ = true;
    // While set, isDestroyed() is true though the object still exists, and changes to its active
    // state no longer activate or deactivate anything.
    bool destroyQueued_ = false;
};

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
    // Tested again at each level of the recursion, so a child switched off hides its whole branch.
    if (!includeInactive && !activeInHierarchy()) return nullptr;
    // The object itself comes first, then each child's full branch before the next child, so a
    // grandchild under the first child is found before the second child.
    if (T* t = GetComponent<T>()) return t;
    for (Transform* child : transform_.children())
        if (T* t = child->gameObject().GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
}

template <class T>
void GameObject::GetComponentsInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy()) return;
    GetComponents<T>(out);
    for (Transform* child : transform_.children())
        child->gameObject().GetComponentsInChildren<T>(out, includeInactive);
}

template <class T>
T* GameObject::GetComponentInParent() const {
    // Starts at the object itself, so a component on it hides one of the same type further up.
    for (const Transform* t = &transform_; t; t = t->parent())
        if (T* c = t->gameObject().GetComponent<T>()) return c;
    return nullptr;
}

template <class T>
T* Component::GetComponent() const {
    // gameObject_ is set by AttachComponent after the component has been constructed, so a
    // component's constructor can't rely on these shortcuts.
    return gameObject_->GetComponent<T>();
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
    return gameObject_->GetComponentInChildren<T>(includeInactive);
}

inline Transform& Component::transform() const { return gameObject_->transform(); }
inline Scene& Component::scene() const { return gameObject_->scene(); }

}  // namespace ts
