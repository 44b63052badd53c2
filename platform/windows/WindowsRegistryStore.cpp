/*
 * Keeps settings in the registry, choosing at every OpenKey call between the machine's key and the
 * user's own at the same path. Open yields a handle or a status for one candidate, and the handle
 * chosen is wrapped in a TWindowsKey, which closes it. Values then pass through that object:
 * ValueOf and PutValue translate between registry types and TRegistryValue, and text between
 * UTF-16 and UTF-8.
 */
#include "platform/windows/WindowsRegistryStore.h"

#include <windows.h>

#include <algorithm>
#include <cwchar>
#include <vector>

namespace quillon {

namespace {

// Both sets of rights name the 32-bit view, so the key read for seeding is the same one that a
// full-rights open reaches.
constexpr REGSAM kFullRights = KEY_ALL_ACCESS | KEY_WOW64_32KEY;
constexpr REGSAM kReadRights = KEY_READ | KEY_WOW64_32KEY;

std::wstring Wide(const std::string& text) {
    if (text.empty()) {
        return {};
    }
    // The length is passed explicitly, so no terminating zero is counted or added to the result.
    const int Size = static_cast<int>(text.size());
    std::wstring wide(MultiByteToWideChar(CP_UTF8, 0, text.data(), Size, nullptr, 0), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), Size, wide.data(), static_cast<int>(wide.size()));
    return wide;
}

std::string Utf8(const wchar_t* text, size_t length) {
    if (length == 0) {
        return {};
    }
    const int Size = static_cast<int>(length);
    std::string narrow(WideCharToMultiByte(CP_UTF8, 0, text, Size, nullptr, 0, nullptr, nullptr),
                       '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, Size, narrow.data(), static_cast<int>(narrow.size()),
                        nullptr, nullptr);
    return narrow;
}

// A stored value in our terms. A string ends at its first zero, as the registry wrapper read
// it; whether the writer stored the terminating zero or not does not matter.
TRegistryValue ValueOf(DWORD type, const std::vector<BYTE>& data) {
    switch (type) {
        case REG_DWORD:
            return {TRegDataType::rdInteger, data};
        case REG_BINARY:
            return {TRegDataType::rdBinary, data};
        case REG_SZ:
        case REG_EXPAND_SZ: {
            // Rounds down to whole UTF-16 units: 7 stored bytes give 3 units, and the odd byte is
            // dropped.
            std::wstring text(data.size() / sizeof(wchar_t), L'\0');
            std::copy(data.begin(), data.begin() + text.size() * sizeof(wchar_t),
                      reinterpret_cast<BYTE*>(text.data()));
            // c_str always ends in a zero, so this finds an end even when the stored data has
            // none.
            text.resize(std::wcslen(text.c_str()));
            const std::string narrow = Utf8(text.data(), text.size());
            return {type == REG_SZ ? TRegDataType::rdString : TRegDataType::rdExpandString,
                    std::vector<uint8_t>(narrow.begin(), narrow.end())};
        }
        default:
            // The bytes are kept but the registry type is not, which is why PutValue refuses
            // rdUnknown.
            return {TRegDataType::rdUnknown, data};
    }
}

// Owns the handle given to it. After Close the object remains, but reads and writes throw and
// ValueExists answers false.
class TWindowsKey final : public TRegistryKey {
  public:
    explicit TWindowsKey(HKEY key) : Key_(key) {}
    ~TWindowsKey() override { Close(); }

    bool ValueExists(const std::string& name) const override {
        return Key_ != nullptr && RegQueryValueExW(Key_, Wide(name).c_str(), nullptr, nullptr,
                                                   nullptr, nullptr) == ERROR_SUCCESS;
    }

    // A missing value gives nullopt; any other failure, a closed key included, throws.
    std::optional<TRegistryValue> GetValue(const std::string& name) const override {
        if (Key_ == nullptr) {
            throw GetDataError(name);
        }
        const std::wstring wideName = Wide(name);
        DWORD type = REG_NONE;
        DWORD size = 0;
        // With no buffer this only asks for the size, which the loop then allocates.
        LSTATUS status = RegQueryValueExW(Key_, wideName.c_str(), nullptr, &type, nullptr, &size);
        std::vector<BYTE> data;
        // Asked again while the value grew in between.
        while (status == ERROR_SUCCESS || status == ERROR_MORE_DATA) {
            data.resize(size);
            // When the value has outgrown the buffer, size comes back as the new need: if 10 bytes
            // became 16, the next pass allocates 16.
            status = RegQueryValueExW(Key_, wideName.c_str(), nullptr, &type, data.data(), &size);
            if (status == ERROR_SUCCESS) {
                // The value may also have shrunk since it was measured.
                data.resize(size);
                return ValueOf(type, data);
            }
        }
        if (status == ERROR_FILE_NOT_FOUND) {
            return std::nullopt;
        }
        throw GetDataError(name);
    }

