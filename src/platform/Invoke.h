#pragma once
// Calling a component's method by name after a delay, for code that schedules "do X in two
// seconds" without keeping a routine around.
//
//   void Zone::Flash() { ... }
//   TS_INVOKABLE(Zone, Flash)          // in Zone.cpp; the method is public, takes nothing
//   Invoke(*this, "Flash", 2.0f);      // scaled seconds: a time scale of 0 holds it
//
// A pending call dies with its owner: destroying the component or deactivating its object
// cancels it; disabling only the component does not. Calls never run in the frame they were
// scheduled in; due calls run after the frame's routines, earliest first. An unknown name logs
// once and does nothing. Registering a method for a base class makes it invokable on every
// class derived from it.
#include <string_view>
#include <typeinfo>

#include "platform/Component.h"

namespace ts {

void Invoke(Component& owner, std::string_view methodName, float delaySeconds);
// Cancels every pending call of that name on `owner`.
void CancelInvoke(Component& owner, std::string_view methodName);
// Cancels every pending call on `owner`.
void CancelInvoke(Component& owner);
bool IsInvoking(const Component& owner, std::string_view methodName);
bool IsInvoking(const Component& owner);

namespace detail {
struct InvokableMethod {
    const char* name;
    const std::type_info* type;
    bool (*accepts)(const Component&);
    void (*call)(Component&);
};
void RegisterInvokable(const InvokableMethod& method);
// The method `name` for `owner`'s class: the class's own registration first, then the first
// registered base of it. nullptr when there is none.
const InvokableMethod* FindInvokable(const Component& owner, std::string_view name);

struct InvokableRegistrar {
    explicit InvokableRegistrar(const InvokableMethod& m) { RegisterInvokable(m); }
};
}  // namespace detail

}  // namespace ts

#define TS_INVOKABLE(Class, Method)                                                          \
    static const ::ts::detail::InvokableRegistrar ts_invokable_##Class##_##Method{           \
        ::ts::detail::InvokableMethod{                                                       \
            #Method, &typeid(Class),                                                         \
            [](const ::ts::Component& c) { return dynamic_cast<const Class*>(&c) != nullptr; }, \
            [](::ts::Component& c) { dynamic_cast<Class&>(c).Method(); }}};
