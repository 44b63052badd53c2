#include "platform/linux/JsonRegistryStore.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QJsonValue>
#include <QString>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <optional>

#include "platform/DataFiles.h"
#include "platform/linux/DurableFiles.h"

namespace quillon {

namespace {

// A file that was read but does not parse is damaged; one that could not be read at all
// (permissions, a folder in its place, a read error) may be whole and is left alone.
enum class TFileState { fsMissing, fsUnreadable, fsDamaged, fsRead };

// Values stays empty unless State is fsRead.
struct TLoadedFile {
    TFileState State = TFileState::fsMissing;
    QJsonObject Values;
};

struct TTypeName {
    TRegDataType Type;
    const char* Name;
};

// Searched in both directions. rdUnknown has no row, so it has no name and a value of that type
// cannot be stored.
constexpr TTypeName kTypeNames[] = {{TRegDataType::rdInteger, "REG_DWORD"},
                                    {TRegDataType::rdString, "REG_SZ"},
                                    {TRegDataType::rdExpandString, "REG_EXPAND_SZ"},
                                    {TRegDataType::rdBinary, "REG_BINARY"}};

// The match is exact, case included; an entry without a "type" arrives as an empty string and ends
// as rdUnknown.
TRegDataType TypeOfName(const QString& name) {
    for (const TTypeName& entry : kTypeNames) {
        if (name == QLatin1String(entry.Name)) {
            return entry.Type;
        }
    }
    return TRegDataType::rdUnknown;
}

const char* NameOfType(TRegDataType type) {
    for (const TTypeName& entry : kTypeNames) {
        if (entry.Type == type) {
            return entry.Name;
        }
    }
    return nullptr;
}

bool IsHexDigit(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// A DWORD as written by us (0 .. 2^32-1); a negative whole number, as someone editing the
// file by hand would write a negative setting, stands for its two's complement.
std::optional<uint32_t> DwordOfJson(const QJsonValue& data) {
    if (!data.isDouble()) {
        return std::nullopt;
    }
    const double number = data.toDouble();
    // Fractions and numbers that do not fit 32 bits are refused: 1.5 and 4294967296 both give
    // nothing.
    if (number != std::floor(number) || number < -2147483648.0 || number > 4294967295.0) {
        return std::nullopt;
    }
    // Goes through int64_t because converting a negative double straight to an unsigned type is
    // undefined; -1 becomes 4294967295.
    return static_cast<uint32_t>(static_cast<int64_t>(number));
}

// Anything that does not fit gives the default value instead of an error, so one bad entry does
// not stop the others from being read.
TRegistryValue ValueOfJson(const QJsonValue& entry) {
    const TRegistryValue unknown;
    if (!entry.isObject()) {
        return unknown;
    }
    const QJsonObject object = entry.toObject();
    const TRegDataType type = TypeOfName(object.value("type").toString());
    const QJsonValue data = object.value("data");
    switch (type) {
        case TRegDataType::rdInteger: {
            const std::optional<uint32_t> dword = DwordOfJson(data);
            if (!dword) {
                return unknown;
            }
            std::vector<uint8_t> bytes(4);
            for (size_t i = 0; i < bytes.size(); ++i) {
                // Lowest byte first, whatever the machine's own order: 258 gives 2, 1, 0, 0.
                // JsonOfValue puts them together the same way.
                bytes[i] = static_cast<uint8_t>(*dword >> (8 * i));
            }
            return {type, bytes};
        }
        case TRegDataType::rdString:
        case TRegDataType::rdExpandString: {
            if (!data.isString()) {
                return unknown;
            }
            const QByteArray text = data.toString().toUtf8();
            return {type, std::vector<uint8_t>(text.begin(), text.end())};
        }
        case TRegDataType::rdBinary: {
            const QByteArray hex = data.toString().toLatin1();
            // Checked before decoding, since fromHex skips characters that are not hex digits and
            // would return shortened data. The isString test matters too: a number turns into
            // empty text, which would otherwise pass as empty binary data.
            if (!data.isString() || hex.size() % 2 != 0 ||
                !std::all_of(hex.begin(), hex.end(), IsHexDigit)) {
                return unknown;
            }
            const QByteArray bytes = QByteArray::fromHex(hex);
            return {type, std::vector<uint8_t>(bytes.begin(), bytes.end())};
        }
        case TRegDataType::rdUnknown:
            break;
    }
    return unknown;
}

// The reverse of ValueOfJson; gives nothing for a type without a name or an integer that is not
// exactly four bytes, and PutValue makes that an error.
std::optional<QJsonObject> JsonOfValue(const TRegistryValue& value) {
    const char* typeName = NameOfType(value.Type);
    if (typeName == nullptr) {
        return std::nullopt;
    }
    const QByteArray bytes(reinterpret_cast<const char*>(value.Data.data()),
                           static_cast<qsizetype>(value.Data.size()));
    QJsonValue data;
    switch (value.Type) {
        case TRegDataType::rdInteger: {
            if (value.Data.size() != 4) {
                return std::nullopt;
            }
            uint32_t dword = 0;
            for (size_t i = 0; i < 4; ++i) {
                dword |= static_cast<uint32_t>(value.Data[i]) << (8 * i);
            }
            // Widened to 64 bits so that a DWORD above 2147483647 is written as a positive number.
            data = static_cast<qint64>(dword);
            break;
        }
        case TRegDataType::rdString:
        case TRegDataType::rdExpandString:
            data = QString::fromUtf8(bytes);
            break;
        case TRegDataType::rdBinary:
        case TRegDataType::rdUnknown:
            data = QString::fromLatin1(bytes.toHex());
            break;
    }
    return QJsonObject{{"type", QLatin1String(typeName)}, {"data", data}};
}

TLoadedFile LoadFile(const std::string& path) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        // ENOTDIR means that a part of the path is not a folder, so the file cannot exist either.
        const bool missing = errno == ENOENT || errno == ENOTDIR;
        return {missing ? TFileState::fsMissing : TFileState::fsUnreadable, {}};
    }
    struct stat info {};
    QByteArray text;
    // A folder can be opened for reading as well, so the kind is checked here; anything but a
    // regular file counts as unreadable.
    bool readable = fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    char buffer[16384];
    while (readable) {
        const ssize_t count = read(fd, buffer, sizeof buffer);
        if (count == 0) {
            break;
        }
        // An interrupted read matches neither branch and is simply tried again.
        if (count < 0 && errno != EINTR) {
            readable = false;
        } else if (count > 0) {
            text.append(buffer, count);
        }
    }
    close(fd);
    if (!readable) {
        return {TFileState::fsUnreadable, {}};
    }
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(text, &error);
    // Valid JSON whose top level is an array counts as damaged too, and so does an empty file.
    if (error.error != QJsonParseError::NoError || !document.isObject()) {
        return {TFileState::fsDamaged, {}};
    }
    return {TFileState::fsRead, document.object()};
}

bool WriteAll(int fd, const QByteArray& bytes) {
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t count = write(fd, bytes.constData() + done, bytes.size() - done);
        // A write that takes nothing counts as a failure, or the loop might never end.
        if (count == 0 || (count < 0 && errno != EINTR)) {
            return false;
        }
        done += count > 0 ? count : 0;
    }
    return true;
}

