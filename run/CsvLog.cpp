#include "run/CsvLog.h"

#include <chrono>
#include <cstdio>
#include <filesystem>

#include "platform/Exceptions.h"
#include "support/TheseUtils.h"

namespace quillon {

namespace {

const char* const kHeader =
    "\"Date\",\"Time\",\"Customer\",\"Reference Number\",\"PS1 Set\",\"PS1 Read\",\"PS2 Set\","
    "\"PS2 Read\",\"PS3 Set\",\"PS3 Read\",\"PS4 Set\",\"PS4 Read\",\"PS5 Set\",\"PS5 Read\","
    "\"PS6 Set\",\"PS6 Read\",\"PS7 Set\",\"PS7 Read\",\"PS8 Set\",\"PS8 Read\",\"Time Set\","
    "\"Time Left\"\r\n";

// Created only while the name is free, so an earlier log is never replaced.
constexpr TDFileFlags kLogFileFlags = dfCreate | dfRead | dfWrite;

int32_t DayNumber(const TLocalTime& Time) {
    using namespace std::chrono;
    const sys_days Day{year{Time.Year} / month{static_cast<unsigned>(Time.Month)} /
                       day{static_cast<unsigned>(Time.Day)}};
    constexpr int32_t kDaysFrom1899To1970 = 25569;
    return static_cast<int32_t>(Day.time_since_epoch().count()) + kDaysFrom1899To1970;
}

std::string LogFilePath(const std::string& Folder, const TLocalTime& Time, int32_t Suffix) {
    char Base[64];
    std::snprintf(Base, sizeof Base, "Log %.4d.%.2d.%.2d", Time.Year, Time.Month, Time.Day);
    std::string Name = Base;
    if (Suffix > 0) {
        Name += "_" + std::to_string(Suffix);
    }
    return (std::filesystem::path(Folder) / (Name + ".csv")).string();
}

bool FileExists(const std::string& Path) {
    std::error_code Error;
    return std::filesystem::exists(Path, Error);
}

// After a refused create-new: anything holding the name, even a dangling link, means
// somebody took it since the existence test.
bool NameTaken(const std::string& Path) {
    std::error_code Error;
    return std::filesystem::exists(std::filesystem::symlink_status(Path, Error));
}

// Doubled inside the quotes, so a quote in the text never splits the field.
std::string Quoted(const std::string& Text) {
    std::string Result = "\"";
    for (const char Ch : Text) {
        Result += Ch;
        if (Ch == '"') {
            Result += '"';
        }
    }
    return Result + "\"";
}

std::string TimeText(const TLocalTime& Time) {
    char Text[32];
    std::snprintf(Text, sizeof Text, "%d:%.2d:%.2d", Time.Hour, Time.Minute, Time.Second);
    return Text;
}

std::string RowLine(const TLogRow& Row, const std::string& Date) {
    std::string Line = Date + "," + TimeText(Row.Time) + "," + Quoted(Row.CustomerStr) + "," +
                       Quoted(Row.RefNumStr);
    for (int32_t i = 0; i < kRelayCount; ++i) {
        Line += ",";
        if (i < Row.PSCount) {
            const bool Open = (Row.RelayOut & (1 << i)) != 0;
            Line += Open ? "0" : FloatToDecStr(2, Row.TarV[i]);
        }
        Line += ",";
        if (i < Row.PSCount) {
            Line += FloatToDecStr(2, Row.Readings[i]);
        }
    }
    return Line + "," + SecsToStr(Row.CountdownTotalSecs, sfFull) + "," +
           SecsToStr(Row.OverallLeftSecs, sfFull) + "\r\n";
}

std::string WriteError(const std::string& Path, uint32_t Code) {
    return "Error writing log file " + Path + ": " + SystemErrorText(Code);
}

}  // namespace

TCsvLog::TCsvLog(std::string Folder, TShortDateFormatter ShortDate)
    : Folder_(std::move(Folder)), ShortDate_(std::move(ShortDate)) {}

std::optional<std::string> TCsvLog::WriteLogRow(const TLogRow& Row) {
    // The old day's file stays open past midnight until the first row after it.
    if (DayNumber(Row.Time) != LogDate_) {
        LogFile_.reset();
        if (auto Error = BeginDayFile(Row.Time)) {
            return Error;
        }
    }
    return AppendRow(Row);
}

std::optional<std::string> TCsvLog::BeginDayFile(const TLocalTime& Time) {
    int32_t Suffix = 0;
    for (;;) {
        std::string Path = LogFilePath(Folder_, Time, Suffix);
        while (FileExists(Path)) {
            Path = LogFilePath(Folder_, Time, ++Suffix);
        }
        std::unique_ptr<TDFileStream> File;
        try {
            File = std::make_unique<TDFileStream>(Path, kLogFileFlags);
        } catch (const Exception& Error) {
            if (NameTaken(Path)) {
                ++Suffix;
                continue;
            }
            return "Error creating log file " + Path + ":\r\n" + Error.ClassName() + "=" +
                   Error.what();
        }
        const std::string Header = kHeader;
        if (File->WriteStr(Header) != static_cast<int32_t>(Header.size())) {
            // A file without its header would take rows nobody can read; drop it and let
            // the next row start over with a fresh name.
            const uint32_t Code = File->LastError();
            File.reset();
            std::error_code Ignored;
            std::filesystem::remove(Path, Ignored);
            return WriteError(Path, Code);
        }
        LogFile_ = std::move(File);
        LogDate_ = DayNumber(Time);
        return std::nullopt;
    }
}

std::optional<std::string> TCsvLog::AppendRow(const TLogRow& Row) {
    const std::string Line = RowLine(Row, ShortDate_(Row.Time.Year, Row.Time.Month, Row.Time.Day));
    const int64_t Start = LogFile_->Seek(0, soCurrent);
    if (LogFile_->WriteStr(Line) != static_cast<int32_t>(Line.size())) {
        const uint32_t Code = LogFile_->LastError();
        // Cut a partial row off again, so the next row starts on a line of its own.
        if (Start >= 0) {
            LogFile_->SetSize(Start);
        }
        return WriteError(LogFile_->FileName(), Code);
    }
    if (!LogFile_->FlushData()) {
        return WriteError(LogFile_->FileName(), LogFile_->LastError());
    }
    return std::nullopt;
}

}  // namespace quillon
