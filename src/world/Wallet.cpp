/*
 * Holds an amount that starts at 0 or more and stays there, since negative arguments are logged
 * and turned away.
 */
#include "world/Wallet.h"

#include <limits>
#include <string>

#include "platform/Log.h"

namespace ts {

Wallet::Wallet(int start) {
    if (start < 0) {
        Log::WarnOnce("Wallet.start<0", "Wallet: start amount " + std::to_string(start) + " is negative; starting at 0");
        start = 0;
    }
    amount_ = start;
}

void Wallet::Add(int n) {
    if (n < 0) {
        Log::WarnOnce("Wallet.Add<0", "Wallet.Add(" + std::to_string(n) + "): negative amounts are ignored");
        return;
    }
    constexpr int kMax = std::numeric_limits<int>::max();
    // Compares against the room left so the sum cannot overflow: 5 below kMax, adding 10 finds 10
    // > 5 and gives kMax.
    amount_ = n > kMax - amount_ ? kMax : amount_ + n;
}

bool Wallet::TrySubtract(int n) {
    if (n < 0) {
        Log::WarnOnce("Wallet.TrySubtract<0", "Wallet.TrySubtract(" + std::to_string(n) + "): negative amounts are refused");
        return false;
    }
    if (amount_ - n < 0) return false;  // amount_ >= 0 and n >= 0: no overflow
    amount_ -= n;
    return true;
}

}  // namespace ts
