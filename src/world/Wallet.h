#pragma once
// The player's spendable money: one int that its own operations never drive negative and never
// overflow.

namespace ts {

class Wallet {
public:
    // A negative start is logged once and taken as 0.
    explicit Wallet(int start = 0);

    int Amount() const { return amount_; }
    void Reset() { amount_ = 0; }
    // Saturates at the int maximum. A negative n would be a spend in disguise: logged once, ignored.
    void Add(int n);
    // False, amount unchanged, when the amount would go below 0 or n is negative.
    bool TrySubtract(int n);

private:
    int amount_ = 0;
};

}  // namespace ts
