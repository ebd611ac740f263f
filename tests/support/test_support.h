// test_support.h - helpers shared by the tests of both trees.
#pragma once

#include "framework/text.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

class TPersistent;
class TPropInfo;

// The folder of the running test program, with a trailing delimiter; fixtures
// the build makes sit beside the program.
WideString TestProgramFolder();

// The paths of the temporary items an extraction or a save writes before it
// renames them (".tmp", ".~" in the name) anywhere below the folder.
std::vector<std::string> TemporaryItemsBelow(WideStringView AFolder);

// A fresh folder under the system's temporary folder (inside the private
// Wine prefix under Wine), removed with everything in it when the object
// goes. Path() ends with a delimiter.
class TTempFolder {
public:
    TTempFolder();
    ~TTempFolder();
    TTempFolder(const TTempFolder&) = delete;
    TTempFolder& operator=(const TTempFolder&) = delete;

    const WideString& Path() const { return FPath; }
    WideString File(WideStringView AName) const { return FPath + WideString(AName); }

    void WriteFile(WideStringView AName, const std::string& ABytes) const;
    std::string ReadFile(WideStringView AName) const;

private:
    WideString FPath;
};

// Every published float of AObject and of its stored sub-objects
// (collections aside), by dotted path ("Fill.Gradient.Angle"), with the
// object holding it; a walk for round-trip tests of the streams.
void ForEachPublishedFloat(TPersistent& AObject,
                           const std::function<void(TPersistent& AHolder, const TPropInfo& AProp,
                                                    const WideString& APath)>& AVisit);
// Their values, by dotted path.
std::map<WideString, double> PublishedFloats(TPersistent& AObject);
