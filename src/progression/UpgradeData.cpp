/*
 * Holds two parallel lists indexed by upgrade level and reads them with bounds checking. Reading
 * the table from JSON throws when the lists differ in length; a lookup outside the table logs a
 * warning and yields zero, so a bad level number does not index past either list.
 */
#include "progression/UpgradeData.h"

#include <string>

#include "platform/Fields.h"
#include "platform/Log.h"

namespace ts {

TS_REGISTER_COMPONENT(UpgradeData)

void UpgradeData::Fields(FieldSink& f) {
    f("_costsOnLevel", _costsOnLevel);
    f("_valueOnLevel", _valueOnLevel);
    // Only a file read checks the table: a copy is as sound as its original.
    if (dynamic_cast<JsonReadSink*>(&f) && _costsOnLevel.size() != _valueOnLevel.size())
        throw FieldError("field _valueOnLevel: " + std::to_string(_valueOnLevel.size()) + " values for " +
                         std::to_string(_costsOnLevel.size()) +
                         " costs in _costsOnLevel; every level needs one cost and one value");
}

int UpgradeData::CostAt(int level) const {
    if (!HasLevel(level)) {
        Log::WarnOnce("UpgradeData.CostAt:" + gameObject().Path(),
                      gameObject().Path() + ": upgrade level " + std::to_string(level) + " is outside its table of " +
                          std::to_string(LevelCount()) + " levels");
        return 0;
    }
    // Levels count from 1 and the list from 0: with costs {10, 25, 60}, level 1 reads index 0 and
    // gives 10, while levels 0 and 4 were turned away above.
    return _costsOnLevel[static_cast<size_t>(level - 1)];
}

float UpgradeData::ValueAt(int level) const {
    if (!HasLevel(level)) {
        Log::WarnOnce("UpgradeData.ValueAt:" + gameObject().Path(),
                      gameObject().Path() + ": upgrade level " + std::to_string(level) + " is outside its table of " +
                          std::to_string(LevelCount()) + " levels");
        return 0.0f;
    }
    return _valueOnLevel[static_cast<size_t>(level - 1)];
}

}  // namespace ts
