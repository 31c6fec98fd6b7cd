#pragma once
// The level table of one upgrade kind: what each level costs and the value it sets. Level
// numbers start at 1. Kept in content/ as a data object that upgrade panels refer to.
#include <vector>

#include "platform/Component.h"

namespace ts {

class UpgradeData : public Component {
    TS_COMPONENT(UpgradeData)
public:
    std::vector<int> _costsOnLevel;
    std::vector<float> _valueOnLevel;
    // Fields:
    //   _costsOnLevel  price of each level, level 1 first
    //   _valueOnLevel  value each level sets (an absolute speed or stack size), same length

    // Reading a file refuses a table whose lists differ in length, so every level has both.
    void Fields(FieldSink& f) override;

    int LevelCount() const { return static_cast<int>(_costsOnLevel.size()); }
    bool HasLevel(int level) const { return level >= 1 && level <= LevelCount() && level <= ValueCount(); }
    // The entries of `level`; a level outside the table gives 0 and one log line.
    int CostAt(int level) const;
    float ValueAt(int level) const;

private:
    int ValueCount() const { return static_cast<int>(_valueOnLevel.size()); }
};

}  // namespace ts
