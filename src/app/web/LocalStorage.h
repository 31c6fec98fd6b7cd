#pragma once
// The browser's local storage as the place for the player's progress: one entry holds the
// whole save (see BlobPreferences), so each frame's commit is a single write.
#include <memory>
#include <string>

#include "app/BlobPreferences.h"

namespace ts {

// `key` is the entry's name; entries moved aside go to "<key>.<label>-<N>".
std::unique_ptr<BlobStore> MakeLocalStorageStore(const std::string& key);

}  // namespace ts
