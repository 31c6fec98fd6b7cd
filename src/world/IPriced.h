#pragma once
// What a customer pays for an item it carries to the desk.

namespace ts {

class IPriced {
public:
    virtual ~IPriced() = default;
    virtual int GetPrice() const = 0;
};

}  // namespace ts
