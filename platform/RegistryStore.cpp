/*
 * Turns typed settings into the bytes a key stores and back. The Write methods encode and pass the
 * result to the key's own PutValue; the numeric and string Read methods go through Fetch, which
 * checks type and size before anything is decoded. Numbers are put together by shifts, so the
 * stored order does not depend on the machine's.
 */
#include "platform/RegistryStore.h"

#include <bit>

namespace quillon {

ERegistryException GetDataError(const std::string& name) {
    return ERegistryException("Failed to get data for '" + name + "'");
}

ERegistryException SetDataError(const std::string& name) {
    return ERegistryException("Failed to set data for '" + name + "'");
}

// The lowest byte comes first: 258 (0x0102) in four bytes is 02 01 00 00. Bits beyond size bytes
// are dropped.
static std::vector<uint8_t> LittleEndianBytes(uint64_t bits, size_t size) {
    std::vector<uint8_t> bytes(size);
    for (size_t i = 0; i < size; ++i) {
        bytes[i] = static_cast<uint8_t>(bits >> (8 * i));
    }
    return bytes;
}

// Takes at most eight bytes, since a ninth would shift by 64, which is undefined; callers ensure
// this through Fetch's size check.
static uint64_t FromLittleEndian(const std::vector<uint8_t>& bytes) {
    uint64_t bits = 0;
    for (size_t i = 0; i < bytes.size(); ++i) {
        bits |= static_cast<uint64_t>(bytes[i]) << (8 * i);
    }
    return bits;
}

constexpr size_t kAnySize = 0;

// The stored value when it has one of the given types and the required size.
static TRegistryValue Fetch(const TRegistryKey& key, const std::string& name, TRegDataType type,
                            TRegDataType alternative, size_t requiredSize) {
    std::optional<TRegistryValue> value = key.GetValue(name);
    // The test for an absent value must come first, as the others dereference it. A type with no
    // alternative is passed twice.
    if (!value || (value->Type != type && value->Type != alternative) ||
        (requiredSize != kAnySize && value->Data.size() != requiredSize)) {
        throw GetDataError(name);
    }
    return std::move(*value);
}

int32_t TRegistryKey::ReadInteger(const std::string& name) const {
    const TRegistryValue value =
        Fetch(*this, name, TRegDataType::rdInteger, TRegDataType::rdInteger, 4);
    return static_cast<int32_t>(static_cast<uint32_t>(FromLittleEndian(value.Data)));
}

std::string TRegistryKey::ReadString(const std::string& name) const {
    // Any length passes, so an empty string is a valid value and not an error.
    const TRegistryValue value =
        Fetch(*this, name, TRegDataType::rdString, TRegDataType::rdExpandString, kAnySize);
    return std::string(value.Data.begin(), value.Data.end());
}

double TRegistryKey::ReadFloat(const std::string& name) const {
    const TRegistryValue value =
        Fetch(*this, name, TRegDataType::rdBinary, TRegDataType::rdBinary, 8);
    // bit_cast keeps the exact bits, so a NaN or a negative zero is not altered by a numeric
    // conversion.
    return std::bit_cast<double>(FromLittleEndian(value.Data));
}

bool TRegistryKey::ReadBool(const std::string& name) const {
    // An absent value raises as in ReadInteger; it does not read as false.
    return ReadInteger(name) != 0;
}

void TRegistryKey::WriteInteger(const std::string& name, int32_t value) {
    // Negative values go as their two's complement: -2 is stored as FE FF FF FF, and ReadInteger's
    // casts bring it back.
    PutValue(name, {TRegDataType::rdInteger,
                    LittleEndianBytes(static_cast<uint32_t>(value), sizeof(uint32_t))});
}

void TRegistryKey::WriteString(const std::string& name, const std::string& value) {
    PutValue(name, {TRegDataType::rdString, std::vector<uint8_t>(value.begin(), value.end())});
}

void TRegistryKey::WriteFloat(const std::string& name, double value) {
    PutValue(name, {TRegDataType::rdBinary, LittleEndianBytes(std::bit_cast<uint64_t>(value), 8)});
}

}  // namespace quillon
