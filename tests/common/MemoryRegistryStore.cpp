/*
 * Keeps the registry values in a map owned by the store, so a test can seed them, run code against
 * them and look at the outcome. The code under test goes through OpenKey to a key object that
 * holds no values itself: it reads and writes the store's map and reports its writes and its
 * closing to the store's counters. The Put methods and the typed readers work on the same map
 * directly, so seeding leaves the write log untouched.
 */
#include "tests/common/MemoryRegistryStore.h"

#include <bit>

namespace quillon {

namespace {

// Refers to the store without owning it, so the store must outlive its keys: even the destructor
// may update the counters.
class TMemoryKey final : public TRegistryKey {
  public:
    explicit TMemoryKey(TMemoryRegistryStore& store) : Store_(store) { ++Store_.OpenKeys; }
    ~TMemoryKey() override { Close(); }

    bool ValueExists(const std::string& name) const override {
        return Store_.Values.count(name) != 0;
    }

    std::optional<TRegistryValue> GetValue(const std::string& name) const override {
        const auto found = Store_.Values.find(name);
        if (found == Store_.Values.end()) {
            return std::nullopt;
        }
        return found->second;
    }

    void PutValue(const std::string& name, const TRegistryValue& value) override {
        // Set before the write can fail, so a key whose only write was refused still counts as a
        // save when it closes.
        Written_ = true;
        Store_.WriteLog.push_back(name);
        // The log already includes this write, so its size is the write's number. After two writes
        // FailNthWrite(1) sets 3: the next write brings the size to 3 and throws, leaving the old
        // value, and the one after brings it to 4 and passes.
        if (static_cast<int32_t>(Store_.WriteLog.size()) == Store_.FailingWrite) {
            throw SetDataError(name);
        }
        Store_.Values[name] = value;
    }

    void Close() override {
        // Lets the destructor follow an explicit Close without counting the key twice.
        if (Open_) {
            Open_ = false;
            --Store_.OpenKeys;
            Store_.Saves += Written_ ? 1 : 0;
        }
    }

  private:
    TMemoryRegistryStore& Store_;
    bool Open_ = true;
    bool Written_ = false;
};

// The fake decodes on its own rather than through TRegistryKey, so a test that inspects it
// checks the key's encoding instead of repeating it.
std::vector<uint8_t> LittleEndian(uint64_t bits, size_t size) {
    std::vector<uint8_t> bytes;
    for (size_t i = 0; i < size; ++i) {
        // Lowest byte first: 0x12345678 with size 4 gives 78 56 34 12.
        bytes.push_back(static_cast<uint8_t>(bits >> (8 * i)));
    }
    return bytes;
}

uint64_t Bits(const std::vector<uint8_t>& bytes) {
    uint64_t bits = 0;
    for (size_t i = 0; i < bytes.size(); ++i) {
        bits |= static_cast<uint64_t>(bytes[i]) << (8 * i);
    }
    return bits;
}

}  // namespace

std::unique_ptr<TRegistryKey> TMemoryRegistryStore::OpenKey(bool canCreate) {
    // OpenFails wins even over canCreate. A key created here exists from now on, even if nothing
    // is written to it.
    if (OpenFails || (!KeyExists && !canCreate)) {
        return nullptr;
    }
    KeyExists = true;
    return std::make_unique<TMemoryKey>(*this);
}

void TMemoryRegistryStore::PutInteger(const std::string& name, uint32_t value) {
    PutRaw(name, TRegDataType::rdInteger, LittleEndian(value, 4));
}

void TMemoryRegistryStore::PutString(const std::string& name, const std::string& value,
                                     TRegDataType type) {
    PutRaw(name, type, std::vector<uint8_t>(value.begin(), value.end()));
}

void TMemoryRegistryStore::PutFloat(const std::string& name, double value) {
    PutRaw(name, TRegDataType::rdBinary, LittleEndian(std::bit_cast<uint64_t>(value), 8));
}

void TMemoryRegistryStore::PutRaw(const std::string& name, TRegDataType type,
                                  std::vector<uint8_t> data) {
    KeyExists = true;
    Values[name] = {type, std::move(data)};
}

const TRegistryValue* TMemoryRegistryStore::Find(const std::string& name, TRegDataType type,
                                                 size_t size) const {
    const auto found = Values.find(name);
    if (found == Values.end() || found->second.Type != type ||
        (size != 0 && found->second.Data.size() != size)) {
        return nullptr;
    }
    return &found->second;
}

std::optional<int32_t> TMemoryRegistryStore::Integer(const std::string& name) const {
    const TRegistryValue* value = Find(name, TRegDataType::rdInteger, 4);
    if (value == nullptr) {
        return std::nullopt;
    }
    // Stored bytes FF FF FF FF come back as -1.
    return static_cast<int32_t>(static_cast<uint32_t>(Bits(value->Data)));
}

std::optional<std::string> TMemoryRegistryStore::String(const std::string& name) const {
    const TRegistryValue* value = Find(name, TRegDataType::rdString, 0);
    if (value == nullptr) {
        return std::nullopt;
    }
    return std::string(value->Data.begin(), value->Data.end());
}

std::optional<double> TMemoryRegistryStore::Float(const std::string& name) const {
    const TRegistryValue* value = Find(name, TRegDataType::rdBinary, 8);
    if (value == nullptr) {
        return std::nullopt;
    }
    return std::bit_cast<double>(Bits(value->Data));
}

}  // namespace quillon
