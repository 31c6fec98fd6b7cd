/*
 * Records the area as open before raising either event, so listeners already see IsOpen() as true.
 */
#include "progression/NewArea.h"

#include "platform/Fields.h"

namespace ts {

TS_REGISTER_COMPONENT(NewArea)

void NewArea::Fields(FieldSink& f) { f("_areaNumber", _areaNumber); }

void NewArea::Open(bool isLoading) {
    _isOpen = true;
    if (isLoading)
        Restored.Raise(_areaNumber);
    else
        Opened.Raise(_areaNumber);
}

}  // namespace ts
