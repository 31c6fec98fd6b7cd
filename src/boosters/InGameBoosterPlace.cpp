/*
 * Registers the spot and its single field; _isOccupied is run-time state and stays out of Fields.
 */
#include "boosters/InGameBoosterPlace.h"

#include "platform/Fields.h"

namespace ts {

TS_REGISTER_COMPONENT(InGameBoosterPlace)

void InGameBoosterPlace::Fields(FieldSink& f) { f("_areaNumber", _areaNumber); }

}  // namespace ts
