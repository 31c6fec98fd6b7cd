#pragma once
// A station a cashier worker can serve: cash desks and the gift counter.

namespace ts {

class Transform;

class ICashier {
public:
    virtual ~ICashier() = default;
    // A worker serves the station.
    virtual bool IsStaffed() const = 0;
    // Marks the station as served by a worker, for good.
    virtual void AssignCashier() = 0;
    // Where the worker stands.
    virtual Transform* GetStandPoint() const = 0;
};

}  // namespace ts