// The temporary file of a save is the target's name, this, and six characters of mkostemp.
constexpr char kTemporaryInfix[] = ".saving-";
// mkostemp needs exactly six X characters at the end of its template. The same length is used to
// recognise leftovers.
constexpr size_t kTemporaryUniqueLength = 6;

// A save killed between making its temporary file and the rename leaves that file behind. One
// copy of the program runs at a time and saves only from its window's thread, so any such
// file seen before a save is a leftover.
void RemoveLeftoverTemporaries(const std::string& path) {
    const std::filesystem::path target(path);
    const std::string prefix = target.filename().string() + kTemporaryInfix;
    std::error_code error;
    std::filesystem::directory_iterator entry(target.parent_path(), error);
    for (; !error && entry != std::filesystem::directory_iterator(); entry.increment(error)) {
        const std::string name = entry->path().filename().string();
        // Both length and beginning must match: for settings.json the prefix has 21 characters, so
        // only names of 27 go, and "settings.json.saving-old" with 24 stays.
        if (name.size() == prefix.size() + kTemporaryUniqueLength && name.starts_with(prefix)) {
            unlink(entry->path().c_str());
        }
    }
}

// Whole or not at all, also after a power cut: the text goes to a temporary file beside the
// target, onto the disk, and then replaces it in one rename that is put on the disk too.
bool ReplaceFile(const std::string& path, const QByteArray& bytes) {
    RemoveLeftoverTemporaries(path);
    std::string temporary = path + kTemporaryInfix + std::string(kTemporaryUniqueLength, 'X');
    const int fd = mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    const bool written = WriteAll(fd, bytes) && SyncFileData(fd) == 0;
    if (close(fd) != 0 || !written || rename(temporary.c_str(), path.c_str()) != 0) {
        unlink(temporary.c_str());
        return false;
    }
    return SyncFolderOf(path) == 0;
}

