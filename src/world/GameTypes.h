#pragma once
// Enumerations the whole game shares. Their int values and member names are what saves,
// analytics and scene files carry: append new members at the end, never reorder.
#include "platform/Enum.h"

namespace ts {

// Kind of a carryable item. Any is a wildcard in filters; no item reports it.
enum class PortableType { Money = 0, YellowToy = 1, RedToy = 2, BlueToy = 3, GreenToy = 4, PurpleToy = 5, GiftBox = 6, Any = 7 };
template <>
struct EnumInfo<PortableType> {
    static constexpr std::string_view names[] = {"Money", "YellowToy", "RedToy", "BlueToy", "GreenToy", "PurpleToy", "GiftBox", "Any"};
};

// How an item travels to its new holder.
enum class TransferType { MoveTo = 0, JumpTo = 1 };
template <>
struct EnumInfo<TransferType> {
    static constexpr std::string_view names[] = {"MoveTo", "JumpTo"};
};

enum class BoosterType { SpeedBooster = 0, MoneyBooster = 1, StackBooster = 2, OnceMoneyRack = 3 };
template <>
struct EnumInfo<BoosterType> {
    static constexpr std::string_view names[] = {"SpeedBooster", "MoneyBooster", "StackBooster", "OnceMoneyRack"};
};

enum class UpgradeType { PlayerSpeed = 0, PlayerStack = 1, CarrierStack = 2, CarrierSpeed = 3 };
template <>
struct EnumInfo<UpgradeType> {
    static constexpr std::string_view names[] = {"PlayerSpeed", "PlayerStack", "CarrierStack", "CarrierSpeed"};
};

enum class PartType { Head = 0, Body = 1, Legs = 2 };
template <>
struct EnumInfo<PartType> {
    static constexpr std::string_view names[] = {"Head", "Body", "Legs"};
};

// The toy character a part comes from. TestToy is the placeholder shown when the constructor
// opens for a colour. (The spellings are the ones saves and analytics already carry.)
enum class PartOriginal {
    HuggyWuggy = 0,
    SquidGame = 1,
    Bonnie = 2,
    KissiMissi = 3,
    Pikachu = 4,
    PinkPanther = 5,
    Sonic = 6,
    Sticth = 7,
    Tweety = 8,
    Pig = 9,
    BusterBunny = 10,
    SonicYellow = 11,
    Winnie = 12,
    PinkSquirrel = 13,
    YellowRabit = 14,
    KermitTheFrog = 15,
    Shrek = 16,
    Mike = 17,
    Yoda = 18,
    PurpleBear = 19,
    PurpleHuggyWuggy = 20,
    AmongUs = 21,
    Twinkle = 22,
    TestToy = 23,
};
template <>
struct EnumInfo<PartOriginal> {
    static constexpr std::string_view names[] = {
        "HuggyWuggy", "SquidGame",    "Bonnie",  "KissiMissi",  "Pikachu",    "PinkPanther",      "Sonic",   "Sticth",
        "Tweety",     "Pig",          "BusterBunny", "SonicYellow", "Winnie", "PinkSquirrel", "YellowRabit", "KermitTheFrog",
        "Shrek",      "Mike",         "Yoda",    "PurpleBear",  "PurpleHuggyWuggy", "AmongUs",  "Twinkle", "TestToy"};
};

}  // namespace ts
