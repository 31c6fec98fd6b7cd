/*
 * Keeps one text under one key of the browser's local storage. Three JavaScript functions do the
 * storage work and turn exceptions into -1; the store class passes them its key and maps their
 * codes to BlobStore results. Text that is read crosses in a heap buffer allocated in JavaScript
 * and freed in C++.
 */
#include "app/web/LocalStorage.h"

#include <emscripten/emscripten.h>

#include <cstdlib>

namespace ts {
namespace {

// Each returns -1 when the storage cannot be used at all (switched off, private mode, full).
EM_JS(int, StorageRead, (const char* key, char** out), {
    try {
        const text = window.localStorage.getItem(UTF8ToString(key));
        if (text === null) return 0;
        // The length is in UTF-8 bytes without the terminator: "é" gives 2, so 3 are allocated.
        const size = lengthBytesUTF8(text) + 1;
        const buffer = _malloc(size);
        stringToUTF8(text, buffer, size);
        // `out` is a byte address and HEAPU32 counts 4-byte words: address 64 is index 16.
        HEAPU32[out >> 2] = buffer;
        return 1;
    } catch (e) {
        return -1;
    }
});

EM_JS(int, StorageWrite, (const char* key, const char* text), {
    try {
        window.localStorage.setItem(UTF8ToString(key), UTF8ToString(text));
        return 1;
    } catch (e) {
        return -1;
    }
});

// Copies the entry to the first free "<key>.<label>-<N>", then removes it; returns N, 0 when
// there is no entry, or -1.
EM_JS(int, StorageMoveAside, (const char* keyText, const char* labelText), {
    try {
        const key = UTF8ToString(keyText);
        const label = UTF8ToString(labelText);
        const storage = window.localStorage;
        const text = storage.getItem(key);
        if (text === null) return 0;
        for (let n = 1; n < 10000; ++n) {
            const aside = key + '.' + label + '-' + n;
            if (storage.getItem(aside) !== null) continue;
            // Copy first, remove second: if setItem throws, the original entry is still there.
            storage.setItem(aside, text);
            storage.removeItem(key);
            return n;
        }
        return -1;
    } catch (e) {
        return -1;
    }
});

class LocalStorageStore final : public BlobStore {
public:
    explicit LocalStorageStore(std::string key) : key_(std::move(key)) {}

    // A missing entry also returns true, leaving `text` untouched; false means the storage failed.
    bool Read(std::optional<std::string>& text) override {
        char* buffer = nullptr;
        const int found = StorageRead(key_.c_str(), &buffer);
        if (found < 0) return false;
        if (found == 1 && buffer) {
            text.emplace(buffer);
            std::free(buffer);
        }
        return true;
    }
    // Both sides stop at the first zero byte, so the text must not contain one.
    bool Write(const std::string& text) override { return StorageWrite(key_.c_str(), text.c_str()) == 1; }
    std::string MoveAside(const std::string& label) override {
        const int n = StorageMoveAside(key_.c_str(), label.c_str());
        if (n <= 0) return {};  // nothing there, or no room
        // Must spell the name just as StorageMoveAside does.
        return key_ + "." + label + "-" + std::to_string(n);
    }
    std::string Name() const override { return "the browser's local storage (\"" + key_ + "\")"; }

private:
    std::string key_;
};

}  // namespace

std::unique_ptr<BlobStore> MakeLocalStorageStore(const std::string& key) {
    return std::make_unique<LocalStorageStore>(key);
}

}  // namespace ts
