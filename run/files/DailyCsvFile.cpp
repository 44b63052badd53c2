#include "run/files/DailyCsvFile.h"

#include <chrono>
#include <cstdio>
#include <filesystem>

#include "platform/Exceptions.h"
#include "platform/FileFacts.h"

namespace quillon {

namespace {

constexpr const char* kLineEnd = "\r\n";

int32_t DayNumber(const TLocalTime& Time) {
    using namespace std::chrono;
    const sys_days Day{year{Time.Year} / month{static_cast<unsigned>(Time.Month)} /
                       day{static_cast<unsigned>(Time.Day)}};
    constexpr int32_t kDaysFrom1899To1970 = 25569;
    return static_cast<int32_t>(Day.time_since_epoch().count()) + kDaysFrom1899To1970;
}

std::string DayFilePath(const std::string& Folder, const std::string& Base, const TLocalTime& Time,
                        int32_t Suffix) {
    char Date[32];
    std::snprintf(Date, sizeof Date, " %.4d.%.2d.%.2d", Time.Year, Time.Month, Time.Day);
    std::string Name = Base + Date;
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

// "Log file" of "log file".
std::string Capitalised(std::string Noun) {
    if (!Noun.empty() && Noun[0] >= 'a' && Noun[0] <= 'z') {
        Noun[0] = static_cast<char>(Noun[0] - 'a' + 'A');
    }
    return Noun;
}

std::string Joined(const std::optional<std::string>& First, const std::string& Second) {
    return First ? *First + kLineEnd + Second : Second;
}

}  // namespace

std::string CsvQuoted(const std::string& Text) {
    std::string Result = "\"";
    for (const char Ch : Text) {
        Result += Ch;
        if (Ch == '"') {
            Result += '"';
        }
    }
    return Result + "\"";
}

std::unique_ptr<TDFileStream> CreateCsvFile(const std::string& Path) {
    return std::make_unique<TDFileStream>(Path, dfCreate | dfRead | dfWrite);
}

TDailyCsvFile::TDailyCsvFile(std::string Folder, std::string Base, std::string Header,
                             TFileWords Words, TCsvFileOpener Open)
    : Folder_(std::move(Folder)),
      Base_(std::move(Base)),
      Header_(std::move(Header)),
      Words_(std::move(Words)),
      Open_(std::move(Open)) {}

TRowOutcome TDailyCsvFile::Append(const TLocalTime& Time, const std::string& Row) {
    const int32_t Today = DayNumber(Time);
    std::optional<std::string> Lost;
    if (File_ && FileDay_ == Today) {
        Lost = LostFileText();
    }
    // The old day's file stays open past midnight until the first row after it.
    if (!File_ || FileDay_ != Today || Lost) {
        File_.reset();
        if (std::optional<std::string> Error = BeginFile(Time)) {
            return Failed(Lost ? *Lost + "." + kLineEnd + *Error : *Error);
        }
        if (Lost) {
            *Lost += "; rows go on in " + File_->FileName() + ".";
        }
    }

    if (Used_.empty() || Used_.back() != File_->FileName()) {
        Used_.push_back(File_->FileName());
        if (NewFileUsed_) {
            NewFileUsed_();
        }
    }
    const std::string Line = Row + kLineEnd;
    if (File_->WriteStr(Line) != static_cast<int32_t>(Line.size())) {
        const uint32_t Code = File_->LastError();
        // Cut a partial row off again, so the next row starts on a line of its own.
        File_->SetSize(Written_);
        return Failed(Joined(Lost, WriteError(Code)));
    }
    Written_ += static_cast<int64_t>(Line.size());
    std::optional<std::string> Report = Lost;
    if (FailedRows_ > 0) {
        Report =
            Joined(Report, Words_.ResumedBefore + File_->FileName() + Words_.ResumedAfter + "; " +
                               std::to_string(FailedRows_) + (FailedRows_ == 1 ? " row" : " rows") +
                               " could not be written.");
        FailedRows_ = 0;
    }
    // The row is in the file, only perhaps not yet on the disk: it is not lost.
    if (!File_->FlushData()) {
        Report = Joined(Report, "Error flushing " + Words_.Noun + " " + File_->FileName() + ": " +
                                    SystemErrorText(File_->LastError()));
    }
    return Outcome(true, Report);
}

std::optional<std::string> TDailyCsvFile::BeginFile(const TLocalTime& Time) {
    int32_t Suffix = 0;
    for (;;) {
        std::string Path = DayFilePath(Folder_, Base_, Time, Suffix);
        while (FileExists(Path)) {
            Path = DayFilePath(Folder_, Base_, Time, ++Suffix);
        }
        std::unique_ptr<TDFileStream> File;
        try {
            File = Open_(Path);
        } catch (const Exception& Error) {
            if (NameTaken(Path)) {
                ++Suffix;
                continue;
            }
            return "Error creating " + Words_.Noun + " " + Path + ":\r\n" + Error.ClassName() +
                   "=" + Error.what();
        }
        const std::string Header = Header_ + kLineEnd;
        if (File->WriteStr(Header) != static_cast<int32_t>(Header.size())) {
            // A file without its header would take rows nobody can read; drop it and let
            // the next row start over with a fresh name.
            const std::string Error = "Error writing " + Words_.Noun + " " + Path + ": " +
                                      SystemErrorText(File->LastError());
            File.reset();
            std::error_code Ignored;
            std::filesystem::remove(Path, Ignored);
            return Error;
        }
        File_ = std::move(File);
        FileDay_ = DayNumber(Time);
        Written_ = static_cast<int64_t>(Header.size());
        return std::nullopt;
    }
}

std::optional<std::string> TDailyCsvFile::LostFileText() const {
    const TFileFacts Open = HandleFileFacts(File_->Handle());
    const TFileFacts Named = NamedFileFacts(File_->FileName());
    // Rows written where no name reaches them are lost to whoever looks for the file.
    if (Open.Error != 0 || Named.Error != 0 || !(Named.Identity == Open.Identity)) {
        return Capitalised(Words_.Noun) + " " + File_->FileName() +
               " was deleted, moved or replaced";
    }
    // Writing on at our position would leave a hole of zero bytes before the row.
    if (Open.Size < Written_) {
        return Capitalised(Words_.Noun) + " " + File_->FileName() + " was cut short";
    }
    return std::nullopt;
}

std::string TDailyCsvFile::WriteError(uint32_t Code) const {
    return "Error writing " + Words_.Noun + " " + File_->FileName() + ": " + SystemErrorText(Code);
}

std::string TDailyCsvFile::Path() const {
    return File_ ? File_->FileName() : std::string();
}

TRowOutcome TDailyCsvFile::Failed(const std::string& Detail) {
    ++FailedRows_;
    return Outcome(false, Detail);
}

TRowOutcome TDailyCsvFile::Outcome(bool Written, const std::optional<std::string>& Detail) const {
    if (!Detail) {
        return {Written, std::nullopt};
    }
    // Every path in a report lies in the folder: without it, the names are left.
    const std::string Folder = (std::filesystem::path(Folder_) / "").string();
    std::string Text = *Detail;
    for (size_t At; (At = Text.find(Folder)) != std::string::npos;) {
        Text.erase(At, Folder.size());
    }
    return {Written, TFileReport{std::move(Text), *Detail}};
}

}  // namespace quillon