QByteArray TextOf(const QJsonObject& values) {
    return QJsonDocument(values).toJson(QJsonDocument::Indented);
}

std::string LocalTimeStamp() {
    // One reading of the clock serves both parts, so the milliseconds belong to the same moment as
    // the seconds.
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    const auto millis =
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() %
        1000;
    std::tm local{};
    localtime_r(&seconds, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    char withMillis[40];
    std::snprintf(withMillis, sizeof withMillis, "%s.%03d", text, static_cast<int>(millis));
    return withMillis;
}

// Moves a damaged file out of the way without ever replacing another file.
bool KeepAside(const std::string& path) {
    const std::string aside = path + ".corrupt-" + LocalTimeStamp();
    // If the new name is already taken the rename fails, and OpenKey then gives up with the
    // damaged file still in place.
    return renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, aside.c_str(), RENAME_NOREPLACE) == 0;
}

bool MakeFolderOf(const std::string& path) {
    std::error_code error;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), error);
    return !error;
}

class TJsonKey final : public TRegistryKey {
  public:
    // A key made by this open is written when it closes, with what was written to it: each
    // write of the file is flushed to the disk, and an empty file first would be one more.
    TJsonKey(std::string path, QJsonObject values, bool made)
        : Path_(std::move(path)), Values_(std::move(values)), Held_(made) {}

    ~TJsonKey() override {
        try {
            // A failed save is lost here, so a caller that must know about it has to call Close
            // itself.
            Close();
        } catch (...) {
            // Dropped on purpose: the caller is already leaving through an error of its own.
        }
    }

    bool ValueExists(const std::string& name) const override {
        return Values_.contains(QString::fromStdString(name));
    }

    std::optional<TRegistryValue> GetValue(const std::string& name) const override {
        if (!Open_) {
            throw GetDataError(name);
        }
        const QString key = QString::fromStdString(name);
        if (!Values_.contains(key)) {
            // Nothing means that the name is absent; an entry that is present but malformed gives
            // a value of unknown type instead.
            return std::nullopt;
        }
        return ValueOfJson(Values_.value(key));
    }

    void PutValue(const std::string& name, const TRegistryValue& value) override {
        const std::optional<QJsonObject> entry = JsonOfValue(value);
        if (!Open_ || !entry) {
            throw SetDataError(name);
        }
        Values_.insert(QString::fromStdString(name), *entry);
        if (FirstHeld_.empty()) {
            FirstHeld_ = name;
        }
        Held_ = true;
    }

    void Close() override {
        if (!Open_) {
            return;
        }
        // Cleared before the save, so that after a failure neither a second Close nor the
        // destructor tries again.
        Open_ = false;
        // Without a put the file is not touched, so a key opened just for reading never rewrites
        // it.
        if (Held_ && !ReplaceFile(Path_, TextOf(Values_))) {
            throw SetDataError(FirstHeld_);
        }
    }

  private:
    std::string Path_;
    QJsonObject Values_;
    std::string FirstHeld_;
    bool Held_;
    bool Open_ = true;
};

}  // namespace

TJsonRegistryStore::TJsonRegistryStore(std::string path) : Path_(std::move(path)) {}

std::unique_ptr<TRegistryKey> TJsonRegistryStore::OpenKey(bool canCreate) {
    TLoadedFile file = LoadFile(Path_);
    if (file.State == TFileState::fsRead) {
        return std::make_unique<TJsonKey>(Path_, std::move(file.Values), false);
    }
    if (!canCreate || file.State == TFileState::fsUnreadable ||
        (file.State == TFileState::fsDamaged && !KeepAside(Path_)) || !MakeFolderOf(Path_)) {
        return nullptr;
    }
    return std::make_unique<TJsonKey>(Path_, QJsonObject(), true);
}

std::string TJsonRegistryStore::DefaultPath() {
    return UserDataFolder() + "/settings.json";
}

}  // namespace quillon
