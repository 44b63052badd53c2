#pragma once

#include <optional>
#include <string>

#include "lab/LabMessages.h"

namespace quillon {

// What the lab may ask of a bench: only what makes it safer. Pause and end open the relays;
// nothing that closes one (start, resume) is taken from outside.
enum TLabCommandKind : uint8_t { lcPause, lcEnd };

struct TLabCommand {
    TLabCommandKind Kind = lcPause;
    std::string Name;  // "pause" or "end"
    std::string Id;
    std::string By;
};

// A command message: {"Command": "pause" | "end", "Id": ..., "By": ...}. Id and By are up to
// 64 letters, digits, blanks and "-_.:@", since both reach the events file. Otherwise Fault
// says why it is none, and Id, Name hold what could be read for the reply.
std::optional<TLabCommand> ReadLabCommand(const std::string& Payload, std::string& Id,
                                          std::string& Name, std::string& Fault);

// Why a bench in State does not do Kind; empty when it does.
std::string LabCommandRefusal(TLabCommandKind Kind, TLabState State);

}  // namespace quillon
