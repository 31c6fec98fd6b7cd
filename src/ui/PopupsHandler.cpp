/*
 * Holds references to the scene's two popups for other components to read.
 */
#include "ui/PopupsHandler.h"

#include "platform/Fields.h"

namespace ts {

TS_REGISTER_COMPONENT(PopupsHandler)

void PopupsHandler::Fields(FieldSink& f) {
    f("TerminalPopup", TerminalPopup);
    f("UpgradesPopup", UpgradesPopup);
}

}  // namespace ts
