/*
 * Turns the names of a run's files into JSON and back. Writing takes the names as they are;
 * reading puts each one through PlainFileName, and the first that fails makes the whole result
 * empty, with Fault saying why.
 */
#include "run/record/RunFileNames.h"

namespace quillon {

namespace {

TJson NamesJson(const std::vector<std::string>& Names) {
    TJson List = TJson::Array();
    for (const std::string& Name : Names) {
        List.Add(Name);
    }
    return List;
}

std::vector<std::string> ReadNames(const TJson& Json, const char* Key, std::string& Fault) {
    std::vector<std::string> Names;
    const TJson* List = Json.Find(Key);
    if (List == nullptr) {
        // A missing key leaves Fault alone and gives no names, unlike a key whose value is not a
        // list.
        return Names;
    }
    if (List->Kind() != TJson::jkArray) {
        Fault = std::string("RunFiles: ") + Key + " is not a list";
        return {};
    }
    for (const TJson& Name : List->Items()) {
        if (Name.Kind() != TJson::jkString || !PlainFileName(Name.AsString())) {
            Fault = std::string("RunFiles: ") + Key + ": " +
                    (Name.Kind() == TJson::jkString ? "\"" + Name.AsString() + "\"" : "a value") +
                    " is not a file's name in the working folder";
            return {};
        }
        Names.push_back(Name.AsString());
    }
    return Names;
}

}  // namespace

TJson RunFileNamesJson(const TRunFileNames& Names) {
    TJson Json = TJson::Object()
                     .Set("Log", NamesJson(Names.Log))
                     .Set("Events", NamesJson(Names.Events))
                     .Set("Stats", NamesJson(Names.Stats));
    // An empty name must not be written: ReadRunFileNames would refuse it, since PlainFileName
    // takes no empty name.
    if (!Names.Store.empty()) {
        Json.Set("Store", Names.Store);
    }
    return Json;
}

TRunFileNames ReadRunFileNames(const TJson& Json, std::string& Fault) {
    TRunFileNames Names;
    for (const auto& [Key, List] :
         {std::pair{"Log", &Names.Log}, std::pair{"Events", &Names.Events},
          std::pair{"Stats", &Names.Stats}}) {
        *List = ReadNames(Json, Key, Fault);
        // The list cannot tell a failure, as a missing key gives an empty one too, so Fault is
        // asked. It must therefore be empty when this function is called, or reading ends here.
        if (!Fault.empty()) {
            return {};
        }
    }
    if (const TJson* Store = Json.Find("Store")) {
        if (Store->Kind() != TJson::jkString || !PlainFileName(Store->AsString())) {
            Fault = "RunFiles: Store is not a file's name in the working folder";
            return {};
        }
        Names.Store = Store->AsString();
    }
    return Names;
}

// The colon is refused along with both slashes because on Windows "C:x" leads to another drive's
// folder.
bool PlainFileName(const std::string& Name) {
    return !Name.empty() && Name != "." && Name != ".." &&
           Name.find_first_of("/\\:") == std::string::npos;
}

}  // namespace quillon