    void PutValue(const std::string& name, const TRegistryValue& value) override {
        DWORD type = REG_NONE;
        std::vector<BYTE> data(value.Data.begin(), value.Data.end());
        switch (value.Type) {
            case TRegDataType::rdInteger:
                type = REG_DWORD;
                break;
            case TRegDataType::rdBinary:
                type = REG_BINARY;
                break;
            case TRegDataType::rdString:
            case TRegDataType::rdExpandString: {
                type = value.Type == TRegDataType::rdString ? REG_SZ : REG_EXPAND_SZ;
                // Stored with its terminating zero.
                const std::wstring text =
                    Wide(std::string(value.Data.begin(), value.Data.end())) + L'\0';
                const BYTE* bytes = reinterpret_cast<const BYTE*>(text.data());
                data.assign(bytes, bytes + text.size() * sizeof(wchar_t));
                break;
            }
            case TRegDataType::rdUnknown:
                throw SetDataError(name);
        }
        // A REG_DWORD must be exactly four bytes. The checks run left to right, so a wrong size or
        // a closed key throws before the registry is touched.
        if ((type == REG_DWORD && data.size() != sizeof(DWORD)) || Key_ == nullptr ||
            RegSetValueExW(Key_, Wide(name).c_str(), 0, type, data.data(),
                           static_cast<DWORD>(data.size())) != ERROR_SUCCESS) {
            throw SetDataError(name);
        }
    }

    void Close() override {
        if (Key_ != nullptr) {
            RegCloseKey(Key_);
            // Cleared so that the destructor, which calls Close again, does not close the handle
            // twice.
            Key_ = nullptr;
        }
    }

  private:
    HKEY Key_;
};

// The result of one attempt to open a key. Whoever receives a non-null Key must close it or hand
// it to a TWindowsKey.
struct TOpened {
    HKEY Key = nullptr;
    LSTATUS Status = ERROR_SUCCESS;
    bool Created = false;
};

TOpened Open(HKEY hive, const std::string& path, REGSAM rights, bool create) {
    TOpened opened;
    if (create) {
        DWORD disposition = 0;
        opened.Status = RegCreateKeyExA(hive, path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                                        rights, nullptr, &opened.Key, &disposition);
        // Tells a new key from one that was already there; OpenKey seeds only a new one. After a
        // failure disposition is still 0, so this is false.
        opened.Created = disposition == REG_CREATED_NEW_KEY;
    } else {
        opened.Status = RegOpenKeyExA(hive, path.c_str(), 0, rights, &opened.Key);
    }
    if (opened.Status != ERROR_SUCCESS) {
        // Lets callers test Key alone.
        opened.Key = nullptr;
    }
    return opened;
}

// Copies every value of from into to; a value that cannot be copied is left out.
void CopyValues(HKEY from, HKEY to) {
    DWORD count = 0;
    DWORD longestName = 0;
    DWORD largestData = 0;
    if (RegQueryInfoKeyW(from, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &count,
                         &longestName, &largestData, nullptr, nullptr) != ERROR_SUCCESS) {
        return;
    }
    // The reported length leaves out the terminating zero: a longest name of 7 needs room for 8.
    std::wstring name(longestName + 1, L'\0');
    std::vector<BYTE> data(largestData);
    for (DWORD index = 0; index < count; ++index) {
        // Both sizes are set again for each value, because the call overwrites them with the
        // lengths it used.
        DWORD nameLength = static_cast<DWORD>(name.size());
        DWORD size = static_cast<DWORD>(data.size());
        DWORD type = REG_NONE;
        if (RegEnumValueW(from, index, name.data(), &nameLength, nullptr, &type, data.data(),
                          &size) == ERROR_SUCCESS) {
            RegSetValueExW(to, std::wstring(name.data(), nameLength).c_str(), 0, type, data.data(),
                           size);
        }
    }
}

}  // namespace

TWindowsRegistryStore::TWindowsRegistryStore(std::string path, bool machineRefused)
    : Path_(std::move(path)), MachineRefused_(machineRefused) {}

// Returns null when no key can be used. canCreate marks an open for writing: it may create a key,
// and it never falls back to the read-only machine key at the end.
std::unique_ptr<TRegistryKey> TWindowsRegistryStore::OpenKey(bool canCreate) {
    const TOpened machine = MachineRefused_
                                ? TOpened{nullptr, ERROR_ACCESS_DENIED, false}
                                : Open(HKEY_LOCAL_MACHINE, Path_, kFullRights, canCreate);
    if (machine.Key != nullptr) {
        return std::make_unique<TWindowsKey>(machine.Key);
    }
    const bool refused = machine.Status == ERROR_ACCESS_DENIED;
    // A missing machine key may mean that a standard user's writes went to his own key.
    if (!refused && !(machine.Status == ERROR_FILE_NOT_FOUND && !canCreate)) {
        return nullptr;
    }
    const TOpened user = Open(HKEY_CURRENT_USER, Path_, kFullRights, canCreate);
    if (user.Key != nullptr) {
        // Only a key created by this very call is seeded, so values the user has since changed or
        // deleted are not brought back. If the machine's key cannot be read, the new key stays
        // empty.
        if (user.Created) {
            const TOpened source = Open(HKEY_LOCAL_MACHINE, Path_, kReadRights, false);
            if (source.Key != nullptr) {
                CopyValues(source.Key, user.Key);
                RegCloseKey(source.Key);
            }
        }
        return std::make_unique<TWindowsKey>(user.Key);
    }
    // Reading the machine's key helps only a load that was refused full rights; if the key was
    // missing there is nothing to read, and a write needs more than reading.
    if (!refused || canCreate) {
        return nullptr;
    }
    // No key of the user's own yet: what the machine's key holds, for reading.
    const TOpened readable = Open(HKEY_LOCAL_MACHINE, Path_, kReadRights, false);
    if (readable.Key == nullptr) {
        return nullptr;
    }
    return std::make_unique<TWindowsKey>(readable.Key);
}

}  // namespace quillon
