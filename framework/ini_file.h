// ini_file.h - TIniFile: values of an INI file through the Windows INI
// reader (sections and keys case-insensitive).
//
// The file name must be a full path: the platform looks a bare name up in the
// Windows folder. Reading a missing file gives the defaults.
#pragma once

#include "framework/text.h"

#include <cstdint>

class TStringList;

class TIniFile {
public:
    explicit TIniFile(WideString AFileName);

    const WideString& FileName() const { return FFileName; }

    WideString ReadString(WideStringView ASection, WideStringView AIdent, WideStringView ADefault) const;
    // The default when the value is absent or not an integer.
    std::int32_t ReadInteger(WideStringView ASection, WideStringView AIdent, std::int32_t ADefault) const;
    // Throws EWriteError when the platform refuses the write.
    void WriteString(WideStringView ASection, WideStringView AIdent, WideStringView AValue);

    bool SectionExists(WideStringView ASection) const;
    bool ValueExists(WideStringView ASection, WideStringView AIdent) const;
    // The key names of a section, in file order.
    void ReadSection(WideStringView ASection, TStringList& AKeys) const;
    void ReadSections(TStringList& ASections) const;
    // Every line of a section as the platform's reader keeps it, in file
    // order: "key=value", or the key alone for a line without "=". One
    // read of the file, where ReadString and ValueExists read it each time.
    void ReadSectionValues(WideStringView ASection, TStringList& ALines) const;

private:
    WideString FFileName;
};
